// Drive and folder services: 0Eh, 19h, 39h (and 7139h), 3Ah, 3Bh, 47h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/dos_services.h"
#include "platform/kernel/file_ops.h"
#include "platform/kernel/folder_ways.h"
#include "platform/kernel/host_cache/host_cache.h"
#include "platform/kernel/removed_name.h"

namespace {

#define CURRENT_FOLDER_BUFFER 64  // DOS's buffer for 47h, terminator included

bool IsFolder(const std::string& host) {
    struct stat info;
    return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

[[gnu::cold]] bool IsSomeDrivesCurrentFolder(const std::string& host) {
    for (int number = 0; number < DRIVE_COUNT; ++number) {
        const Drive* drive = DriveAt(number);
        if (drive->mapped && !drive->current.empty() && HostPathOf(*drive, drive->current) == host) return true;
    }
    return false;
}

// The current folder in DOS form, each name long or short.
[[gnu::cold]] bool FolderText(const Drive& drive, bool shortNames, std::string* text) {
    std::string out;
    for (size_t i = 0; i < drive.current.size(); ++i) {
        std::string name;
        if (shortNames) {
            HostComponents parent(drive.current.begin(), drive.current.begin() + static_cast<long>(i));
            if (!ShortNameInFolder(HostPathOf(drive, parent), drive.current[i], &name)) return false;
        } else if (!Utf8ToOem(drive.current[i], &name)) {
            return false;
        }
        if (i > 0) out += '\\';
        out += name;
    }
    *text = out;
    return true;
}

}  // namespace

WORD ServiceSelectDrive(DOSREGS* regs) {
    BYTE wanted = LOBYTE(regs->dx);
    const Drive* drive = DriveAt(wanted);
    // A drive without a folder behind it is passed over, as DOS does.
    if (drive != nullptr && drive->mapped) SelectCurrentDrive(wanted);
    regs->ax = static_cast<WORD>((regs->ax & 0xFF00) | DRIVE_COUNT);
    return 0;
}

WORD ServiceCurrentDrive(DOSREGS* regs) {
    regs->ax = static_cast<WORD>((regs->ax & 0xFF00) | CurrentDrive());
    return 0;
}

WORD ServiceMakeFolder(DOSREGS* regs, DOSSEGS* segs) {
    std::string_view path;
    bool named = PathArgument(segs->ds, regs->dx, &path);
    // ? and * are wildcards to DOS, never characters of a name.
    if (named && path.find_first_of("?*") != std::string_view::npos) return DOS_ERROR_PATH_NOT_FOUND;
    // An extraction asks for every folder on the way to each of its files:
    // those on the way to the files made lately are known to be there.
    if (named && IsFolderOnKeptWay(path)) return DOS_ERROR_ACCESS_DENIED;
    HostPath host;
    if (WORD error = ResolvePathArgument(segs->ds, regs->dx, &host)) return error;
    CreateWhereRemoved(path, &host);
    if (host.exists || host.components.empty()) return DOS_ERROR_ACCESS_DENIED;
    NameInFolder at = NameOf(host);
    if (at.dir == -1) return DOS_ERROR_PATH_NOT_FOUND;
    FolderStamp before;
    std::string parent = ParentOf(host, &before);
    if (mkdirat(at.dir, at.name.c_str(), 0777) != 0) {
        return errno == ENOENT ? DOS_ERROR_PATH_NOT_FOUND : DOS_ERROR_ACCESS_DENIED;
    }
    NoteRealFolder(host.host);
    NoteNameAdded(parent, before, host.components.back());
    return 0;
}

[[gnu::cold]] WORD ServiceRemoveFolder(DOSREGS* regs, DOSSEGS* segs) {
    HostPath host;
    if (WORD error = ResolvePathArgument(segs->ds, regs->dx, &host)) return error;
    if (!host.exists || !IsFolder(host.host)) return DOS_ERROR_PATH_NOT_FOUND;
    // A drive's root is never removed, nor the folder a drive stands in.
    if (host.components.empty()) return DOS_ERROR_ACCESS_DENIED;
    if (IsSomeDrivesCurrentFolder(host.host)) return 16;  // attempt to remove the current folder
    NameInFolder at = NameOf(host);
    if (at.dir == -1) return DOS_ERROR_PATH_NOT_FOUND;
    FolderStamp before;
    std::string parent = ParentOf(host, &before);
    if (unlinkat(at.dir, at.name.c_str(), AT_REMOVEDIR) != 0) return DOS_ERROR_ACCESS_DENIED;
    NoteNameRemoved(parent, before, host.components.back());
    return 0;
}

[[gnu::cold]] WORD ServiceChangeFolder(DOSREGS* regs, DOSSEGS* segs) {
    HostPath host;
    if (WORD error = ResolvePathArgument(segs->ds, regs->dx, &host)) return error;
    if (!host.exists || !IsFolder(host.host)) return DOS_ERROR_PATH_NOT_FOUND;
    DriveAt(host.drive)->current = host.components;
    return 0;
}

[[gnu::cold]] WORD ServiceCurrentFolder(DOSREGS* regs, DOSSEGS* segs) {
    BYTE requested = LOBYTE(regs->dx);
    int number = requested == 0 ? CurrentDrive() : requested - 1;
    const Drive* drive = DriveAt(number);
    if (drive == nullptr || !drive->mapped) return DOS_ERROR_INVALID_DRIVE;
    char* buffer = FarPointer(segs->ds, regs->si);
    if (buffer == nullptr) return DOS_ERROR_INVALID_DRIVE;
    // Long names when they have an OEM form and fit DOS's 64 bytes, else the
    // short names; a folder too deep even for those is refused rather than
    // overrunning the caller's buffer.
    std::string text;
    bool fits = FolderText(*drive, false, &text) && text.size() < CURRENT_FOLDER_BUFFER;
    if (!fits) fits = FolderText(*drive, true, &text) && text.size() < CURRENT_FOLDER_BUFFER;
    if (!fits) return DOS_ERROR_PATH_NOT_FOUND;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    regs->ax = 0x0100;
    return 0;
}
