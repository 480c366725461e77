// The generated character tables behind codepages.cpp and OemToAnsi.
#pragma once

#include "platform/types.h"

// Unicode character of every byte of code page 437 and of Windows-1252.
extern const char32_t kOemUnicode[256];
extern const char32_t kAnsiUnicode[256];

// The OEM <-> ANSI permutation: exact inverses of each other.
extern const BYTE kOemToAnsi[256];
extern const BYTE kAnsiToOem[256];
