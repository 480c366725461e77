// Inside GDI: realized fonts. The font mapper turns a logical font (height,
// weight, italic, face name) into a font the layer carries (embedded_fonts.h)
// or else a face file of the host's, found by fontconfig and opened with
// FreeType at a pixel size (host_fonts.h). Realized fonts and their glyphs
// are cached for the whole run; font objects only point at them.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/objects.h"

struct FontGlyph {
    int16_t left = 0;     // bitmap offset from the pen position
    int16_t top = 0;      // bitmap rows above the baseline
    int16_t advance = 0;  // whole pixels
    int16_t width = 0;
    int16_t rows = 0;
    std::vector<uint8_t> coverage;  // rows x width, 0..255
};

struct EmbeddedFont;

struct RealizedFont {
    const EmbeddedFont* embedded = nullptr;  // a font the layer carries, all glyphs made
    void* face = nullptr;                    // else the host's face (FT_Face)
    std::string file;
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t internalLeading = 0;
    int16_t averageWidth = 0;
    int16_t maxWidth = 0;
    int16_t weight = 400;
    BYTE italic = 0;
    std::unordered_map<char32_t, FontGlyph> glyphs;
    // The glyphs of the first 256 characters, once made: text is drawn
    // character by character, so these are looked up without hashing. (The
    // map's elements never move.)
    std::array<const FontGlyph*, 256> firstGlyphs{};
};

// The realized font of a logical font. A negative height asks for that
// character (em) height in pixels, a positive one for that cell height, 0 for
// a default size. Never null.
RealizedFont* FontRealize(int16_t height, int16_t weight, BYTE italic, const char* faceName);
// The system font at the dots per inch in force. Never null.
RealizedFont* FontSystem();
// The realized font of a font handle (the stock system font included).
RealizedFont* FontOfHandle(HFONT font);
// The glyph of a Unicode character.
const FontGlyph& FontGlyphOf(RealizedFont* font, char32_t ch);
// Width in pixels of Windows-1252 text.
int32_t FontTextWidth(RealizedFont* font, const char* text, int32_t count);
// The family that text in a logical face is drawn in (for tests and traces).
std::string FontMappedFamily(const char* faceName, int16_t weight);

// The system font's cell height and average letter width at `dpi` dots per
// inch: those of Windows 3.1's, 16 and 8 pixels at 96.
inline int16_t FontSystemCell(int16_t dpi) { return static_cast<int16_t>((16 * dpi + 48) / 96); }
inline int16_t FontSystemAverageWidth(int16_t dpi) { return static_cast<int16_t>((8 * dpi + 48) / 96); }
