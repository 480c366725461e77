// MakeHostLink: symbolic links an archive made on Unix holds, made only
// where they lead to a place inside the extraction's destination, by every
// step of the way. The links made here are remembered: the file services
// never go through one of them, so that no later entry is written through
// a link that an earlier entry of the same archive made.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/kernel/attributes.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/file_ops.h"
#include "platform/kernel/host_cache/host_cache.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/recent_file.h"

namespace {

std::string FolderPart(const std::string& host) {
    size_t slash = host.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : host.substr(0, slash);
}

// Whether `target`, read from the folder `folder` that holds the link, keeps
// within the `climbLimit` folders above it at every step. A ".." climbs out
// of what the path stands at, which must then be a real folder: out of a
// link it would climb from wherever the link leads, and a name not there
// yet could become such a link later in the run. A name passed on the way
// that is a link must be one made here, which was itself checked so.
bool StaysInside(std::string folder, std::string_view target, WORD climbLimit) {
    long level = climbLimit;
    size_t start = 0;
    while (start <= target.size()) {
        size_t end = target.find('/', start);
        if (end == std::string_view::npos) end = target.size();
        std::string_view name = target.substr(start, end - start);
        bool last = end == target.size();
        start = end + 1;
        if (name.empty() || name == ".") continue;
        struct stat info;
        if (name == "..") {
            if (level == 0 || lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
            folder = FolderPart(folder);
            level--;
            continue;
        }
        folder = HostChild(folder, std::string(name));
        level++;
        if (!last && lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && !IsLayerLink(folder)) {
            return false;
        }
    }
    return true;
}

bool AcceptableTarget(std::string_view target) {
    return !target.empty() && target.size() < HOST_LINK_TARGET_SIZE && target[0] != '/';
}

}  // namespace

WORD MakeHostLink(LPCSTR path, LPCSTR target, WORD climbLimit) {
    std::string_view wanted(target, strnlen(target, HOST_LINK_TARGET_SIZE));
    if (!AcceptableTarget(wanted)) return DOS_ERROR_ACCESS_DENIED;
    EndRecentFile();
    HostPath host;
    if (WORD error = ResolveDosPath(path, &host)) return error;
    if (host.components.empty()) return DOS_ERROR_ACCESS_DENIED;
    NameInFolder at = NameOf(host);
    if (at.dir == -1) return DOS_ERROR_PATH_NOT_FOUND;
    FolderStamp before;
    std::string folder = ParentOf(host, &before);
    if (!StaysInside(folder, wanted, climbLimit)) return DOS_ERROR_ACCESS_DENIED;
    // What stands there goes, as for a new file: a folder and a read-only
    // file stay and refuse.
    struct stat info;
    bool present = host.exists && fstatat(at.dir, at.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (present && (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && IsReadOnlyFile(info)))) {
        return DOS_ERROR_ACCESS_DENIED;
    }
    if (present) {
        if (unlinkat(at.dir, at.name.c_str(), 0) != 0) return DosErrorFromErrno(errno);
        NoteNameRemoved(folder, before, host.components.back());
        before = FolderStamp{};
        if (HasFolderIndex(folder)) SeeFolder(folder, &before);
    }
    if (symlinkat(std::string(wanted).c_str(), at.dir, at.name.c_str()) != 0) return DosErrorFromErrno(errno);
    NoteLayerLink(host.host);
    NoteNameAdded(folder, before, host.components.back());
    return 0;
}
