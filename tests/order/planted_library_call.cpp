// Planted into the extraction's order check: functions nothing calls, which
// call up into the wizard and read its window. The check must refuse to
// link them.
#include "wizard/wizard.h"

int16_t PlantedUpwardCall() { return ConfirmCancel(); }

HWND PlantedUpwardRead() { return hwndMain; }
