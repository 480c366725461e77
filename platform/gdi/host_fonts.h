// Inside GDI: fonts made from the host's face files, chosen by fontconfig
// and rendered by FreeType. The calls go through a table: the layer fills it
// from the libraries it loads at run time (host_font_library.cpp), the
// build's font table maker from the libraries it is linked with, so that
// both render the very same glyphs.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <string>
#include <vector>

#include "platform/gdi/fonts.h"

struct HostFontCalls {
#define FONT_CALL(name) decltype(&::name) name;
#include "platform/gdi/host_font_calls.inc"
#undef FONT_CALL
};

struct HostFaceFile {
    std::string path;
    int index = 0;
    std::string family;
};

// The families to look for a logical face in, best first: Windows names get
// their metric-compatible free counterparts, the dialog and system faces a
// sound sans-serif face.
std::vector<const char*> FontFamiliesFor(const char* faceName);

// The face file fontconfig gives for a logical face; false when none.
bool HostFontMatch(const HostFontCalls& calls, const char* faceName, int16_t weight, BYTE italic, HostFaceFile* out);
// Opens the face file as the font's face; false when it cannot be opened.
bool HostFontOpen(const HostFontCalls& calls, const HostFaceFile& file, RealizedFont* font);
// Sizes the font's face as the system font: a cell of `cell` pixels and
// letters `averageWidth` pixels wide on average.
void HostFontSizeSystem(const HostFontCalls& calls, RealizedFont* font, int16_t cell, int16_t averageWidth);
// Sizes the font's face for a logical height: negative, the em height in
// pixels; positive, the cell height.
void HostFontSizeHeight(const HostFontCalls& calls, RealizedFont* font, int16_t height);
// The glyph of a Unicode character, rendered in grey levels.
FontGlyph HostFontGlyph(const HostFontCalls& calls, RealizedFont* font, char32_t ch);
