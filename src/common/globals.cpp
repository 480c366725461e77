/*
 * Gives the shared variables their single definition, relying on zeroed static storage where no
 * initialiser stands.
 */
#include "common/globals.h"

HINSTANCE hInst;
HWND hwndMain;
int16_t longNameSupport;
char programPath[PATH_SIZE];
char destPath[PATH_SIZE];
// Starts negative because 0 is a valid descriptor; OpenArchive likewise takes any value below 0 as
// failure.
int16_t archiveFile = -1;
int16_t cancelRequested;
int32_t bytesDone;
int32_t progressPerMille;
HFILE outputFile;

int16_t inputFile;
BYTE inputBuffer[INPUT_BUFFER_SIZE];
int16_t inputPos;
int16_t inputFill;
int32_t inputConsumed;
int32_t inputLimit;

int16_t dlgBaseX;
int16_t dlgBaseY;
HFONT titleFont;
int16_t titleTextHeight;
int16_t systemTextHeight;
HBRUSH faceBrush;
HPEN rulePen;

HWND hwndNext;
HWND hwndBack;
HWND hwndCancel;
HWND hwndPageText;
HWND hwndFolderEdit;
HWND hwndProgress;
