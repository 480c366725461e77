#include "platform/kernel/handles.h"

#include <unistd.h>

namespace {

// Host descriptor of each handle; 0 marks a free slot (descriptor 0 is the
// host's standard input, never one of ours).
int descriptors[HANDLE_LIMIT];
bool onOwnFile[HANDLE_LIMIT];

bool InRange(int16_t handle) { return handle >= FIRST_FILE_HANDLE && handle < HANDLE_LIMIT; }

}  // namespace

int16_t AllocateHandle(int fd, bool ownFile) {
    for (int16_t handle = FIRST_FILE_HANDLE; handle < HANDLE_LIMIT; ++handle) {
        if (descriptors[handle] == 0) {
            descriptors[handle] = fd;
            onOwnFile[handle] = ownFile;
            return handle;
        }
    }
    return -1;
}

bool HandleAvailable() {
    for (int16_t handle = FIRST_FILE_HANDLE; handle < HANDLE_LIMIT; ++handle) {
        if (descriptors[handle] == 0) return true;
    }
    return false;
}

int HandleDescriptor(int16_t handle) {
    if (!InRange(handle) || descriptors[handle] == 0) return -1;
    return descriptors[handle];
}

bool HandleOnOwnFile(int16_t handle) { return HandleDescriptor(handle) >= 0 && onOwnFile[handle]; }

int DetachHandle(int16_t handle) {
    int fd = HandleDescriptor(handle);
    if (fd >= 0) descriptors[handle] = 0;
    return fd;
}

bool ReleaseHandle(int16_t handle) {
    int fd = HandleDescriptor(handle);
    if (fd < 0) return false;
    close(fd);
    descriptors[handle] = 0;
    return true;
}
