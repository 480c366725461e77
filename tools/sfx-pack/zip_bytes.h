// Little-endian fields and records inside the bytes of a ZIP archive. The
// callers check the bounds first.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Copying the bytes works at any alignment, where a pointer cast might not. They are taken in the
// machine's own order, so the value is right only on a little-endian machine: 34 12 reads as
// 0x1234.
inline uint16_t Read16(std::string_view data, size_t pos) {
    uint16_t value;
    std::memcpy(&value, data.data() + pos, 2);
    return value;
}

inline uint32_t Read32(std::string_view data, size_t pos) {
    uint32_t value;
    std::memcpy(&value, data.data() + pos, 4);
    return value;
}

inline uint64_t Read64(std::string_view data, size_t pos) {
    uint64_t value;
    std::memcpy(&value, data.data() + pos, 8);
    return value;
}

inline void Write32(std::string* data, size_t pos, uint32_t value) { std::memcpy(data->data() + pos, &value, 4); }

// Record must be a packed, trivially copyable struct, since its memory layout is taken as the
// layout in the archive.
template <typename Record>
Record ReadRecord(std::string_view data, size_t pos) {
    Record record;
    std::memcpy(&record, data.data() + pos, sizeof record);
    return record;
}

template <typename Record>
void AppendRecord(std::string* data, const Record& record) {
    data->append(reinterpret_cast<const char*>(&record), sizeof record);
}
