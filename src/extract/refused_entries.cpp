// Entries the extractor turns away whatever their data holds, before
// anything is made for them.
#include "archive/zip_records.h"
#include "extract/extract.h"

namespace {

constexpr WORD FLAG_ENCRYPTED = 0x0001;

struct KnownMethod {
    WORD method;
    const char* name;
};

// The methods of the ZIP format that other tools write, by their names.
constexpr KnownMethod KNOWN_METHODS[] = {
    {1, "Shrink"},
    {2, "Reduce"},
    {3, "Reduce"},
    {4, "Reduce"},
    {5, "Reduce"},
    {6, "Implode"},
    {9, "Deflate64"},
    {10, "PKWARE DCL Implode"},
    {12, "BZIP2"},
    {14, "LZMA"},
    {16, "IBM z/OS CMPSC"},
    {18, "IBM TERSE"},
    {19, "IBM LZ77 z"},
    {93, "Zstandard"},
    {94, "MP3"},
    {95, "XZ"},
    {96, "JPEG"},
    {97, "WavPack"},
    {98, "PPMd"},
    {99, "AES"},
};

}  // namespace

const char* MethodName(WORD method) {
    for (const KnownMethod& known : KNOWN_METHODS) {
        if (known.method == method) return known.name;
    }
    return nullptr;
}

bool IsRefusedEntry(WORD flags, WORD method) {
    if (flags & FLAG_ENCRYPTED) {
        entryFailure = FAIL_ENCRYPTED;
        return true;
    }
    if (method != METHOD_STORED && method != METHOD_DEFLATED) {
        entryFailure = FAIL_METHOD;
        return true;
    }
    return false;
}
