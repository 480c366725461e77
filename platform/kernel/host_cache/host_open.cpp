#include "platform/kernel/host_cache/host_open.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <cerrno>

namespace {

LetGoOfHeldFn letGoOfHeld = nullptr;

bool OutOfDescriptors() { return errno == EMFILE || errno == ENFILE; }

void LetGoOfHeld(int keep) {
    if (letGoOfHeld != nullptr) letGoOfHeld(keep);
}

}  // namespace

void LetGoOfHeldDescriptorsBy(LetGoOfHeldFn letGo) { letGoOfHeld = letGo; }

int OpenMakingRoom(const char* path, int flags, mode_t mode) { return OpenAtMakingRoom(AT_FDCWD, path, flags, mode); }

// The folder `dir` itself is not let go with the others: the caller holds
// on to it until the open is done.
int OpenAtMakingRoom(int dir, const char* name, int flags, mode_t mode) {
    int fd = openat(dir, name, flags, mode);
    if (fd >= 0 || !OutOfDescriptors()) return fd;
    LetGoOfHeld(dir);
    return openat(dir, name, flags, mode);
}

DIR* OpenFolderMakingRoom(const char* path) {
    DIR* folder = opendir(path);
    if (folder != nullptr || !OutOfDescriptors()) return folder;
    LetGoOfHeld(-1);
    return opendir(path);
}

bool MayHoldDescriptor(int fd) {
    // Descriptors are handed out lowest first, so the number of the one
    // just opened tells how many are in use.
    static const rlim_t limit = [] {
        struct rlimit descriptors;
        return getrlimit(RLIMIT_NOFILE, &descriptors) == 0 ? descriptors.rlim_cur : RLIM_INFINITY;
    }();
    return limit == RLIM_INFINITY || static_cast<rlim_t>(fd) < limit / 2;
}
