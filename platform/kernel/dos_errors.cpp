/*
 * Maps the errno of a failed host call to a DOS error; a value without its own case becomes access
 * denied.
 */
#include "platform/kernel/dos_errors.h"

#include <cerrno>

[[gnu::cold]] WORD DosErrorFromErrno(int error) {
    switch (error) {
        case ENOENT: return DOS_ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return DOS_ERROR_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE: return DOS_ERROR_TOO_MANY_OPEN_FILES;
        case EBADF: return DOS_ERROR_INVALID_HANDLE;
        default: return DOS_ERROR_ACCESS_DENIED;
    }
}
