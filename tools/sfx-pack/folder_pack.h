// The folder form of sfx-pack: the archive of a folder's files and folders
// is made here, written straight into the output behind the extractor
// image and the settings block.
#pragma once

#include <string>
#include <string_view>

#include "options.h"
#include "pack_summary.h"

bool IsFolder(const std::string& path);

// Packs options.input into options.output, noting the names and sizes in
// `summary`. False, with a message, when the folder cannot be packed; then
// no output is left behind.
bool PackFolder(const PackOptions& options, std::string_view image, std::string_view block, PackSummary* summary,
                std::string* error);
