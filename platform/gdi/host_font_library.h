// Inside GDI: FreeType and fontconfig, loaded when a font the layer does not
// carry is asked for, so that the program starts on machines without them.
#pragma once

#include "platform/gdi/host_fonts.h"

// The Debian packages that hold the libraries, for the note when they are missing.
#define FONT_RUNTIME_PACKAGES "libfreetype6 libfontconfig1"

// The calls of libfreetype.so.6 and libfontconfig.so.1; nullptr when either
// library or one of its calls is missing, with a note on standard error the
// first time. Loaded once.
const HostFontCalls* HostFontLibraries();
// The file names to load instead; the next call loads again (tests).
void HostFontLibrariesForTests(const char* freetype, const char* fontconfig);
