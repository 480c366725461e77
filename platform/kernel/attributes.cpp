#include "platform/kernel/attributes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/host_cache/host_cache.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/recent_file.h"

namespace {

const char kAttributeName[] = "user.DOSATTRIB";
const WORD kStoredBits = _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH;

// The attributes stored as `text` of `length` bytes (what getxattr gave),
// or `fallback` when there are none.
WORD ParseStoredAttributes(char* text, ssize_t length, WORD fallback) {
    if (length <= 0) return fallback;
    text[length] = '\0';
    char* end;
    unsigned long value = std::strtoul(text, &end, 16);
    if (end == text) return fallback;
    return static_cast<WORD>(value & kStoredBits);
}

// The stored attributes, or `fallback` when there are none.
WORD StoredAttributes(const std::string& host, WORD fallback) {
    char text[32];
    return ParseStoredAttributes(text, getxattr(host.c_str(), kAttributeName, text, sizeof text - 1), fallback);
}

WORD StoredAttributes(int fd, WORD fallback) {
    char text[32];
    return ParseStoredAttributes(text, fgetxattr(fd, kAttributeName, text, sizeof text - 1), fallback);
}

// The DOS view of a file or folder of status `info`, whose stored
// attributes `stored(fallback)` reads.
template <typename ReadStored>
WORD DosView(const struct stat& info, ReadStored stored) {
    if (S_ISDIR(info.st_mode)) return static_cast<WORD>(_A_SUBDIR | stored(0));
    // A file never given attributes is as DOS creates one: archive set.
    WORD kept = stored(_A_ARCH) & ~_A_RDONLY;
    return static_cast<WORD>(kept | (IsReadOnlyFile(info) ? _A_RDONLY : 0));
}

int StoredText(WORD attributes, char (&text)[16]) { return std::snprintf(text, sizeof text, "0x%x", attributes); }

// Where the file system has no extended attributes they are simply not
// kept. The attribute is written only when its text would change. The
// name is held by a handle on what stands there, reached through the
// system's own name for the handle, so that nothing on the way is walked
// again; without /proc, by the whole path, never following a last link.
void StoreAttributes(const NameInFolder& at, const std::string& host, WORD attributes) {
    char text[16];
    int length = StoredText(attributes, text);
    int fd = openat(at.dir, at.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    struct stat proc;
    const char* name = stat(path, &proc) == 0 ? path : host.c_str();
    char stored[sizeof text];
    if (lgetxattr(name, kAttributeName, stored, sizeof stored) != length ||
        std::memcmp(stored, text, static_cast<size_t>(length)) != 0) {
        if (name == path) setxattr(name, kAttributeName, text, static_cast<size_t>(length), 0);
        else lsetxattr(name, kAttributeName, text, static_cast<size_t>(length), 0);
    }
    close(fd);
}

}  // namespace

bool ChangeMode(const NameInFolder& at, const struct stat& info, mode_t mode) {
    struct stat opened;
    int fd = OpenOwnFile(at, O_RDONLY, &opened);
    if (fd < 0) return errno == EACCES && fchmodat(at.dir, at.name.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0;
    bool changed = opened.st_dev == info.st_dev && opened.st_ino == info.st_ino && fchmod(fd, mode) == 0;
    close(fd);
    return changed;
}

namespace {

// The host mode that gives a file the DOS read-only bit or takes it away.
mode_t ModeFor(const struct stat& info, WORD attributes) {
    mode_t mode = info.st_mode & 07777;
    if (attributes & _A_RDONLY) return mode & ~0222;
    return IsReadOnlyFile(info) ? (mode | 0200) : mode;
}

// A volume label or the folder bit cannot be given to a file; bits above
// the DOS ones (Windows NT's, found in some archives) are left aside.
bool FileMayTake(WORD attributes) { return (attributes & (_A_VOLID | _A_SUBDIR)) == 0; }

// The attributes of a file open as `fd` of mode `*mode`, given as
// SetDosAttributes gives them; `*mode` follows.
WORD StoreByDescriptor(int fd, mode_t* mode, mode_t wanted, WORD attributes) {
    if ((*mode & 0200) == 0) {
        if (fchmod(fd, *mode | 0200) != 0) return 5;
        *mode |= 0200;
    }
    char text[16];
    int length = StoredText(attributes, text);
    fsetxattr(fd, kAttributeName, text, static_cast<size_t>(length), 0);
    if (wanted == *mode) return 0;
    if (fchmod(fd, wanted) != 0) return 5;
    *mode = wanted;
    return 0;
}

}  // namespace

bool IsReadOnlyFile(const struct stat& info) { return (info.st_mode & 0222) == 0; }

WORD GetDosAttributes(const std::string& host, WORD* attributes, const struct stat* status) {
    struct stat info;
    if (status != nullptr) {
        info = *status;
    } else if (stat(host.c_str(), &info) != 0) {
        return 2;
    }
    *attributes = DosView(info, [&](WORD fallback) { return StoredAttributes(host, fallback); });
    return 0;
}

WORD DosAttributesOfOpenFile(int fd, const struct stat& info) {
    return DosView(info, [&](WORD fallback) { return StoredAttributes(fd, fallback); });
}

WORD SetDosAttributes(const NameInFolder& at, const std::string& host, WORD attributes, const struct stat* status) {
    struct stat info;
    if (status != nullptr) {
        info = *status;
    } else if (fstatat(at.dir, at.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return 2;
    }
    bool folder = S_ISDIR(info.st_mode);
    if (!folder && !IsOwnFile(info)) return 5;  // what stands there belongs elsewhere
    if (folder) attributes &= ~_A_SUBDIR;
    if (!FileMayTake(attributes)) return 5;
    attributes &= kStoredBits;
    if (folder) {
        StoreAttributes(at, host, attributes);
        return 0;
    }
    // Only a file its user may write takes an extended attribute (the
    // superuser aside): a read-only file is made writable for the time it
    // takes, and a file that becomes read-only becomes so last.
    mode_t mode = info.st_mode & 07777;
    if ((mode & 0200) == 0) {
        if (!ChangeMode(at, info, mode | 0200)) return 5;
        mode |= 0200;
    }
    StoreAttributes(at, host, attributes);
    mode_t wanted = ModeFor(info, attributes);
    return wanted == mode || ChangeMode(at, info, wanted) ? 0 : 5;
}

WORD SetDosAttributesOfRecentFile(RecentFile* recent, WORD attributes) {
    if (!FileMayTake(attributes)) return 5;
    attributes &= kStoredBits;
    mode_t wanted = ModeFor(recent->status, attributes);
    mode_t mode = recent->status.st_mode & 07777;
    // None stored reads as the archive bit alone.
    bool same = recent->stored == attributes || (recent->stored == NO_STORED_ATTRIBUTES && attributes == _A_ARCH);
    WORD error = 0;
    if (!same) {
        error = StoreByDescriptor(recent->fd, &mode, wanted, attributes);
        if (error == 0) recent->stored = attributes;
    } else if (wanted != mode) {
        if (fchmod(recent->fd, wanted) != 0) return 5;
        mode = wanted;
    }
    recent->status.st_mode = (recent->status.st_mode & ~07777) | mode;
    return error;
}

WORD SetDosAttributesOfOpenFile(int fd, const struct stat& info, WORD attributes) {
    if (!FileMayTake(attributes)) return 5;
    attributes &= kStoredBits;
    mode_t mode = info.st_mode & 07777;
    return StoreByDescriptor(fd, &mode, ModeFor(info, attributes), attributes);
}
