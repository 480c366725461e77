// The steps of the program's start and end, in the order WinMain takes
// them (winmain.cpp).
#pragma once

#include "platform/types.h"
#include "platform/user/user.h"

// 1 when the long-file-name services may be used: any version from 3.12 on
// (so Windows 95's 3.95), any major version other than 3, or Windows NT.
int16_t LongNamesAvailable();

// faceBrush, rulePen, dlgBaseX and dlgBaseY.
void MakeDrawingObjects();

// Whether this is the only copy of this program file that the user runs.
// A second copy cannot register the wizard's class (as on Windows, where
// the first copy's class already exists for the module): it says why on
// standard error and ends at once.
bool ClaimOnlyCopy();

// The wizard's class; 0 when it cannot be registered.
ATOM RegisterWizardClass();

// titleFont, titleTextHeight and systemTextHeight, measured on a memory
// context compatible with the screen.
void MakeTitleFont();

// The wizard window, sized, centred and shown during its creation.
HWND CreateWizardWindow();

// destPath: the settings' folder, else TEMP when it fits, else "C:\".
void ProposeFolder();

// Runs until the wizard window is gone.
void RunMessageLoop();

// Deletes the drawing objects and closes the archive.
void CleanUp();
