// Helpers of the inflate tests: deterministic data, oracle compressors and
// decompressors, a bit writer for hand-built streams, and decoding through
// the memory source and sink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/inflate/memory_stream.h"
#include "tests/inflate/zlib_oracle.h"

using Bytes = std::vector<uint8_t>;

// Text-like runs, random-looking bytes and repeats, the same for a seed.
Bytes MixedData(size_t size, uint32_t seed);

Bytes LibdeflateRaw(const Bytes& data, int level);

// A folder under /tmp, removed with everything in it at the end of scope.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    std::string host;  // host path
    std::string dos;   // the same folder as a DOS path on drive Z:
};

Bytes ReadHostFile(const std::string& path);
void WriteHostFile(const std::string& path, const Bytes& data);

struct Decoded {
    int16_t result;
    Bytes output;  // what the decoder flushed, at its offsets
};

// Runs Inflate on `stream` through the memory source and sink, with the
// feed set up as the entry writer sets it up for an entry of compressed size
// `limit` (by default the stream's size).
Decoded DecodeStream(const Bytes& stream, int64_t limit = -1);

// Bits of a deflate stream, least significant first.
struct BitWriter {
    Bytes bytes;
    uint32_t pending = 0;
    uint32_t pendingBits = 0;

    void Put(uint32_t value, uint32_t bits);
    // A Huffman code, most significant bit first.
    void PutCode(uint32_t code, uint32_t length);
    void AlignToByte();
    Bytes Finish();
};

// Canonical codes (most significant bit first) for a list of code lengths.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint32_t>& lengths);

// Fixed-code symbols: literal/length 0..287 and distance 0..31.
void PutFixedLiteral(BitWriter& w, uint32_t symbol);
void PutFixedDistance(BitWriter& w, uint32_t symbol);

// A stored block holding `data`.
void PutStoredBlock(BitWriter& w, bool final, const Bytes& data);

// A dynamic block header that sends the lengths one code-length symbol each
// (no repeats), with a fixed complete code-length code. `hlit` and `hdist`
// are the header's 5-bit fields as written.
void PutDynamicHeader(BitWriter& w, bool final, const std::vector<uint32_t>& litLengths,
                      const std::vector<uint32_t>& distLengths);
// Code-length symbols for PutDynamicHeader's code: symbol, then the value of
// its repeat bits (ignored for 0..15).
void PutCodeLengthSymbol(BitWriter& w, uint32_t symbol, uint32_t repeat);
// Only the three counts and the code-length code of a dynamic header.
void PutDynamicPreamble(BitWriter& w, bool final, uint32_t hlit, uint32_t hdist);
