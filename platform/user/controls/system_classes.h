// Inside the layer: registration of each system class, one per control
// file; RegisterSystemClasses (layer.h) calls them all.
#pragma once

void RegisterButtonClass();
void RegisterEditClass();
void RegisterStaticClass();
void RegisterDialogClass();

// The class name of dialogs, as on Windows.
#define DIALOG_CLASS_NAME "#32770"
