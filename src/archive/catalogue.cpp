#include "archive/catalogue.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "archive/settings.h"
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
void LoadEndRecord(const BYTE* window, int32_t windowStart, int32_t windowFill, int32_t position, EndRecord* record) {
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

// Where one entry lies in the file: from its local header to the end of
// its data.
struct EntrySpan {
    uint32_t start;
    uint64_t end;
};

// The span of the entry whose central header is `header`, from its local
// header; false when that header does not lie whole in the file.
bool ReadEntrySpan(const CentralHeader& header, int32_t fileSize, EntrySpan* span) {
    LocalHeader local;
    span->start = header.localHeaderOffset;
    if (uint64_t{span->start} + sizeof local > static_cast<uint64_t>(fileSize)) return false;
    _lseek(archiveFile, static_cast<int32_t>(span->start), 0);
    if (_read(archiveFile, &local, sizeof local) != static_cast<int16_t>(sizeof local)) return false;
    span->end = uint64_t{span->start} + sizeof local + local.nameLength + local.extraLength + header.compressedSize;
    return true;
}

// No two entries share a byte, and none reaches into the central directory:
// an archive whose records point several times at the same data would be
// written many times over from a few bytes, and a stored entry would copy
// the directory out.
bool SpansApart(std::vector<EntrySpan>* spans) {
    std::sort(spans->begin(), spans->end(), [](const EntrySpan& a, const EntrySpan& b) { return a.start < b.start; });
    for (size_t i = 0; i < spans->size(); i++) {
        uint64_t limit = i + 1 < spans->size() ? (*spans)[i + 1].start : centralDirOffset;
        if ((*spans)[i].end > limit) return false;
    }
    return true;
}

// The end of the central directory as the end record states it, when that
// is believable: behind its start and not past the record itself. 0 when
// it is not, and only the record's count can tell how many headers there
// are.
uint32_t StatedDirectoryEnd(const EndRecord& record, int32_t recordPosition) {
    uint64_t end = uint64_t{record.centralDirOffset} + record.centralDirSize;
    if (record.centralDirSize == 0 || end > static_cast<uint64_t>(recordPosition)) return 0;
    return static_cast<uint32_t>(end);
}

// Walks the central directory from centralDirOffset, adding up the entries'
// uncompressed sizes. Where the record's size of the directory is
// believable the walk goes on while it lasts, whatever the record's count
// says (a count wraps past 65,535 entries, and a damaged one would leave
// entries out without a word); else it takes the record's count of headers.
// Either way every header must be whole, with its signature, and every
// entry's data its own: else the directory is damaged and the walk returns
// -1. Returns how many headers there are.
int32_t WalkCentralDirectory(int32_t fileSize, const EndRecord& record, int32_t recordPosition) {
    uint32_t directoryEnd = StatedDirectoryEnd(record, recordPosition);
    uint64_t limit = directoryEnd != 0 ? directoryEnd : static_cast<uint64_t>(fileSize);
    uint32_t headerPosition = centralDirOffset;
    std::vector<EntrySpan> spans;
    for (;;) {
        if (directoryEnd != 0 ? headerPosition == directoryEnd : spans.size() == record.totalEntries) break;
        if (uint64_t{headerPosition} + sizeof(CentralHeader) > limit) return -1;
        _lseek(archiveFile, static_cast<int32_t>(headerPosition), 0);
        CentralHeader header;
        if (_read(archiveFile, &header, sizeof header) != static_cast<int16_t>(sizeof header) ||
            header.signature != CENTRAL_SIGNATURE) {
            return -1;
        }
        uint64_t next = uint64_t{headerPosition} + sizeof header + header.nameLength + header.extraLength +
                        header.commentLength;
        EntrySpan span;
        if (next > limit || !ReadEntrySpan(header, fileSize, &span)) return -1;
        spans.push_back(span);
        totalBytes = static_cast<int32_t>(static_cast<uint32_t>(totalBytes) + header.uncompressedSize);
        headerPosition = static_cast<uint32_t>(next);
    }
    if (!SpansApart(&spans)) return -1;
    return static_cast<int32_t>(spans.size());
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
    // A count of 0 is an empty archive, unless the directory's size says
    // there are headers (a count that wrapped at 65,536).
    if (record.totalEntries == 0 && StatedDirectoryEnd(record, recordPosition) == 0) {
        return;
    }
    centralDirOffset = record.centralDirOffset;
    entryCount = WalkCentralDirectory(fileSize, record, recordPosition);
    if (entryCount <= 0) {
        // A damaged directory is no catalogue at all: nothing of it is
        // extracted, rather than some of its entries without a word.
        entryCount = 0;
        totalBytes = 0;
        centralDirOffset = 0;
    }
}
