// Planted into the kernel's order check: a function nothing calls, which
// calls up into USER. The check must refuse to link it.
#include "platform/user/user.h"

void PlantedUpwardCall() { PostQuitMessage(0); }
