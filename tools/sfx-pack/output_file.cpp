/*
 * Builds the output under a temporary name and renames it into place, so a failure before that
 * leaves an existing file at the path untouched. Create comes first, then Write, WriteAt and
 * CutBack as needed, and Commit last; a destructor that still finds the file open deletes it.
 * written_ is where appending continues and gathered_ holds the bytes due there, so they are
 * flushed before the file is changed in any other way.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_io.h"

namespace {

// Writes smaller than this are gathered first.
constexpr size_t GATHER_SIZE = 1 << 20;

}  // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        close(fd_);
        unlink(temporary_.c_str());
    }
}

std::string OutputFile::Failure(const char* what) const {
    return std::string("cannot ") + what + " " + temporary_ + ": " + std::strerror(errno);
}

bool OutputFile::Create(const std::string& path, std::string* error) {
    // The new file takes the place of an existing one by a rename, which
    // would put a regular file where a FIFO, a device or a folder was (or
    // where a link to one was).
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        *error = path + " exists and is not a regular file";
        return false;
    }
    path_ = path;
    // Using the output's folder keeps the rename within one file system; mkostemp writes the
    // chosen name back into temporary_.
    temporary_ = FolderOf(path) + ".sfx-pack.XXXXXX";
    fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        *error = "cannot create a temporary file in " + FolderOf(path) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool OutputFile::WriteOut(uint64_t offset, std::string_view data, std::string* error) {
    while (!data.empty()) {
        ssize_t written = pwrite(fd_, data.data(), data.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            *error = Failure("write");
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
        offset += static_cast<uint64_t>(written);
        // The maximum keeps a rewrite of earlier bytes from pulling the append position back:
        // after 5000 bytes, a WriteAt of 4 bytes at 100 leaves it at 5000.
        written_ = std::max(written_, offset);
    }
    return true;
}

bool OutputFile::Flush(std::string* error) {
    std::string gathered = std::move(gathered_);
    gathered_.clear();
    return WriteOut(written_, gathered, error);
}

bool OutputFile::Write(std::string_view data, std::string* error) {
    // With 1048000 bytes gathered, 575 more are kept, while 576 reach 1048576 and send both parts
    // out.
    if (gathered_.size() + data.size() < GATHER_SIZE) {
        gathered_ += data;
        return true;
    }
    return Flush(error) && WriteOut(written_, data, error);
}

bool OutputFile::WriteAt(uint64_t offset, std::string_view data, std::string* error) {
    return Flush(error) && WriteOut(offset, data, error);
}

bool OutputFile::CutBack(uint64_t offset, std::string* error) {
    if (!Flush(error)) {
        return false;
    }
    if (ftruncate(fd_, static_cast<off_t>(offset)) != 0) {
        *error = Failure("shorten");
        return false;
    }
    written_ = offset;
    return true;
}

bool OutputFile::Commit(std::string* error) {
    if (!Flush(error)) {
        return false;
    }
    if (fchmod(fd_, 0755) != 0) {
        *error = Failure("set the run bit of");
        return false;
    }
    int fd = fd_;
    // Cleared before close so that the destructor does not close the descriptor again; the failure
    // path below therefore unlinks the temporary file itself.
    fd_ = -1;
    if (close(fd) != 0 || rename(temporary_.c_str(), path_.c_str()) != 0) {
        *error = "cannot write " + path_ + ": " + std::strerror(errno);
        unlink(temporary_.c_str());
        return false;
    }
    return true;
}
