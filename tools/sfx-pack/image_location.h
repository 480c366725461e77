// Where sfx-pack finds the extractor image when --image is not given, and
// which machine an image is built for.
#pragma once

#include <string>

// The machine sfx-pack itself is built for, as --arch names it.
const char* NativeMachine();

// The image's file name for a machine --arch names: sfx-extractor for
// sfx-pack's own machine, sfx-extractor-MACHINE for another.
std::string ImageFileName(const std::string& machine);

// The image for MACHINE next to the running sfx-pack (a build tree), else in
// the folder `make install` puts it in, relative to the installed sfx-pack
// (PREFIX/bin/sfx-pack and PREFIX/lib/quillbrook-sfx/sfx-extractor), so
// that an installed tree can be moved as a whole. False, with a message
// naming both places and --image, when neither holds one.
bool FindDefaultImage(const std::string& machine, std::string* path, std::string* error);

// The machine an ELF image is built for, as --arch names it, or "" for one
// that is not an image of a machine sfx-pack knows.
std::string ImageMachine(const std::string& image);
