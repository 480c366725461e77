// What the program does when memory runs out: the layer and the program
// allocate through the C++ library (containers, strings, surfaces), built
// without exceptions, so a failed allocation would end in an uncaught
// std::bad_alloc and an abort. Instead the user gets a sentence and a
// documented exit status.
#pragma once

#include <cstddef>

// The exit status of a run that ran out of memory.
constexpr int OUT_OF_MEMORY_STATUS = 5;

// Makes a failed `new` say so on standard error and end the program with
// OUT_OF_MEMORY_STATUS, through exit, so that the trace gets its last line
// and the lock is let go. Called first thing at start.
void HandleOutOfMemory();

// malloc and realloc that end the program as a failed `new` does instead of
// returning nullptr, for a library that allocates that way.
void* CheckedMalloc(size_t size);
void* CheckedRealloc(void* memory, size_t size);
