// The font mapper and the realized-font cache (fontconfig and FreeType).
//
// Metrics follow Windows: the cell (ascent + descent) comes from the face's
// Windows ascent and descent (the OS/2 table), a negative logical height is
// the em size in pixels and a positive one the cell height. The average
// character width is that of the Latin letters, (sum of the widths of A-Z and
// a-z + 26) / 52, the measure dialogs are laid out with.
#include "platform/gdi/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/paint.h"
#include "platform/kernel/codepages.h"

namespace {

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0) created = nullptr;
        return created;
    }();
    return library;
}

struct FaceFile {
    std::string path;
    int index = 0;
    std::string family;
};

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The families to ask fontconfig for, best first. Windows names get their
// metric-compatible free counterparts; the dialog and system faces a sound
// sans-serif face.
std::vector<const char*> FamiliesFor(const char* faceName) {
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

bool MatchFace(const char* faceName, int16_t weight, BYTE italic, FaceFile* out) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return false;
    for (const char* family : FamiliesFor(faceName)) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    }
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? 400 : weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        out->path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out->index = index;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
            out->family = reinterpret_cast<const char*>(family);
        }
    }
    FcPatternDestroy(match);
    return found;
}

// The face's Windows ascent and descent in font units.
void CellUnits(FT_Face face, int32_t* ascent, int32_t* descent) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        *ascent = os2->usWinAscent;
        *descent = os2->usWinDescent;
    } else {
        *ascent = face->ascender;
        *descent = -face->descender;
    }
    if (*ascent + *descent <= 0) {
        *ascent = face->units_per_EM * 9 / 10;
        *descent = face->units_per_EM - *ascent;
    }
}

int16_t RoundedAdvance(FT_Face face, char32_t ch) {
    if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) != 0) return 0;
    return static_cast<int16_t>((face->glyph->advance.x + 32) >> 6);
}

int16_t LetterAverage(FT_Face face) {
    int32_t sum = 0;
    for (char32_t ch = 'A'; ch <= 'Z'; ++ch) sum += RoundedAdvance(face, ch) + RoundedAdvance(face, ch + 32);
    return static_cast<int16_t>((sum + 26) / 52);
}

// Sets the size in 1/64 pixels and fills in the metrics. `cell`, when not 0,
// is the cell height the metrics must add up to.
void ApplySize(RealizedFont* font, FT_F26Dot6 xSize, FT_F26Dot6 ySize, int16_t cell) {
    FT_Face face = static_cast<FT_Face>(font->face);
    FT_Set_Char_Size(face, xSize, ySize, 72, 72);
    int32_t ascentUnits = 0, descentUnits = 0;
    CellUnits(face, &ascentUnits, &descentUnits);
    const double scale = static_cast<double>(ySize) / 64.0 / face->units_per_EM;
    int16_t ascent = static_cast<int16_t>(std::lround(ascentUnits * scale));
    int16_t height = cell != 0 ? cell : static_cast<int16_t>(std::lround((ascentUnits + descentUnits) * scale));
    if (ascent > height) ascent = height;
    font->ascent = ascent;
    font->descent = static_cast<int16_t>(height - ascent);
    font->internalLeading = static_cast<int16_t>(height - std::lround(ySize / 64.0));
    if (font->internalLeading < 0) font->internalLeading = 0;
    font->averageWidth = LetterAverage(face);
    font->maxWidth = static_cast<int16_t>((FT_MulFix(face->max_advance_width, face->size->metrics.x_scale) + 63) >> 6);
    font->glyphs.clear();
    font->firstGlyphs.fill(nullptr);
}

// Fallback metrics when no font file can be opened: text is measured as if
// drawn in the system font and shows nothing.
void ApplyNoFace(RealizedFont* font, int16_t cell) {
    font->ascent = static_cast<int16_t>(cell * 13 / 16);
    font->descent = static_cast<int16_t>(cell - font->ascent);
    font->averageWidth = static_cast<int16_t>(cell / 2);
    font->maxWidth = cell;
}

std::map<std::string, std::unique_ptr<RealizedFont>>& Cache() {
    static std::map<std::string, std::unique_ptr<RealizedFont>> cache;
    return cache;
}

int16_t SystemCell() { return static_cast<int16_t>((16 * GdiDpi() + 48) / 96); }
int16_t SystemAverage() { return static_cast<int16_t>((8 * GdiDpi() + 48) / 96); }

RealizedFont* NewRealized(const std::string& key, const FaceFile& file, bool opened, int16_t weight,
                          BYTE italic) {
    auto font = std::make_unique<RealizedFont>();
    font->weight = weight;
    font->italic = italic;
    font->file = file.path;
    if (opened) {
        FT_Face face = nullptr;
        if (Library() != nullptr && FT_New_Face(Library(), file.path.c_str(), file.index, &face) == 0) {
            font->face = face;
        }
    }
    RealizedFont* result = font.get();
    Cache()[key] = std::move(font);
    return result;
}

// Horizontal size (1/64 pixel) at which the letters of `font` average
// `target` pixels, found by bisection: hinting rounds every advance, so the
// average moves in steps.
FT_F26Dot6 WidthForAverage(RealizedFont* font, FT_F26Dot6 ySize, int16_t cell, int16_t target) {
    FT_F26Dot6 low = ySize / 3, high = ySize * 3, best = ySize;
    int bestError = 1 << 30;
    for (int step = 0; step < 24 && low <= high; ++step) {
        FT_F26Dot6 middle = (low + high) / 2;
        ApplySize(font, middle, ySize, cell);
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

RealizedFont* FontSystem() {
    const int16_t cell = SystemCell();
    const std::string key = "system/" + std::to_string(GdiDpi());
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    // The Windows 3.1 system font is a bold sans-serif face with a 16-pixel
    // cell and letters 8 pixels wide on average at 96 dots per inch; the size
    // is chosen to give exactly those measures.
    FaceFile file;
    bool matched = MatchFace("System", FW_BOLD, 0, &file);
    RealizedFont* font = NewRealized(key, file, matched, FW_BOLD, 0);
    if (font->face == nullptr) {
        ApplyNoFace(font, cell);
        return font;
    }
    FT_Face face = static_cast<FT_Face>(font->face);
    int32_t ascentUnits = 0, descentUnits = 0;
    CellUnits(face, &ascentUnits, &descentUnits);
    FT_F26Dot6 ySize = static_cast<FT_F26Dot6>(std::lround(64.0 * cell * face->units_per_EM / (ascentUnits + descentUnits)));
    FT_F26Dot6 xSize = WidthForAverage(font, ySize, cell, SystemAverage());
    ApplySize(font, xSize, ySize, cell);
    return font;
}

RealizedFont* FontRealize(int16_t height, int16_t weight, BYTE italic, const char* faceName) {
    if (weight <= 0) weight = FW_NORMAL;
    if (height == 0) height = SystemCell();
    FaceFile file;
    bool matched = MatchFace(faceName, weight, italic, &file);
    const std::string key = file.path + "#" + std::to_string(file.index) + "/" + std::to_string(height) + "/" +
                            std::to_string(weight) + "/" + std::to_string(italic);
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    RealizedFont* font = NewRealized(key, file, matched, weight, italic);
    const int16_t magnitude = static_cast<int16_t>(height < 0 ? -height : height);
    if (font->face == nullptr) {
        ApplyNoFace(font, height < 0 ? static_cast<int16_t>(magnitude * 8 / 7) : magnitude);
        return font;
    }
    FT_Face face = static_cast<FT_Face>(font->face);
    if (height < 0) {
        ApplySize(font, magnitude * 64, magnitude * 64, 0);
    } else {
        int32_t ascentUnits = 0, descentUnits = 0;
        CellUnits(face, &ascentUnits, &descentUnits);
        FT_F26Dot6 size = static_cast<FT_F26Dot6>(
            std::lround(64.0 * magnitude * face->units_per_EM / (ascentUnits + descentUnits)));
        ApplySize(font, size, size, magnitude);
    }
    return font;
}

RealizedFont* FontOfHandle(HFONT handle) {
    GdiObject* object = GdiFind(handle, GdiKind::Font);
    if (object == nullptr || object->font.realized == nullptr) return FontSystem();
    return object->font.realized;
}

const FontGlyph& FontGlyphOf(RealizedFont* font, char32_t ch) {
    if (ch < font->firstGlyphs.size() && font->firstGlyphs[ch] != nullptr) return *font->firstGlyphs[ch];
    auto it = font->glyphs.find(ch);
    if (it != font->glyphs.end()) return it->second;
    FontGlyph glyph;
    FT_Face face = static_cast<FT_Face>(font->face);
    if (face == nullptr) {
        glyph.advance = font->averageWidth;
    } else if (FT_Load_Char(face, ch, FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot slot = face->glyph;
        glyph.advance = static_cast<int16_t>((slot->advance.x + 32) >> 6);
        glyph.left = static_cast<int16_t>(slot->bitmap_left);
        glyph.top = static_cast<int16_t>(slot->bitmap_top);
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer != nullptr) {
            glyph.width = static_cast<int16_t>(bitmap.width);
            glyph.rows = static_cast<int16_t>(bitmap.rows);
            glyph.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                std::memcpy(&glyph.coverage[static_cast<size_t>(row) * bitmap.width],
                            bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width);
            }
        }
    }
    const FontGlyph& made = font->glyphs.emplace(ch, std::move(glyph)).first->second;
    if (ch < font->firstGlyphs.size()) font->firstGlyphs[ch] = &made;
    return made;
}

int32_t FontTextWidth(RealizedFont* font, const char* text, int32_t count) {
    int32_t width = 0;
    for (int32_t i = 0; i < count; ++i) {
        width += FontGlyphOf(font, AnsiToUnicode(static_cast<BYTE>(text[i]))).advance;
    }
    return width;
}

std::string FontMappedFamily(const char* faceName, int16_t weight) {
    FaceFile file;
    if (!MatchFace(faceName, weight, 0, &file)) return "";
    return file.family;
}
