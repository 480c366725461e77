// One copy at a time. On Windows the second copy of a running program fails
// to register its window class, which the first copy's module already owns.
// Here every process has its own class table, so the copies meet at a lock
// instead: a file lock per user and per program file (its device and inode,
// so that other self-extracting files run side by side), which the system
// releases when the process ends, however it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program/program_start.h"

namespace {

// $XDG_RUNTIME_DIR is the user's own; /tmp is shared, so the name there
// carries the user id.
std::string LockPath(const struct stat& program) {
    std::string name = "quillbrook-sfx-" + std::to_string(program.st_dev) + "-" + std::to_string(program.st_ino) +
                       ".lock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat folder;
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &folder) == 0 && S_ISDIR(folder.st_mode)) {
        return std::string(runtime) + "/" + name;
    }
    return "/tmp/" + std::to_string(getuid()) + "-" + name;
}

}  // namespace

bool ClaimOnlyCopy() {
    struct stat program;
    if (stat("/proc/self/exe", &program) != 0) return true;
    std::string path = LockPath(program);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    // A file that someone else made there proves nothing about our copies.
    struct stat lock;
    if (fstat(fd, &lock) != 0 || !S_ISREG(lock.st_mode) || lock.st_uid != getuid()) {
        close(fd);
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // held until the process ends
    int error = errno;
    close(fd);
    if (error != EWOULDBLOCK) return true;
    std::fprintf(stderr, "This program is already running (%s is locked by the first copy); this copy ends.\n",
                 path.c_str());
    return false;
}
