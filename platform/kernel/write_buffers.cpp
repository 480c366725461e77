/*
 * Collects small writes in memory per handle and sends them to the host file in larger pieces.
 * NoteHandleFile records which file a handle is on, BufferWrite then adds bytes, and FlushWrites
 * empties the buffer through WriteAll. A list of the handles holding bytes lets
 * FlushWritesToFileOf find the other writers of a file without walking the whole table. The first
 * error stays in the handle's record until EndWrites turns it into a DOS error and clears it.
 */
#include "platform/kernel/write_buffers.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/assertions.h"
#include "platform/kernel/dos_errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/read_buffers.h"

namespace {

// The handles that have bytes gathered, in no order: every read and seek
// looks for those of its own file among them, not through the whole table.
int16_t withBytes[HANDLE_LIMIT];
int handlesWithBytes = 0;

void NoteBytesGathered(int16_t handle) { withBytes[handlesWithBytes++] = handle; }

// The last entry fills the hole, so the order changes: removing 4 from 4, 7, 9 leaves 9, 7. A loop
// over the list must therefore not flush as it goes.
void NoteBytesWritten(int16_t handle) {
    for (int i = 0; i < handlesWithBytes; ++i) {
        if (withBytes[i] == handle) {
            withBytes[i] = withBytes[--handlesWithBytes];
            return;
        }
    }
}

// Writes everything; a short write is a full disk.
int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        // A write that takes nothing and reports no error would otherwise repeat this loop
        // forever.
        if (put == 0) return ENOSPC;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return 0;
}

}  // namespace

void NoteHandleFile(int16_t handle, const struct stat& file, bool writing) {
    if (!InHandleTable(handle)) return;
    // As a C run-time does, what is still gathered is written at exit.
    static bool flushedAtExit = std::atexit(FlushAllWrites) == 0;
    (void)flushedAtExit;
    GatheredWrites& writes = HandleRecord(handle).writes;
    // Device and inode together identify the file, so handles opened through different paths to it
    // still match.
    writes.device = file.st_dev;
    writes.inode = file.st_ino;
    writes.gathering = writing;
}

// A refusal for size or mode leaves earlier bytes in the buffer. The caller has to flush them
// before writing directly, or the pieces reach the file out of order.
bool BufferWrite(int16_t handle, const void* data, uint16_t count) {
    if (!InHandleTable(handle) || !HandleRecord(handle).writes.gathering || count >= WRITE_BUFFER_SIZE) return false;
    GatheredWrites& file = HandleRecord(handle).writes;
    // With 30000 bytes held and 3000 coming, 33000 exceeds 32768, so the 30000 go out first. An
    // exact fit stays in memory until a later flush.
    if (file.bytes.size() + count > WRITE_BUFFER_SIZE && !FlushWrites(handle)) return false;
    if (file.bytes.empty()) {
        file.bytes.reserve(WRITE_BUFFER_SIZE);
        NoteBytesGathered(handle);
    }
    SFX_ASSERT(file.bytes.size() + count <= WRITE_BUFFER_SIZE);
    const char* bytes = static_cast<const char*>(data);
    file.bytes.insert(file.bytes.end(), bytes, bytes + count);
    return true;
}

bool WritesFailed(int16_t handle) { return InHandleTable(handle) && HandleRecord(handle).writes.error != 0; }

bool FlushWrites(int16_t handle) {
    if (!InHandleTable(handle)) return true;
    GatheredWrites& file = HandleRecord(handle).writes;
    if (!file.bytes.empty()) {
        int fd = HandleDescriptor(handle);
        int error = fd < 0 ? EBADF : WriteAll(fd, file.bytes.data(), file.bytes.size());
        // This runs whatever the result, since WriteAll may have written part of the bytes before
        // it failed.
        ReadFileChangedBy(handle);
        // A later success or a second error does not replace the first one. The bytes are dropped
        // even after a failure, so a refused piece is not tried again.
        if (file.error == 0) file.error = error;
        file.bytes.clear();
        NoteBytesWritten(handle);
    }
    return file.error == 0;
}

namespace {

// Several handles on one file: written in the order of their handles.
[[gnu::cold]] void FlushWritesToFileOfMany(dev_t device, ino_t inode) {
    for (int16_t other = 0; other < HANDLE_LIMIT; ++other) {
        const GatheredWrites& writes = dosHandles[other].writes;
        if (!writes.bytes.empty() && writes.device == device && writes.inode == inode) {
            FlushWrites(other);
        }
    }
}

}  // namespace

void FlushWritesToFileOf(int16_t handle) {
    if (!InHandleTable(handle)) return;
    const GatheredWrites& file = HandleRecord(handle).writes;
    auto sameFile = [&](int16_t other) {
        const GatheredWrites& writes = HandleRecord(other).writes;
        return writes.device == file.device && writes.inode == file.inode;
    };
    int count = 0;
    int16_t only = -1;
    for (int i = 0; i < handlesWithBytes; ++i) {
        if (sameFile(withBytes[i])) {
            ++count;
            only = withBytes[i];
        }
    }
    // Flushing waits until the loop is over because FlushWrites reorders withBytes.
    if (count == 1) FlushWrites(only);
    else if (count > 1) FlushWritesToFileOfMany(file.device, file.inode);
}

[[gnu::cold]] void FlushAllWrites() {
    for (int16_t handle = 0; handlesWithBytes > 0 && handle < HANDLE_LIMIT; ++handle) FlushWrites(handle);
}

WORD EndWrites(int16_t handle) {
    if (!InHandleTable(handle)) return 0;
    // The flush must come before the error is read, and needs the descriptor still open. Clearing
    // the error afterwards keeps it from showing up on the next file that gets this handle number.
    FlushWrites(handle);
    GatheredWrites& file = HandleRecord(handle).writes;
    WORD error = file.error == 0 ? 0 : DosErrorFromErrno(file.error);
    file.gathering = false;
    file.error = 0;
    return error;
}
