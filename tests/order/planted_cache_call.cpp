// Planted into the host file-system cache's order check: a function nothing
// calls, which calls up into the kernel's file services above the cache.
// The check must refuse to link it.
#include "platform/kernel/file_ops.h"

void PlantedCacheCall() { DosClose(5); }
