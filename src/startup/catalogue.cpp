#include "startup/catalogue.h"

#include <cstring>

#include "common/globals.h"
#include "platform/kernel/kernel.h"

int32_t entryCount;
int32_t totalBytes;
uint32_t centralDirOffset;

namespace {

constexpr int SEARCH_WINDOW = 1000;
// Windows overlap by 10 bytes, so a signature across a boundary is found.
constexpr int SEARCH_STEP = 990;
constexpr int SIGNATURE_SIZE = 4;

// The end-record signature is kept inverted and read through a volatile, so
// that its four bytes occur nowhere in the extractor image: the backward
// search runs through the image when a file has no end record, and must not
// take the image's own copy of the signature for an archive.
volatile uint32_t invertedEndSignature = ~UINT32_C(0x06054B50);

void LoadEndSignature(BYTE signature[SIGNATURE_SIZE]) {
    uint32_t value = ~invertedEndSignature;
    for (int i = 0; i < SIGNATURE_SIZE; i++) {
        signature[i] = static_cast<BYTE>(value >> (8 * i));
    }
}

// Searches back from the end of the file, one window at a time, down to
// offset 0. Within a window the lowest match wins; the window nearest the
// end that holds one is the first to be searched.
bool FindEndRecord(int32_t fileSize, int32_t* position) {
    BYTE signature[SIGNATURE_SIZE];
    LoadEndSignature(signature);
    BYTE window[SEARCH_WINDOW];
    int32_t windowStart = fileSize - SEARCH_WINDOW;
    for (;;) {
        if (windowStart < 0) {
            windowStart = 0;
        }
        _lseek(archiveFile, windowStart, 0);
        int16_t count = _read(archiveFile, window, SEARCH_WINDOW);
        for (int i = 0; i < count - 5; i++) {
            if (std::memcmp(window + i, signature, SIGNATURE_SIZE) == 0) {
                *position = windowStart + i;
                return true;
            }
        }
        if (windowStart == 0) {
            return false;
        }
        windowStart -= SEARCH_STEP;
    }
}

// Adds up the uncompressed sizes of the central directory. A header that
// would start at or past the end of the file, or cannot be read whole, ends
// the walk: what lies beyond is not part of this file.
void SumCentralDirectory(int32_t fileSize) {
    uint32_t headerPosition = centralDirOffset;
    for (int32_t i = 0; i < entryCount; i++) {
        if (headerPosition >= static_cast<uint32_t>(fileSize)) {
            return;
        }
        _lseek(archiveFile, static_cast<int32_t>(headerPosition), 0);
        CentralHeader header;
        if (_read(archiveFile, &header, sizeof header) != static_cast<int16_t>(sizeof header)) {
            return;
        }
        totalBytes = static_cast<int32_t>(static_cast<uint32_t>(totalBytes) + header.uncompressedSize);
        headerPosition += sizeof header + uint32_t{header.nameLength} + header.extraLength + header.commentLength;
    }
}

}  // namespace

void ScanCatalogue() {
    centralDirOffset = 0;
    int32_t fileSize = _lseek(archiveFile, 0, 2);
    if (fileSize == -1) {
        return;
    }
    int32_t recordPosition = 0;
    if (!FindEndRecord(fileSize, &recordPosition)) {
        return;
    }
    // A record cut short by the end of the file is no record.
    if (fileSize - recordPosition < static_cast<int32_t>(sizeof(EndRecord))) {
        return;
    }
    _lseek(archiveFile, recordPosition, 0);
    EndRecord record;
    if (_read(archiveFile, &record, sizeof record) != static_cast<int16_t>(sizeof record)) {
        return;
    }
    if (record.totalEntries == 0) {
        return;
    }
    entryCount = record.totalEntries;
    centralDirOffset = record.centralDirOffset;
    SumCentralDirectory(fileSize);
}
