// DOS attributes of host files. Read-only is the host's write permission (no
// write bit at all); hidden, system and archive live in the extended
// attribute user.DOSATTRIB as the text "0x%x", where the file system keeps
// extended attributes. A folder has _A_SUBDIR and keeps read-only in the
// extended attribute too, since its write bits decide who may create files
// in it.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/kernel/host_cache/host_cache.h"
#include "platform/types.h"

bool IsReadOnlyFile(const struct stat& info);

// 0, or the DOS error 2 when the file is not there. `status`, when given, is
// the file's status as just seen (not a link's).
WORD GetDosAttributes(const std::string& host, WORD* attributes, const struct stat* status = nullptr);

// The attributes of an open file or folder whose status is `info`, as
// GetDosAttributes gives them.
WORD DosAttributesOfOpenFile(int fd, const struct stat& info);

// 0, or a DOS error: 2 not there, 5 refused (volume label or folder bit
// asked for a file, something there that is not a folder nor the name's own
// file, or the host refused). Nothing is written that would not change, and
// no link at the name is followed.
WORD SetDosAttributes(const NameInFolder& at, const std::string& host, WORD attributes,
                      const struct stat* status = nullptr);

// Gives the name's own file of status `info` that mode, by a handle on it
// where it can be read, else by a name that is not followed if it has
// become a link. False when the host refuses or something else stands there.
bool ChangeMode(const NameInFolder& at, const struct stat& info, mode_t mode);

// The recent file's (recent_file.h), by its descriptor.
struct RecentFile;
WORD SetDosAttributesOfRecentFile(RecentFile* recent, WORD attributes);
// The same for a file just created and open as `fd`, of status `status`.
WORD SetDosAttributesOfOpenFile(int fd, const struct stat& status, WORD attributes);
