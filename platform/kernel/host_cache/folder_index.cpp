#include "platform/kernel/host_cache/folder_index.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/host_cache/alias_table.h"
#include "platform/kernel/host_cache/beneath.h"
#include "platform/kernel/host_cache/folder_watch.h"
#include "platform/kernel/host_cache/host_open.h"
#include "platform/kernel/host_cache/name_keys.h"

// The indexes kept at one time; the least recently used goes first.
#define FOLDER_INDEX_LIMIT 64

namespace {

bool IsLinkError(int error) { return error == ELOOP || error == ENOTDIR || error == EXDEV; }
bool IsShortage(int error) { return error == EMFILE || error == ENFILE; }

bool IsStamped(const struct stat& info, const FolderStamp& stamp) {
    return info.st_dev == stamp.device && info.st_ino == stamp.inode;
}

// Whether a link at `dir` is never gone through: one where the layer saw a
// real folder, or one the layer made itself.
bool RefusedLink(const std::string& dir) { return WasRealFolder(dir) || IsLayerLink(dir); }

// Whether some name on `way` below `above` is such a one.
[[gnu::cold]] bool CrossesRefusedLink(const std::string& above, const std::string& way) {
    std::string path = above == "/" ? "" : above;
    for (size_t start = 0; start < way.size();) {
        size_t slash = way.find('/', start);
        if (slash == std::string::npos) slash = way.size();
        path += '/';
        path.append(way, start, slash - start);
        if (RefusedLink(path)) return true;
        start = slash + 1;
    }
    return false;
}

}  // namespace

// The folder itself held open (as a path only), so that after a change of
// its own the layer looks at it again without walking its path, and
// watched, so that the layer is told of every change to its names. A
// folder below one held is opened from that one, by its name alone and
// never through a link: what it holds is the folder that stood under the
// name in the folder above, whatever was done to the path meanwhile.
struct HeldFolder {
    int fd = -1;
    int watch = -1;
    // The path is not gone through: a link stands where the layer saw a
    // real folder (or one the layer made itself), another folder than the
    // one looked at, or none that can be opened.
    bool refused = false;
    bool throughLink = false;         // reached through a link that stood at its name from the start
    bool shortOfDescriptors = false;  // not held, to leave the descriptors to the files opened
    dev_t device = 0;                 // the folder held
    ino_t inode = 0;
    std::string place;  // where it stood when held, as the system names it; "" unknown
    // Found in place with every folder up to the root watched, when the
    // notices handed on and the indexes let go numbered these: while they
    // still do, nothing on the way has moved that the layer was told of.
    bool inPlace = false;
    uint64_t inPlaceAtNotice = 0;
    uint64_t inPlaceAtGeneration = 0;

    HeldFolder() = default;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    HeldFolder(HeldFolder&& other) noexcept
        : fd(std::exchange(other.fd, -1)),
          watch(std::exchange(other.watch, -1)),
          refused(other.refused),
          throughLink(other.throughLink),
          shortOfDescriptors(other.shortOfDescriptors),
          device(other.device),
          inode(other.inode),
          place(std::move(other.place)),
          inPlace(other.inPlace),
          inPlaceAtNotice(other.inPlaceAtNotice),
          inPlaceAtGeneration(other.inPlaceAtGeneration) {}
    HeldFolder& operator=(HeldFolder&& other) noexcept {
        std::swap(fd, other.fd);
        std::swap(watch, other.watch);
        std::swap(refused, other.refused);
        std::swap(throughLink, other.throughLink);
        std::swap(shortOfDescriptors, other.shortOfDescriptors);
        std::swap(device, other.device);
        std::swap(inode, other.inode);
        std::swap(place, other.place);
        std::swap(inPlace, other.inPlace);
        std::swap(inPlaceAtNotice, other.inPlaceAtNotice);
        std::swap(inPlaceAtGeneration, other.inPlaceAtGeneration);
        return *this;
    }
    ~HeldFolder() { Let(); }

    // Holds `dir` when it is still the folder of that stamp, opened from
    // the nearest held folder above it (`above`, at `aboveDir`, from which
    // `way` leads to it) when there is one. The watch starts before the
    // folder is listed, so that no change falls between.
    [[gnu::cold]] void Hold(const std::string& dir, const FolderStamp& stamp, const HeldFolder* above,
                            const std::string& aboveDir, const std::string& way) {
        Let();
        refused = false;
        throughLink = false;
        shortOfDescriptors = false;
        inPlace = false;
        place.clear();
        if (above == nullptr) {
            HoldByPath(dir, stamp, false);
            return;
        }
        fd = OpenBeneath(above->fd, way, O_PATH | O_DIRECTORY);
        if (fd < 0 && IsLinkError(errno)) {
            // A link on the way that stood there from the first look is
            // followed; one where the layer saw a real folder never is.
            if (CrossesRefusedLink(aboveDir, way)) refused = true;
            else HoldByPath(dir, stamp, false);
            return;
        }
        if (fd < 0 && IsShortage(errno)) {
            shortOfDescriptors = true;
            return;
        }
        struct stat info;
        if (fd >= 0 && fstat(fd, &info) == 0 && IsStamped(info, stamp) && PlacedBelow(*above, way)) {
            Keep(dir, info);
            return;
        }
        // Gone from the folder above, another folder than the one seen, or
        // the folder above moved: only what stands at the path itself, with
        // no link on the way, is held (an emulator that answers "/" with a
        // root of its own leads the folder above astray; the path does not).
        Let();
        place.clear();
        HoldByPath(dir, stamp, true);
    }

    // Whether the folder just opened from `above` stands at `way` below the
    // place `above` had when it was held (where the system names places).
    [[gnu::cold]] bool PlacedBelow(const HeldFolder& above, const std::string& way) {
        if (!CurrentPathOf(fd, &place) || above.place.empty()) return true;
        return place == (above.place == "/" ? "" : above.place) + "/" + way;
    }

    // Opens `dir` by its path; `atPathItself`: only when the folder stands
    // there with no link on the way, as the system names its place.
    [[gnu::cold]] void HoldByPath(const std::string& dir, const FolderStamp& stamp, bool atPathItself) {
        fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && IsLinkError(errno)) {
            if (atPathItself || RefusedLink(dir)) {
                refused = true;
                return;
            }
            fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);  // a link that stood
            throughLink = fd >= 0;
        }
        if (fd < 0) {
            // Out of descriptors, the folder is gone through by its path;
            // else (gone, or not to be entered) it is not gone through.
            shortOfDescriptors = IsShortage(errno);
            refused = !shortOfDescriptors;
            return;
        }
        struct stat info;
        bool seen = fstat(fd, &info) == 0 && IsStamped(info, stamp);
        if (seen && atPathItself) seen = CurrentPathOf(fd, &place) && place == dir;
        if (!seen) {
            refused = true;  // another folder than the one seen: the path changed between the two looks
            Let();
            return;
        }
        Keep(dir, info);
    }

    // The folder just opened, of status `info`, is held.
    [[gnu::cold]] void Keep(const std::string& dir, const struct stat& info) {
        if (!MayHoldDescriptor(fd)) {
            Let();  // the files opened need them more
            shortOfDescriptors = true;
            return;
        }
        device = info.st_dev;
        inode = info.st_ino;
        if (place.empty()) CurrentPathOf(fd, &place);
        if (!throughLink) NoteRealFolder(dir);
        watch = WatchFolder(fd);
    }

    void Let() {
        if (watch >= 0) UnwatchFolder(watch);
        if (fd >= 0) close(fd);
        fd = -1;
        watch = -1;
    }
};

// The host names of one folded form, in byte order. Most names are their
// own folded form: whether that one is there, the entry tells by itself.
struct CaseVariants {
    std::vector<std::string> names;
    bool holdsKey = false;
};

struct FolderIndex {
    FolderStamp stamp;
    HeldFolder folder;
    bool listed = false;
    uint64_t lastUse = 0;
    // Host names by their folded form, each list in byte order (mostly of
    // one name): one lookup tells whether a name is there as spelt and
    // which is its first case variant. A malformed name stands under its
    // bytes behind a 0xFF, which no folded form has, so that it matches
    // only itself.
    NameMap<CaseVariants> byFolded;
    AliasTable aliases;
};

namespace {

using Indexes = std::unordered_map<std::string, FolderIndex>;
Indexes indexes;
Indexes::value_type* lastHeld = nullptr;  // the one asked for last: calls come in runs
uint64_t uses = 0;
uint64_t generation = 0;       // see FolderIndexGeneration
uint64_t noticesHandedOn = 0;  // every notice of a change the layer did not make itself

Indexes::value_type* Held(const std::string& dir) {
    if (lastHeld != nullptr && lastHeld->first == dir) return lastHeld;
    auto found = indexes.find(dir);
    if (found == indexes.end()) return nullptr;
    lastHeld = &*found;
    return lastHeld;
}

void Forget(const std::string& dir) {
    if (lastHeld != nullptr && lastHeld->first == dir) lastHeld = nullptr;
    if (indexes.erase(dir) != 0) ++generation;
}

bool IsBelow(const std::string& path, const std::string& dir) {
    if (dir == "/") return path.size() > 1 && path[0] == '/';
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

std::string ChildOf(const std::string& dir, const char* name) { return (dir == "/" ? "" : dir) + "/" + name; }

// The nearest folder above `dir` that the layer holds, and the way from it
// to `dir` ("a/b"); nullptr when none is.
[[gnu::cold]] Indexes::value_type* HeldAbove(const std::string& dir, std::string* way) {
    size_t end = dir.size();
    while (end > 0) {
        size_t slash = dir.rfind('/', end - 1);
        if (slash == std::string::npos) return nullptr;
        Indexes::value_type* above = Held(std::string(dir.data(), slash == 0 ? 1 : slash));
        if (above != nullptr && above->second.folder.fd >= 0) {
            way->assign(dir.data() + slash + 1);
            return above;
        }
        end = slash;
    }
    return nullptr;
}

// The folder at `dir` is no longer the one held there, nor are the ones
// below it: their paths may lead elsewhere now.
void ForgetFrom(const std::string& dir) {
    std::vector<std::string> gone;
    for (const auto& [path, index] : indexes) {
        if (path == dir || IsBelow(path, dir)) gone.push_back(path);
    }
    for (const std::string& path : gone) Forget(path);
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameStamp(const FolderStamp& a, const FolderStamp& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode && SameTime(a.changed, b.changed) &&
           SameTime(a.modified, b.modified) && a.size == b.size && a.links == b.links && a.notices == b.notices;
}

// The key a name stands under in FolderIndex::byFolded, made in one buffer
// kept for the purpose: valid until the next call.
std::string_view LookupKey(std::string_view name) {
    static std::string key;
    if (!FoldedName(name, &key)) {
        key.assign(1, '\xFF');
        key.append(name);
    }
    return key;
}

using Variants = NameMap<CaseVariants>::value_type;

const Variants* VariantsOf(const FolderIndex& index, std::string_view name) {
    auto found = index.byFolded.find(LookupKey(name));
    return found == index.byFolded.end() ? nullptr : &*found;
}

bool IsAmong(const Variants& variants, std::string_view name) {
    if (name == variants.first) return variants.second.holdsKey;
    const std::vector<std::string>& names = variants.second.names;
    return std::find(names.begin(), names.end(), name) != names.end();
}

Variants& VariantsToAddTo(FolderIndex* index, std::string_view key) {
    auto found = index->byFolded.find(key);
    return found != index->byFolded.end() ? *found : *index->byFolded.try_emplace(std::string(key)).first;
}

// Both say whether the index changed.
bool AddName(FolderIndex* index, const std::string& name) {
    Variants& variants = VariantsToAddTo(index, LookupKey(name));
    std::vector<std::string>& names = variants.second.names;
    auto at = std::lower_bound(names.begin(), names.end(), name);
    if (at != names.end() && *at == name) return false;
    names.insert(at, name);
    if (name == variants.first) variants.second.holdsKey = true;
    index->aliases.Add(name);
    return true;
}

bool RemoveName(FolderIndex* index, const std::string& name) {
    auto list = index->byFolded.find(LookupKey(name));
    if (list == index->byFolded.end()) return false;
    std::vector<std::string>& names = list->second.names;
    auto at = std::lower_bound(names.begin(), names.end(), name);
    if (at == names.end() || *at != name) return false;
    names.erase(at);
    if (name == list->first) list->second.holdsKey = false;
    if (names.empty()) index->byFolded.erase(list);
    index->aliases.Remove(name);
    return true;
}

// False when the folder is not to be gone through at all.
bool Fill(FolderIndex* index, const std::string& dir) {
    std::string way;
    Indexes::value_type* above = HeldAbove(dir, &way);
    if (above == nullptr) index->folder.Hold(dir, index->stamp, nullptr, "", "");
    else index->folder.Hold(dir, index->stamp, &above->second.folder, above->first, way);
    if (index->folder.refused) return false;
    std::vector<std::string> names = ListFolder(dir, &index->listed);
    index->byFolded.clear();
    index->byFolded.reserve(names.size());
    for (const std::string& name : names) {
        Variants& variants = VariantsToAddTo(index, LookupKey(name));
        variants.second.names.push_back(name);  // already in order
        if (name == variants.first) variants.second.holdsKey = true;
    }
    index->aliases.Rebuild(names);
    return true;
}

bool Watched(const FolderIndex& index) { return index.folder.watch >= 0 && FolderWatchesLive(); }

// Every change the layer takes in, its own or another's, gives a watched
// folder a new stamp: answers remembered with the old one are not trusted.
uint64_t noticesTaken = 0;

void TakeIn(FolderIndex* index) { index->stamp.notices = ++noticesTaken; }

void EvictLeastRecentlyUsed(const std::string& keep) {
    auto oldest = indexes.end();
    for (auto it = indexes.begin(); it != indexes.end(); ++it) {
        if (it->first != keep && (oldest == indexes.end() || it->second.lastUse < oldest->second.lastUse)) oldest = it;
    }
    if (oldest != indexes.end()) Forget(std::string(oldest->first));
}

// The index of `dir` when it was made for the stamp seen before a change
// (a watched one is always up to date).
FolderIndex* IndexBefore(const std::string& dir, const FolderStamp& before) {
    Indexes::value_type* held = Held(dir);
    if (held == nullptr) return nullptr;
    if (Watched(held->second)) return &held->second;
    if (!SameStamp(held->second.stamp, before)) {
        Forget(dir);
        return nullptr;
    }
    return &held->second;
}

// After the layer's own change: the index takes the folder's new stamp.
// Nothing here takes in notices, which could let go of the index in hand.
bool Restamp(const std::string& dir, FolderIndex* index) {
    if (Watched(*index)) {
        TakeIn(index);
        return true;
    }
    struct stat info;
    bool seen = index->folder.fd >= 0 ? fstat(index->folder.fd, &info) == 0 : stat(dir.c_str(), &info) == 0;
    if (seen && S_ISDIR(info.st_mode)) {
        index->stamp = StampOf(info);
        return true;
    }
    Forget(dir);
    return false;
}

// Whether `dir` and every folder above it has a watched index: a folder
// on the way that moves is then told of.
[[gnu::cold]] bool WatchedUpToTheRoot(const std::string& dir) {
    std::string path = dir;
    for (;;) {
        Indexes::value_type* held = Held(path);
        if (held == nullptr || !Watched(held->second)) return false;
        if (path == "/") return true;
        size_t slash = path.rfind('/');
        path.resize(slash == 0 ? 1 : slash);
    }
}

// Whether the folder held for `dir`, and each held folder above it, is
// still the one the folder above holds under its name: a folder moved,
// exchanged or replaced by a link anywhere on the way shows here. Where the
// way is no longer as held, the indexes from there down are let go. With
// `byNotices`, a folder found in place before is taken to be still there
// while no notice came since (from another process one may come a moment
// late: this serves only the look before a change, never the one after).
bool KnownInPlace(const HeldFolder& held) {
    return held.inPlace && held.inPlaceAtNotice == noticesHandedOn && held.inPlaceAtGeneration == generation;
}

// The look itself, made once for each change of the folders held, and so
// built for size.
[[gnu::cold]] bool LookWhetherInPlace(const std::string& dir, FolderIndex& index) {
    HeldFolder& held = index.folder;
    // Where the system names the folder's place, one look tells where it
    // stands now (without /proc there is nothing to hold it to).
    if (held.place.empty() || held.fd < 0) return true;
    std::string now;
    if (!CurrentPathOf(held.fd, &now) || now != held.place) {
        ForgetFrom(std::string(dir));
        return false;
    }
    held.inPlace = WatchedUpToTheRoot(dir);
    held.inPlaceAtNotice = noticesHandedOn;
    held.inPlaceAtGeneration = generation;
    return true;
}

// The folders above `dir` that have no index yet get one, from the root
// down, so that their watches tell of a move on the way to it: a drive
// whose root is a folder deep in the host's tree (a command line's
// destination) is otherwise found in place by a look at each change. Only
// while the indexes have room for them, so that none is let go for it.
[[gnu::cold]] void WatchFoldersAbove(const std::string& dir) {
    std::vector<std::string> above;
    for (std::string path = dir; path.size() > 1;) {
        size_t slash = path.rfind('/');
        if (slash == std::string::npos) return;
        path.resize(slash == 0 ? 1 : slash);
        if (Held(path) == nullptr) above.push_back(path);
    }
    if (above.empty() || indexes.size() + above.size() >= FOLDER_INDEX_LIMIT / 2) return;
    for (size_t i = above.size(); i-- > 0;) {
        FolderStamp stamp;
        if (IndexOfFolder(above[i], &stamp) == nullptr) return;
    }
}

bool HeldWayInPlace(const std::string& dir, FolderIndex& index, bool byNotices) {
    return (byNotices && KnownInPlace(index.folder)) || LookWhetherInPlace(dir, index);
}

// What a notice says of the folders held: a name added or gone is taken
// into the index (and a folder held under that name is let go: the name
// may lead elsewhere now); a folder moved or gone is let go with every one
// held below it; lost notices let go of all.
void TakeNotice(int watch, uint32_t mask, const char* name) {
    ++noticesHandedOn;
    if (watch < 0) {
        ForgetFolderIndexes();
        return;
    }
    std::vector<std::string> dirs;
    for (const auto& [path, index] : indexes) {
        if (index.folder.watch == watch) dirs.push_back(path);
    }
    for (const std::string& dir : dirs) {
        if (name[0] == '\0') {
            ForgetFrom(dir);
            continue;
        }
        ForgetFrom(ChildOf(dir, name));
        Indexes::value_type* held = Held(dir);
        if (held == nullptr) continue;
        // The layer's own changes are in the index already.
        bool changed = false;
        if (mask & (IN_CREATE | IN_MOVED_TO)) changed = AddName(&held->second, name);
        if (mask & (IN_DELETE | IN_MOVED_FROM)) changed = RemoveName(&held->second, name);
        if (changed) TakeIn(&held->second);
    }
}

}  // namespace

void TakeFolderChanges() {
    if (FolderNoticesPending()) TakeFolderNotices(TakeNotice);
}

FolderIndex* WatchedIndex(const std::string& dir, FolderStamp* stamp) {
    TakeFolderChanges();
    Indexes::value_type* held = Held(dir);
    if (held == nullptr || !Watched(held->second) || !held->second.listed) return nullptr;
    held->second.lastUse = ++uses;
    *stamp = held->second.stamp;
    return &held->second;
}

uint64_t FolderIndexGeneration() { return generation; }

bool StillWatched(FolderIndex* index, FolderStamp* stamp) {
    if (!Watched(*index) || !index->listed) return false;
    index->lastUse = ++uses;
    *stamp = index->stamp;
    return true;
}

int HeldFolderDescriptor(FolderIndex* index) { return index->folder.fd; }

void WatchWayTo(const std::string& dir) {
    Indexes::value_type* held = Held(dir);
    if (held == nullptr || !KnownInPlace(held->second.folder)) WatchFoldersAbove(dir);
}

bool HeldFolderInPlace(const std::string& dir, FolderIndex* index, dev_t* device, ino_t* inode) {
    *device = index->folder.device;
    *inode = index->folder.inode;
    return HeldWayInPlace(dir, *index, true);
}

namespace {

// Whether `folder` holds the folder of that identity.
bool Holds(const HeldFolder& folder, dev_t device, ino_t inode) {
    return folder.fd >= 0 && folder.device == device && folder.inode == inode;
}

[[gnu::cold]] bool LookWhetherNameInPlace(const std::string& dir, dev_t device, ino_t inode, const std::string& name,
                                          int file) {
    Indexes::value_type* held = Held(dir);
    if (held != nullptr && Holds(held->second.folder, device, inode)) {
        const HeldFolder& folder = held->second.folder;
        // One look at the open file tells whether it stands under its
        // name in the folder at the folder's place: a file renamed, or its
        // name given to another, shows too.
        std::string now;
        if (!folder.place.empty() && CurrentPathOf(file, &now)) {
            return now == (folder.place == "/" ? "" : folder.place) + "/" + name;
        }
    }
    // Else the folder at `dir` and the name in it are looked at.
    FolderStamp stamp;
    FolderIndex* index = IndexOfFolder(dir, &stamp);
    if (index == nullptr) return false;
    if (index->folder.fd < 0) return index->folder.shortOfDescriptors;  // nothing held to look at
    struct stat opened;
    struct stat info;
    if (index->folder.device != device || index->folder.inode != inode || fstat(file, &opened) != 0 ||
        fstatat(index->folder.fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_ino != opened.st_ino ||
        info.st_dev != opened.st_dev) {
        return false;
    }
    return HeldWayInPlace(dir, *index, false);
}

}  // namespace

bool NameStillInPlace(const std::string& dir, dev_t device, ino_t inode, const std::string& name, int file) {
    // No notice since the folder was found in place: nothing moved on the
    // way, nor in the folder (the file's name included), that the layer
    // was told of.
    TakeFolderChanges();
    Indexes::value_type* held = Held(dir);
    if (held != nullptr && Holds(held->second.folder, device, inode) && KnownInPlace(held->second.folder)) return true;
    return LookWhetherNameInPlace(dir, device, inode, name, file);
}

FolderStamp StampOf(const struct stat& info) {
    FolderStamp stamp;
    stamp.known = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.changed = info.st_ctim;
    stamp.modified = info.st_mtim;
    stamp.size = info.st_size;
    stamp.links = info.st_nlink;
    return stamp;
}

bool SameFolderStamp(const FolderStamp& a, const FolderStamp& b) { return SameStamp(a, b); }

bool SeeFolder(const std::string& dir, FolderStamp* stamp) {
    if (stamp->known) return true;
    if (WatchedIndex(dir, stamp) != nullptr) return true;
    struct stat info;
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (WasRealFolder(dir) && (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) return false;
    *stamp = StampOf(info);
    return true;
}

[[gnu::cold]] void LookAtHeldFolder(const std::string& dir, FolderStamp* stamp) {
    Indexes::value_type* held = Held(dir);
    if (held != nullptr && Watched(held->second) && held->second.listed) {
        *stamp = held->second.stamp;
        return;
    }
    struct stat info;
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    if (WasRealFolder(dir) && (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) return;
    *stamp = StampOf(info);
}

FolderIndex* IndexOfFolder(const std::string& dir, FolderStamp* stamp) {
    // A watched index is up to date whatever stamp the caller saw.
    if (FolderIndex* watched = WatchedIndex(dir, stamp)) return watched;
    if (!SeeFolder(dir, stamp)) return nullptr;
    Indexes::value_type* held = Held(dir);
    if (held == nullptr) {
        if (indexes.size() >= FOLDER_INDEX_LIMIT) EvictLeastRecentlyUsed(dir);
        held = lastHeld = &*indexes.emplace(dir, FolderIndex{}).first;
    }
    FolderIndex* index = &held->second;
    index->lastUse = ++uses;
    if (!SameStamp(index->stamp, *stamp)) {
        // Listed after the stamp was taken: a change in between leaves the
        // index with an older stamp, and it is made again next time.
        index->stamp = *stamp;
        if (!Fill(index, dir)) {
            Forget(dir);
            return nullptr;
        }
        if (Watched(*index)) {
            TakeIn(index);
            *stamp = index->stamp;
        }
    }
    return index;
}

bool IsListed(FolderIndex* index) { return index->listed; }

bool HasName(FolderIndex* index, const std::string& name) {
    const Variants* variants = VariantsOf(*index, name);
    return variants != nullptr && IsAmong(*variants, name);
}

std::string FindIgnoringCase(FolderIndex* index, std::string_view name) {
    const Variants* variants = VariantsOf(*index, name);
    return variants == nullptr ? "" : variants->second.names.front();
}

std::string FindByShortName(FolderIndex* index, std::string_view name) { return index->aliases.HostOfShortName(name); }

std::string FindNotAsSpelt(FolderIndex* index, const std::string& name) {
    std::string found = FindIgnoringCase(index, name);
    if (found.empty() && name.find('~') != std::string::npos) found = FindByShortName(index, name);
    return found;
}

std::string HostNameInIndex(FolderIndex* index, const std::string& name) {
    if (const Variants* variants = VariantsOf(*index, name)) {
        return IsAmong(*variants, name) ? name : variants->second.names.front();
    }
    return name.find('~') == std::string::npos ? "" : FindByShortName(index, name);
}

bool ShortNameOf(FolderIndex* index, const std::string& host, std::string* shortName) {
    return index->aliases.ShortNameOf(host, shortName);
}

std::vector<ShortEntry> ShortEntriesOf(FolderIndex* index) { return index->aliases.Entries(); }

bool ShortNameOfEntry(const std::string& dir, FolderStamp* stamp, const std::string& host, std::string* shortName) {
    // A name that is its own 8.3 name in upper case keeps it whatever else
    // the folder holds: its case variants sort after it. Once its folder
    // has been listed with it, the folder need not be looked at again.
    std::string own;
    Indexes::value_type* held = Held(dir);
    if (held != nullptr && held->second.listed && IsShortName(host, &own) && OemToUtf8(own) == host &&
        HasName(&held->second, host)) {
        *shortName = own;
        return true;
    }
    FolderIndex* index = IndexOfFolder(dir, stamp);
    return index != nullptr && ShortNameOf(index, host, shortName);
}

bool HasFolderIndex(const std::string& dir) { return Held(dir) != nullptr; }

bool IndexLacksName(const std::string& dir, const std::string& name) {
    Indexes::value_type* held = Held(dir);
    return held != nullptr && held->second.listed && !HasName(&held->second, name);
}

void NoteNameAdded(const std::string& dir, const FolderStamp& before, const std::string& name) {
    FolderIndex* index = IndexBefore(dir, before);
    if (index == nullptr || !Restamp(dir, index)) return;
    AddName(index, name);
    if (Watched(*index)) ExpectOwnNotice(index->folder.watch, name);  // its notice tells nothing new
}

void NoteNameRemoved(const std::string& dir, const FolderStamp& before, const std::string& name) {
    FolderIndex* index = IndexBefore(dir, before);
    if (index != nullptr && Restamp(dir, index)) RemoveName(index, name);
}

void NoteFolderTouched(const std::string& dir, const FolderStamp& before) {
    FolderIndex* index = IndexBefore(dir, before);
    if (index != nullptr) Restamp(dir, index);
}

void LetGoOfHeldFolders(int keep) {
    ++generation;
    for (auto& held : indexes) {
        if (held.second.folder.fd == keep || held.second.folder.fd < 0) continue;
        held.second.folder.Let();
        held.second.folder.shortOfDescriptors = true;
    }
}

namespace {
// The opens that make room among the descriptors let go of the folders held.
[[maybe_unused]] const bool lettingGoWhenShort = (LetGoOfHeldDescriptorsBy(LetGoOfHeldFolders), true);
}  // namespace

namespace {
std::unordered_set<std::string> realFolders;
}  // namespace

void NoteRealFolder(const std::string& dir) { realFolders.insert(dir); }

bool WasRealFolder(const std::string& dir) { return realFolders.count(dir) != 0; }

void ForgetFolderIndexes() {
    ++generation;
    lastHeld = nullptr;
    indexes.clear();
}

void ForgetRealFolders() { realFolders.clear(); }

std::vector<ShortEntry> ShortNamesInFolder(const std::string& dir) {
    FolderStamp stamp;
    FolderIndex* index = IndexOfFolder(dir, &stamp);
    return index == nullptr ? std::vector<ShortEntry>() : ShortEntriesOf(index);
}

bool ShortNameInFolder(const std::string& dir, const std::string& host, std::string* shortName) {
    FolderStamp stamp;
    FolderIndex* index = IndexOfFolder(dir, &stamp);
    return index != nullptr && ShortNameOf(index, host, shortName);
}
