#include "platform/kernel/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/kernel/attributes.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/host_cache/host_cache.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/read_buffers.h"
#include "platform/kernel/recent_file.h"
#include "platform/kernel/removed_name.h"
#include "platform/kernel/write_buffers.h"

namespace {

void Touch(int16_t handle) {
    if (InHandleTable(handle)) HandleRecord(handle).untouched = false;
}

void KeepOnClose(int16_t handle, const std::string& host, const struct stat& status, int stored) {
    HandleRecord(handle).kept = KeptFile{true, host, status, stored};
}

bool StillWhereMade(int16_t handle) {
    const DosHandle& record = HandleRecord(handle);
    const MadeFile& file = record.made;
    if (!file.check || !record.kept.keep) return true;
    const std::string& host = record.kept.host;
    size_t slash = host.rfind('/');
    return NameStillInPlace(std::string(host.data(), slash == 0 ? 1 : slash), file.folderDevice, file.folderInode,
                            std::string(host.data() + slash + 1), HandleDescriptor(handle));
}

WORD HandOut(int fd, const struct stat& file, bool writing, bool ownFile, int16_t* handle) {
    int16_t allocated = AllocateHandle(fd, ownFile);
    if (allocated < 0) {
        close(fd);
        return DOS_ERROR_TOO_MANY_OPEN_FILES;
    }
    NoteHandleFile(allocated, file, writing);
    NoteReadHandle(allocated, file, !writing && S_ISREG(file.st_mode));
    DosHandle& record = HandleRecord(allocated);
    record.untouched = true;
    record.readOnly = !writing;
    record.kept = KeptFile{};
    record.made.check = false;
    *handle = allocated;
    return 0;
}

// Folders are not opened as files. Only the name's own file opens for
// writing, and not when it is read-only, though the host may let root
// write anyway.
bool MayOpen(const struct stat& info, int access) {
    return !S_ISDIR(info.st_mode) && (access == 0 || (IsOwnFile(info) && !IsReadOnlyFile(info)));
}

// A file to read behind a link at its name. What is not a regular file
// there is held as a stand-in, never opened; so is a link that leads
// nowhere, which is a name in its folder all the same: what stands there
// shows as there, and is not replaced unasked.
int OpenThroughLink(const std::string& host, struct stat* info) {
    if (stat(host.c_str(), info) != 0) {
        if (errno != ENOENT && errno != ELOOP) return -1;
        if (lstat(host.c_str(), info) != 0 || !S_ISLNK(info->st_mode)) return -1;
        return StandInFor(host, false);
    }
    if (S_ISDIR(info->st_mode)) {
        errno = EACCES;
        return -1;
    }
    if (!S_ISREG(info->st_mode)) return StandInFor(host, true);
    return OpenMakingRoom(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// Opens what stands at the name to read it. `seen`: `info` is its status
// already (never a link's). `ownFile` tells whether the handle may change
// the file's date.
int OpenToRead(const std::string& host, bool seen, struct stat* info, bool* ownFile) {
    *ownFile = false;
    if (seen && !S_ISREG(info->st_mode)) return StandInFor(host, false);
    int fd = OpenMakingRoom(host.c_str(), O_RDONLY | BY_NAME_OPEN_FLAGS);
    if (fd < 0 && errno == ENXIO) return StandInFor(host, false);  // a socket
    if (fd < 0 && errno == ELOOP) return OpenThroughLink(host, info);
    if (fd < 0) return -1;
    if (fstat(fd, info) != 0 || (!S_ISREG(info->st_mode) && !S_ISDIR(info->st_mode))) {
        close(fd);
        return StandInFor(host, false);
    }
    *ownFile = IsOwnFile(*info);
    return fd;
}

// Why what stands at a name may not be replaced by a new file: a folder,
// or a link to one, or a read-only file, which DOS refuses to empty
// whoever runs the program. 0 when it may.
WORD RefusesReplacing(const std::string& host, const struct stat& info) {
    struct stat target;
    if (S_ISDIR(info.st_mode)) return DOS_ERROR_ACCESS_DENIED;
    if (S_ISLNK(info.st_mode) && stat(host.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
        return DOS_ERROR_ACCESS_DENIED;
    }
    if (S_ISREG(info.st_mode) && IsReadOnlyFile(info)) return DOS_ERROR_ACCESS_DENIED;
    return 0;
}

// The name's own file, emptied; -1 with errno EEXIST when it is to be
// replaced after all.
int EmptyOwnFile(const NameInFolder& at, struct stat* info) {
    int fd = OpenOwnFile(at, O_RDWR, info);
    if (fd >= 0 && ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

WORD DosOpenFile(std::string_view oemPath, int access, int16_t* handle) {
    static const int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    if (access < 0 || access > 2) return DOS_ERROR_INVALID_ACCESS;
    HostPath path;
    if (WORD error = ResolveDosPath(oemPath, &path)) return error;
    if (!path.exists) return DOS_ERROR_FILE_NOT_FOUND;
    if (access == 0 && RecentFileAt(path) != nullptr) {
        RecentFile recent = TakeRecentFile();
        WORD error = HandOut(recent.fd, recent.status, false, true, handle);
        if (error == 0) KeepOnClose(*handle, recent.host, recent.status, recent.stored);
        return error;
    }
    if (access != 0) EndRecentFile();
    // For reading, opening first and asking the open file spares a look by
    // name; a file to write is looked at before it is opened.
    bool lookFirst = access != 0 && !path.statusKnown;
    struct stat info = path.status;
    if (lookFirst && lstat(path.host.c_str(), &info) != 0) return DosErrorFromErrno(errno);
    bool seen = path.statusKnown || lookFirst;
    if (seen && !MayOpen(info, access)) return DOS_ERROR_ACCESS_DENIED;
    bool ownFile = true;
    int fd = -1;
    if (access == 0) {
        fd = OpenToRead(path.host, seen, &info, &ownFile);
    } else {
        NameInFolder at = NameOf(path);
        if (at.dir == -1) return DOS_ERROR_PATH_NOT_FOUND;
        fd = OpenOwnFile(at, kFlags[access], &info);
    }
    if (fd < 0) return errno == EEXIST ? DOS_ERROR_ACCESS_DENIED : DosErrorFromErrno(errno);
    if (S_ISDIR(info.st_mode)) {
        close(fd);
        return DOS_ERROR_ACCESS_DENIED;
    }
    return HandOut(fd, info, access != 0, ownFile, handle);
}

// What stands at the name is emptied when it is the name's own file, and
// else replaced by a new file before anything is written.
WORD DosCreateFile(std::string_view oemPath, WORD attributes, int16_t* handle) {
    if (attributes & (0x08 | 0x10)) return DOS_ERROR_ACCESS_DENIED;  // volume labels, folders
    EndRecentFile();
    HostPath path;
    if (WORD error = ResolveDosPath(oemPath, &path)) return error;
    CreateWhereRemoved(oemPath, &path);
    NameInFolder at = NameOf(path);
    if (at.dir == -1) return DOS_ERROR_PATH_NOT_FOUND;
    struct stat info = path.status;
    bool present = path.exists &&
                   (path.statusKnown || fstatat(at.dir, at.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0);
    if (present) {
        if (WORD error = RefusesReplacing(path.host, info)) return error;
    }
    if (!HandleAvailable()) return DOS_ERROR_TOO_MANY_OPEN_FILES;  // before the file is touched
    bool emptyInPlace = present && IsOwnFile(info);
    int fd = emptyInPlace ? EmptyOwnFile(at, &info) : -1;
    if (emptyInPlace && fd < 0 && errno != EEXIST) return DosErrorFromErrno(errno);
    bool madeNew = fd < 0;
    if (madeNew) {
        FolderStamp before;
        std::string folder = ParentOf(path, &before);
        fd = CreateInPlace(at, present);
        if (fd < 0) return DosErrorFromErrno(errno);
        NoteNameAdded(folder, before, path.components.back());
    }
    // The handle stays open for writing even when the file is made read-only.
    // A new file given the archive bit alone keeps no attributes: having
    // none reads as that.
    int stored = NO_STORED_ATTRIBUTES;
    bool statusKnown = fstat(fd, &info) == 0;
    if (statusKnown) {
        ReadFileChanged(info);  // emptied
        WORD wanted = static_cast<WORD>(attributes | _A_ARCH);
        if (!madeNew || wanted != _A_ARCH) {
            statusKnown = SetDosAttributesOfOpenFile(fd, info, wanted) == 0;
            stored = wanted & (_A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH);
            if (wanted & _A_RDONLY) info.st_mode &= ~0222;
        }
    } else {
        info = {};
    }
    WORD error = HandOut(fd, info, true, true, handle);
    if (error != 0) return error;
    if (statusKnown) KeepOnClose(*handle, path.host, info, stored);
    HandleRecord(*handle).made = MadeFile{at.dir != AT_FDCWD, at.folderDevice, at.folderInode};
    return 0;
}

// Bytes still gathered are written first; a refusal of any of the handle's
// bytes fails the close, after which the handle is closed all the same.
WORD DosClose(int16_t handle) {
    if (HandleDescriptor(handle) < 0) return DOS_ERROR_INVALID_HANDLE;
    WORD refused = EndWrites(handle);
    if (refused == 0 && !StillWhereMade(handle)) refused = DOS_ERROR_FOLDER_MOVED;
    DosHandle& record = HandleRecord(handle);
    record.made.check = false;
    ForgetReadHandle(handle);
    if (refused == 0 && record.kept.keep) {
        KeptFile file = std::move(record.kept);
        record.kept = KeptFile{};
        KeepRecentFile(DetachHandle(handle), file.host, file.status, file.stored);
        return 0;
    }
    ReleaseHandle(handle);
    return refused;
}

void CloseAllHandles() {
    EndRecentFile();
    for (int16_t handle = FIRST_FILE_HANDLE; handle < HANDLE_LIMIT; ++handle) {
        if (HandleDescriptor(handle) < 0) continue;
        EndWrites(handle);
        ForgetReadHandle(handle);
        ReleaseHandle(handle);
    }
}

WORD DosRead(int16_t handle, void* buffer, uint16_t count, uint16_t* done) {
    int fd = HandleDescriptor(handle);
    if (fd < 0) return DOS_ERROR_INVALID_HANDLE;
    Touch(handle);
    FlushWritesToFileOf(handle);
    if (IsReadBuffered(handle)) return BufferedRead(handle, fd, buffer, count, done);
    size_t total = 0;
    while (total < count) {
        ssize_t got = read(fd, static_cast<char*>(buffer) + total, count - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            if (total > 0) break;
            return DosErrorFromErrno(errno == EBADF ? EACCES : errno);
        }
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    *done = static_cast<uint16_t>(total);
    return 0;
}

WORD DosWrite(int16_t handle, const void* buffer, uint16_t count, uint16_t* done) {
    int fd = HandleDescriptor(handle);
    if (fd < 0) return DOS_ERROR_INVALID_HANDLE;
    if (HandleRecord(handle).readOnly) return DOS_ERROR_ACCESS_DENIED;
    Touch(handle);
    if (count == 0) {
        FlushWrites(handle);
        ReadFileChangedBy(handle);
        off_t here = lseek(fd, 0, SEEK_CUR);
        if (here < 0 || ftruncate(fd, here) != 0) return DosErrorFromErrno(errno == EINVAL ? EACCES : errno);
        *done = 0;
        return 0;
    }
    if (!WritesFailed(handle) && BufferWrite(handle, buffer, count)) {
        *done = count;
        return 0;
    }
    // Bytes the host refused earlier are lost: nothing more is written.
    if (!FlushWrites(handle)) {
        *done = 0;
        return 0;
    }
    ReadFileChangedBy(handle);
    size_t total = 0;
    while (total < count) {
        ssize_t put = write(fd, static_cast<const char*>(buffer) + total, count - total);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // A full disk, or a file at the host's size limit, shows as a
            // short count, as on DOS.
            if (total > 0 || (put < 0 && (errno == ENOSPC || errno == EFBIG))) break;
            return DosErrorFromErrno(errno == EBADF ? EACCES : errno);
        }
        total += static_cast<size_t>(put);
    }
    *done = static_cast<uint16_t>(total);
    return 0;
}

WORD DosSeek(int16_t handle, int32_t offset, int origin, uint32_t* position) {
    int fd = HandleDescriptor(handle);
    if (fd < 0) return DOS_ERROR_INVALID_HANDLE;
    if (origin < 0 || origin > 2) return DOS_ERROR_INVALID_FUNCTION;
    FlushWritesToFileOf(handle);
    if (IsReadBuffered(handle)) return BufferedSeek(handle, fd, offset, origin, position);
    if (HandleRecord(handle).untouched && origin != 2 && offset == 0) {
        *position = 0;
        return 0;
    }
    Touch(handle);
    off_t base = 0;
    if (origin == 1) base = lseek(fd, 0, SEEK_CUR);
    struct stat info;
    if (origin == 2) base = fstat(fd, &info) == 0 ? info.st_size : -1;
    if (base < 0) return DOS_ERROR_SEEK;
    // Positions before the start or beyond what 32 bits hold are refused
    // rather than wrapped.
    int64_t target = static_cast<int64_t>(base) + offset;
    if (target < 0 || target > static_cast<int64_t>(UINT32_MAX)) return DOS_ERROR_SEEK;
    if (lseek(fd, static_cast<off_t>(target), SEEK_SET) < 0) return DOS_ERROR_SEEK;
    *position = static_cast<uint32_t>(target);
    return 0;
}
