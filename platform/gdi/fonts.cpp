// The font mapper and the realized-font cache.
//
// The fonts the layer carries come first, so that the program's text looks
// the same on every machine. Other faces and sizes come from the host's
// fonts, through fontconfig and FreeType loaded at run time; without them,
// or when the host has no font for a request, the nearest carried font
// stands in, so that text always shows.
#include "platform/gdi/fonts.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <strings.h>
#include <vector>

#include "platform/gdi/embedded_fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/host_font_library.h"
#include "platform/gdi/host_fonts.h"
#include "platform/gdi/paint.h"
#include "platform/kernel/codepages/codepages.h"

namespace {

// Requests (the system font at some dots per inch, or a logical font) and
// the fonts realized for them.
std::map<std::string, RealizedFont*>& Requests() {
    static std::map<std::string, RealizedFont*> requests;
    return requests;
}

RealizedFont* Remember(const std::string& request, RealizedFont* font) {
    Requests()[request] = font;
    return font;
}

RealizedFont* Remembered(const std::string& request) {
    auto it = Requests().find(request);
    return it != Requests().end() ? it->second : nullptr;
}

// The fonts made from the host's faces, kept for the whole run.
std::vector<std::unique_ptr<RealizedFont>>& HostFonts() {
    static std::vector<std::unique_ptr<RealizedFont>> fonts;
    return fonts;
}

// A host face for the logical face, not yet sized; nullptr when the host has
// no font libraries or no font for it.
RealizedFont* HostFont(const char* faceName, int16_t weight, BYTE italic) {
    const HostFontCalls* calls = HostFontLibraries();
    if (calls == nullptr) return nullptr;
    HostFaceFile file;
    auto font = std::make_unique<RealizedFont>();
    if (!HostFontMatch(*calls, faceName, weight, italic, &file) || !HostFontOpen(*calls, file, font.get())) {
        std::fprintf(stderr,
                     "no font for the face \"%s\" was found on this system: text in it is drawn in the "
                     "nearest built-in font\n",
                     faceName != nullptr ? faceName : "");
        return nullptr;
    }
    font->weight = weight;
    font->italic = italic;
    HostFonts().push_back(std::move(font));
    return HostFonts().back().get();
}

std::string FaceKey(const char* faceName) {
    std::string key = faceName != nullptr ? faceName : "";
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

RealizedFont* RealizeSystemFont(int16_t dpi) {
    const std::string request = "system/" + std::to_string(dpi);
    if (RealizedFont* font = Remembered(request)) return font;
    // The Windows 3.1 system font is a bold sans-serif face with a 16-pixel
    // cell and letters 8 pixels wide on average at 96 dots per inch.
    if (const EmbeddedFont* embedded = EmbeddedSystemFont(dpi)) return Remember(request, EmbeddedRealized(*embedded));
    const int16_t cell = FontSystemCell(dpi);
    if (RealizedFont* font = HostFont("System", FW_BOLD, 0)) {
        HostFontSizeSystem(*HostFontLibraries(), font, cell, FontSystemAverageWidth(dpi));
        return Remember(request, font);
    }
    return Remember(request, EmbeddedRealized(EmbeddedNearestSystemFont(cell)));
}

}  // namespace

// Asked for by every text call in the stock font: the last answer is kept
// beside its dots per inch.
RealizedFont* FontSystem() {
    static int16_t lastDpi = 0;
    static RealizedFont* last = nullptr;
    const int16_t dpi = GdiDpi();
    if (last == nullptr || dpi != lastDpi) {
        last = RealizeSystemFont(dpi);
        lastDpi = dpi;
    }
    return last;
}

RealizedFont* FontRealize(int16_t height, int16_t weight, BYTE italic, const char* faceName) {
    if (weight <= 0) weight = FW_NORMAL;
    if (height == 0) height = FontSystemCell(GdiDpi());
    const std::string request = FaceKey(faceName) + "/" + std::to_string(height) + "/" + std::to_string(weight) + "/" +
                                std::to_string(italic);
    if (RealizedFont* font = Remembered(request)) return font;
    if (const EmbeddedFont* embedded = EmbeddedFontFor(height, weight, italic, faceName)) {
        return Remember(request, EmbeddedRealized(*embedded));
    }
    if (RealizedFont* font = HostFont(faceName, weight, italic)) {
        HostFontSizeHeight(*HostFontLibraries(), font, height);
        return Remember(request, font);
    }
    return Remember(request, EmbeddedRealized(EmbeddedNearestFont(height, weight, italic)));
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
    // A carried font has every Windows-1252 character and shows others as
    // its default character.
    if (font->embedded != nullptr) return FontGlyphOf(font, '?');
    const FontGlyph& made = font->glyphs.emplace(ch, HostFontGlyph(*HostFontLibraries(), font, ch)).first->second;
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
    for (const char* family : FontFamiliesFor(faceName)) {
        for (int16_t i = 0; i < embeddedFontCount; ++i) {
            if (strcasecmp(family, embeddedFonts[i].family) == 0) return embeddedFonts[i].family;
        }
    }
    HostFaceFile file;
    const HostFontCalls* calls = HostFontLibraries();
    if (calls != nullptr && HostFontMatch(*calls, faceName, weight, 0, &file)) return file.family;
    return EmbeddedNearestFont(FontSystemCell(GdiDpi()), weight, 0).family;
}
