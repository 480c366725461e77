// The DOS handle table shared by the INT 21h services, the run-time file
// calls and the Windows file calls. Handles 0-4 are DOS's standard devices
// and never handed out.
#pragma once

#include <cstdint>

#define FIRST_FILE_HANDLE 5
#define HANDLE_LIMIT 255  // the largest handle table a DOS process can have

// A free handle for the host descriptor, or -1 when the table is full.
// `ownFile`: the handle was opened on its name's own file, not through a
// link or on a file that has other names, and may change its date.
int16_t AllocateHandle(int fd, bool ownFile);
// Whether AllocateHandle would succeed.
bool HandleAvailable();
// The host descriptor of an open handle, or -1.
int HandleDescriptor(int16_t handle);
bool HandleOnOwnFile(int16_t handle);
// Closes the handle and its descriptor; false when it was not open.
bool ReleaseHandle(int16_t handle);
// Frees the handle but leaves its descriptor open: the descriptor, or -1.
int DetachHandle(int16_t handle);
