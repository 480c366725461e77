// The fonts compiled into the layer: finding the one for a request, and
// unpacking its glyphs when it is first used.
#include "platform/gdi/embedded_fonts.h"

#include <cstdlib>
#include <memory>
#include <strings.h>
#include <vector>

#include "inflate/inflate.h"
#include "platform/gdi/host_fonts.h"
#include "platform/kernel/codepages/codepages.h"

namespace {

// Cell height is ascent plus descent, and em height is the cell without its internal leading:
// ascent 13, descent 3 and leading 3 give a cell of 16 and an em of 13.
int16_t CellOf(const EmbeddedFont& font) { return static_cast<int16_t>(font.ascent + font.descent); }
int16_t EmOf(const EmbeddedFont& font) { return static_cast<int16_t>(CellOf(font) - font.internalLeading); }

// A logical face can stand for several families, so the font serves it when its own family is any
// of those listed, upper or lower case alike.
bool ServesFace(const EmbeddedFont& font, const char* faceName) {
    for (const char* family : FontFamiliesFor(faceName)) {
        if (strcasecmp(family, font.family) == 0) return true;
    }
    return false;
}

// Reads the glyph records and coverage of a font's unpacked data into its
// glyph cache, keyed by Unicode character as the host fonts' are.
bool ReadGlyphs(const std::vector<uint8_t>& data, RealizedFont* realized) {
    const uint32_t recordsSize = 256 * EMBEDDED_GLYPH_RECORD;
    // The whole record block must be present before the loop. This also keeps coverage from
    // starting beyond the end of data, so the unsigned subtraction below cannot wrap.
    if (data.size() < recordsSize) return false;
    size_t coverage = recordsSize;
    for (int byte = 0; byte < 256; ++byte) {
        const uint8_t* record = &data[static_cast<size_t>(byte) * EMBEDDED_GLYPH_RECORD];
        FontGlyph glyph;
        glyph.left = static_cast<int8_t>(record[0]);
        glyph.top = static_cast<int8_t>(record[1]);
        glyph.advance = record[2];
        glyph.width = record[3];
        glyph.rows = record[4];
        const size_t size = static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.rows);
        if (data.size() - coverage < size) return false;
        glyph.coverage.assign(data.begin() + static_cast<ptrdiff_t>(coverage),
                              data.begin() + static_cast<ptrdiff_t>(coverage + size));
        coverage += size;
        const char32_t ch = AnsiToUnicode(static_cast<BYTE>(byte));
        // The fast table points at the element inside the map, not at the local glyph, which has
        // been moved from. If two bytes gave the same character, emplace would keep the first
        // glyph.
        const FontGlyph& kept = realized->glyphs.emplace(ch, std::move(glyph)).first->second;
        if (ch < realized->firstGlyphs.size()) realized->firstGlyphs[ch] = &kept;
    }
    // Leftover bytes count as failure too: the sizes in the records must account for the data
    // exactly.
    return coverage == data.size();
}

RealizedFont* Unpack(const EmbeddedFont& font) {
    auto realized = std::make_unique<RealizedFont>();
    realized->embedded = &font;
    realized->ascent = font.ascent;
    realized->descent = font.descent;
    realized->internalLeading = font.internalLeading;
    realized->averageWidth = font.averageWidth;
    realized->maxWidth = font.maxWidth;
    realized->weight = font.weight;
    realized->italic = font.italic;
    std::vector<uint8_t> data(font.unpackedSize);
    // A record of its own: a font may be first drawn while the program
    // decodes an entry, inside the decoder's flush.
    auto record = std::make_unique<InflateStream>();
    if (!InflateBuffer(record.get(), font.packed, font.packedSize, data.data(), data.size()) ||
        !ReadGlyphs(data, realized.get())) {
        // The table is made by the build and checked by its tests: a table
        // that does not unpack is a broken build, not a user's problem.
        std::abort();
    }
    return realized.release();
}

}  // namespace

const EmbeddedFont* EmbeddedSystemFont(int16_t dpi) {
    for (int16_t i = 0; i < embeddedFontCount; ++i) {
        if (embeddedFonts[i].systemDpi == dpi) return &embeddedFonts[i];
    }
    return nullptr;
}

const EmbeddedFont* EmbeddedFontFor(int16_t height, int16_t weight, BYTE italic, const char* faceName) {
    for (int16_t i = 0; i < embeddedFontCount; ++i) {
        const EmbeddedFont& font = embeddedFonts[i];
        // The match is exact, sign of the height included: -12 (em) and 12 (cell) are different
        // requests. System fonts are left out here.
        if (font.systemDpi == 0 && font.height == height && font.weight == weight && font.italic == italic &&
            ServesFace(font, faceName)) {
            return &font;
        }
    }
    return nullptr;
}

const EmbeddedFont& EmbeddedNearestSystemFont(int16_t cell) {
    const EmbeddedFont* best = nullptr;
    for (int16_t i = 0; i < embeddedFontCount; ++i) {
        const EmbeddedFont& font = embeddedFonts[i];
        if (font.systemDpi == 0) continue;
        // The strict comparison lets the earlier table entry win a tie: for a cell of 18, fonts of
        // 16 and 20 are equally near.
        if (best == nullptr || std::abs(CellOf(font) - cell) < std::abs(CellOf(*best) - cell)) best = &font;
    }
    return best != nullptr ? *best : embeddedFonts[0];
}

const EmbeddedFont& EmbeddedNearestFont(int16_t height, int16_t weight, BYTE italic) {
    // A negative height is an em height, a positive one a cell height.
    const int size = std::abs(height);
    auto distance = [&](const EmbeddedFont& font) {
        const int measure = height < 0 ? EmOf(font) : CellOf(font);
        // One pixel of size costs 4, more than wrong weight and slant together (2 + 1), so size
        // decides first.
        return std::abs(measure - size) * 4 + (font.weight != weight ? 2 : 0) + (font.italic != italic ? 1 : 0);
    };
    const EmbeddedFont* best = nullptr;
    for (int16_t i = 0; i < embeddedFontCount; ++i) {
        const EmbeddedFont& font = embeddedFonts[i];
        if (font.systemDpi != 0) continue;
        if (best == nullptr || distance(font) < distance(*best)) best = &font;
    }
    return best != nullptr ? *best : embeddedFonts[0];
}

RealizedFont* EmbeddedRealized(const EmbeddedFont& font) {
    static std::vector<std::unique_ptr<RealizedFont>> unpacked(static_cast<size_t>(embeddedFontCount));
    // The slot is the font's index in embeddedFonts, so the reference must be to an element of
    // that table, not to a copy.
    std::unique_ptr<RealizedFont>& slot = unpacked[static_cast<size_t>(&font - embeddedFonts)];
    if (slot == nullptr) slot.reset(Unpack(font));
    return slot.get();
}
