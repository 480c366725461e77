// One copy at a time. On Windows the second copy of a running program fails
// to register its window class, which the first copy's module already owns.
// Here every process has its own class table, so the copies meet at a lock
// instead: a file lock per user and per program file (its device and inode,
// so that other self-extracting files run side by side), which the system
// releases when the process ends, however it ends.
//
// The lock file lives in a folder that only the user can write, so that
// nobody else can put something in its place: $XDG_RUNTIME_DIR, else a
// folder of the user's own in the temporary folder. A squatted place (that
// folder made by someone else, a link, a file that is not the user's) is
// reported, and the copy runs on without the guard: refusing to run would
// let any other user of the machine stop this one's extraction by planting
// a name in /tmp, where running on only loses the guard against a second
// copy. The copy that holds the lock removes the file when it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "program/program_start.h"

namespace {

// A copy that finds the lock file removed under it by the holder that just
// ended tries again, a few times at most.
constexpr int CLAIM_ATTEMPTS = 5;

// The lock this process holds, removed at its end.
int lockFolder = -1;
std::string lockName;
pid_t lockOwner = 0;

bool OnlyTheUserWrites(const struct stat& folder) {
    return folder.st_uid == geteuid() && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// What is wrong with a folder for the lock, or "" when nothing is.
std::string FolderFault(const struct stat& folder) {
    if (!S_ISDIR(folder.st_mode)) return "is not a folder";
    if (folder.st_uid != geteuid()) return "belongs to another user";
    if (!OnlyTheUserWrites(folder)) return "can be written by other users";
    return "";
}

void ReportNoGuard(const std::string& path, const std::string& fault) {
    std::fprintf(stderr,
                 "Warning: %s %s; this program cannot tell whether another copy of it is running, and runs on "
                 "without that check. Set XDG_RUNTIME_DIR to a folder that only you can write to have it back.\n",
                 path.c_str(), fault.c_str());
}

// $XDG_RUNTIME_DIR when it is a folder that only the user can write (one
// that is not is passed over, as when it is unset); -1 otherwise.
int OpenRuntimeFolder(std::string* path) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return -1;
    int fd = open(runtime, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat folder;
    if (fd >= 0 && fstat(fd, &folder) == 0 && OnlyTheUserWrites(folder)) {
        *path = runtime;
        return fd;
    }
    if (fd >= 0) close(fd);
    return -1;
}

// Why `path`, which could not be opened as a folder (`error`), is no place
// for the lock.
std::string OpenFault(const std::string& path, int error) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return std::string("cannot be opened: ") + std::strerror(error);
    if (S_ISLNK(status.st_mode)) return "is a symbolic link";
    std::string fault = FolderFault(status);
    return fault.empty() ? std::string("cannot be opened: ") + std::strerror(error) : fault;
}

// The user's own folder in $TMPDIR (else /tmp), made with mode 700 when
// missing, and opened without following a link; -1, reported, when what
// stands there is not such a folder.
int OpenPrivateTemporaryFolder(std::string* path) {
    const char* temporary = std::getenv("TMPDIR");
    std::string base = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
    *path = base + "/quillbrook-sfx-" + std::to_string(geteuid());
    if (mkdir(path->c_str(), 0700) != 0 && errno != EEXIST) {
        ReportNoGuard(*path, std::string("cannot be made: ") + std::strerror(errno));
        return -1;
    }
    int fd = open(path->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat folder;
    std::string fault = fd < 0                    ? OpenFault(*path, errno)
                        : fstat(fd, &folder) != 0 ? std::strerror(errno)
                                                  : FolderFault(folder);
    if (!fault.empty()) {
        ReportNoGuard(*path, fault);
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

void RemoveLock() {
    // A child that ends through exit (a failed start of the launched
    // program) holds no lock of its own.
    if (lockFolder < 0 || getpid() != lockOwner) return;
    unlinkat(lockFolder, lockName.c_str(), 0);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

enum class Claim { Held, TakenByAnother, RemovedMeanwhile, NoGuard };

Claim TryClaim(int folder, const std::string& folderPath, const std::string& name) {
    std::string path = folderPath + "/" + name;
    // O_NONBLOCK: a FIFO in the lock's place must not hold the start up.
    int fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat lock;
    std::string fault = fd < 0 && errno == ELOOP   ? "is a symbolic link"
                        : fd < 0                   ? std::string("cannot be opened: ") + std::strerror(errno)
                        : fstat(fd, &lock) != 0    ? std::strerror(errno)
                        : !S_ISREG(lock.st_mode)   ? "is not a regular file"
                        : lock.st_uid != geteuid() ? "belongs to another user"
                                                   : "";
    if (!fault.empty()) {
        ReportNoGuard(path, fault);
        if (fd >= 0) close(fd);
        return Claim::NoGuard;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) return Claim::TakenByAnother;
        ReportNoGuard(path, std::string("cannot be locked: ") + std::strerror(error));
        return Claim::NoGuard;
    }
    // The copy that held it may have removed the file between our open and
    // our lock: a lock on a file without a name guards nothing.
    struct stat named;
    if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(named, lock)) {
        close(fd);
        return Claim::RemovedMeanwhile;
    }
    return Claim::Held;  // the descriptor stays open, and locked, until the process ends
}

}  // namespace

bool ClaimOnlyCopy() {
    struct stat program;
    if (stat("/proc/self/exe", &program) != 0) return true;
    std::string folderPath;
    int folder = OpenRuntimeFolder(&folderPath);
    if (folder < 0) folder = OpenPrivateTemporaryFolder(&folderPath);
    if (folder < 0) return true;
    std::string name = "quillbrook-sfx-" + std::to_string(program.st_dev) + "-" + std::to_string(program.st_ino) +
                       ".lock";
    for (int attempt = 0; attempt < CLAIM_ATTEMPTS; attempt++) {
        switch (TryClaim(folder, folderPath, name)) {
            case Claim::Held:
                lockFolder = folder;
                lockName = name;
                lockOwner = getpid();
                std::atexit(RemoveLock);
                return true;
            case Claim::TakenByAnother:
                close(folder);
                std::fprintf(stderr,
                             "This program is already running (%s/%s is locked by the first copy); this copy ends.\n",
                             folderPath.c_str(), name.c_str());
                return false;
            case Claim::RemovedMeanwhile: continue;
            case Claim::NoGuard: break;
        }
        break;
    }
    close(folder);
    return true;
}
