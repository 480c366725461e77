// The front end the extraction reports to, installed by the program's own,
// and the silent one that stands there until then.
#include "extract/front_end.h"

namespace {

void PumpNothing() {}
int16_t NeverCancelled() { return 0; }
void IgnoreEntry(const EntryReport&, int32_t) {}
void IgnoreProgress(int32_t) {}
void IgnoreEnd(const EntryReport&) {}
void IgnoreDone(int16_t) {}
// Nobody agreed to replace the file.
OverwriteAnswer KeepFile(const EntryReport&) { return OW_NO; }
RetryAnswer SkipEntry(const EntryReport&) { return RETRY_SKIP; }

}  // namespace

constexpr ExtractFrontEnd silentFrontEnd = {
    PumpNothing, NeverCancelled, IgnoreEntry, IgnoreProgress, IgnoreEnd, IgnoreDone, KeepFile, SkipEntry,
};

ExtractFrontEnd extractFrontEnd = silentFrontEnd;
