// The extractor image's own size, where the settings block of a
// self-extracting file starts. Nobody knows it before the program is linked
// and stripped, so the program carries a marked record that the build fills
// in afterwards (tools/stamp-image.py), and that sfx-pack and the tests read
// back from the finished image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The marker is the record's first field, NUL-padded to its full width.
// tools/image_record.py knows the same bytes.
inline constexpr char IMAGE_SIZE_MARKER[24] = "Quillbrook image size";

struct ImageSizeRecord {
    char marker[sizeof IMAGE_SIZE_MARKER];
    // Little-endian, as everything else in the file; 0 until stamped.
    int32_t size;
};
static_assert(offsetof(ImageSizeRecord, size) == sizeof IMAGE_SIZE_MARKER);

// The record as it is compiled in, with the size still to be written.
constexpr ImageSizeRecord MarkedImageSizeRecord(int32_t size) {
    ImageSizeRecord record{};
    for (size_t i = 0; i < sizeof IMAGE_SIZE_MARKER; i++) {
        record.marker[i] = IMAGE_SIZE_MARKER[i];
    }
    record.size = size;
    return record;
}

// The running program's record. A program image (the extractor, a test's
// stand-in for it) defines its own in image_size.cpp; every other program
// that runs the extractor's code (the tests) gets a copy holding the size of
// the extractor image this build made, so that it reads the files made with
// that image as the image does.
extern const volatile ImageSizeRecord imageSizeRecord;

// Finds the one record in an image's bytes. Returns false when there is none
// or more than one.
inline bool ReadImageSize(std::string_view image, int32_t* size) {
    std::string_view marker(IMAGE_SIZE_MARKER, sizeof IMAGE_SIZE_MARKER);
    size_t at = image.find(marker);
    if (at == std::string_view::npos || image.find(marker, at + 1) != std::string_view::npos ||
        image.size() - at < sizeof(ImageSizeRecord)) {
        return false;
    }
    uint32_t value = 0;
    for (int i = 3; i >= 0; i--) {
        value = value << 8 | static_cast<uint8_t>(image[at + offsetof(ImageSizeRecord, size) + i]);
    }
    *size = static_cast<int32_t>(value);
    return true;
}
