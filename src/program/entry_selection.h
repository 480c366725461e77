// The entries a command line chooses, as unzip chooses them: every entry
// when it names none; else those that a name matches, where `*` stands for
// any characters (`/` among them), `?` for one, `[...]` for one of a set
// (`[!...]` or `[^...]` for one outside it, `a-z` for a range), and a name
// that matches a folder takes everything under it. The names of -x leave
// entries out the same way. Names are matched, case and all, against the
// entries' names as --list shows them.
#pragma once

#include <cstdint>
#include <string>

#include "program/command_line.h"

// Walks the catalogue and chooses its entries for the command line.
void ChooseEntries(const CommandLine& line);
// Whether the entry at `index` (catalogue order, from 0) is chosen.
bool EntryChosen(int32_t index);
int32_t ChosenEntryCount();
// Names every name of the command line that matched no entry on standard
// error; their count.
int32_t ReportUnmatchedNames();

// Whether `pattern` matches the entry `name` by the rules above.
bool NameMatches(const std::string& pattern, const std::string& name);
