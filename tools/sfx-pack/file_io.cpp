#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "output_file.h"

namespace {

std::string Describe(const std::string& path) { return path + ": " + std::strerror(errno); }

bool IsRegularFile(const struct stat& status) { return S_ISREG(status.st_mode); }

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* data, std::string* error) {
    // Opening a FIFO for reading waits for a writer, and a device may do
    // anything on open: only a regular file is opened at all. O_NONBLOCK
    // keeps the open from waiting should the file be swapped for a FIFO
    // between the check and the open; the check after it catches that.
    struct stat status;
    // A failing stat is not reported here, since the open below then fails too and names the
    // reason.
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
    // Cleared only once the file is open; a read that fails later leaves the bytes read so far in
    // `data`.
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

bool WriteExecutableFile(const std::string& path, std::initializer_list<std::string_view> parts, std::string* error) {
    OutputFile output;
    if (!output.Create(path, error)) {
        return false;
    }
    for (std::string_view part : parts) {
        if (!output.Write(part, error)) {
            return false;
        }
    }
    return output.Commit(error);
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return "./";
    }
    // The slash is kept, so "/a/b" gives "/a/" and "/b" gives "/".
    return path.substr(0, slash + 1);
}

std::string ProgramFolder() {
    char self[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return "./";
    }
    return FolderOf(std::string(self, static_cast<size_t>(length)));
}

bool CheckOutputFolder(const std::string& output, std::string* error) {
    std::string folder = FolderOf(output);
    // With its slash, a regular file would fail the stat and be reported as missing instead of as
    // no folder. The root "/" stays whole, as cutting it would leave an empty path.
    std::string withoutSlash = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    struct stat status;
    if (stat(withoutSlash.c_str(), &status) != 0) {
        *error = "cannot write " + output + ": its folder " + folder + " does not exist";
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        *error = "cannot write " + output + ": " + folder + " is not a folder";
        return false;
    }
    return true;
}
