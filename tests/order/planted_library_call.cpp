// Planted into the extraction's order check: functions nothing calls, which
// call up into the wizard, read its window and send a window a message. The
// check must refuse to link them.
#include "wizard/wizard.h"

int16_t PlantedUpwardCall() { return ConfirmCancel(); }

HWND PlantedUpwardRead() { return hwndMain; }

// The extraction talks to no window but through its front end.
LRESULT PlantedWindowCall() { return SendMessage(0, WM_USER, 0, 0); }
