// The two character sets of the program: OEM (code page 437, the set of DOS
// and of ZIP names) and ANSI (Windows-1252, the set of Windows texts), and
// their conversion to and from the host's Unicode (UTF-8).
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// The Unicode character of a byte.
char32_t OemToUnicode(BYTE oem);
char32_t AnsiToUnicode(BYTE ansi);

// The byte of a Unicode character, or -1 when the set has none for it.
int UnicodeToOem(char32_t ch);
int UnicodeToAnsi(char32_t ch);

// Byte strings to UTF-8.
std::string OemToUtf8(std::string_view oem);
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to byte strings; false when a character has no byte in the set or
// the UTF-8 is malformed.
bool Utf8ToOem(std::string_view utf8, std::string* oem);
bool Utf8ToAnsi(std::string_view utf8, std::string* ansi);

// Decodes one UTF-8 character at `pos` and advances it; false when malformed.
bool DecodeUtf8(std::string_view utf8, size_t* pos, char32_t* ch);
void AppendUtf8(std::string* out, char32_t ch);
