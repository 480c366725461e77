// Inside the layer: registration of each system class, one per control
// file; RegisterSystemClasses (layer.h) calls them all.
#pragma once

#include "platform/types.h"

// Registers a system class: its procedure, the arrow cursor, no background.
void RegisterSystemClass(LPCSTR className, WNDPROCFN procedure);

void RegisterButtonClass();
void RegisterEditClass();
void RegisterStaticClass();
void RegisterDialogClass();

// The class name of dialogs, as on Windows.
#define DIALOG_CLASS_NAME "#32770"
