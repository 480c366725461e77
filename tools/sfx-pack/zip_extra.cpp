#include "zip_extra.h"

#include <zlib.h>

#include <algorithm>

#include "platform/kernel/codepages/codepages.h"
#include "zip_format.h"

namespace {

// Low byte first, whatever the machine's order: 0x7075 becomes 75 70.
void Append16(std::string* out, uint16_t value) {
    out->push_back(static_cast<char>(value));
    out->push_back(static_cast<char>(value >> 8));
}

}  // namespace

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool FindExtraField(std::string_view extra, uint16_t id, std::string_view* data) {
    bool found = false;
    ForEachExtraField(extra, [&](uint16_t fieldId, size_t start, size_t size) {
        // The walk cannot be stopped early, so found keeps later fields from replacing the first.
        // The result is a view into extra and lives no longer than its bytes.
        if (!found && fieldId == id) {
            *data = extra.substr(start + 4, size - 4);
            found = true;
        }
    });
    return found;
}

std::string WithoutExtraFields(std::string_view extra, std::initializer_list<uint16_t> ids) {
    std::string kept;
    size_t end = 0;
    ForEachExtraField(extra, [&](uint16_t id, size_t start, size_t size) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            kept += extra.substr(start, size);
        }
        // Moves past dropped fields too, so that the tail added below starts behind the last whole
        // field.
        end = start + size;
    });
    kept += extra.substr(end);
    return kept;
}

std::string UnicodePathField(std::string_view oemName) {
    if (IsAscii(oemName)) {
        return "";
    }
    std::string utf8 = OemToUtf8(oemName);
    // The checksum covers the stored bytes, not the UTF-8 form, so a reader can tell whether the
    // field still belongs to the name.
    uint32_t crc = static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(oemName.data()), static_cast<uInt>(oemName.size())));
    std::string field;
    Append16(&field, UNICODE_PATH_ID);
    // Version byte, CRC and name; the id and size are not counted. A UTF-8 name of 5 bytes gives
    // 10.
    Append16(&field, static_cast<uint16_t>(1 + 4 + utf8.size()));
    field.push_back(static_cast<char>(UNICODE_PATH_VERSION));
    Append16(&field, static_cast<uint16_t>(crc));
    Append16(&field, static_cast<uint16_t>(crc >> 16));
    return field + utf8;
}
