#include "zip_relocate.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "convert_entry.h"
#include "messages.h"
#include "zip_bytes.h"
#include "zip_extra.h"
#include "zip_format.h"
#include "zip_names.h"

namespace {

constexpr size_t MAX_COMMENT = 0xFFFF;
constexpr uint64_t MAX_ENTRIES = 0xFFFF;
constexpr std::string_view END_SIGNATURE_BYTES("PK\x05\x06", 4);

std::string At(size_t pos) { return " at offset " + std::to_string(pos); }

// The end record as the extractor finds it: the last signature whose
// comment runs exactly to the end of the file; when there is none (bytes
// were appended to the archive), the whole record nearest to the end.
bool FindEndRecord(std::string_view zip, size_t* position) {
    if (zip.size() < sizeof(EndRecord)) {
        return false;
    }
    size_t last = zip.size() - sizeof(EndRecord);
    size_t first = last > MAX_COMMENT ? last - MAX_COMMENT : 0;
    for (size_t pos = zip.rfind(END_SIGNATURE_BYTES, last); pos != std::string_view::npos && pos >= first;
         pos = pos == 0 ? std::string_view::npos : zip.rfind(END_SIGNATURE_BYTES, pos - 1)) {
        if (pos + sizeof(EndRecord) + Read16(zip, pos + 20) == zip.size()) {
            *position = pos;
            return true;
        }
    }
    *position = zip.rfind(END_SIGNATURE_BYTES, last);
    return *position != std::string_view::npos;
}

struct CentralDirectory {
    size_t start;   // actual position in the input
    size_t end;     // where the records behind it begin
    int64_t shift;  // actual position minus recorded offset
    uint64_t entries;
};

bool SplitArchive(std::string* error) {
    *error = "archives split over several disks are not supported";
    return false;
}

// The central directory of `size` bytes, recorded at `offset`, ends at `end`.
bool PlaceCentralDirectory(uint64_t size, uint64_t offset, size_t end, uint64_t entries, CentralDirectory* dir,
                           std::string* error) {
    if (size > end || offset > end - size) {
        *error = "damaged archive: the central directory lies outside the file";
        return false;
    }
    if (entries > MAX_ENTRIES) {
        *error = "the archive holds " + std::to_string(entries) + " entries; the extractor reads at most " +
                 std::to_string(MAX_ENTRIES);
        return false;
    }
    dir->start = end - size;
    dir->end = end;
    dir->shift = static_cast<int64_t>(dir->start) - static_cast<int64_t>(offset);
    dir->entries = entries;
    return true;
}

// The ZIP64 end record its locator points to, right in front of the
// locator; the recorded offset may not count from the start of the file.
bool FindZip64End(std::string_view zip, size_t locatorPosition, size_t* position) {
    Zip64Locator locator = ReadRecord<Zip64Locator>(zip, locatorPosition);
    for (uint64_t candidate : {locator.endRecordOffset, uint64_t{locatorPosition} - sizeof(Zip64EndRecord)}) {
        if (candidate <= locatorPosition - sizeof(Zip64EndRecord) && Read32(zip, candidate) == ZIP64_END_SIGNATURE &&
            Read64(zip, candidate + 4) == locatorPosition - candidate - 12) {
            *position = static_cast<size_t>(candidate);
            return true;
        }
    }
    return false;
}

// Where the central directory lies: in front of the end record or, in a
// ZIP64 archive, of its ZIP64 end record, which gives its true place, size
// and count.
bool LocateCentralDirectory(std::string_view zip, size_t endPosition, CentralDirectory* dir, std::string* error) {
    EndRecord end = ReadRecord<EndRecord>(zip, endPosition);
    size_t locator = endPosition - sizeof(Zip64Locator);
    if (endPosition < sizeof(Zip64Locator) + sizeof(Zip64EndRecord) ||
        Read32(zip, locator) != ZIP64_LOCATOR_SIGNATURE) {
        if (end.diskNumber != 0 || end.centralDirDisk != 0 || end.diskEntries != end.totalEntries) {
            return SplitArchive(error);
        }
        return PlaceCentralDirectory(end.centralDirSize, end.centralDirOffset, endPosition, end.totalEntries, dir,
                                     error);
    }
    Zip64Locator zip64Locator = ReadRecord<Zip64Locator>(zip, locator);
    size_t recordPosition = 0;
    if (zip64Locator.endRecordDisk != 0 || zip64Locator.totalDisks > 1) {
        return SplitArchive(error);
    }
    if (!FindZip64End(zip, locator, &recordPosition)) {
        *error = "damaged archive: no ZIP64 end record in front of its locator" + At(locator);
        return false;
    }
    Zip64EndRecord record = ReadRecord<Zip64EndRecord>(zip, recordPosition);
    if (record.diskNumber != 0 || record.centralDirDisk != 0 || record.diskEntries != record.totalEntries) {
        return SplitArchive(error);
    }
    return PlaceCentralDirectory(record.centralDirSize, record.centralDirOffset, recordPosition, record.totalEntries,
                                 dir, error);
}

// The entry's sizes and local header offset: the header's own, or, where
// it marks them, the ZIP64 field's, which holds the marked ones in this
// order. Plain records hold less than 4 GiB.
bool ResolveSizes(const EntryText& text, ZipEntryPlace* place, uint64_t* localOffset, std::string* error) {
    const CentralHeader& header = *text.header;
    uint64_t values[] = {header.uncompressedSize, header.compressedSize, header.localHeaderOffset};
    std::string_view field;
    bool hasField = FindExtraField(text.extra, ZIP64_EXTRA_ID, &field);
    size_t cursor = 0;
    for (uint64_t& value : values) {
        if (value != ZIP64_MARK_32) {
            continue;
        }
        if (!hasField || cursor + 8 > field.size()) {
            *error = "damaged archive: entry " + NameText(EntryName(text)) +
                     " marks a ZIP64 size or offset that its ZIP64 field does not give";
            return false;
        }
        value = Read64(field, cursor);
        cursor += 8;
    }
    place->zip64 = hasField || cursor > 0 || header.diskStart == ZIP64_MARK_16;
    for (uint64_t size : {values[0], values[1]}) {
        if (size >= ZIP64_MARK_32) {
            *error = "entry " + NameText(EntryName(text)) + " is " + std::to_string(size) +
                     " bytes long; the extractor reads plain ZIP records, which hold at most " +
                     std::to_string(ZIP64_MARK_32 - 1);
            return false;
        }
    }
    place->size = static_cast<uint32_t>(values[0]);
    place->compressedSize = static_cast<uint32_t>(values[1]);
    *localOffset = values[2];
    return true;
}

// Refuses an entry the extractor cannot give back: an encrypted one, or
// one of a method that it does not read and that cannot be converted.
bool CheckMethod(const EntryText& text, ZipEntryPlace* place, std::string* error) {
    const CentralHeader& header = *text.header;
    std::string_view aes;
    if ((header.flags & ENCRYPTED_FLAG) || header.method == METHOD_AES ||
        FindExtraField(text.extra, AES_EXTRA_ID, &aes)) {
        *error = "entry " + NameText(EntryName(text)) +
                 " is encrypted, and the extractor cannot ask for a password: make the archive without encryption";
        return false;
    }
    if (header.method == METHOD_STORED || header.method == METHOD_DEFLATED) {
        return true;
    }
    // An empty entry has nothing to decode, whatever its method.
    if (!IsConvertibleMethod(header.method) && place->size != 0) {
        *error = "entry " + NameText(EntryName(text)) + " is compressed with " + MethodName(header.method) +
                 ", which the extractor does not read and sfx-pack cannot decode: make the archive again with "
                 "Deflate (zip, or 7zz -mm=Deflate)";
        return false;
    }
    place->convert = true;
    return true;
}

// The data descriptor behind an entry's data, when general purpose bit 3
// says there is one and its CRC-32 and compressed size are those of the
// central header: with or without its signature, sizes of 8 bytes after a
// local ZIP64 field.
size_t DescriptorSize(std::string_view zip, size_t dataEnd, size_t limit, const CentralHeader& header,
                      const ZipEntryPlace& place, bool zip64Sizes) {
    if (!(header.flags & DATA_DESCRIPTOR_FLAG)) {
        return 0;
    }
    size_t sizes = zip64Sizes ? 16 : 8;
    auto matches = [&](size_t pos) {
        return pos + 4 + sizes <= limit && Read32(zip, pos) == header.crc32 &&
               (zip64Sizes ? Read64(zip, pos + 4) : Read32(zip, pos + 4)) == place.compressedSize;
    };
    if (dataEnd + 4 <= limit && Read32(zip, dataEnd) == DATA_DESCRIPTOR_SIGNATURE && matches(dataEnd + 4)) {
        return 8 + sizes;
    }
    return matches(dataEnd) ? 4 + sizes : 0;
}

// Checks the local header an entry points to, at its actual position, and
// that its data ends before the central directory.
bool CheckLocalHeader(std::string_view zip, size_t centralStart, const CentralHeader& header, ZipEntryPlace* place,
                      std::string* error) {
    size_t local = place->local;
    if (local + sizeof(LocalHeader) > centralStart) {
        *error = "damaged archive: a local header offset points outside the entry data" + At(local);
        return false;
    }
    LocalHeader localHeader = ReadRecord<LocalHeader>(zip, local);
    if (localHeader.signature != LOCAL_SIGNATURE) {
        *error = "damaged archive: wrong local header signature" + At(local);
        return false;
    }
    size_t extraStart = local + sizeof localHeader + localHeader.nameLength;
    uint64_t dataEnd = uint64_t{extraStart} + localHeader.extraLength + place->compressedSize;
    if (dataEnd > centralStart) {
        *error = "damaged archive: the data of the entry" + At(local) + " runs into the central directory";
        return false;
    }
    std::string_view field;
    bool localZip64 = FindExtraField(zip.substr(extraStart, localHeader.extraLength), ZIP64_EXTRA_ID, &field) ||
                      localHeader.compressedSize == ZIP64_MARK_32 || localHeader.uncompressedSize == ZIP64_MARK_32;
    place->zip64 = place->zip64 || localZip64;
    place->descriptorSize = DescriptorSize(zip, static_cast<size_t>(dataEnd), centralStart, header, *place, localZip64);
    return true;
}

// Walks the central directory, checks every header and the local header it
// points to, and notes where each entry and the first local header stand.
bool CheckEntries(std::string_view zip, const CentralDirectory& dir, CheckedZip* checked, std::string* error) {
    size_t pos = dir.start;
    checked->firstLocal = dir.start;
    for (uint64_t i = 0; i < dir.entries; i++) {
        if (pos + sizeof(CentralHeader) > dir.end) {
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
        if (next > dir.end) {
            *error = "damaged archive: a central header runs past the central directory" + At(pos);
            return false;
        }
        ZipEntryPlace place{pos, 0};
        EntryText text = EntryTextAt(zip, pos, &header);
        uint64_t recordedLocal = 0;
        if (!ResolveSizes(text, &place, &recordedLocal, error)) {
            return false;
        }
        int64_t local = static_cast<int64_t>(recordedLocal) + dir.shift;
        if (local < 0 || static_cast<uint64_t>(local) >= zip.size()) {
            *error = "damaged archive: a local header offset points outside the file";
            return false;
        }
        place.local = static_cast<size_t>(local);
        if (!CheckLocalHeader(zip, dir.start, header, &place, error) || !CheckMethod(text, &place, error)) {
            return false;
        }
        checked->firstLocal = std::min(checked->firstLocal, place.local);
        checked->entries.push_back(place);
        pos = next;
    }
    // Headers left over behind the counted ones would be lost to every
    // reader that goes by the count, and offset by those that do not.
    if (pos != dir.end) {
        *error = "damaged archive: the end record counts " + std::to_string(dir.entries) +
                 " entries, but the central directory holds more" + At(pos);
        return false;
    }
    return true;
}

}  // namespace

bool RelocateZip(const std::string& zip, uint32_t prefixSize, const RebuildOptions& options, RelocatedZip* result,
                 PackSummary* summary, std::string* error) {
    size_t endPosition = 0;
    if (!FindEndRecord(zip, &endPosition)) {
        *error = "not a ZIP archive, or a damaged one: no valid end of central directory record";
        return false;
    }
    size_t archiveEnd = endPosition + sizeof(EndRecord) + Read16(zip, endPosition + 20);
    if (archiveEnd > zip.size()) {
        *error = "damaged archive: the archive comment runs past the end of the file";
        return false;
    }
    // The recorded offsets may count from the start of the file or, when
    // data was put in front of the archive without adjusting them, from the
    // start of the archive: the difference applies to every one of them.
    CentralDirectory dir;
    if (!LocateCentralDirectory(zip, endPosition, &dir, error)) {
        return false;
    }
    CheckedZip checked{&zip, 0, dir.start, endPosition, {}};
    if (!CheckEntries(zip, dir, &checked, error) ||
        !RebuildZip(checked, prefixSize, options, &result->data, summary, error)) {
        return false;
    }
    uint64_t outputSize = uint64_t{prefixSize} + result->data.size();
    if (outputSize > MAX_SFX_FILE_SIZE) {
        *error = "the self-extracting file would be " + std::to_string(outputSize) +
                 " bytes; the extractor handles at most " + std::to_string(MAX_SFX_FILE_SIZE);
        return false;
    }
    result->droppedPrefix = checked.firstLocal;
    result->droppedSuffix = zip.size() - archiveEnd;
    return true;
}
