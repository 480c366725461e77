// The settings block of a self-extracting file and the fields that receive
// it. The file holds the extractor image, then the block, then a ZIP archive
// whose offsets count from the first byte of the whole file.
#pragma once

#include <cstdint>

#include "archive/image_size.h"
#include "common/globals.h"
#include "platform/types.h"

// The block starts right behind the extractor image: at the image's own
// size, which the build writes into the finished image.
inline const volatile int32_t& SETTINGS_OFFSET = imageSizeRecord.size;
// Only this many bytes behind the flag byte are ever read for the strings.
constexpr int SETTINGS_TEXT_SIZE = 1700;

constexpr int DEFAULT_FOLDER_SIZE = 260;
constexpr int LAUNCH_PROGRAM_SIZE = 300;
constexpr int WELCOME_TITLE_SIZE = 80;
constexpr int DESCRIPTION_SIZE = 1000;

// Nonzero: ask before an existing file is replaced. Cleared by the answer
// "Oui pour tous".
extern BYTE confirmOverwrite;
// Windows-1252 texts, NUL-terminated, empty when the block names none.
extern char defaultFolder[DEFAULT_FOLDER_SIZE];
extern char launchProgram[LAUNCH_PROGRAM_SIZE];
extern char welcomeTitle[WELCOME_TITLE_SIZE];
extern char description[DESCRIPTION_SIZE];

// The program's own file: its path (set at start), and its low-level
// handle, -1 while it is not open.
extern char programPath[PATH_SIZE];
extern int16_t archiveFile;

// Opens programPath into archiveFile, reads the settings block and scans the
// catalogue. Reports nothing: whatever cannot be read stays empty.
void OpenArchive();
