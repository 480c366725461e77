// The Windows file calls (_lopen, _lcreat, ...: ANSI names) and the C
// run-time's low-level calls (_open, _read, ...: OEM names) over the DOS file
// operations. Both kinds share one handle table.
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/kernel/file_ops.h"
#include "platform/kernel/kernel.h"

namespace {

std::string OemFromAnsi(LPCSTR ansi) {
    std::string oem(ansi);
    AnsiToOem(oem.c_str(), oem.data());
    return oem;
}

}  // namespace

HFILE _lopen(LPCSTR path, int16_t mode) {
    if (path == nullptr) return HFILE_ERROR;
    int16_t handle;
    // The sharing bits (0x70) have no meaning here: nothing else opens our files.
    if (DosOpenFile(OemFromAnsi(path), mode & 0x0F, &handle) != 0) return HFILE_ERROR;
    return handle;
}

HFILE _lcreat(LPCSTR path, int16_t attribute) {
    // 0 normal, 1 read-only, 2 hidden, 3 system: values, not attribute bits.
    static const WORD kAttributes[] = {_A_NORMAL, _A_RDONLY, _A_HIDDEN, _A_SYSTEM};
    if (path == nullptr || attribute < 0 || attribute > 3) return HFILE_ERROR;
    int16_t handle;
    if (DosCreateFile(OemFromAnsi(path), kAttributes[attribute], &handle) != 0) return HFILE_ERROR;
    return handle;
}

LONG _llseek(HFILE file, LONG offset, int16_t origin) {
    uint32_t position;
    if (DosSeek(file, offset, origin, &position) != 0 || position > INT32_MAX) return HFILE_ERROR;
    return static_cast<LONG>(position);
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    uint16_t done;
    if (buffer == nullptr || DosRead(file, buffer, count, &done) != 0) return static_cast<UINT>(HFILE_ERROR);
    return done;
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
    uint16_t done;
    if ((buffer == nullptr && count > 0) || DosWrite(file, buffer, count, &done) != 0) {
        return static_cast<UINT>(HFILE_ERROR);
    }
    return done;
}

HFILE _lclose(HFILE file) {
    WORD error = DosClose(file);
    if (error == 0) return 0;
    errno = error == DOS_ERROR_FOLDER_MOVED ? ESTALE : EIO;
    return HFILE_ERROR;
}

int16_t _open(const char* path, int16_t flags) {
    // Binary mode is the only mode; text translation and the creating flags
    // are not offered.
    uint16_t bits = static_cast<uint16_t>(flags);  // _O_BINARY is the sign bit
    int access = bits & 0x0003;
    if (path == nullptr || (bits & ~(0x0003 | _O_BINARY)) != 0 || access == 3) return -1;
    int16_t handle;
    WORD error = DosOpenFile(path, access, &handle);
    if (error == 0) return handle;
    switch (error) {
        case DOS_ERROR_TOO_MANY_OPEN_FILES: errno = EMFILE; break;
        case DOS_ERROR_FILE_NOT_FOUND:
        case DOS_ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
        default: errno = EACCES; break;
    }
    return -1;
}

int16_t _read(int16_t handle, void* buffer, uint16_t count) {
    // The count read must fit the signed result; larger requests deliver
    // at most 32767 bytes, as a short read.
    if (count > INT16_MAX) count = INT16_MAX;
    uint16_t done;
    if (buffer == nullptr || DosRead(handle, buffer, count, &done) != 0) return -1;
    return static_cast<int16_t>(done);
}

int32_t _lseek(int16_t handle, int32_t offset, int16_t origin) {
    uint32_t position;
    if (DosSeek(handle, offset, origin, &position) != 0 || position > INT32_MAX) return -1;
    return static_cast<int32_t>(position);
}

int16_t _close(int16_t handle) { return DosClose(handle) == 0 ? 0 : -1; }
