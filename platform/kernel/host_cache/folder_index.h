// An index of each host folder the layer looks into: its names, what each
// is without regard to letter case, and their 8.3 names, so that finding a
// name that is not spelt as on the host, or the alias of one, does not list
// the folder every time.
//
// An index is trusted only while the folder's stamp (device, inode, times
// of change and modification, size and link count) is the one it was made
// with, so it is made again whenever something else has changed the
// folder. The layer's own creations and deletions update it in place: the
// caller passes the stamp it saw just before its change, and the index is
// kept only when that is the stamp it was made for.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/host_cache/short_names.h"

struct FolderStamp {
    bool known = false;  // false: not looked at yet
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec changed = {};
    struct timespec modified = {};
    off_t size = 0;
    nlink_t links = 0;
    // For a folder whose changes the layer is told of: which of them it
    // has taken in (the rest stays as first seen).
    uint64_t notices = 0;
};

// The stamp of a folder from its status.
FolderStamp StampOf(const struct stat& info);
// Whether two stamps are known and the same: the folder is as it was.
bool SameFolderStamp(const FolderStamp& a, const FolderStamp& b);
// Looks at the folder when its stamp is not known yet (a watched folder's
// stamp is the index's own); false when it is not a folder.
bool SeeFolder(const std::string& dir, FolderStamp* stamp);

// The same for a folder that has an index, taking in no notices (which
// could let go of an index a caller holds); the stamp stays unknown when
// it is not a folder.
void LookAtHeldFolder(const std::string& dir, FolderStamp* stamp);

struct FolderIndex;

// The index of host folder `dir`, made again when it is stale; nullptr when
// `dir` is not a folder. `stamp` is the folder's stamp as just seen, or
// unknown, and is then looked up and filled in. The index stays valid until
// the next call here.
FolderIndex* IndexOfFolder(const std::string& dir, FolderStamp* stamp);

// Whether the folder could be read. One that can be entered but not read
// tells nothing of the names in it, though they can be found as spelt.
bool IsListed(FolderIndex* index);
// Whether `name` is there, spelt exactly so, in a folder that was listed.
bool HasName(FolderIndex* index, const std::string& name);
// The first host name in byte order that is `name` without regard to case;
// "" when there is none.
std::string FindIgnoringCase(FolderIndex* index, std::string_view name);
// The host name whose 8.3 name is `name` without regard to case; "" when none.
std::string FindByShortName(FolderIndex* index, std::string_view name);
bool ShortNameOf(FolderIndex* index, const std::string& host, std::string* shortName);
// The host name that the DOS name `name` designates in a listed folder: as
// spelt when it is there, else in other letter case, else as an alias; ""
// when none.
std::string HostNameInIndex(FolderIndex* index, const std::string& name);
// A name not spelt as on the host: in other letter case, else the short
// alias of a long name; "" when none.
std::string FindNotAsSpelt(FolderIndex* index, const std::string& name);
// The short name of entry `host` of folder `dir`, which the caller has just
// seen there; `stamp` as for IndexOfFolder. False when the folder's listing
// lacks the name.
bool ShortNameOfEntry(const std::string& dir, FolderStamp* stamp, const std::string& host, std::string* shortName);
std::vector<ShortEntry> ShortEntriesOf(FolderIndex* index);

// The index of `dir` when the layer holds it and is told of every change
// made to the folder, and the folder could be listed: an answer that costs
// no host call. Its stamp goes to `stamp`. Nullptr otherwise.
FolderIndex* WatchedIndex(const std::string& dir, FolderStamp* stamp);
// A number that changes whenever the layer lets go of an index or of the
// folders it holds: an index found before stays where it was, and watched,
// while the number is the same.
uint64_t FolderIndexGeneration();
// Whether an index found before (under the same generation) still answers
// at no host call, as WatchedIndex would; its stamp goes to `stamp`. The
// changes that came are not taken in here (that could let go of indexes):
// the caller takes them before it looks at the generation.
bool StillWatched(FolderIndex* index, FolderStamp* stamp);
// The descriptor of the folder an index holds open (O_PATH), or -1.
int HeldFolderDescriptor(FolderIndex* index);
// Whether the folder the index of `dir` holds is still the one that stands
// at its name in the folder held above it, and so on up the held folders:
// nothing on the way moved, was exchanged or replaced by a link. The
// folder's identity goes to `device` and `inode`. While no notice of a
// change came since the folder was last found in place, with every folder
// up to the root watched, it is taken to be there still (from another
// process a notice may come a moment after its change): this serves the
// look before a change. When it is not in place, the indexes from the
// folder out of place down are let go (`index` with them).
bool HeldFolderInPlace(const std::string& dir, FolderIndex* index, dev_t* device, ino_t* inode);
// Before IndexOfFolder(dir) and HeldFolderInPlace: when `dir` is not known
// to be in place, the folders above it that the layer has no index of are
// looked at and watched, so that the next looks may go by notices.
void WatchWayTo(const std::string& dir);
// The look after a change: whether the file open as `file`, made as `name`
// in the folder of that identity, still stands under that name there, and
// `dir` still leads to that folder, as HeldFolderInPlace tells.
bool NameStillInPlace(const std::string& dir, dev_t device, ino_t inode, const std::string& name, int file);
// Takes in the notices of changes that came since the last look.
void TakeFolderChanges();

// Paths the layer has found to be real folders (not links) in this run.
// A symbolic link found later at such a path replaced the folder: it is
// never followed, so that it cannot carry files outside the folder as it
// stood.
void NoteRealFolder(const std::string& dir);
bool WasRealFolder(const std::string& dir);

// Symbolic links the layer itself made in this run (host paths): the file
// services never go through one of them.
void NoteLayerLink(const std::string& host);
bool IsLayerLink(const std::string& host);
void ForgetLayerLinks();  // tests

// Whether the layer holds an index of that folder.
bool HasFolderIndex(const std::string& dir);
// Whether the index held of that folder, unchecked, lacks `name`: a hint of
// where to look first, never an answer.
bool IndexLacksName(const std::string& dir, const std::string& name);
// The layer itself added or removed `name` in `dir`, whose stamp was
// `before` just before.
void NoteNameAdded(const std::string& dir, const FolderStamp& before, const std::string& name);
void NoteNameRemoved(const std::string& dir, const FolderStamp& before, const std::string& name);
// The layer changed the folder itself (its attributes), not its names.
void NoteFolderTouched(const std::string& dir, const FolderStamp& before);
// Closes the folders held open; their indexes stay, and look at them by
// path instead.
void LetGoOfHeldFolders(int keep = -1);  // all but the one open as `keep`
void ForgetFolderIndexes();
void ForgetRealFolders();  // tests
