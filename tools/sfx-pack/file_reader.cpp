#include "file_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// ZIP sizes without ZIP64 are 32-bit.
constexpr uint64_t MAX_FILE_SIZE = 0xFFFFFFFF;

FileState StateOf(const struct stat& info) {
    return {info.st_size, info.st_mtim, info.st_ctim};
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
    entry_ = &entry;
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
    if (ReadFully(fd_, &probe, 1) != 0 || fstat(fd_, &after) != 0 || !SameState(state_, StateOf(after))) {
        *error = ChangedWhileRead(*entry_);
        return false;
    }
    return true;
}
