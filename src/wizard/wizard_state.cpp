// The wizard's state: its window, the objects and metrics its pages are
// drawn with, and the controls of the page on show.
#include "wizard/wizard.h"

HINSTANCE hInst;
HWND hwndMain;
int16_t cancelRequested;
int32_t progressPerMille;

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
