#include "zip_relocate.h"

#include <algorithm>
#include <cstddef>

#include "archive/catalogue.h"
#include "zip_bytes.h"
#include "zip_format.h"
#include "zip_rebuild.h"

namespace {

constexpr uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064B50;
constexpr uint16_t ZIP64_EXTRA_ID = 0x0001;
constexpr size_t MAX_COMMENT = 0xFFFF;

// The end record is the last signature whose comment runs exactly to the end.
bool FindEndRecord(const std::string& zip, size_t* position) {
    if (zip.size() < sizeof(EndRecord)) {
        return false;
    }
    size_t last = zip.size() - sizeof(EndRecord);
    size_t first = last > MAX_COMMENT ? last - MAX_COMMENT : 0;
    for (size_t pos = last + 1; pos-- > first;) {
        if (Read32(zip, pos) == END_SIGNATURE &&
            pos + sizeof(EndRecord) + Read16(zip, pos + 20) == zip.size()) {
            *position = pos;
            return true;
        }
    }
    return false;
}

bool IsZip64End(const std::string& zip, size_t endPosition, const EndRecord& end) {
    return (endPosition >= 20 && Read32(zip, endPosition - 20) == ZIP64_LOCATOR_SIGNATURE) ||
           end.diskNumber == 0xFFFF || end.centralDirDisk == 0xFFFF || end.diskEntries == 0xFFFF ||
           end.totalEntries == 0xFFFF || end.centralDirSize == 0xFFFFFFFF || end.centralDirOffset == 0xFFFFFFFF;
}

bool HasZip64Extra(const std::string& zip, size_t extraStart, size_t extraLength) {
    size_t pos = extraStart;
    while (pos + 4 <= extraStart + extraLength) {
        if (Read16(zip, pos) == ZIP64_EXTRA_ID) {
            return true;
        }
        pos += 4 + Read16(zip, pos + 2);
    }
    return false;
}

bool IsZip64Entry(const std::string& zip, size_t headerPosition, const CentralHeader& header) {
    return header.compressedSize == 0xFFFFFFFF || header.uncompressedSize == 0xFFFFFFFF ||
           header.localHeaderOffset == 0xFFFFFFFF || header.diskStart == 0xFFFF ||
           HasZip64Extra(zip, headerPosition + sizeof header + header.nameLength, header.extraLength);
}

std::string At(size_t pos) {
    return " at offset " + std::to_string(pos);
}

// Checks the local header an entry points to, at its actual position, and
// that its data ends before the central directory.
bool CheckLocalHeader(const std::string& zip, size_t local, size_t centralStart, const CentralHeader& header,
                      std::string* error) {
    if (local + sizeof(LocalHeader) > centralStart) {
        *error = "damaged archive: a local header offset points outside the entry data" + At(local);
        return false;
    }
    LocalHeader localHeader = ReadRecord<LocalHeader>(zip, local);
    if (localHeader.signature != LOCAL_SIGNATURE) {
        *error = "damaged archive: wrong local header signature" + At(local);
        return false;
    }
    if (localHeader.compressedSize == 0xFFFFFFFF || localHeader.uncompressedSize == 0xFFFFFFFF) {
        *error = "ZIP64 archives are not supported (an entry has ZIP64 sizes)";
        return false;
    }
    uint64_t dataEnd = uint64_t{local} + sizeof localHeader + localHeader.nameLength + localHeader.extraLength +
                       header.compressedSize;
    if (dataEnd > centralStart) {
        *error = "damaged archive: the data of the entry" + At(local) + " runs into the central directory";
        return false;
    }
    return true;
}

struct CentralDirectory {
    size_t start;     // actual position in the input
    int64_t shift;    // actual position minus recorded offset
    size_t entries;
};

// Walks the central directory, checks every header and the local header it
// points to, and notes where each entry and the first local header stand.
bool CheckEntries(const std::string& zip, const CentralDirectory& dir, size_t endPosition, CheckedZip* checked,
                  std::string* error) {
    size_t pos = dir.start;
    checked->firstLocal = dir.start;
    for (size_t i = 0; i < dir.entries; i++) {
        if (pos + sizeof(CentralHeader) > endPosition) {
            *error = "damaged archive: the central directory ends before its " + std::to_string(dir.entries) +
                     " entries";
            return false;
        }
        CentralHeader header = ReadRecord<CentralHeader>(zip, pos);
        if (header.signature != CENTRAL_SIGNATURE) {
            *error = "damaged archive: wrong central header signature" + At(pos);
            return false;
        }
        size_t next = pos + sizeof header + header.nameLength + header.extraLength + header.commentLength;
        if (next > endPosition) {
            *error = "damaged archive: a central header runs past the central directory" + At(pos);
            return false;
        }
        if (IsZip64Entry(zip, pos, header)) {
            *error = "ZIP64 archives are not supported (an entry has ZIP64 fields)";
            return false;
        }
        int64_t local = int64_t{header.localHeaderOffset} + dir.shift;
        if (local < 0 || !CheckLocalHeader(zip, static_cast<size_t>(local), dir.start, header, error)) {
            if (local < 0) {
                *error = "damaged archive: a local header offset points outside the file";
            }
            return false;
        }
        checked->firstLocal = std::min(checked->firstLocal, static_cast<size_t>(local));
        checked->entries.push_back({pos, static_cast<size_t>(local)});
        pos = next;
    }
    // Headers left over behind the counted ones would be lost to every
    // reader that goes by the count, and offset by those that do not.
    if (pos != endPosition) {
        *error = "damaged archive: the end record counts " + std::to_string(dir.entries) +
                 " entries, but the central directory holds more" + At(pos);
        return false;
    }
    return true;
}

}  // namespace

bool RelocateZip(const std::string& zip, uint32_t prefixSize, RelocatedZip* result, std::string* error) {
    size_t endPosition = 0;
    if (!FindEndRecord(zip, &endPosition)) {
        *error = "not a ZIP archive, or a damaged one: no valid end of central directory record";
        return false;
    }
    EndRecord end = ReadRecord<EndRecord>(zip, endPosition);
    if (IsZip64End(zip, endPosition, end)) {
        *error = "ZIP64 archives are not supported";
        return false;
    }
    if (end.diskNumber != 0 || end.centralDirDisk != 0 || end.diskEntries != end.totalEntries) {
        *error = "archives split over several disks are not supported";
        return false;
    }
    // The central directory stands right in front of the end record. Its
    // recorded offset may count from the start of the file or, when data
    // was put in front of the archive without adjusting it, from the start
    // of the archive: the difference applies to every recorded offset.
    if (end.centralDirSize > endPosition || end.centralDirOffset > endPosition - end.centralDirSize) {
        *error = "damaged archive: the central directory lies outside the file";
        return false;
    }
    CentralDirectory dir;
    dir.start = endPosition - end.centralDirSize;
    dir.shift = static_cast<int64_t>(dir.start) - int64_t{end.centralDirOffset};
    dir.entries = end.totalEntries;
    CheckedZip checked{&zip, 0, dir.start, endPosition, {}};
    if (!CheckEntries(zip, dir, endPosition, &checked, error)) {
        return false;
    }
    // Names only get shorter, so an archive that fits as it came still
    // fits rewritten; checking first spares rewriting a huge one.
    uint64_t outputSize = uint64_t{prefixSize} + (zip.size() - checked.firstLocal);
    if (outputSize > MAX_OUTPUT_SIZE) {
        *error = "the self-extracting file would be " + std::to_string(outputSize) +
                 " bytes; the extractor handles at most " + std::to_string(MAX_OUTPUT_SIZE);
        return false;
    }
    result->droppedPrefix = static_cast<uint32_t>(checked.firstLocal);
    return RebuildZip(checked, prefixSize, &result->data, error);
}
