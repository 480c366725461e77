/*
 * Writes a ZIP archive front to back into an output that may already hold other bytes. Each entry
 * goes through BeginEntry, any number of WriteData calls and EndEntry; Finish then writes the
 * central directory from the entries that EndEntry kept. New bytes pass through Append, which
 * enforces the size limit, while EndEntry goes back to overwrite a local header whose values
 * changed after it was written.
 */
#include "zip_writer.h"

#include <cstring>

#include "zip_extra.h"
#include "zip_format.h"

namespace {

// The high byte of "made by" 0 is MS-DOS: names in code page 437, DOS
// attributes. 3 is Unix, as Info-ZIP's zip writes it: st_mode in the upper
// half of the external attributes, the DOS attributes in the lower, which
// unzip, 7-Zip and bsdtar all restore.
constexpr uint16_t MADE_BY_DOS = VERSION_DEFLATE;
constexpr uint16_t MADE_BY_UNIX_20 = (3 << 8) | VERSION_DEFLATE;
constexpr uint16_t ATTRIBUTE_FOLDER = 0x10;

// A folder gets the deflate version even when its method is stored, since the ZIP format asks for
// 2.0 for directories.
uint16_t VersionNeeded(const ZipEntryInfo& entry) {
    bool folder = (entry.attributes & ATTRIBUTE_FOLDER) != 0;
    return folder || entry.method == METHOD_DEFLATED ? VERSION_DEFLATE : VERSION_STORED;
}

// The view points into the record itself, so a temporary record must be copied or written within
// the same expression.
template <typename Record>
std::string_view Bytes(const Record& record) {
    return std::string_view(reinterpret_cast<const char*>(&record), sizeof record);
}

}  // namespace

LocalHeader LocalHeaderOf(const ZipEntryInfo& entry) {
    LocalHeader header{};
    header.signature = LOCAL_SIGNATURE;
    header.versionNeeded = VersionNeeded(entry);
    header.method = entry.method;
    header.modTime = entry.time;
    header.modDate = entry.date;
    header.crc32 = entry.crc;
    header.compressedSize = entry.compressedSize;
    header.uncompressedSize = entry.size;
    header.nameLength = static_cast<WORD>(entry.name.size());
    header.extraLength = static_cast<WORD>(entry.extra.size());
    return header;
}

CentralHeader CentralHeaderOf(const ZipEntryInfo& entry) {
    CentralHeader header{};
    header.signature = CENTRAL_SIGNATURE;
    header.versionMadeBy = entry.unixMode != 0 ? MADE_BY_UNIX_20 : MADE_BY_DOS;
    header.versionNeeded = VersionNeeded(entry);
    header.method = entry.method;
    header.modTime = entry.time;
    header.modDate = entry.date;
    header.crc32 = entry.crc;
    header.compressedSize = entry.compressedSize;
    header.uncompressedSize = entry.size;
    header.nameLength = static_cast<WORD>(entry.name.size());
    header.extraLength = static_cast<WORD>(entry.extra.size());
    // The cast widens the mode before the shift: mode 0x81A4 with attributes 0x20 gives
    // 0x81A40020.
    header.externalAttributes = (static_cast<DWORD>(entry.unixMode) << 16) | entry.attributes;
    header.localHeaderOffset = entry.localOffset;
    return header;
}

bool ZipWriter::Append(std::string_view data, std::string* error) {
    // Tested before writing, so a refused piece leaves the output as it was; reaching the limit
    // exactly is allowed.
    if (output_->Size() + data.size() > MAX_SFX_FILE_SIZE) {
        *error = "the self-extracting file would be larger than " + std::to_string(MAX_SFX_FILE_SIZE) +
                 " bytes, the most the extractor handles";
        return false;
    }
    return output_->Write(data, error);
}

bool ZipWriter::BeginEntry(ZipEntryInfo* entry, std::string* error) {
    // Taken before the header is appended, and counted from the start of the output, so bytes in
    // front of the archive are included.
    entry->localOffset = static_cast<uint32_t>(output_->Size());
    entry->extra = UnicodePathField(entry->name);
    std::string header(Bytes(LocalHeaderOf(*entry)));
    header += entry->name;
    header += entry->extra;
    if (!Append(header, error)) {
        return false;
    }
    writtenHeader_ = LocalHeaderOf(*entry);
    dataOffset_ = output_->Size();
    return true;
}

bool ZipWriter::WriteData(std::string_view data, std::string* error) { return Append(data, error); }

// `entry` carries the final CRC-32, sizes and method. Its name, extra field and local offset must
// be those BeginEntry left, because only the fixed-size header is replaced, not the bytes behind
// it.
bool ZipWriter::EndEntry(const ZipEntryInfo& entry, std::string* error) {
    // Only an entry whose data was streamed has its header written again.
    LocalHeader header = LocalHeaderOf(entry);
    if (std::memcmp(&header, &writtenHeader_, sizeof header) != 0 &&
        !output_->WriteAt(entry.localOffset, Bytes(header), error)) {
        return false;
    }
    entries_.push_back(entry);
    return true;
}

bool ZipWriter::Finish(std::string* error) {
    uint64_t centralStart = output_->Size();
    std::string central;
    // Collected in memory first, so that the directory's size is known when the end record is
    // filled in.
    for (const ZipEntryInfo& entry : entries_) {
        central += Bytes(CentralHeaderOf(entry));
        central += entry.name;
        central += entry.extra;
    }
    EndRecord end{};
    end.signature = END_SIGNATURE;
    end.diskEntries = static_cast<WORD>(entries_.size());
    end.totalEntries = static_cast<WORD>(entries_.size());
    end.centralDirSize = static_cast<DWORD>(central.size());
    end.centralDirOffset = static_cast<DWORD>(centralStart);
    central += Bytes(end);
    return Append(central, error);
}
