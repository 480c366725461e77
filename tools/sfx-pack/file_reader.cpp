#include "file_reader.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "deflate_entry.h"

namespace {

// ZIP sizes without ZIP64 are 32-bit.
constexpr uint64_t MAX_FILE_SIZE = 0xFFFFFFFF;

FileState StateOf(const struct stat& info) { return {info.st_size, info.st_mtim, info.st_ctim}; }

constexpr size_t REREAD_PIECE = 1 << 20;

int64_t Nanoseconds(const struct timespec& time) { return int64_t{time.tv_sec} * 1000000000 + time.tv_nsec; }

int64_t CoarseNow() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return Nanoseconds(now);
}

int64_t CoarseTick() {
    struct timespec resolution;
    clock_getres(CLOCK_REALTIME_COARSE, &resolution);
    // Callers divide by the tick, so it must not be 0.
    return std::max<int64_t>(Nanoseconds(resolution), 1);
}

// Waits until the coarse clock has left the tick of `time` (a time in the
// future, from a skewed clock, is waited for at most a few ticks).
void WaitPastTick(const struct timespec& time) {
    int64_t tick = CoarseTick();
    // The start of the tick after `time`: with a tick of 4 and a time of 10, that is (10 / 4 + 1)
    // * 4 = 12.
    int64_t end = (Nanoseconds(time) / tick + 1) * tick;
    for (int i = 0; i < 8 && CoarseNow() < end; i++) {
        struct timespec pause = {0, static_cast<long>(std::min<int64_t>(tick, 100000000))};
        nanosleep(&pause, nullptr);
    }
}

// Reads up to `size` bytes; returns how many came, or -1.
ssize_t ReadFully(int fd, char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t got = read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            // End of file gives a count below `size`, which Read takes as a sign of a shortened
            // file.
            break;
        }
        done += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

bool SameState(const FileState& a, const FileState& b) {
    return a.size == b.size && a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec &&
           a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
}

std::string ChangedWhileRead(const TreeEntry& entry) {
    return entry.hostPath + " changed while it was read; pack the folder again once nothing writes to it";
}

FileReader::~FileReader() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool FileReader::Open(const TreeEntry& entry, std::string* error) {
    // Only the address is kept, for later messages, so the entry must outlive the reader.
    entry_ = &entry;
    // Taken before the open, so that a change made while opening falls in this tick or later and
    // Racy notices it.
    clock_gettime(CLOCK_REALTIME_COARSE, &opened_);
    fd_ = OpenWalkedEntry(entry, &info_, error);
    if (fd_ < 0) {
        return false;
    }
    if (static_cast<uint64_t>(info_.st_size) > MAX_FILE_SIZE) {
        *error = entry.hostPath + " grew to 4 GiB or more while the folder was packed";
        return false;
    }
    state_ = StateOf(info_);
    return true;
}

bool FileReader::Read(size_t size, std::string* data, std::string* error) {
    data->resize(size);
    ssize_t got = ReadFully(fd_, data->data(), size);
    if (got < 0) {
        *error = "cannot read " + entry_->hostPath + ": " + std::strerror(errno);
        return false;
    }
    if (static_cast<size_t>(got) != size) {
        *error = ChangedWhileRead(*entry_);
        return false;
    }
    done_ += size;
    return true;
}

bool FileReader::CheckUnchanged(std::string* error) {
    char probe;
    struct stat after;
    // The probe has to find the end of the file: a byte means the file grew, and a read error
    // counts as a change too.
    if (ReadFully(fd_, &probe, 1) != 0 || fstat(fd_, &after) != 0 || !SameState(state_, StateOf(after))) {
        *error = ChangedWhileRead(*entry_);
        return false;
    }
    return true;
}

bool FileReader::ReadToEnd(size_t pieceSize, uint32_t* crc, const std::function<bool(const std::string&)>& use,
                           std::string* error) {
    std::string piece;
    while (Remaining() > 0) {
        // With pieces of 4 MiB, a file of 10 MiB comes as 4, 4 and 2.
        if (!Read(static_cast<size_t>(std::min<uint64_t>(pieceSize, Remaining())), &piece, error)) {
            return false;
        }
        *crc = Crc32(*crc, piece);
        if (!use(piece)) {
            return false;
        }
    }
    return CheckUnchanged(error);
}

bool FileReader::Racy() const {
    // The tick in which the file was opened, and anything after it (the
    // modification time may also have been set ahead).
    int64_t tick = CoarseTick();
    // Rounded down to the start of the tick: with a tick of 4 and an opening at 10, a change at 8
    // is racy and one at 7 is not.
    int64_t openedTick = Nanoseconds(opened_) / tick * tick;
    return Nanoseconds(state_.changed) >= openedTick || Nanoseconds(state_.modified) >= openedTick;
}

bool ConfirmByRereading(const TreeEntry& entry, const FileState& first, uint32_t crc, std::string* error) {
    WaitPastTick(first.changed);
    FileReader reader;
    if (!reader.Open(entry, error)) {
        return false;
    }
    uint32_t again = 0;
    if (!reader.ReadToEnd(
            REREAD_PIECE, &again, [](const std::string&) { return true; }, error)) {
        return false;
    }
    if (!SameState(reader.State(), first) || again != crc) {
        *error = ChangedWhileRead(entry);
        return false;
    }
    return true;
}
