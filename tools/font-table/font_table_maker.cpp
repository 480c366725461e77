// Renders the fonts the program and the layer use into the table compiled
// into the layer (platform/gdi/embedded_fonts.h), with the same FreeType
// code the layer runs on a host that has the libraries, linked here, and
// packs them with zlib.
//
//     font-table-maker OUTPUT.cpp FACE_FILE SIZE...
//
// A SIZE is `system@DPI`, the system font at those dots per inch, or a
// logical height as CreateFont takes it (-21: a 21-pixel em).
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "inflate/inflate.h"
#include "platform/gdi/embedded_fonts.h"
#include "platform/gdi/host_fonts.h"
#include "platform/kernel/codepages/codepages.h"

namespace {

const HostFontCalls& LinkedCalls() {
    static const HostFontCalls calls = {
#define FONT_CALL(name) &::name,
#include "platform/gdi/host_font_calls.inc"
#undef FONT_CALL
    };
    return calls;
}

struct Size {
    int16_t systemDpi = 0;
    int16_t height = 0;
};

bool ParseSize(const char* text, Size* size) {
    char* end = nullptr;
    if (std::strncmp(text, "system@", 7) == 0) {
        long dpi = std::strtol(text + 7, &end, 10);
        size->systemDpi = static_cast<int16_t>(dpi);
        return *end == '\0' && dpi > 0 && dpi <= 960;
    }
    long height = std::strtol(text, &end, 10);
    size->height = static_cast<int16_t>(height);
    return *end == '\0' && height != 0 && height >= -200 && height <= 200;
}

bool Fits(int value, int low, int high) { return value >= low && value <= high; }

// Deflates with zlib at its best level, as a raw stream, unpacked here once
// with the decoder the layer unpacks it with, to be sure.
bool Deflate(const std::vector<uint8_t>& data, std::vector<uint8_t>* packed) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    packed->resize(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = packed->data();
    stream.avail_out = static_cast<uInt>(packed->size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    packed->resize(stream.total_out);
    deflateEnd(&stream);
    std::vector<uint8_t> unpacked(data.size());
    auto record = std::make_unique<InflateStream>();
    return done && InflateBuffer(record.get(), packed->data(), packed->size(), unpacked.data(), unpacked.size()) &&
           unpacked == data;
}

// The font's glyph records and coverage, in the form embedded_fonts.h
// describes; false when a glyph does not fit its record.
bool GlyphData(RealizedFont* font, std::vector<uint8_t>* data) {
    std::vector<uint8_t> coverage;
    for (int byte = 0; byte < 256; ++byte) {
        FontGlyph glyph = HostFontGlyph(LinkedCalls(), font, AnsiToUnicode(static_cast<BYTE>(byte)));
        if (!Fits(glyph.left, -128, 127) || !Fits(glyph.top, -128, 127) || !Fits(glyph.advance, 0, 255) ||
            !Fits(glyph.width, 0, 255) || !Fits(glyph.rows, 0, 255)) {
            std::fprintf(stderr, "font-table-maker: the glyph of byte %d is too large for the table\n", byte);
            return false;
        }
        const int fields[EMBEDDED_GLYPH_RECORD] = {glyph.left, glyph.top, glyph.advance, glyph.width, glyph.rows};
        for (int field : fields) data->push_back(static_cast<uint8_t>(field));
        coverage.insert(coverage.end(), glyph.coverage.begin(), glyph.coverage.end());
    }
    data->insert(data->end(), coverage.begin(), coverage.end());
    return true;
}

void WriteBytes(FILE* out, const char* name, size_t number, const std::vector<uint8_t>& bytes) {
    std::fprintf(out, "const uint8_t %s%zu[] = {", name, number);
    for (size_t i = 0; i < bytes.size(); ++i) std::fprintf(out, "%s%d,", i % 24 == 0 ? "\n    " : "", bytes[i]);
    std::fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: font-table-maker OUTPUT.cpp FACE_FILE SIZE...\n");
        return 2;
    }
    std::vector<Size> sizes;
    for (int i = 3; i < argc; ++i) {
        Size size;
        if (!ParseSize(argv[i], &size)) {
            std::fprintf(stderr, "font-table-maker: %s is neither system@DPI nor a height\n", argv[i]);
            return 2;
        }
        sizes.push_back(size);
    }
    HostFaceFile file;
    file.path = argv[2];
    std::vector<RealizedFont> fonts(sizes.size());
    for (RealizedFont& font : fonts) {
        if (!HostFontOpen(LinkedCalls(), file, &font)) {
            std::fprintf(stderr, "font-table-maker: cannot open the face file %s\n", argv[2]);
            return 1;
        }
    }
    FT_Face face = static_cast<FT_Face>(fonts[0].face);
    const int16_t weight = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 700 : 400;
    const int italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? 1 : 0;
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "font-table-maker: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by tools/font-table from %s (%s %s) with FreeType. Do not edit.\n", argv[2],
                 face->family_name, face->style_name);
    std::fprintf(out, "#include \"platform/gdi/embedded_fonts.h\"\n\nnamespace {\n\n");
    std::vector<uint32_t> packedSizes(sizes.size()), unpackedSizes(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        RealizedFont& font = fonts[i];
        font.weight = weight;
        font.italic = static_cast<BYTE>(italic);
        if (sizes[i].systemDpi != 0) {
            HostFontSizeSystem(LinkedCalls(), &font, FontSystemCell(sizes[i].systemDpi),
                               FontSystemAverageWidth(sizes[i].systemDpi));
        } else {
            HostFontSizeHeight(LinkedCalls(), &font, sizes[i].height);
        }
        std::vector<uint8_t> data;
        if (!GlyphData(&font, &data)) {
            std::fclose(out);
            std::remove(argv[1]);
            return 1;
        }
        std::vector<uint8_t> packed;
        if (!Deflate(data, &packed)) {
            std::fprintf(stderr, "font-table-maker: the glyphs could not be packed\n");
            std::fclose(out);
            std::remove(argv[1]);
            return 1;
        }
        WriteBytes(out, "packed", i, packed);
        packedSizes[i] = static_cast<uint32_t>(packed.size());
        unpackedSizes[i] = static_cast<uint32_t>(data.size());
    }
    std::fprintf(out, "}  // namespace\n\nconst EmbeddedFont embeddedFonts[] = {\n");
    for (size_t i = 0; i < sizes.size(); ++i) {
        const RealizedFont& font = fonts[i];
        std::fprintf(out, "    {\"%s\", %d, %d, %d, %d, %d, %d, %d, %d, %d, packed%zu, %u, %u},\n", face->family_name,
                     sizes[i].systemDpi, sizes[i].height, weight, italic, font.ascent, font.descent,
                     font.internalLeading, font.averageWidth, font.maxWidth, i, packedSizes[i], unpackedSizes[i]);
    }
    std::fprintf(out, "};\nconst int16_t embeddedFontCount = %zu;\n", sizes.size());
    for (RealizedFont& font : fonts) FT_Done_Face(static_cast<FT_Face>(font.face));
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "font-table-maker: cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
