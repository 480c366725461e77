/*
 * Builds test data and raw deflate streams, and decodes them for the tests. Input comes from
 * MixedData and goes through a real compressor, or a stream is put together by hand in a
 * BitWriter: header, symbols, end of block, then Finish. DecodeStream runs the result through the
 * shared memoryRecord and returns a copy of the output, so a later call doesn't change it. As that
 * record is shared, only one such decoding can run at a time.
 */
#include "support.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "inflate/inflate.h"

// Runs of three kinds follow each other: words in 5 cases of 8, noise in 2 and one repeated byte
// in 1, so a compressor finds matches, bytes it can't shrink and long repeats. The unsigned
// arithmetic gives the same bytes on every platform.
Bytes MixedData(size_t size, uint32_t seed) {
    static const char* const words[] = {"archive ", "le ",     "fichier ", "dossier ", "extraction ",
                                        "deflate ", "window ", "the ",     "of ",      "Quillbrook ",
                                        "\r\n",     "data ",   "table "};
    Bytes data;
    data.reserve(size);
    uint32_t state = seed * 2654435761u + 12345;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator have short periods, the lowest just alternates, so they
        // are dropped before the remainders are taken.
        return state >> 8;
    };
    while (data.size() < size) {
        uint32_t kind = next() % 8;
        uint32_t run = 16 + next() % 3000;
        for (uint32_t i = 0; i < run && data.size() < size; i++) {
            if (kind < 5) {
                // Size is tested for each character too, as a word could run past it.
                for (const char* c = words[next() % 13]; *c != 0 && data.size() < size; c++) data.push_back(*c);
            } else if (kind < 7) {
                data.push_back(static_cast<uint8_t>(next()));
            } else {
                data.push_back(static_cast<uint8_t>(run));
            }
        }
    }
    return data;
}

Bytes LibdeflateRaw(const Bytes& data, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    // With the bound as room the compressor always has enough space; the buffer is then cut to the
    // length it returns.
    Bytes out(libdeflate_deflate_compress_bound(c, data.size()));
    out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

TempFolder::TempFolder() {
    // An array and not a pointer to a literal, because mkdtemp writes the name over the X's.
    char pattern[] = "/tmp/inflate-test-XXXXXX";
    host = mkdtemp(pattern);
    dos = "Z:" + host;
    for (char& c : dos) {
        if (c == '/') c = '\\';
    }
}

TempFolder::~TempFolder() {
    // With an error code a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(host, ec);
}

Bytes ReadHostFile(const std::string& path) {
    Bytes data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return data;
    // An int, so that a byte of 0xFF stays distinct from EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) data.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return data;
}

void WriteHostFile(const std::string& path, const Bytes& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

Decoded DecodeStream(const Bytes& stream, int64_t limit) {
    StartMemoryStream(stream.data(), stream.size(), limit);
    Decoded decoded;
    decoded.result = Inflate(&memoryRecord);
    decoded.output = memoryOutput;
    return decoded;
}

// Values go in from the lowest bit up. Put(1, 1) and then Put(2, 2) leave the bits 1, 0, 1 in the
// lowest places of the byte, which is 5.
void BitWriter::Put(uint32_t value, uint32_t bits) {
    for (uint32_t i = 0; i < bits; i++) {
        pending |= ((value >> i) & 1u) << pendingBits;
        if (++pendingBits == 8) {
            bytes.push_back(static_cast<uint8_t>(pending));
            pending = 0;
            pendingBits = 0;
        }
    }
}

// Huffman codes go in from their highest bit, the reverse of Put: 110 becomes the bits 1, 1, 0.
void BitWriter::PutCode(uint32_t code, uint32_t length) {
    for (uint32_t i = length; i-- > 0;) Put((code >> i) & 1u, 1);
}

void BitWriter::AlignToByte() {
    if (pendingBits > 0) Put(0, 8 - pendingBits);
}

Bytes BitWriter::Finish() {
    AlignToByte();
    return bytes;
}

std::vector<uint32_t> CanonicalCodes(const std::vector<uint32_t>& lengths) {
    uint32_t count[17] = {};
    for (uint32_t len : lengths) count[len]++;
    // Unused symbols take no codes; counted here, they would shift every code.
    count[0] = 0;
    uint32_t next[17] = {};
    uint32_t code = 0;
    for (uint32_t bits = 1; bits <= 16; bits++) {
        // The first code of each length follows the last shorter one, with a zero added. Lengths
        // {2, 1, 3, 3} give first codes 0, 10 and 110, and so the codes 10, 0, 110 and 111.
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<uint32_t> codes(lengths.size());
    for (size_t i = 0; i < lengths.size(); i++) {
        if (lengths[i] != 0) codes[i] = next[lengths[i]]++;
    }
    return codes;
}

// Four ranges with their own code lengths: 'x' is 0xA8 in 8 bits, end of block is seven zeros. The
// last range runs on to 287, so the bad symbols can be written too.
void PutFixedLiteral(BitWriter& w, uint32_t symbol) {
    if (symbol < 144) {
        w.PutCode(0x30 + symbol, 8);
    } else if (symbol < 256) {
        w.PutCode(0x190 + symbol - 144, 9);
    } else if (symbol < 280) {
        w.PutCode(symbol - 256, 7);
    } else {
        w.PutCode(0xC0 + symbol - 280, 8);
    }
}

void PutFixedDistance(BitWriter& w, uint32_t symbol) { w.PutCode(symbol, 5); }

void PutStoredBlock(BitWriter& w, bool final, const Bytes& data) {
    w.Put(final ? 1 : 0, 1);
    w.Put(0, 2);
    w.AlignToByte();
    // The field has 16 bits, so data may be at most 65535 bytes.
    w.Put(static_cast<uint32_t>(data.size()), 16);
    w.Put(~static_cast<uint32_t>(data.size()) & 0xFFFF, 16);
    for (uint8_t b : data) w.Put(b, 8);
}

namespace {

// Code-length code of the hand-built headers: 13 codes of 4 bits, 6 of 5.
std::vector<uint32_t> CodeLengthLengths() {
    // 13/16 + 6/32 = 1, a complete code.
    std::vector<uint32_t> lengths(19, 4);
    for (uint32_t s = 13; s < 19; s++) lengths[s] = 5;
    return lengths;
}

const uint32_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

}  // namespace

void PutDynamicPreamble(BitWriter& w, bool final, uint32_t hlit, uint32_t hdist) {
    w.Put(final ? 1 : 0, 1);
    w.Put(2, 2);
    w.Put(hlit, 5);
    w.Put(hdist, 5);
    w.Put(15, 4);  // all 19 code-length lengths follow
    std::vector<uint32_t> lengths = CodeLengthLengths();
    for (uint32_t j = 0; j < 19; j++) w.Put(lengths[order[j]], 3);
}

// Repeat is written only for symbols 16 to 18, and counts from 3, 3 and 11.
void PutCodeLengthSymbol(BitWriter& w, uint32_t symbol, uint32_t repeat) {
    static const std::vector<uint32_t> lengths = CodeLengthLengths();
    static const std::vector<uint32_t> codes = CanonicalCodes(lengths);
    w.PutCode(codes[symbol], lengths[symbol]);
    if (symbol == 16) w.Put(repeat, 2);
    if (symbol == 17) w.Put(repeat, 3);
    if (symbol == 18) w.Put(repeat, 7);
}

// At least 257 literal/length lengths and one distance length are needed, or the subtractions wrap
// round. Lengths are sent one by one and must stay below 16, where the repeat symbols begin.
void PutDynamicHeader(BitWriter& w, bool final, const std::vector<uint32_t>& litLengths,
                      const std::vector<uint32_t>& distLengths) {
    PutDynamicPreamble(w, final, static_cast<uint32_t>(litLengths.size() - 257),
                       static_cast<uint32_t>(distLengths.size() - 1));
    for (uint32_t len : litLengths) PutCodeLengthSymbol(w, len, 0);
    for (uint32_t len : distLengths) PutCodeLengthSymbol(w, len, 0);
}
