/*
 * Serves reads and seeks on buffered handles from a position and a few spans kept in each handle's
 * record, using pread so that the descriptor's own offset plays no part. A read copies from the
 * span that holds the position, refills the least recently used one when none does, or bypasses
 * the spans when enough is still wanted. NoteReadHandle has to come before the first read or seek,
 * since both assert that the handle is buffered. Changes to a file are matched to handles by
 * device and inode and empty their spans, leaving positions alone.
 */
#include "platform/kernel/read_buffers.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/assertions.h"
#include "platform/kernel/dos_errors.h"
#include "platform/kernel/handles.h"

namespace {

// Counts copies out of spans on all handles; a span is stamped with it, so the lowest stamp is the
// one to refill and an unused span, at 0, goes first.
uint64_t uses = 0;
// How many handles are buffered: a change to a file looks at no more
// states than that (usually the archive's handle alone).
int bufferedHandles = 0;

void SetBuffered(ReadAhead* state, bool buffered) {
    // Adds the difference of the two flags (1, 0 or -1), so setting the same value twice leaves
    // the count right; ReadFileChanged ends its scan by that count.
    bufferedHandles += static_cast<int>(buffered) - static_cast<int>(state->buffered);
    state->buffered = buffered;
}

void DropSpans(ReadAhead* state) {
    // Zero length makes Holds false, while the bytes keep their storage for the next refill.
    for (ReadSpan& span : state->spans) span.length = 0;
}

// Reads at `position` until `size` bytes or the end of the file; -1 (errno
// set) when the host refused before anything was read.
ssize_t ReadAt(int fd, char* into, size_t size, int64_t position) {
    size_t total = 0;
    while (total < size) {
        ssize_t got = pread(fd, into + total, size - total, static_cast<off_t>(position + static_cast<int64_t>(total)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            if (total > 0) break;
            return -1;
        }
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(total);
}

// The span least recently used, read again from `position`.
ssize_t Refill(ReadAhead* state, int fd, ReadSpan** filled) {
    ReadSpan* oldest = &state->spans[0];
    for (ReadSpan& span : state->spans) {
        if (span.lastUse < oldest->lastUse) oldest = &span;
    }
    oldest->bytes.resize(READ_SPAN_SIZE);
    // Emptied before the read overwrites its bytes: should that fail, the span must not still
    // claim its old stretch.
    oldest->length = 0;
    ssize_t got = ReadAt(fd, oldest->bytes.data(), READ_SPAN_SIZE, state->position);
    if (got <= 0) return got;
    oldest->start = state->position;
    oldest->length = static_cast<size_t>(got);
    *filled = oldest;
    return got;
}

ReadSpan* SpanHolding(ReadAhead* state, int64_t position) {
    for (ReadSpan& span : state->spans) {
        if (span.Holds(position)) return &span;
    }
    return nullptr;
}

WORD ReadError() { return DosErrorFromErrno(errno == EBADF ? EACCES : errno); }

}  // namespace

void NoteReadHandle(int16_t handle, const struct stat& file, bool buffered) {
    if (!InHandleTable(handle)) return;
    ReadAhead& state = HandleRecord(handle).read;
    state.device = file.st_dev;
    state.inode = file.st_ino;
    SetBuffered(&state, buffered);
    state.position = 0;
    DropSpans(&state);
}

bool IsReadBuffered(int16_t handle) { return InHandleTable(handle) && HandleRecord(handle).read.buffered; }

WORD BufferedRead(int16_t handle, int fd, void* buffer, uint16_t count, uint16_t* done) {
    SFX_ASSERT(IsReadBuffered(handle));
    ReadAhead& state = HandleRecord(handle).read;
    char* into = static_cast<char*>(buffer);
    size_t total = 0;
    while (total < count) {
        size_t wanted = count - total;
        ReadSpan* span = SpanHolding(&state, state.position);
        // With a span holding bytes 0 to 16383 and the position at 16000, a read of 20000 first
        // copies 384, then asks the host for the other 19616 directly.
        if (span == nullptr && wanted >= READ_SPAN_SIZE) {
            // A read as large as a span goes straight to the caller.
            ssize_t got = ReadAt(fd, into + total, wanted, state.position);
            if (got < 0 && total == 0) return ReadError();
            if (got <= 0) break;
            total += static_cast<size_t>(got);
            state.position += got;
            continue;
        }
        if (span == nullptr) {
            ssize_t got = Refill(&state, fd, &span);
            // After a partial copy, an error ends the read as a success with the short count.
            if (got < 0 && total == 0) return ReadError();
            if (got <= 0) break;
        }
        SFX_ASSERT(span->Holds(state.position));
        span->lastUse = ++uses;
        size_t offset = static_cast<size_t>(state.position - span->start);
        size_t taken = std::min(wanted, span->length - offset);
        std::memcpy(into + total, span->bytes.data() + offset, taken);
        total += taken;
        state.position += static_cast<int64_t>(taken);
    }
    *done = static_cast<uint16_t>(total);
    return 0;
}

WORD BufferedSeek(int16_t handle, int fd, int32_t offset, int origin, uint32_t* position) {
    SFX_ASSERT(IsReadBuffered(handle));
    ReadAhead& state = HandleRecord(handle).read;
    int64_t base = 0;
    if (origin == 1) base = state.position;
    struct stat info;
    if (origin == 2) base = fstat(fd, &info) == 0 ? info.st_size : -1;
    if (base < 0) return DOS_ERROR_SEEK;
    // Positions before the start or beyond what 32 bits hold are refused
    // rather than wrapped.
    int64_t target = base + offset;
    // From position 100, an offset of -101 with origin 1 gives -1 and is refused, the position
    // staying at 100.
    if (target < 0 || target > static_cast<int64_t>(UINT32_MAX)) return DOS_ERROR_SEEK;
    state.position = target;
    *position = static_cast<uint32_t>(target);
    return 0;
}

void ReadFileChangedBy(int16_t handle) {
    if (!InHandleTable(handle)) return;
    struct stat file = {};
    // The identity is recorded for unbuffered handles too, so a write through one finds the
    // buffered readers of the same file.
    file.st_dev = HandleRecord(handle).read.device;
    file.st_ino = HandleRecord(handle).read.inode;
    ReadFileChanged(file);
}

void ReadFileChanged(const struct stat& file) {
    int left = bufferedHandles;
    for (DosHandle* record = dosHandles; left > 0 && record < dosHandles + HANDLE_LIMIT; ++record) {
        ReadAhead* state = &record->read;
        if (!state->buffered) continue;
        --left;
        if (state->device == file.st_dev && state->inode == file.st_ino) DropSpans(state);
    }
}

void ForgetReadHandle(int16_t handle) {
    if (!InHandleTable(handle)) return;
    ReadAhead& state = HandleRecord(handle).read;
    SetBuffered(&state, false);
    DropSpans(&state);
}
