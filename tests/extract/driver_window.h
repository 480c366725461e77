// A stand-in for the wizard window while the extraction driver is tested: it
// takes WM_EXTRACT_PROGRESS and WM_EXTRACT_DONE, shows the status text on
// one line of a static control as the extraction page does (id IDC_STATUS,
// so a script can wait for it) and writes one
// trace line for each message:
//   progress N "TEXT"    (or "progress N" without a text)
//   done N
// Its "Annuler" button (IDC_CANCEL) opens the cancel confirmation and sets
// cancelRequested when the user confirms, as the extraction page does.
#pragma once

#include "platform/types.h"

// Registers the class and creates the window as hwndMain.
HWND CreateDriverWindow(HINSTANCE instance);

// What WM_EXTRACT_DONE said: -1 while it has not come.
extern int16_t driverWindowDone;
