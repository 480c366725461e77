#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

std::string Describe(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = write(fd, data.data(), data.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return "./";
    }
    return path.substr(0, slash + 1);
}

bool IsRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* data, std::string* error) {
    // Opening a FIFO for reading waits for a writer, and a device may do
    // anything on open: only a regular file is opened at all. O_NONBLOCK
    // keeps the open from waiting should the file be swapped for a FIFO
    // between the check and the open; the check after it catches that.
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && !IsRegularFile(status)) {
        *error = path + " is not a regular file";
        return false;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = "cannot open " + Describe(path);
        return false;
    }
    if (fstat(fd, &status) != 0 || !IsRegularFile(status)) {
        *error = path + " is not a regular file";
        close(fd);
        return false;
    }
    data->clear();
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            *error = "cannot read " + Describe(path);
            close(fd);
            return false;
        }
        if (got == 0) {
            break;
        }
        data->append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}

bool WriteExecutableFile(const std::string& path, std::initializer_list<std::string_view> parts,
                         std::string* error) {
    // The new file takes the place of an existing one by a rename, which
    // would put a regular file where a FIFO, a device or a folder was (or
    // where a link to one was).
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && !IsRegularFile(status)) {
        *error = path + " exists and is not a regular file";
        return false;
    }
    std::string temporary = FolderOf(path) + ".sfx-pack.XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        *error = "cannot create a temporary file in " + Describe(FolderOf(path));
        return false;
    }
    bool written = true;
    for (std::string_view part : parts) {
        written = written && WriteAll(fd, part);
    }
    if (!written || fchmod(fd, 0755) != 0) {
        *error = "cannot write " + Describe(temporary);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    if (close(fd) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "cannot write " + Describe(path);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string ProgramFolder() {
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return "./";
    }
    return FolderOf(std::string(self, static_cast<size_t>(length)));
}
