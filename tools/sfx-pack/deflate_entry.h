// Compression of the folder form's entries with libdeflate, which makes the
// smallest deflate data, and fastest, from a whole buffer. A file that fits
// in memory is deflated whole. A larger one is cut into pieces that are
// deflated one by one, on several threads, and joined into one deflate
// stream: each piece's last block loses its final mark and an empty stored
// block brings the stream to a byte boundary, where the next piece's first
// block follows. Finding a piece's last block takes zlib's inflate, which
// stops at block boundaries. The compressors are kept per thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Levels: libdeflate's, 1 to 12.
constexpr int MAX_LEVEL = 12;

// The deflated form of `input` in `output`; false when it would not be
// smaller than the input, which is then better stored.
bool DeflateWhole(int level, std::string_view input, std::string* output);

// Appends the deflated form of `piece` to `output`; the last piece ends the
// stream, the others leave it open for the next.
void DeflatePiece(int level, std::string_view piece, bool last, std::string* output);

uint32_t Crc32(uint32_t crc, std::string_view data);

// The first `limit` bytes (or fewer, all there are) that the deflate stream
// `stream` decodes to; false when it does not decode that far.
bool InflateStart(std::string_view stream, size_t limit, std::string* output);
