// The DOS file operations by name and by handle on which the INT 21h
// services, the run-time calls and the Windows file calls all rest. Each
// returns 0 or a DOS error code.
#pragma once

#include <string_view>

#include "platform/kernel/dos_errors.h"
#include "platform/types.h"

// access: 0 read, 1 write, 2 read and write.
WORD DosOpenFile(std::string_view oemPath, int access, int16_t* handle);
// Creates or empties the file and gives it the attributes.
WORD DosCreateFile(std::string_view oemPath, WORD attributes, int16_t* handle);
WORD DosClose(int16_t handle);
// Closes every handle, the bytes gathered unwritten (tests).
void CloseAllHandles();
WORD DosRead(int16_t handle, void* buffer, uint16_t count, uint16_t* done);
// A count of 0 cuts or extends the file to the current position.
WORD DosWrite(int16_t handle, const void* buffer, uint16_t count, uint16_t* done);
// origin: 0 start, 1 current, 2 end.
WORD DosSeek(int16_t handle, int32_t offset, int origin, uint32_t* position);
