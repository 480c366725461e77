// The command line's texts in the user's language: French where LC_ALL,
// LC_MESSAGES or LANG (the first of them that is set and not empty) names
// French, English otherwise. Both are carried in the image; the French ones
// are kept in Windows-1252, as every French text of the program is, and
// handed out in UTF-8.
#pragma once

// The text in the user's language, in UTF-8: `english` itself, or its
// French form. A printf format keeps its conversions in the same order.
const char* Say(const char* english) __attribute__((format_arg(1)));

// Whether the command line speaks French.
bool SpeaksFrench();
