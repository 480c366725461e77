// SetHostMode and IsHostLink: the permission bits an archive made on Unix
// records, given beside the DOS attributes. The file just written is served
// by the descriptor the layer still has on it, and whose mode it knows, so
// that a mode already right asks nothing of the host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/attributes.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/file_ops.h"
#include "platform/kernel/host_cache/host_cache.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/recent_file.h"

namespace {

// Read once: the umask cannot be read without being set.
mode_t ProcessUmask() {
    static const mode_t mask = [] {
        mode_t current = umask(0);
        umask(current);
        return current;
    }();
    return mask;
}

// The mode a file or folder of status `info` is given: the recorded rwx
// bits under the umask, and no write bit for a file that has none.
mode_t WantedMode(const struct stat& info, WORD hostAttributes) {
    mode_t wanted = static_cast<mode_t>(hostAttributes) & 0777 & ~ProcessUmask();
    if (!S_ISDIR(info.st_mode) && IsReadOnlyFile(info)) wanted &= ~0222;
    return wanted;
}

// A folder is changed by a handle on it, never by a name that someone may
// have made a link to elsewhere meanwhile.
bool ChangeFolderMode(const NameInFolder& at, const struct stat& info, mode_t mode) {
    int fd = openat(at.dir, at.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat opened;
    bool changed = fstat(fd, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino &&
                   fchmod(fd, mode) == 0;
    close(fd);
    return changed;
}

WORD SetModeOfRecentFile(RecentFile* recent, WORD hostAttributes) {
    mode_t wanted = WantedMode(recent->status, hostAttributes);
    if ((recent->status.st_mode & 07777) == wanted) return 0;
    if (fchmod(recent->fd, wanted) != 0) return DOS_ERROR_ACCESS_DENIED;
    recent->status.st_mode = (recent->status.st_mode & ~07777) | wanted;
    return 0;
}

}  // namespace

BOOL IsHostLink(WORD hostAttributes, BYTE hostSystem) {
    return hostSystem == HOST_SYSTEM_UNIX && (hostAttributes & HOST_TYPE_MASK) == HOST_TYPE_LINK;
}

WORD SetHostMode(LPCSTR path, WORD hostAttributes, BYTE hostSystem) {
    if (hostSystem != HOST_SYSTEM_UNIX) return 0;
    HostPath host;
    if (WORD error = ResolveDosPath(path, &host)) return error;
    if (!host.exists || host.components.empty()) return DOS_ERROR_FILE_NOT_FOUND;
    if (RecentFile* recent = RecentFileAt(host)) return SetModeOfRecentFile(recent, hostAttributes);
    NameInFolder at = NameOf(host);
    if (at.dir == -1) return DOS_ERROR_PATH_NOT_FOUND;
    struct stat info = host.status;
    if (!host.statusKnown && fstatat(at.dir, at.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return DosErrorFromErrno(errno);
    }
    // Nothing is changed through a link, nor on a file that has other names.
    bool folder = S_ISDIR(info.st_mode);
    if (!folder && !IsOwnFile(info)) return DOS_ERROR_ACCESS_DENIED;
    mode_t wanted = WantedMode(info, hostAttributes);
    if ((info.st_mode & 07777) == wanted) return 0;
    if (!(folder ? ChangeFolderMode(at, info, wanted) : ChangeMode(at, info, wanted))) return DOS_ERROR_ACCESS_DENIED;
    if (folder) NoteFolderTouched(host.host, StampOf(info));
    return 0;
}
