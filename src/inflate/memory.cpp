// Blocks of the decoder's tables, with a failure that tests can inject.
//
// The blocks come from one pool that lasts for the whole run: a block is
// taken from where the last one ended, and the pool starts over whenever no
// block is live, which the decoder brings about at the end of every block
// when it releases that block's tables. A block that does not fit in what
// is left of the pool comes from the heap, and so does every block under
// AddressSanitizer, which then catches any slot read or written past a
// table's end. Every stream record shares the pool: a stream decoded inside
// another's flush takes its blocks behind the other's, and the pool starts
// over once neither holds any. (One thread decodes at a time.)
#include <cstdlib>

#include "inflate/inflate_internal.h"

namespace {

// Room for the tables of a typical block several times over.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t POOL_ENTRIES = 0;
#else
constexpr size_t POOL_ENTRIES = 4096;
#endif

HuffEntry pool[POOL_ENTRIES + 1];  // one more, so that the array is never empty
size_t poolUsed;                   // entries handed out since the pool last started over

int32_t allocationsUntilFailure;  // 0: no failure planned
int32_t liveBlocks;

bool InPool(const void* block) {
    const HuffEntry* entry = static_cast<const HuffEntry*>(block);
    return entry >= pool && entry < pool + POOL_ENTRIES;
}

}  // namespace

void* InflateAlloc(size_t size) {
    if (allocationsUntilFailure > 0 && --allocationsUntilFailure == 0) return nullptr;
    size_t entries = (size + sizeof(HuffEntry) - 1) / sizeof(HuffEntry);
    void* block;
    if (entries <= POOL_ENTRIES - poolUsed) {
        block = pool + poolUsed;
        poolUsed += entries;
    } else {
        block = std::malloc(size);
        if (block == nullptr) return nullptr;
    }
    liveBlocks++;
    return block;
}

void InflateFree(void* block) {
    if (block == nullptr) return;
    liveBlocks--;
    if (!InPool(block)) std::free(block);
    if (liveBlocks == 0) poolUsed = 0;
}

void SetInflateAllocFailure(int32_t nth) { allocationsUntilFailure = nth; }

int32_t InflateLiveBlocks() { return liveBlocks; }
