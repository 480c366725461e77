// Heap blocks of the decoder, with a failure that tests can inject.
#include <cstdlib>

#include "inflate/inflate_internal.h"

namespace {
int32_t allocationsUntilFailure;  // 0: no failure planned
int32_t liveBlocks;
}  // namespace

void* InflateAlloc(size_t size)
{
    if (allocationsUntilFailure > 0 && --allocationsUntilFailure == 0) return nullptr;
    void* block = std::malloc(size);
    if (block != nullptr) liveBlocks++;
    return block;
}

void InflateFree(void* block)
{
    if (block == nullptr) return;
    liveBlocks--;
    std::free(block);
}

void SetInflateAllocFailure(int32_t nth)
{
    allocationsUntilFailure = nth;
}

int32_t InflateLiveBlocks()
{
    return liveBlocks;
}
