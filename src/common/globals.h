// The program's shared state. Everything here is static, lives for the
// whole run and is 0 or empty at program start unless noted. Each global
// lives with the library that owns it; only what several share is here.
#pragma once

#include "platform/types.h"

// Every path is held in a buffer of this size.
constexpr int PATH_SIZE = 260;  // 259 characters and the terminator
constexpr int INPUT_BUFFER_SIZE = 5000;

// The inflate decoder's input feed.
extern int16_t inputFile;
extern BYTE inputBuffer[INPUT_BUFFER_SIZE];
extern int16_t inputPos;
extern int16_t inputFill;
extern int32_t inputConsumed;
extern int32_t inputLimit;
