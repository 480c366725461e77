// The program's shared state. Everything here is static, lives for the
// whole run and is 0 or empty at program start unless noted.
#pragma once

#include "platform/types.h"

constexpr int PATH_SIZE = 260;  // 259 characters and the terminator
constexpr int INPUT_BUFFER_SIZE = 5000;

extern HINSTANCE hInst;
extern HWND hwndMain;
extern int16_t longNameSupport;
extern char programPath[PATH_SIZE];
// The destination folder; during extraction the output path of the entry.
extern char destPath[PATH_SIZE];
// The program's own file (low-level handle), -1 while not open.
extern int16_t archiveFile;
extern int16_t cancelRequested;
extern int32_t bytesDone;
extern int32_t progressPerMille;
// The file the entry writer is filling.
extern HFILE outputFile;

// The inflate decoder's input feed.
extern int16_t inputFile;
extern BYTE inputBuffer[INPUT_BUFFER_SIZE];
extern int16_t inputPos;
extern int16_t inputFill;
extern int32_t inputConsumed;
extern int32_t inputLimit;

// Layout metrics and drawing objects made at start.
extern int16_t dlgBaseX;
extern int16_t dlgBaseY;
extern HFONT titleFont;
extern int16_t titleTextHeight;
extern int16_t systemTextHeight;
extern HBRUSH faceBrush;
extern HPEN rulePen;

// Controls of the page on show.
extern HWND hwndNext;
extern HWND hwndBack;
extern HWND hwndCancel;
extern HWND hwndPageText;
extern HWND hwndFolderEdit;
extern HWND hwndProgress;
