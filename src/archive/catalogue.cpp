#include "archive/catalogue.h"

#include <algorithm>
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
constexpr int32_t RECORD_SIZE = sizeof(EndRecord);
constexpr int32_t MAX_COMMENT = 0xFFFF;

// The end-record signature is kept inverted and read through a volatile, so
// that its four bytes occur nowhere in the extractor image: the backward
// search runs through the image when a file has no end record, and must not
// take the image's own copy of the signature for an archive.
volatile uint32_t invertedEndSignature = ~END_SIGNATURE;

void LoadEndSignature(BYTE signature[SIGNATURE_SIZE]) {
    uint32_t value = ~invertedEndSignature;
    for (int i = 0; i < SIGNATURE_SIZE; i++) {
        signature[i] = static_cast<BYTE>(value >> (8 * i));
    }
}

// The record at `position`, which the caller knows to lie whole in the file:
// taken from the search window when it is all there, else read.
void LoadEndRecord(const BYTE* window, int32_t windowStart, int32_t windowFill, int32_t position,
                   EndRecord* record) {
    if (position + RECORD_SIZE <= windowStart + windowFill) {
        std::memcpy(record, window + (position - windowStart), sizeof *record);
        return;
    }
    std::memset(record, 0, sizeof *record);
    _lseek(archiveFile, position, 0);
    _read(archiveFile, record, sizeof *record);
}

// Searches back from the end of the file, one window at a time and within a
// window from its end downward, for the end record. The archive's own record
// is the one whose comment reaches exactly to the end of the file, so the
// first such record wins over any signature bytes inside the comment or the
// entry data. It begins at most 22 + 65535 bytes before the end; when none
// is there (bytes were appended to the archive), the whole record nearest to
// the end is taken, searching down to offset 0 if need be.
bool FindEndRecord(int32_t fileSize, int32_t* position) {
    BYTE signature[SIGNATURE_SIZE];
    LoadEndSignature(signature);
    BYTE window[SEARCH_WINDOW];
    const int32_t lowestFittingRecord = fileSize - RECORD_SIZE - MAX_COMMENT;
    int32_t nearestWholeRecord = -1;
    int32_t untested = fileSize - RECORD_SIZE + 1;  // positions from here up are done
    int32_t windowStart = fileSize - SEARCH_WINDOW;
    for (;;) {
        if (windowStart < 0) {
            windowStart = 0;
        }
        _lseek(archiveFile, windowStart, 0);
        int32_t fill = _read(archiveFile, window, SEARCH_WINDOW);
        int32_t highest = std::min(untested - 1, windowStart + fill - SIGNATURE_SIZE);
        for (int32_t pos = highest; pos >= windowStart; pos--) {
            if (std::memcmp(window + (pos - windowStart), signature, SIGNATURE_SIZE) != 0) {
                continue;
            }
            EndRecord record;
            LoadEndRecord(window, windowStart, fill, pos, &record);
            if (int64_t{pos} + RECORD_SIZE + record.commentLength == fileSize) {
                *position = pos;
                return true;
            }
            if (nearestWholeRecord < 0) {
                nearestWholeRecord = pos;
            }
        }
        untested = std::min(untested, windowStart);
        bool noFittingRecordLeft = windowStart <= lowestFittingRecord && nearestWholeRecord >= 0;
        if (windowStart == 0 || noFittingRecordLeft) {
            break;
        }
        windowStart -= SEARCH_STEP;
    }
    *position = nearestWholeRecord;
    return nearestWholeRecord >= 0;
}

// Walks the central directory from centralDirOffset over at most `recorded`
// headers, adding up their uncompressed sizes. A header without its
// signature, or one that would not fit in the file, ends the walk: the
// directory is the headers found before it. Returns how many there are.
int32_t WalkCentralDirectory(int32_t fileSize, int32_t recorded) {
    uint32_t headerPosition = centralDirOffset;
    int32_t found = 0;
    while (found < recorded) {
        if (uint64_t{headerPosition} + sizeof(CentralHeader) > static_cast<uint64_t>(fileSize)) {
            break;
        }
        _lseek(archiveFile, static_cast<int32_t>(headerPosition), 0);
        CentralHeader header;
        if (_read(archiveFile, &header, sizeof header) != static_cast<int16_t>(sizeof header) ||
            header.signature != CENTRAL_SIGNATURE) {
            break;
        }
        uint32_t next = headerPosition + sizeof header + uint32_t{header.nameLength} + header.extraLength +
                        header.commentLength;
        if (next > static_cast<uint32_t>(fileSize)) {
            break;
        }
        totalBytes = static_cast<int32_t>(static_cast<uint32_t>(totalBytes) + header.uncompressedSize);
        headerPosition = next;
        found++;
    }
    return found;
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
    _lseek(archiveFile, recordPosition, 0);
    EndRecord record;
    if (_read(archiveFile, &record, sizeof record) != static_cast<int16_t>(sizeof record)) {
        return;
    }
    if (record.totalEntries == 0) {
        return;
    }
    centralDirOffset = record.centralDirOffset;
    entryCount = WalkCentralDirectory(fileSize, record.totalEntries);
    if (entryCount == 0) {
        centralDirOffset = 0;
    }
}
