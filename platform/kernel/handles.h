// The DOS handle table shared by the INT 21h services, the run-time file
// calls and the Windows file calls: one record per handle, holding all the
// layer keeps of it. Handles 0-4 are DOS's standard devices and never
// handed out.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/assertions.h"
#include "platform/kernel/read_buffers.h"
#include "platform/kernel/recent_file.h"
#include "platform/kernel/write_buffers.h"

#define FIRST_FILE_HANDLE 5
#define HANDLE_LIMIT 255  // the largest handle table a DOS process can have

// What a handle on a file the layer created, or on the recent file, needs
// to keep its file as the recent one when it is closed.
struct KeptFile {
    bool keep = false;
    std::string host;
    struct stat status = {};
    int stored = NO_STORED_ATTRIBUTES;
};

// Where a file made (or emptied) through a held folder was made: when it
// is closed, the folder must still stand at its place on the way, and the
// file under its name there, for the file to count as written. Someone may
// have moved the folder, or exchanged it for another, between the look
// before the creation and the creation itself.
// Its path is the one the handle keeps for the file (see KeptFile).
struct MadeFile {
    bool check = false;
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
};

struct DosHandle {
    // The host descriptor; 0 marks a free slot (descriptor 0 is the host's
    // standard input, never one of ours).
    int descriptor = 0;
    // Opened on its name's own file, not through a link or on a file that
    // has other names: it may change the file's date.
    bool ownFile = false;
    // Opened for reading only: writing on it is refused, as the host
    // refuses it on a read-only descriptor (which a recent file's is not).
    bool readOnly = false;
    // Not read, written or moved since it was opened: it stands at the
    // file's start, and a seek there (a program's habit before writing a
    // file it has just created) asks nothing of the host.
    bool untouched = false;
    // The parts every read and write looks at come first, near the
    // record's start, where the code reaches them in fewer bytes.
    GatheredWrites writes;  // write_buffers.h
    ReadAhead read;         // read_buffers.h
    MadeFile made;
    KeptFile kept;
};

// The records of every handle number below HANDLE_LIMIT, the standard
// devices' among them (never open).
extern DosHandle dosHandles[HANDLE_LIMIT];

inline bool InHandleTable(int16_t handle) { return handle >= 0 && handle < HANDLE_LIMIT; }

// The record of a handle number of the table, open or not.
inline DosHandle& HandleRecord(int16_t handle) {
    SFX_ASSERT(InHandleTable(handle));
    return dosHandles[handle];
}

// A free handle for the host descriptor, or -1 when the table is full.
// `ownFile`: the handle was opened on its name's own file, not through a
// link or on a file that has other names, and may change its date.
int16_t AllocateHandle(int fd, bool ownFile);
// Whether AllocateHandle would succeed.
bool HandleAvailable();
// The host descriptor of an open handle, or -1.
int HandleDescriptor(int16_t handle);
bool HandleOnOwnFile(int16_t handle);
// Closes the handle and its descriptor; false when it was not open.
bool ReleaseHandle(int16_t handle);
// Frees the handle but leaves its descriptor open: the descriptor, or -1.
int DetachHandle(int16_t handle);
