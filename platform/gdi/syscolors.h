// Inside the layer: the system colour table that GetSysColor reads. USER's
// SetSysColors stores new colours here and then tells its windows.
#pragma once

#include "platform/types.h"

// Stores colours for the given indexes; bad indexes are skipped.
void GdiStoreSysColors(int16_t count, const int16_t* indexes, const COLORREF* colours);
// Back to the Windows 3.1 default scheme: what a test changed in GDI that
// the next one would see. Tests only.
void GdiResetForTests();
