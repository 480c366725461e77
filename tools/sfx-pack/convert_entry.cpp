#include "convert_entry.h"

#include <archive.h>
#include <archive_entry.h>

#include <deque>
#include <functional>
#include <future>
#include <memory>

#include "deflate_entry.h"
#include "zip_bytes.h"
#include "zip_writer.h"

namespace {

// Decoded data is deflated in pieces of this size, as the folder form's
// large files are, so that memory stays bounded whatever the entry's size.
constexpr size_t PIECE_SIZE = 4 << 20;
// Pieces handed to the workers and not yet joined: memory stays at a few
// pieces per worker.
constexpr size_t PIECES_IN_FLIGHT = 16;

struct Method {
    uint16_t id;
    const char* name;
    bool convertible;
};
constexpr Method METHODS[] = {
    {0, "stored", false},
    {1, "Shrink", false},
    {2, "Reduce", false},
    {3, "Reduce", false},
    {4, "Reduce", false},
    {5, "Reduce", false},
    {6, "Implode", false},
    {8, "Deflate", false},
    {9, "Deflate64", false},
    {10, "PKWARE DCL Implode", false},
    {12, "bzip2", true},
    {14, "LZMA", true},
    {16, "IBM z/OS CMPSC", false},
    {18, "IBM TERSE", false},
    {19, "IBM LZ77", false},
    {20, "zstd (old id)", false},
    {93, "zstd", true},
    {94, "MP3", false},
    {95, "xz", true},
    {96, "JPEG", false},
    {97, "WavPack", false},
    {98, "PPMd", true},
    {METHOD_AES, "AES encryption", false},
};

struct FreeArchive {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

// A ZIP archive of the one entry, which libarchive reads: a local header,
// the data, a central header and the end record.
std::string OneEntryArchive(const EntryData& entry) {
    ZipEntryInfo info;
    info.name = "entry";
    info.method = entry.method;
    info.crc = entry.crc;
    info.compressedSize = static_cast<uint32_t>(entry.data.size());
    info.size = entry.size;
    // The method's own flags (LZMA's end mark) go with it.
    uint16_t flags = static_cast<uint16_t>(entry.flags & ~(DATA_DESCRIPTOR_FLAG | UTF8_NAME_FLAG));
    LocalHeader local = LocalHeaderOf(info);
    CentralHeader central = CentralHeaderOf(info);
    local.flags = central.flags = flags;
    std::string zip;
    AppendRecord(&zip, local);
    zip += info.name;
    zip += entry.data;
    size_t centralStart = zip.size();
    AppendRecord(&zip, central);
    zip += info.name;
    EndRecord end{};
    end.signature = END_SIGNATURE;
    end.diskEntries = 1;
    end.totalEntries = 1;
    end.centralDirSize = static_cast<uint32_t>(zip.size() - centralStart);
    end.centralDirOffset = static_cast<uint32_t>(centralStart);
    AppendRecord(&zip, end);
    return zip;
}

// Decodes the entry, handing the data over in pieces of PIECE_SIZE (the
// last one shorter) with a flag for the last. Checks the size and CRC-32.
bool Decode(const EntryData& entry, const std::function<void(std::string_view, bool)>& take, std::string* error) {
    std::string zip = OneEntryArchive(entry);
    std::unique_ptr<archive, FreeArchive> reader(archive_read_new());
    archive_entry* header = nullptr;
    if (!reader || archive_read_support_format_zip_seekable(reader.get()) != ARCHIVE_OK ||
        archive_read_open_memory(reader.get(), zip.data(), zip.size()) != ARCHIVE_OK ||
        archive_read_next_header(reader.get(), &header) != ARCHIVE_OK) {
        *error = std::string("libarchive cannot read it: ") + (reader ? archive_error_string(reader.get()) : "");
        return false;
    }
    std::string piece;
    piece.reserve(PIECE_SIZE);
    uint64_t done = 0;
    uint32_t crc = 0;
    char buffer[65536];
    for (;;) {
        la_ssize_t got = archive_read_data(reader.get(), buffer, sizeof buffer);
        if (got < 0) {
            const char* why = archive_error_string(reader.get());
            *error = std::string("its data does not decode: ") + (why != nullptr ? why : "unknown error");
            return false;
        }
        piece.append(buffer, static_cast<size_t>(got));
        if (done + piece.size() > entry.size) {
            *error = "its data decodes to more than the " + std::to_string(entry.size) + " bytes its headers give";
            return false;
        }
        if (piece.size() >= PIECE_SIZE || (got == 0 && !piece.empty())) {
            crc = Crc32(crc, piece);
            done += piece.size();
            take(piece, done == entry.size);
            piece.clear();
        }
        if (got == 0) {
            break;
        }
    }
    if (done != entry.size) {
        *error = "its data decodes to " + std::to_string(done) + " bytes, not the " + std::to_string(entry.size) +
                 " its headers give";
        return false;
    }
    if (crc != entry.crc) {
        *error = "its data decodes to bytes whose CRC-32 is not the one its headers give";
        return false;
    }
    return true;
}

}  // namespace

std::string MethodName(uint16_t method) {
    for (const Method& known : METHODS) {
        if (known.id == method) {
            return std::string(known.name) + " (method " + std::to_string(method) + ")";
        }
    }
    return "method " + std::to_string(method);
}

bool IsConvertibleMethod(uint16_t method) {
    for (const Method& known : METHODS) {
        if (known.id == method) {
            return known.convertible;
        }
    }
    return false;
}

bool ConvertEntry(const EntryData& entry, int level, WorkQueue* workers, ConvertedData* result, std::string* error) {
    result->method = METHOD_DEFLATED;
    result->data.clear();
    // Nothing to decode: an empty file or a folder.
    if (entry.size == 0) {
        result->method = METHOD_STORED;
        if (entry.crc != 0) {
            *error = "it is empty, but its headers give a CRC-32 of data";
            return false;
        }
        return true;
    }
    // The pieces are deflated on the workers, a few at a time, and joined
    // in their order.
    std::deque<std::future<std::string>> deflating;
    auto joinOldest = [&] {
        result->data += deflating.front().get();
        deflating.pop_front();
    };
    auto deflate = [&](std::string_view piece, bool last) {
        if (deflating.size() >= PIECES_IN_FLIGHT) {
            joinOldest();
        }
        deflating.push_back(workers->Submit([level, last, piece = std::string(piece)] {
            std::string deflated;
            DeflatePiece(level, piece, last, &deflated);
            return deflated;
        }));
    };
    bool decoded = Decode(entry, deflate, error);
    while (!deflating.empty()) {
        joinOldest();
    }
    if (!decoded) {
        return false;
    }
    if (result->data.size() < entry.size) {
        return true;
    }
    // Deflate did not make it smaller: it is decoded again and stored.
    result->method = METHOD_STORED;
    result->data.clear();
    auto store = [&](std::string_view piece, bool) { result->data += piece; };
    return Decode(entry, store, error);
}
