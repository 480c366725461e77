// Writes the archive of the folder form straight into the output behind the
// image and the settings block: local headers and data as the entries come,
// then the central directory and the end record. A name beyond ASCII has a
// Unicode path field in both headers, for other readers. Offsets count from the
// first byte of the output, as the extractor reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output_file.h"
#include "zip_format.h"

struct ZipEntryInfo {
    std::string name;  // code page 437; a folder's ends in '/'
    uint16_t method = METHOD_STORED;
    uint16_t date = 0;
    uint16_t time = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint16_t attributes = 0;  // DOS attributes; 10h for a folder
    // The type and permission bits of st_mode, for the upper half of the
    // external attributes: an entry that has them is made by Unix.
    uint16_t unixMode = 0;
    uint32_t localOffset = 0;
    std::string extra;  // both headers' extra field, made by BeginEntry
};

// The records of an entry (the central header without its local header's
// offset for a local one), as the folder form writes them.
LocalHeader LocalHeaderOf(const ZipEntryInfo& entry);
CentralHeader CentralHeaderOf(const ZipEntryInfo& entry);

class ZipWriter {
public:
    explicit ZipWriter(OutputFile* output) : output_(output) {}

    // Writes the entry's local header at the end of the output and notes
    // its offset in `entry`. The data follows with WriteData.
    bool BeginEntry(ZipEntryInfo* entry, std::string* error);
    bool WriteData(std::string_view data, std::string* error);
    // Offset of the current entry's data.
    uint64_t DataOffset() const { return dataOffset_; }
    // Rewrites the local header with the final method, CRC and sizes, and
    // keeps the entry for the central directory.
    bool EndEntry(const ZipEntryInfo& entry, std::string* error);
    bool Finish(std::string* error);

private:
    bool Append(std::string_view data, std::string* error);

    OutputFile* output_;
    uint64_t dataOffset_ = 0;
    LocalHeader writtenHeader_{};
    std::vector<ZipEntryInfo> entries_;
};
