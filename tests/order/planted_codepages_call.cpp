// Planted into the code pages' order check: a function nothing calls, which
// calls up into the host file-system cache. The check must refuse to link it.
#include "platform/kernel/host_cache/short_names.h"

bool PlantedCodePagesCall() { return IsShortName("README.TXT", nullptr); }
