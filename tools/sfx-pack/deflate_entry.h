// Compression of the folder form's entries. A file that fits in memory is
// deflated from one buffer with libdeflate (the smallest output, and the
// fastest); a larger one is cut into pieces that zlib deflates one by one,
// each primed with the 32 KiB in front of it and ended on a byte boundary,
// so that the pieces join into one deflate stream while only a few pieces
// are in memory. Both keep one compressor per thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Levels: 1 to 12 (libdeflate's); zlib's stop at 9, higher ones deflate
// large files at 9.
constexpr int MAX_LEVEL = 12;

// The deflated form of `input` in `output`; false when it would not be
// smaller than the input, which is then better stored.
bool DeflateWhole(int level, std::string_view input, std::string* output);

// The 32 KiB window of deflate: what a piece is primed with.
constexpr size_t DEFLATE_WINDOW = 32768;

// Appends the deflated form of `piece` to `output`. `history` is the data
// in front of the piece (at most DEFLATE_WINDOW bytes are used); the last
// piece ends the stream.
void DeflatePiece(int level, std::string_view history, std::string_view piece, bool last, std::string* output);

uint32_t Crc32(uint32_t crc, std::string_view data);
