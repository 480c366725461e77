// The settings block that sfx-pack puts behind the extractor image.
#pragma once

#include <string>

#include "options.h"

// The block from the options' texts, or the raw block's bytes. Strings the
// extractor will cut to its fields' sizes are reported on stderr.
bool MakeSettingsBlock(const PackOptions& options, std::string* block, std::string* error);
