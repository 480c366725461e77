// Planted into the decoder's order check: a function nothing calls, which
// calls the extraction's source of the decoder by name, as the decoder once
// did. The decoder is a library on the C library alone, so the check must
// refuse to link it.
#include "extract/extract.h"

int16_t PlantedCallFromTheDecoder() { return ReadInput(nullptr, nullptr, 0); }
