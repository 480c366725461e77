#include "deflate_entry.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

libdeflate_compressor* WholeBufferCompressor(int level) {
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

// A raw-deflate zlib stream kept for the thread's pieces.
class PieceCompressor {
public:
    explicit PieceCompressor(int level) : level_(level) {
        // Window 2^15 without zlib header; memory level 9 finds a few more
        // matches than the default.
        if (deflateInit2(&stream_, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~PieceCompressor() { deflateEnd(&stream_); }
    PieceCompressor(const PieceCompressor&) = delete;
    PieceCompressor& operator=(const PieceCompressor&) = delete;

    int Level() const { return level_; }

    void Deflate(std::string_view history, std::string_view piece, bool last, std::string* output) {
        deflateReset(&stream_);
        if (history.size() > DEFLATE_WINDOW) {
            history.remove_prefix(history.size() - DEFLATE_WINDOW);
        }
        if (!history.empty()) {
            deflateSetDictionary(&stream_, reinterpret_cast<const Bytef*>(history.data()),
                                 static_cast<uInt>(history.size()));
        }
        size_t start = output->size();
        output->resize(start + deflateBound(&stream_, piece.size()) + 16);
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream_.avail_in = static_cast<uInt>(piece.size());
        stream_.next_out = reinterpret_cast<Bytef*>(output->data() + start);
        stream_.avail_out = static_cast<uInt>(output->size() - start);
        // A full flush would forget the history; a sync flush ends the piece
        // on a byte boundary with the stream still open.
        int result = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (result == Z_STREAM_ERROR || stream_.avail_in != 0 || stream_.avail_out == 0 || (last && result != Z_STREAM_END)) {
            throw std::runtime_error("zlib could not deflate a piece of a file");
        }
        output->resize(output->size() - stream_.avail_out);
    }

private:
    int level_;
    z_stream stream_{};
};

}  // namespace

bool DeflateWhole(int level, std::string_view input, std::string* output) {
    if (input.empty()) {
        return false;
    }
    output->resize(input.size() - 1);
    size_t size = libdeflate_deflate_compress(WholeBufferCompressor(level), input.data(), input.size(),
                                              output->data(), output->size());
    output->resize(size);
    return size > 0;
}

void DeflatePiece(int level, std::string_view history, std::string_view piece, bool last, std::string* output) {
    thread_local std::unique_ptr<PieceCompressor> compressor;
    int zlibLevel = std::min(level, Z_BEST_COMPRESSION);
    if (!compressor || compressor->Level() != zlibLevel) {
        compressor = std::make_unique<PieceCompressor>(zlibLevel);
    }
    compressor->Deflate(history, piece, last, output);
}

uint32_t Crc32(uint32_t crc, std::string_view data) {
    return libdeflate_crc32(crc, data.data(), data.size());
}
