#include "platform/kernel/host_cache/beneath.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#else
struct open_how {
    uint64_t flags;
    uint64_t mode;
    uint64_t resolve;
};
#define RESOLVE_NO_SYMLINKS 0x04
#define RESOLVE_BENEATH 0x08
#endif

#ifndef SYS_openat2
#define SYS_openat2 437  // the same number on every architecture
#endif

namespace {

// Kernels before 5.6 answer ENOSYS; a container's seccomp filter that does
// not know the call, EPERM. Either way it is not asked again.
bool noOpenat2 = false;
bool walkOnly = false;  // tests

int OpenByOpenat2(int dir, const std::string& relative, int flags) {
    struct open_how how = {};
    how.flags = static_cast<uint64_t>(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    long fd = syscall(SYS_openat2, dir, relative.c_str(), &how, sizeof how);
    if (fd < 0 && (errno == ENOSYS || errno == EPERM)) noOpenat2 = true;
    return static_cast<int>(fd);
}

// One name at a time: each folder on the way opened by itself (O_PATH),
// a link at any of them refused.
int OpenByWalk(int dir, const std::string& relative, int flags) {
    int at = dir;
    size_t start = 0;
    for (;;) {
        size_t slash = relative.find('/', start);
        std::string name(relative.data() + start, (slash == std::string::npos ? relative.size() : slash) - start);
        if (name.empty() || name == "." || name == "..") {
            if (at != dir) close(at);
            errno = EXDEV;  // as RESOLVE_BENEATH answers a way out
            return -1;
        }
        bool last = slash == std::string::npos;
        int next = openat(at, name.c_str(), last ? flags : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
        int error = errno;
        if (at != dir) close(at);
        if (next < 0 || last) {
            errno = error;
            return next;
        }
        at = next;
        start = slash + 1;
    }
}

}  // namespace

int OpenBeneath(int dir, const std::string& relative, int flags) {
    flags |= O_NOFOLLOW | O_CLOEXEC;
    if (!noOpenat2 && !walkOnly) {
        int fd = OpenByOpenat2(dir, relative, flags);
        if (fd >= 0 || !noOpenat2) return fd;
    }
    return OpenByWalk(dir, relative, flags);
}

namespace {

// The process's own descriptor folder, held so that each look is one
// lookup of a number in it. A child made by fork opens its own.
int descriptors = -1;
bool noDescriptors = false;

void InChildAfterFork() {
    if (descriptors >= 0) close(descriptors);
    descriptors = -1;
}

bool OpenDescriptors() {
    if (descriptors >= 0) return true;
    if (noDescriptors) return false;
    static bool forkHandled = false;
    if (!forkHandled) pthread_atfork(nullptr, nullptr, InChildAfterFork);
    forkHandled = true;
    descriptors = open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    noDescriptors = descriptors < 0;
    return descriptors >= 0;
}

}  // namespace

bool CurrentPathOf(int fd, std::string* path) {
    if (!OpenDescriptors()) return false;
    char number[12];
    char* digit = number + sizeof number - 1;
    *digit = '\0';
    do {
        *--digit = static_cast<char>('0' + fd % 10);
        fd /= 10;
    } while (fd > 0);
    char target[PATH_MAX];
    ssize_t length = readlinkat(descriptors, digit, target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return false;
    path->assign(target, static_cast<size_t>(length));
    return true;
}

void OpenBeneathByWalkOnly(bool only) { walkOnly = only; }
