// The few C library calls that the images make and that the oldest glibc
// they run on (2.17) has under no version: newer headers declare them as
// functions of their own, which glibc brought later. They are made here from
// what every glibc and kernel have, with the same results.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" {

// glibc 2.33 made the stat family functions; before, they were inline calls
// of __xstat and its kin. The kernel's own calls fill in the same structure.
int stat(const char* path, struct stat* result) {
    return static_cast<int>(syscall(SYS_newfstatat, AT_FDCWD, path, result, 0));
}

int lstat(const char* path, struct stat* result) {
    return static_cast<int>(syscall(SYS_newfstatat, AT_FDCWD, path, result, AT_SYMLINK_NOFOLLOW));
}

int fstat(int fd, struct stat* result) { return static_cast<int>(syscall(SYS_fstat, fd, result)); }

int fstatat(int dir, const char* path, struct stat* result, int flags) {
    return static_cast<int>(syscall(SYS_newfstatat, dir, path, result, flags));
}

// glibc 2.32's word that no second thread has been started, by which the C++
// run time leaves out atomic instructions. Without it the run time takes
// every program for one with threads: the same results, always safe.
char __libc_single_threaded = 0;

}  // extern "C"
