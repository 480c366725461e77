// Fonts from the host's face files.
//
// Metrics follow Windows: the cell (ascent + descent) comes from the face's
// Windows ascent and descent (the OS/2 table), a negative logical height is
// the em size in pixels and a positive one the cell height. The average
// character width is that of the Latin letters, (sum of the widths of A-Z and
// a-z + 26) / 52, the measure dialogs are laid out with.
#include "platform/gdi/host_fonts.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Made on first use and kept for the run. A failed start is kept too, as nullptr, and HostFontOpen
// then refuses each face.
FT_Library Library(const HostFontCalls& calls) {
    static FT_Library library = [&calls] {
        FT_Library created = nullptr;
        if (calls.FT_Init_FreeType(&created) != 0) created = nullptr;
        return created;
    }();
    return library;
}

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The face's Windows ascent and descent in font units.
void CellUnits(const HostFontCalls& calls, FT_Face face, int32_t* ascent, int32_t* descent) {
    // The table is null for a face without OS/2 data. Its descent counts downwards as a positive
    // number, while the face's own descender is normally negative, hence the changed sign below.
    auto* os2 = static_cast<TT_OS2*>(calls.FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        *ascent = os2->usWinAscent;
        *descent = os2->usWinDescent;
    } else {
        *ascent = face->ascender;
        *descent = -face->descender;
    }
    // SizeForCell divides by the sum, so unusable values are replaced by nine tenths of the em and
    // the rest: with 2048 units, 1843 and 205.
    if (*ascent + *descent <= 0) {
        *ascent = face->units_per_EM * 9 / 10;
        *descent = face->units_per_EM - *ascent;
    }
}

int16_t RoundedAdvance(const HostFontCalls& calls, FT_Face face, char32_t ch) {
    if (calls.FT_Load_Char(face, ch, FT_LOAD_DEFAULT) != 0) return 0;
    // Advances are in 1/64 pixel, and adding 32 rounds to the nearest pixel: 480 (7.5 pixels)
    // gives 8, 479 gives 7. HostFontGlyph rounds the same way, so the average measured here fits
    // the text as drawn.
    return static_cast<int16_t>((face->glyph->advance.x + 32) >> 6);
}

int16_t LetterAverage(const HostFontCalls& calls, FT_Face face) {
    int32_t sum = 0;
    for (char32_t ch = 'A'; ch <= 'Z'; ++ch) {
        sum += RoundedAdvance(calls, face, ch) + RoundedAdvance(calls, face, ch + 32);
    }
    // Adding half of 52 rounds to nearest: a sum of 390 gives 8, 389 gives 7.
    return static_cast<int16_t>((sum + 26) / 52);
}

// The size (1/64 pixel) at which the face's cell is `cell` pixels high.
FT_F26Dot6 SizeForCell(const HostFontCalls& calls, FT_Face face, int16_t cell) {
    int32_t ascentUnits = 0, descentUnits = 0;
    CellUnits(calls, face, &ascentUnits, &descentUnits);
    // With 2048 units per em, ascent and descent adding up to 2288 and a cell of 16, this is 917,
    // an em of about 14.3 pixels.
    return static_cast<FT_F26Dot6>(std::lround(64.0 * cell * face->units_per_EM / (ascentUnits + descentUnits)));
}

// Sets the size in 1/64 pixels and fills in the metrics. `cell`, when not 0,
// is the cell height the metrics must add up to.
void ApplySize(const HostFontCalls& calls, RealizedFont* font, FT_F26Dot6 xSize, FT_F26Dot6 ySize, int16_t cell) {
    FT_Face face = static_cast<FT_Face>(font->face);
    // At 72 dots per inch a point is a pixel, so the sizes can be passed on as they are.
    calls.FT_Set_Char_Size(face, xSize, ySize, 72, 72);
    int32_t ascentUnits = 0, descentUnits = 0;
    CellUnits(calls, face, &ascentUnits, &descentUnits);
    // Taken from the vertical size alone, so that trying other widths leaves ascent and descent as
    // they are.
    const double scale = static_cast<double>(ySize) / 64.0 / face->units_per_EM;
    int16_t ascent = static_cast<int16_t>(std::lround(ascentUnits * scale));
    int16_t height = cell != 0 ? cell : static_cast<int16_t>(std::lround((ascentUnits + descentUnits) * scale));
    if (ascent > height) ascent = height;
    font->ascent = ascent;
    // The descent is what the ascent leaves of the cell, not rounded by itself: 12.5 and 3.5 would
    // become 13 and 4, which is 17 in a cell of 16.
    font->descent = static_cast<int16_t>(height - ascent);
    font->internalLeading = static_cast<int16_t>(height - std::lround(static_cast<double>(ySize) / 64.0));
    if (font->internalLeading < 0) font->internalLeading = 0;
    // This loads glyphs at the face's current size, so it must come after FT_Set_Char_Size.
    font->averageWidth = LetterAverage(calls, face);
    font->maxWidth = static_cast<int16_t>(
        (calls.FT_MulFix(face->max_advance_width, face->size->metrics.x_scale) + 63) >> 6);
    // Glyphs made at the former size are no longer right. firstGlyphs points into the map, so the
    // two must be emptied together.
    font->glyphs.clear();
    font->firstGlyphs.fill(nullptr);
}

// Horizontal size (1/64 pixel) at which the letters of `font` average
// `target` pixels, found by bisection: hinting rounds every advance, so the
// average moves in steps.
FT_F26Dot6 WidthForAverage(const HostFontCalls& calls, RealizedFont* font, FT_F26Dot6 ySize, int16_t cell,
                           int16_t target) {
    // The search runs from a third to three times the vertical size and relies on the average
    // growing with the horizontal size. If no size hits the target, the closest one tried is
    // returned.
    FT_F26Dot6 low = ySize / 3, high = ySize * 3, best = ySize;
    int bestError = 1 << 30;
    for (int step = 0; step < 24 && low <= high; ++step) {
        FT_F26Dot6 middle = (low + high) / 2;
        // Each trial really resizes the font, which is left at the last size tried and not at the
        // best one.
        ApplySize(calls, font, middle, ySize, cell);
        int error = font->averageWidth - target;
        if (std::abs(error) < bestError) {
            bestError = std::abs(error);
            best = middle;
        }
        if (error == 0) break;
        if (error < 0) low = middle + 1;
        else high = middle - 1;
    }
    return best;
}

}  // namespace

// Families in order of preference, ending in a generic one. A name not listed here is returned as
// the caller's own pointer, so the result must not outlive faceName.
std::vector<const char*> FontFamiliesFor(const char* faceName) {
    const char* name = faceName != nullptr ? faceName : "";
    if (name[0] == '\0' || SameName(name, "MS Sans Serif") || SameName(name, "MS Shell Dlg") ||
        SameName(name, "System") || SameName(name, "Helv")) {
        return {"Liberation Sans", "Arimo", "DejaVu Sans", "sans-serif"};
    }
    if (SameName(name, "Arial") || SameName(name, "Helvetica")) {
        return {"Arial", "Liberation Sans", "Arimo", "sans-serif"};
    }
    if (SameName(name, "Times New Roman") || SameName(name, "Tms Rmn") || SameName(name, "MS Serif")) {
        return {"Times New Roman", "Liberation Serif", "Tinos", "serif"};
    }
    if (SameName(name, "Courier New") || SameName(name, "Courier")) {
        return {"Courier New", "Liberation Mono", "Cousine", "monospace"};
    }
    return {name, "sans-serif"};
}

bool HostFontMatch(const HostFontCalls& calls, const char* faceName, int16_t weight, BYTE italic, HostFaceFile* out) {
    FcPattern* pattern = calls.FcPatternCreate();
    if (pattern == nullptr) return false;
    // Values added under one key form a list, so the order of the families is their order of
    // preference.
    for (const char* family : FontFamiliesFor(faceName)) {
        calls.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    }
    // Fontconfig has its own weight scale, on which 400 is 80 and 700 is 200.
    calls.FcPatternAddInteger(pattern, FC_WEIGHT, calls.FcWeightFromOpenType(weight <= 0 ? 400 : weight));
    calls.FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    calls.FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig expects both substitutions before a match: the first applies the user's
    // configuration, the second fills in what the pattern leaves open.
    calls.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    calls.FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The match is the closest font, not necessarily one of the families asked for, so a face the
    // host lacks still usually gets a file.
    FcPattern* match = calls.FcFontMatch(nullptr, pattern, &result);
    calls.FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    bool found = calls.FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        // The strings belong to the match, so they must be taken over before it is destroyed. The
        // index picks the face in a file that holds several.
        out->path = reinterpret_cast<const char*>(file);
        if (calls.FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out->index = index;
        if (calls.FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
            out->family = reinterpret_cast<const char*>(family);
        }
    }
    calls.FcPatternDestroy(match);
    return found;
}

// On failure the font is left untouched. On success it has a face but no size or metrics yet:
// HostFontSizeSystem or HostFontSizeHeight must follow before glyphs are made.
bool HostFontOpen(const HostFontCalls& calls, const HostFaceFile& file, RealizedFont* font) {
    FT_Library library = Library(calls);
    FT_Face face = nullptr;
    if (library == nullptr || calls.FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return false;
    font->face = face;
    font->file = file.path;
    return true;
}

void HostFontSizeSystem(const HostFontCalls& calls, RealizedFont* font, int16_t cell, int16_t averageWidth) {
    FT_Face face = static_cast<FT_Face>(font->face);
    const FT_F26Dot6 ySize = SizeForCell(calls, face, cell);
    const FT_F26Dot6 xSize = WidthForAverage(calls, font, ySize, cell, averageWidth);
    // Needed because the search ends on its last trial; this sets the size it chose and its
    // metrics.
    ApplySize(calls, font, xSize, ySize, cell);
}

void HostFontSizeHeight(const HostFontCalls& calls, RealizedFont* font, int16_t height) {
    FT_Face face = static_cast<FT_Face>(font->face);
    // A height of -12 gives 768, an em of 12 pixels, and the 0 lets ApplySize work out the cell
    // from the face. FontRealize has already replaced a height of 0.
    if (height < 0) {
        ApplySize(calls, font, -height * 64, -height * 64, 0);
    } else {
        const FT_F26Dot6 size = SizeForCell(calls, face, height);
        ApplySize(calls, font, size, size, height);
    }
}

FontGlyph HostFontGlyph(const HostFontCalls& calls, RealizedFont* font, char32_t ch) {
    FontGlyph glyph;
    FT_Face face = static_cast<FT_Face>(font->face);
    // A character that fails to load gives an empty glyph with no advance, which FontGlyphOf
    // caches like the others.
    if (calls.FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = static_cast<int16_t>((slot->advance.x + 32) >> 6);
    glyph.left = static_cast<int16_t>(slot->bitmap_left);
    glyph.top = static_cast<int16_t>(slot->bitmap_top);
    const FT_Bitmap& bitmap = slot->bitmap;
    // Without a grey bitmap, as for a space, width and rows stay 0 and only the advance counts.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer != nullptr) {
        glyph.width = static_cast<int16_t>(bitmap.width);
        glyph.rows = static_cast<int16_t>(bitmap.rows);
        glyph.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
        // Copied row by row because FreeType's rows may be padded (pitch), while coverage holds
        // them without gaps.
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            std::memcpy(&glyph.coverage[static_cast<size_t>(row) * bitmap.width],
                        bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width);
        }
    }
    return glyph;
}
