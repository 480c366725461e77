// The arguments of the INT 21h services: far pointers and the paths at them.
#pragma once

#include <string_view>

#include "platform/kernel/dos_path.h"
#include "platform/types.h"

// The host address of a far pointer; nullptr for a null segment.
inline char* FarPointer(void* segment, WORD offset) {
    return segment == nullptr ? nullptr : static_cast<char*>(segment) + offset;
}
// The NUL-terminated path at a far pointer; false when there is none or it
// does not end within 260 bytes.
bool PathArgument(void* segment, WORD offset, std::string_view* path);
// The path at a far pointer resolved to the host; 0 or a DOS error code.
WORD ResolvePathArgument(void* segment, WORD offset, HostPath* host);
