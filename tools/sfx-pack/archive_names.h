// The names of a ZIP input's entries as the extractor will take them: an
// archive made elsewhere may hold names that it passes over (climbing out
// of the destination), cannot make (no name, control characters), puts
// elsewhere than they say (from the root, a drive), or that name one file
// twice (the later one replacing the earlier), and symbolic links that it
// refuses to make (a target absolute, climbing out, or too long).
#pragma once

#include <optional>
#include <string>
#include <vector>

// Warns about each entry among `oemNames` (code page 437, in archive
// order) that the extractor will not make as its name says, and about each
// link among `linkTargets` (beside the names) that it will refuse. Two
// entries that name the same file or folder for DOS are a fault each pair,
// unless `allowDuplicates` (then a warning); false, with the faults
// reported and the message for them in `error`, when there is any.
bool CheckArchiveNames(const std::vector<std::string>& oemNames,
                       const std::vector<std::optional<std::string>>& linkTargets, bool allowDuplicates,
                       const std::string& input, std::string* error);
