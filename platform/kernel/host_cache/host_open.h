// Host opens that work within the descriptors the process is given: the
// folders the layer holds open are a convenience, and when the process has
// no descriptor left (EMFILE, ENFILE) they are let go and the open is tried
// once more.
#pragma once

#include <dirent.h>
#include <sys/types.h>

int OpenMakingRoom(const char* path, int flags, mode_t mode = 0);
// The same relative to folder `dir` (or AT_FDCWD).
int OpenAtMakingRoom(int dir, const char* name, int flags, mode_t mode = 0);
DIR* OpenFolderMakingRoom(const char* path);

// What lets go of the descriptors held for later, all but `keep` (a folder
// the caller holds on to until its open is done, or -1), when the process
// has none left: the folder index, which holds them, gives it.
typedef void (*LetGoOfHeldFn)(int keep);
void LetGoOfHeldDescriptorsBy(LetGoOfHeldFn letGo);

// Whether a descriptor the layer would hold for later (one that just came
// back from open) leaves the larger part of the process's descriptors free
// for the files it opens.
bool MayHoldDescriptor(int fd);
