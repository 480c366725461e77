/*
 * Opens, creates or merely holds what stands at a name, judging an opened file by its descriptor.
 */
#include "platform/kernel/host_cache/own_files.h"

#include <unistd.h>

#include <cerrno>

#include "platform/kernel/host_cache/host_open.h"

bool IsOwnFile(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_nlink == 1; }

bool MetOtherThanOwnFile(int error) { return error == ELOOP || error == ENXIO || error == ENOENT; }

int OpenOwnFile(const NameInFolder& at, int access, struct stat* info) {
    int fd = OpenAtMakingRoom(at.dir, at.name.c_str(), access | BY_NAME_OPEN_FLAGS);
    if (fd < 0) {
        if (MetOtherThanOwnFile(errno)) errno = EEXIST;
        return -1;
    }
    // A FIFO or a file with a second name can open without error, so the status of the opened file
    // itself decides.
    if (fstat(fd, info) != 0 || !IsOwnFile(*info)) {
        close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
}

int CreateInPlace(const NameInFolder& at, bool replacing) {
    // A name already gone is no failure; one that reappears before the open makes O_EXCL fail with
    // EEXIST.
    if (replacing && unlinkat(at.dir, at.name.c_str(), 0) != 0 && errno != ENOENT) return -1;
    return OpenAtMakingRoom(at.dir, at.name.c_str(), O_RDWR | O_CREAT | O_EXCL | BY_NAME_OPEN_FLAGS, 0666);
}

int StandInFor(const std::string& host, bool follow) {
    return OpenMakingRoom(host.c_str(), O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
}
