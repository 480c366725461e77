// The DOS error codes the file services return, and the one for a failed
// host call.
#pragma once

#include "platform/types.h"

#define DOS_ERROR_INVALID_FUNCTION 1
#define DOS_ERROR_FILE_NOT_FOUND 2
#define DOS_ERROR_PATH_NOT_FOUND 3
#define DOS_ERROR_TOO_MANY_OPEN_FILES 4
#define DOS_ERROR_ACCESS_DENIED 5
#define DOS_ERROR_INVALID_HANDLE 6
#define DOS_ERROR_INVALID_ACCESS 12
#define DOS_ERROR_INVALID_DRIVE 15
#define DOS_ERROR_NO_MORE_FILES 18
#define DOS_ERROR_SEEK 25
// DOS's "invalid disk change": here, a file's folder was moved, exchanged
// or replaced by a link while the file was open in it.
#define DOS_ERROR_FOLDER_MOVED 34

// The DOS error for a failed host call.
WORD DosErrorFromErrno(int error);
