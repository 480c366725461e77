// CRC-32 of the ZIP format (reflected polynomial EDB88320h), eight bytes a
// step with eight tables ("slicing by 8"), so that checking what is written
// costs little beside decoding it.
#include <array>
#include <cstring>

#include "extract/extract.h"

namespace {

constexpr uint32_t POLYNOMIAL = 0xEDB88320u;

using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

// tables[0] is the classic byte table; tables[k][b] is the CRC of byte b
// followed by k zero bytes, so eight bytes fold in with eight look-ups.
constexpr CrcTables MakeTables() {
    CrcTables tables{};
    for (uint32_t b = 0; b < 256; b++) {
        uint32_t crc = b;
        for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ ((crc & 1) ? POLYNOMIAL : 0);
        tables[0][b] = crc;
    }
    for (int k = 1; k < 8; k++) {
        for (uint32_t b = 0; b < 256; b++) {
            uint32_t previous = tables[k - 1][b];
            tables[k][b] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

constexpr CrcTables tables = MakeTables();

uint32_t Load32(const BYTE* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;  // the host is little-endian, as the catalogue requires
}

}  // namespace

uint32_t Crc32(uint32_t crc, const BYTE* data, size_t length) {
    crc = ~crc;
    while (length >= 8) {
        uint32_t low = Load32(data) ^ crc;
        uint32_t high = Load32(data + 4);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^
              tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
        data += 8;
        length -= 8;
    }
    while (length-- > 0) crc = (crc >> 8) ^ tables[0][(crc ^ *data++) & 0xFF];
    return ~crc;
}
