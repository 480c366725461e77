// Planted into the decoder's order check: a function nothing calls, which
// reads a file through the kernel. The layer links the decoder, so the
// decoder may not call the layer either: the check must refuse to link it.
#include "platform/kernel/kernel.h"

UINT PlantedCallFromTheDecoder() { return _lread(0, nullptr, 0); }
