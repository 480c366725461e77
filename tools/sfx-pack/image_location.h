// Where sfx-pack finds the extractor image when --image is not given.
#pragma once

#include <string>

// sfx-extractor next to the running sfx-pack (a build tree), else in the
// folder `make install` puts it in, relative to the installed sfx-pack
// (PREFIX/bin/sfx-pack and PREFIX/lib/quillbrook-sfx/sfx-extractor), so
// that an installed tree can be moved as a whole. False, with a message
// naming both places and --image, when neither holds one.
bool FindDefaultImage(std::string* path, std::string* error);
