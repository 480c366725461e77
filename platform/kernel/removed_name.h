// The file a program has just removed by a DOS name. On DOS a removed name
// is free again, and a file created by it next is a new one. A host folder
// may also hold names that differ from that one in letter case only, which
// the DOS name designates as well once the file it found first is gone: a
// program that removes a file to write it anew (delete, then create) would
// then empty one of those others, and two of the user's files would be
// lost for the one it meant to replace. So a creation by that very name in
// that folder makes the removed host name again, as Windows gives a file
// created right after a removal the removed one's names: the others stay
// as they are, and a file replaced by its alias or in other letter case
// keeps its host name.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/dos_path.h"

// The file `host` (a resolved path) was removed by the DOS path `oem`.
void NoteRemovedByName(std::string_view oem, const HostPath& host);

// `path` was resolved from `oem` for a creation. When it follows the removal
// by that name of a file in the same folder and found another host name
// there, or none, it is turned to the name removed (not there). The removal
// is forgotten once a creation in its folder came.
void CreateWhereRemoved(std::string_view oem, HostPath* path);
