// Writes to a file handle are gathered, as a C run-time gathers them, and
// reach the host file in large pieces: when the buffer is full, before
// anything else is done with the handle (read, seek, cut, date and time,
// close), before a read or seek on another handle of the same file, and
// before any call that names a file by path, so that every call of the
// layer sees the file as written. A piece the host refuses is
// reported by the next write on the handle, as a short count of 0 (as a full
// disk shows), and by the handle's close. What is still gathered when the
// program exits is written then.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include "platform/types.h"

#define WRITE_BUFFER_SIZE 32768

// What a handle's record keeps of its writes.
struct GatheredWrites {
    dev_t device = 0;  // the file the handle is open on
    ino_t inode = 0;
    bool gathering = false;  // opened for writing
    std::vector<char> bytes;
    int error = 0;  // errno of the first refused piece, 0 while none was
};

// A handle was opened on the file of that status; when `writing`, its
// writes may be gathered.
void NoteHandleFile(int16_t handle, const struct stat& file, bool writing);
// Takes the bytes into the handle's buffer; false when they are to be
// written at once (too many for the buffer, or a handle not opened for
// writing). Writes out what the buffer held when they do not fit.
bool BufferWrite(int16_t handle, const void* data, uint16_t count);
// Whether bytes the program wrote on the handle were refused by the host.
bool WritesFailed(int16_t handle);
// Writes out what the handle's buffer holds; false when the host refused
// some of what was written on the handle, now or before.
bool FlushWrites(int16_t handle);
// Writes out what every handle on the same file as `handle` holds.
void FlushWritesToFileOf(int16_t handle);
void FlushAllWrites();
// The DOS error for the refused bytes, and forgets the handle's buffer
// (before it is released).
WORD EndWrites(int16_t handle);
