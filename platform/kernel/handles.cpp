/*
 * Hands out DOS file handles as slots of one shared table, where a zero descriptor marks a slot
 * free. Lookup, detaching and release all go through HandleDescriptor, so they agree on which
 * handles are open.
 */
#include "platform/kernel/handles.h"

#include <unistd.h>

DosHandle dosHandles[HANDLE_LIMIT];

namespace {

bool InRange(int16_t handle) { return handle >= FIRST_FILE_HANDLE && handle < HANDLE_LIMIT; }

}  // namespace

int16_t AllocateHandle(int fd, bool ownFile) {
    // Takes the lowest free number, from 5 up to 254, so a freed handle is the first reused when
    // none below it is free.
    for (int16_t handle = FIRST_FILE_HANDLE; handle < HANDLE_LIMIT; ++handle) {
        if (dosHandles[handle].descriptor == 0) {
            dosHandles[handle].descriptor = fd;
            dosHandles[handle].ownFile = ownFile;
            return handle;
        }
    }
    return -1;
}

bool HandleAvailable() {
    for (int16_t handle = FIRST_FILE_HANDLE; handle < HANDLE_LIMIT; ++handle) {
        if (dosHandles[handle].descriptor == 0) return true;
    }
    return false;
}

int HandleDescriptor(int16_t handle) {
    // The range test comes first, as it keeps a bad number from indexing outside the table.
    if (!InRange(handle) || dosHandles[handle].descriptor == 0) return -1;
    return dosHandles[handle].descriptor;
}

bool HandleOnOwnFile(int16_t handle) { return HandleDescriptor(handle) >= 0 && dosHandles[handle].ownFile; }

int DetachHandle(int16_t handle) {
    int fd = HandleDescriptor(handle);
    // Only the slot is freed; closing the returned descriptor falls to the caller.
    if (fd >= 0) dosHandles[handle].descriptor = 0;
    return fd;
}

bool ReleaseHandle(int16_t handle) {
    int fd = HandleDescriptor(handle);
    if (fd < 0) return false;
    close(fd);
    dosHandles[handle].descriptor = 0;
    return true;
}
