// What the program's libraries share: no state any more (each global lives
// with the library that owns it, the decoder's feed in its stream record),
// only the size of the path buffers they hand each other.
#pragma once

#include "platform/types.h"

// Every path is held in a buffer of this size.
constexpr int PATH_SIZE = 260;  // 259 characters and the terminator
