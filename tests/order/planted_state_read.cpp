// Planted into the archive's order check: a function nothing calls, which
// reads the extraction's destination. The check must refuse to link it.
#include "extract/extract.h"

char PlantedUpwardRead() { return destPath[0]; }
