// Services on files named by path: 41h (and 7141h) delete, 4300h/4301h
// attributes, 7160h short path name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/kernel/attributes.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/dos_services.h"
#include "platform/kernel/file_ops.h"
#include "platform/kernel/folder_ways.h"
#include "platform/kernel/host_cache/host_cache.h"
#include "platform/kernel/recent_file.h"
#include "platform/kernel/removed_name.h"

#define SHORT_PATH_BUFFER 260

WORD ServiceDeleteFile(DOSREGS* regs, DOSSEGS* segs) {
    std::string_view path;
    if (!PathArgument(segs->ds, regs->dx, &path)) return DOS_ERROR_PATH_NOT_FOUND;
    HostPath host;
    if (WORD error = ResolveDosPath(path, &host)) return error;
    if (!host.exists) return DOS_ERROR_FILE_NOT_FOUND;
    EndRecentFile();
    NameInFolder at = NameOf(host);
    if (at.dir == -1) return DOS_ERROR_PATH_NOT_FOUND;
    struct stat info;
    if (fstatat(at.dir, at.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return DOS_ERROR_FILE_NOT_FOUND;
    // Folders are removed with 3Ah only; read-only files not at all. A
    // link, FIFO, socket or device has no attributes of its own.
    if (S_ISDIR(info.st_mode)) return DOS_ERROR_ACCESS_DENIED;
    if (S_ISREG(info.st_mode) && IsReadOnlyFile(info)) return DOS_ERROR_ACCESS_DENIED;
    FolderStamp before;
    std::string folder = ParentOf(host, &before);
    if (unlinkat(at.dir, at.name.c_str(), 0) != 0) return DOS_ERROR_ACCESS_DENIED;
    NoteNameRemoved(folder, before, host.components.back());
    NoteRemovedByName(path, host);
    return 0;
}

WORD ServiceAttributes(DOSREGS* regs, DOSSEGS* segs) {
    BYTE which = LOBYTE(regs->ax);
    if (which > 1) return DOS_ERROR_INVALID_FUNCTION;
    HostPath host;
    if (WORD error = ResolvePathArgument(segs->ds, regs->dx, &host)) return error;
    if (host.components.empty()) return DOS_ERROR_FILE_NOT_FOUND;  // a root has no attributes
    if (!host.exists) return DOS_ERROR_FILE_NOT_FOUND;
    const struct stat* status = host.statusKnown ? &host.status : nullptr;
    RecentFile* recent = which == 1 ? RecentFileAt(host) : nullptr;
    if (recent != nullptr) {
        // The file just written: kept for its host mode, which may follow.
        return SetDosAttributesOfRecentFile(recent, regs->cx);
    }
    if (which == 1) {
        // A folder's attributes change its own stamp, not its names.
        bool folder = status != nullptr && S_ISDIR(status->st_mode);
        NameInFolder at = NameOf(host);
        if (at.dir == -1) return DOS_ERROR_PATH_NOT_FOUND;
        WORD error = SetDosAttributes(at, host.host, regs->cx, status);
        if (folder) NoteFolderTouched(host.host, StampOf(*status));
        return error;
    }
    WORD attributes;
    if (WORD error = GetDosAttributes(host.host, &attributes, status)) return error;
    regs->cx = attributes;
    regs->ax = attributes;
    return 0;
}

namespace {

// The 8.3 form of the resolved path `host`, name by name.
bool ShortPathNameByName(const HostPath& host, std::string* text) {
    std::string folder = HostPathOf(*DriveAt(host.drive), {});
    *text = std::string(1, static_cast<char>('A' + host.drive)) + ":\\";
    for (size_t i = 0; i < host.components.size(); ++i) {
        FolderStamp stamp = host.folders[i];
        std::string name;
        if (!ShortNameOfEntry(folder, &stamp, host.components[i], &name)) return false;
        if (i > 0) *text += '\\';
        *text += name;
        folder = HostChild(folder, host.components[i]);
    }
    return true;
}

// The same for `path`: the folders of a kept way give theirs at once.
bool ShortPathOf(std::string_view path, const HostPath& host, std::string* text) {
    if (host.components.empty() || !ShortFolderOnKeptWay(path, text)) return ShortPathNameByName(host, text);
    FolderStamp stamp;
    std::string folder = ParentOf(host, &stamp);
    std::string name;
    if (!ShortNameOfEntry(folder, &stamp, host.components.back(), &name)) return false;
    *text += '\\';
    *text += name;
    return true;
}

}  // namespace

WORD ServiceShortPathName(DOSREGS* regs, DOSSEGS* segs) {
    char* out = FarPointer(segs->es, regs->di);
    if (out == nullptr) return DOS_ERROR_PATH_NOT_FOUND;
    std::string_view path;
    if (!PathArgument(segs->ds, regs->si, &path)) return DOS_ERROR_PATH_NOT_FOUND;
    HostPath host;
    if (WORD error = ResolveDosNames(path, &host)) return error;
    if (!host.exists) return DOS_ERROR_FILE_NOT_FOUND;
    std::string text;
    if (!ShortPathOf(path, host, &text)) return DOS_ERROR_FILE_NOT_FOUND;
    if (text.size() >= SHORT_PATH_BUFFER) return DOS_ERROR_PATH_NOT_FOUND;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}
