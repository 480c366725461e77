// Reading a file of the packed folder: the very file the walk found, read
// to its end in one or more calls and checked at the end against changes,
// so that a file written while it is packed is an error, not a broken
// entry.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

#include "folder_walk.h"

// What tells that a file changed: its size and its modification and change
// times (the latter moves on every write and cannot be set back).
struct FileState {
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};
};

bool SameState(const FileState& a, const FileState& b);

// The message for a file that changed while it was read.
std::string ChangedWhileRead(const TreeEntry& entry);

class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool Open(const TreeEntry& entry, std::string* error);

    const struct stat& Info() const { return info_; }
    const FileState& State() const { return state_; }
    int Descriptor() const { return fd_; }
    uint64_t Size() const { return static_cast<uint64_t>(state_.size); }
    uint64_t Remaining() const { return Size() - done_; }

    // The next `size` bytes, which the file must still hold.
    bool Read(size_t size, std::string* data, std::string* error);
    // After the last byte: the file must end there and be as it was.
    bool CheckUnchanged(std::string* error);
    // Reads what is left in pieces of at most `pieceSize` bytes, extending
    // `crc` over each piece and handing it to `use` (false stops there, with
    // the error `use` gave), then checks the file as CheckUnchanged does.
    bool ReadToEnd(size_t pieceSize, uint32_t* crc, const std::function<bool(const std::string&)>& use,
                   std::string* error);
    // The file times count in ticks of the system's coarse clock: a file
    // last changed in the tick in which it was opened may change again
    // within that tick without its times showing it. Such a file is read a
    // second time, once the tick is over (ConfirmByRereading).
    bool Racy() const;

private:
    const TreeEntry* entry_ = nullptr;
    int fd_ = -1;
    struct stat info_ {};
    FileState state_;
    uint64_t done_ = 0;
    struct timespec opened_ {};
};

// Reads a racy file again, after the tick in which it last changed: it must
// be as `first` found it and give the same CRC-32.
bool ConfirmByRereading(const TreeEntry& entry, const FileState& first, uint32_t crc, std::string* error);
