// Planted into the extraction's order check: a function nothing calls, which
// calls up into the wizard. The check must refuse to link it.
#include "wizard/wizard.h"

int16_t PlantedUpwardCall() { return ConfirmCancel(); }
