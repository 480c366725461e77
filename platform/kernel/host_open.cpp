#include "platform/kernel/host_open.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <cerrno>

#include "platform/kernel/folder_index.h"

namespace {

bool OutOfDescriptors() { return errno == EMFILE || errno == ENFILE; }

}  // namespace

int OpenMakingRoom(const char* path, int flags, mode_t mode) {
    int fd = open(path, flags, mode);
    if (fd >= 0 || !OutOfDescriptors()) return fd;
    LetGoOfHeldFolders();
    return open(path, flags, mode);
}

DIR* OpenFolderMakingRoom(const char* path) {
    DIR* folder = opendir(path);
    if (folder != nullptr || !OutOfDescriptors()) return folder;
    LetGoOfHeldFolders();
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
