// Inside GDI: the fonts that travel inside the program. The build renders
// the faces and sizes the program and the layer use, at 96 and 120 dots per
// inch, from the host's face files with FreeType (tools/font-table) into a
// table compiled into the layer, so that text looks the same on every
// machine and needs no font library there.
#pragma once

#include <cstdint>

#include "platform/gdi/fonts.h"

// The size of a glyph's record in a font's unpacked data.
constexpr uint32_t EMBEDDED_GLYPH_RECORD = 5;

struct EmbeddedFont {
    const char* family;  // the face's family, as fontconfig names it
    int16_t systemDpi;   // the system font at these dots per inch, else 0
    int16_t height;      // otherwise the logical height asked for (see FontRealize)
    int16_t weight;
    uint8_t italic;
    int16_t ascent;
    int16_t descent;
    int16_t internalLeading;
    int16_t averageWidth;
    int16_t maxWidth;
    // The glyphs, deflated (RFC 1951): 256 records, one per Windows-1252
    // byte, of EMBEDDED_GLYPH_RECORD bytes (left and top as signed bytes,
    // advance, width, rows), then each glyph's coverage in that order, row by
    // row, width by rows bytes of 0..255.
    const uint8_t* packed;
    uint32_t packedSize;
    uint32_t unpackedSize;
};

extern const EmbeddedFont embeddedFonts[];
extern const int16_t embeddedFontCount;

// The embedded font made for that request exactly, or nullptr.
const EmbeddedFont* EmbeddedSystemFont(int16_t dpi);
const EmbeddedFont* EmbeddedFontFor(int16_t height, int16_t weight, BYTE italic, const char* faceName);
// The embedded font closest to a request, for when the host has no font for
// it: the system font of the nearest cell height; for a logical height, the
// font nearest in size, then in weight and slant.
const EmbeddedFont& EmbeddedNearestSystemFont(int16_t cell);
const EmbeddedFont& EmbeddedNearestFont(int16_t height, int16_t weight, BYTE italic);
// The realized font of an embedded font, its glyphs unpacked (once).
RealizedFont* EmbeddedRealized(const EmbeddedFont& font);
