// What already stands at a file's name. A regular file of that name alone
// is the name's own file: it is opened, emptied, dated and given attributes
// in place. Anything else there, a symbolic link, a file that has other
// names too, a FIFO, a socket or a device, belongs elsewhere: nothing is
// written, dated or given attributes through it, and creating the name
// replaces it with a new file, as an unzip does. No open by name follows a
// link at the last name or waits on a FIFO or a device.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

// What every open of a file by name adds to its access mode. A regular
// file takes no notice of O_NONBLOCK.
#define BY_NAME_OPEN_FLAGS (O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)

// A name in a folder the layer holds open (`dir`), through which the calls
// that change it go (openat, mkdirat, unlinkat...): a folder on the way
// that someone replaces meanwhile, by a link to elsewhere, cannot take the
// change there, and a folder that is no longer at its place on the way is
// not given one. Where the folder is not held, `dir` is AT_FDCWD and `name`
// the whole path.
struct NameInFolder {
    int dir;
    std::string name;
    // The folder held (when `dir` is one): what a change made in it is
    // checked against once it is done.
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
};

bool IsOwnFile(const struct stat& info);

// Whether an open that met something other than the name's own file (errno
// after an open with BY_NAME_OPEN_FLAGS) met a link, a socket, or a name
// that has just gone.
bool MetOtherThanOwnFile(int error);

// The name's own file opened with `access` (O_RDONLY, O_WRONLY, O_RDWR),
// its status in `info`. -1 with errno set when the host refuses, or with
// errno EEXIST when something else stands there now.
int OpenOwnFile(const NameInFolder& at, int access, struct stat* info);

// A new empty file at the name, made where nothing stands (O_EXCL) once
// whatever stood there, when `replacing`, is removed. -1 with errno set.
int CreateInPlace(const NameInFolder& at, bool replacing);

// A handle on what stands at `host` that is not a regular file (a FIFO,
// socket or device; behind a link when `follow`): held by its name alone
// (O_PATH), so that it shows as there while reading it is refused rather
// than waited for.
int StandInFor(const std::string& host, bool follow);
