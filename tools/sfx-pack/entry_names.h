// The archive names of the folder form's entries.
#pragma once

#include <string>
#include <vector>

#include "folder_walk.h"

// The code page 437 names of the entries, in their order; with
// `transliterate`, characters code page 437 lacks are spelt in ASCII, with a
// warning. A message naming the file goes to `faults` for each that has no
// such name (its name is left empty), and for each two that would be the
// same file for DOS. Names the extractor will not give back exactly get a
// warning on stderr, and so do names too long for the extractor's paths
// behind `destination` (the proposed folder, UTF-8; "" for none).
void MakeNames(const std::vector<TreeEntry>& entries, const std::string& destination, bool transliterate,
               std::vector<std::string>* names, Faults* faults);
