// Reads on a handle opened for reading only a regular file are served from
// spans of the file read ahead, as a C run-time buffers them, and seeks on
// such a handle move a position the layer keeps: a program that reads small
// headers here and there in a file (an archive's directory, then each
// entry's local header) costs one host read per span rather than a seek and
// a read per header. Whatever the layer writes to a file (through any handle,
// or by emptying it on create) drops the spans read ahead of it, so reads
// always see the layer's own writes; a change made by another process shows
// once the span is read again, as with a C run-time.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

#define READ_SPAN_SIZE 16384
// The directory and the entries are two places read in turn; an entry's data
// read ahead past the end of its span leaves the next entry's header in the
// span before, so the entries keep two.
#define READ_SPANS 3

// A stretch of the file read ahead.
struct ReadSpan {
    int64_t start = 0;
    size_t length = 0;  // 0: holds nothing
    uint64_t lastUse = 0;
    std::vector<char> bytes;

    bool Holds(int64_t position) const {
        return length > 0 && position >= start && position < start + static_cast<int64_t>(length);
    }
};

// What a handle's record keeps of its reads.
struct ReadAhead {
    dev_t device = 0;  // the file the handle is open on
    ino_t inode = 0;
    bool buffered = false;
    int64_t position = 0;  // where the next read starts
    ReadSpan spans[READ_SPANS];
};

// A handle was opened on the file of that status; `buffered` when it was
// opened for reading only, as an open file sits at its start.
void NoteReadHandle(int16_t handle, const struct stat& file, bool buffered);
// Whether reads and seeks on the handle go through this buffer.
bool IsReadBuffered(int16_t handle);
// DosRead and DosSeek for a buffered handle (IsReadBuffered), on host
// descriptor `fd`.
WORD BufferedRead(int16_t handle, int fd, void* buffer, uint16_t count, uint16_t* done);
WORD BufferedSeek(int16_t handle, int fd, int32_t offset, int origin, uint32_t* position);
// The layer changed the bytes of the file open as `handle`, or of that
// status: spans read ahead of it are dropped.
void ReadFileChangedBy(int16_t handle);
void ReadFileChanged(const struct stat& file);
void ForgetReadHandle(int16_t handle);
