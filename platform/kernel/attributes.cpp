#include "platform/kernel/attributes.h"

#include <sys/xattr.h>

#include <cstdio>
#include <cstdlib>

#include "platform/kernel/kernel.h"

namespace {

const char kAttributeName[] = "user.DOSATTRIB";
const WORD kStoredBits = _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH;

// The stored attributes, or `fallback` when there are none.
WORD StoredAttributes(const std::string& host, WORD fallback) {
    char text[32];
    ssize_t length = getxattr(host.c_str(), kAttributeName, text, sizeof text - 1);
    if (length <= 0) return fallback;
    text[length] = '\0';
    char* end;
    unsigned long value = std::strtoul(text, &end, 16);
    if (end == text) return fallback;
    return static_cast<WORD>(value & kStoredBits);
}

void StoreAttributes(const std::string& host, WORD attributes) {
    char text[16];
    int length = std::snprintf(text, sizeof text, "0x%x", attributes);
    // Where the file system has no extended attributes they are simply not kept.
    setxattr(host.c_str(), kAttributeName, text, static_cast<size_t>(length), 0);
}

}  // namespace

bool IsReadOnlyFile(const struct stat& info) { return (info.st_mode & 0222) == 0; }

WORD GetDosAttributes(const std::string& host, WORD* attributes) {
    struct stat info;
    if (stat(host.c_str(), &info) != 0) return 2;
    if (S_ISDIR(info.st_mode)) {
        *attributes = static_cast<WORD>(_A_SUBDIR | StoredAttributes(host, 0));
        return 0;
    }
    // A file never given attributes is as DOS creates one: archive set.
    WORD stored = StoredAttributes(host, _A_ARCH) & ~_A_RDONLY;
    *attributes = static_cast<WORD>(stored | (IsReadOnlyFile(info) ? _A_RDONLY : 0));
    return 0;
}

WORD SetDosAttributes(const std::string& host, WORD attributes) {
    struct stat info;
    if (stat(host.c_str(), &info) != 0) return 2;
    bool folder = S_ISDIR(info.st_mode);
    if (folder) attributes &= ~_A_SUBDIR;
    // A volume label or the folder bit cannot be given to a file; bits above
    // the DOS ones (Windows NT's, found in some archives) are left aside.
    if (attributes & (_A_VOLID | _A_SUBDIR)) return 5;
    attributes &= kStoredBits;
    if (!folder) {
        mode_t mode = info.st_mode & 07777;
        mode = (attributes & _A_RDONLY) ? (mode & ~0222) : (IsReadOnlyFile(info) ? (mode | 0200) : mode);
        if (mode != (info.st_mode & 07777) && chmod(host.c_str(), mode) != 0) return 5;
    }
    StoreAttributes(host, attributes);
    return 0;
}
