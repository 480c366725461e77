// The archive inside the program's own file: the settings block that
// follows the extractor image (settings.h, with the image size record of
// image_size.h), and the catalogue of the ZIP archive behind it
// (catalogue.h) with the ZIP records (zip_records.h).
#pragma once

#include "archive/catalogue.h"
#include "archive/image_size.h"
#include "archive/settings.h"
#include "archive/zip_records.h"
