#include "deflate_entry.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <stdexcept>

namespace {

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

libdeflate_compressor* Compressor(int level) {
    thread_local std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor;
    thread_local int compressorLevel = 0;
    if (!compressor || compressorLevel != level) {
        compressor.reset(libdeflate_alloc_compressor(level));
        compressorLevel = level;
        if (!compressor) {
            throw std::bad_alloc();
        }
    }
    return compressor.get();
}

struct BlockScan {
    size_t lastHeaderBit = 0;  // where the final block's header starts
    int paddingBits = 0;       // unused bits in the stream's last byte
};

// Decodes a whole deflate stream block by block to find its last block.
BlockScan ScanBlocks(std::string_view stream) {
    z_stream inflater{};
    if (inflateInit2(&inflater, -15) != Z_OK) {
        throw std::bad_alloc();
    }
    thread_local std::string sink(1 << 16, '\0');
    inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    inflater.avail_in = static_cast<uInt>(stream.size());
    BlockScan scan;
    size_t headerBit = 0;
    for (;;) {
        // Only the block boundaries matter; the bytes decoded are dropped
        // (zlib keeps its own window).
        inflater.next_out = reinterpret_cast<Bytef*>(sink.data());
        inflater.avail_out = static_cast<uInt>(sink.size());
        int result = inflate(&inflater, Z_BLOCK);
        if (result != Z_OK && result != Z_BUF_ERROR) {
            inflateEnd(&inflater);
            throw std::runtime_error("libdeflate's output of a piece does not decode");
        }
        // data_type: 128 when stopped right behind a block, 64 when that
        // block is the last; the low bits count the bits of the last byte
        // read that are not used yet.
        int where = inflater.data_type;
        if (where & 128) {
            if (where & 64) {
                scan.lastHeaderBit = headerBit;
                scan.paddingBits = where & 7;
                break;
            }
            headerBit = inflater.total_in * 8 - static_cast<size_t>(where & 7);
        }
        if (result == Z_BUF_ERROR && inflater.avail_in == 0) {
            inflateEnd(&inflater);
            throw std::runtime_error("libdeflate's output of a piece ends too early");
        }
    }
    inflateEnd(&inflater);
    return scan;
}

// Makes a complete deflate stream continue: its last block is no longer
// final, and an empty stored block (header 000, a byte boundary, length 0
// and its complement) ends on a byte boundary. The header's bits come from
// the zero padding behind the last block, or from one more zero byte when
// fewer than three are left.
void LeaveOpen(std::string* stream, size_t start) {
    BlockScan scan = ScanBlocks(std::string_view(*stream).substr(start));
    size_t bit = scan.lastHeaderBit;
    (*stream)[start + bit / 8] = static_cast<char>((*stream)[start + bit / 8] & ~(1 << (bit % 8)));
    if (scan.paddingBits < 3) {
        stream->push_back('\0');
    }
    stream->append("\x00\x00\xFF\xFF", 4);
}

}  // namespace

bool DeflateWhole(int level, std::string_view input, std::string* output) {
    if (input.empty()) {
        return false;
    }
    output->resize(input.size() - 1);
    size_t size = libdeflate_deflate_compress(Compressor(level), input.data(), input.size(), output->data(),
                                              output->size());
    output->resize(size);
    return size > 0;
}

void DeflatePiece(int level, std::string_view piece, bool last, std::string* output) {
    size_t start = output->size();
    libdeflate_compressor* compressor = Compressor(level);
    output->resize(start + libdeflate_deflate_compress_bound(compressor, piece.size()));
    size_t size = libdeflate_deflate_compress(compressor, piece.data(), piece.size(), output->data() + start,
                                              output->size() - start);
    if (size == 0) {
        throw std::runtime_error("libdeflate could not deflate a piece of a file");
    }
    output->resize(start + size);
    if (!last) {
        LeaveOpen(output, start);
    }
}

uint32_t Crc32(uint32_t crc, std::string_view data) { return libdeflate_crc32(crc, data.data(), data.size()); }

bool InflateStart(std::string_view stream, size_t limit, std::string* output) {
    z_stream inflater{};
    if (inflateInit2(&inflater, -15) != Z_OK) {
        throw std::bad_alloc();
    }
    output->assign(limit, '\0');
    inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    inflater.avail_in = static_cast<uInt>(stream.size());
    inflater.next_out = reinterpret_cast<Bytef*>(output->data());
    inflater.avail_out = static_cast<uInt>(limit);
    int result = limit == 0 ? Z_OK : inflate(&inflater, Z_FINISH);
    output->resize(inflater.total_out);
    inflateEnd(&inflater);
    return limit == 0 || result == Z_STREAM_END ||
           ((result == Z_OK || result == Z_BUF_ERROR) && output->size() == limit);
}
