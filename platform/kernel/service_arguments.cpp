/*
 * Checks the path at a far pointer and resolves it to the host, a bad argument giving path not
 * found.
 */
#include "platform/kernel/service_arguments.h"

#include <cstring>

#include "platform/kernel/dos_errors.h"

bool PathArgument(void* segment, WORD offset, std::string_view* path) {
    const char* text = FarPointer(segment, offset);
    if (text == nullptr) return false;
    size_t length = strnlen(text, 260);
    // Leaves at most 259 characters before the NUL.
    if (length == 260) return false;
    *path = std::string_view(text, length);
    return true;
}

WORD ResolvePathArgument(void* segment, WORD offset, HostPath* host) {
    std::string_view path;
    if (!PathArgument(segment, offset, &path)) return DOS_ERROR_PATH_NOT_FOUND;
    return ResolveDosPath(path, host);
}
