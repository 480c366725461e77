// The archive inside the program's own file: the settings block that
// follows the extractor image (settings.h, with the image size record of
// image_size.h), and the catalogue of the ZIP archive behind it with the ZIP
// records (catalogue.h).
#pragma once

#include "archive/catalogue.h"
#include "archive/image_size.h"
#include "archive/settings.h"
