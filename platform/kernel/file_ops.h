// The DOS file operations by name and by handle on which the INT 21h
// services, the run-time calls and the Windows file calls all rest. Each
// returns 0 or a DOS error code.
#pragma once

#include <string_view>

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

// access: 0 read, 1 write, 2 read and write.
WORD DosOpenFile(std::string_view oemPath, int access, int16_t* handle);
// Creates or empties the file and gives it the attributes.
WORD DosCreateFile(std::string_view oemPath, WORD attributes, int16_t* handle);
WORD DosClose(int16_t handle);
WORD DosRead(int16_t handle, void* buffer, uint16_t count, uint16_t* done);
// A count of 0 cuts or extends the file to the current position.
WORD DosWrite(int16_t handle, const void* buffer, uint16_t count, uint16_t* done);
// origin: 0 start, 1 current, 2 end.
WORD DosSeek(int16_t handle, int32_t offset, int origin, uint32_t* position);
