#include "platform/kernel/dos_path.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/folder_ways.h"
#include "platform/kernel/host_cache/host_cache.h"
#include "platform/kernel/write_buffers.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int DriveOfLetter(char letter) {
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    return -1;
}

void AddComponent(std::vector<std::string>* components, std::string_view name) {
    if (name.empty() || name == ".") return;
    if (name == "..") {
        if (!components->empty()) components->pop_back();  // never above the root
        return;
    }
    components->push_back(OemToUtf8(name));
}

}  // namespace

bool HoldsControlCharacter(std::string_view oem) {
    for (char c : oem) {
        if (static_cast<unsigned char>(c) < 0x20) return true;
    }
    return false;
}

bool ParseDosPath(std::string_view oem, int currentDrive, const Drive* drives, DosPath* out) {
    if (oem.empty() || HoldsControlCharacter(oem)) return false;
    int drive = currentDrive;
    if (oem.size() >= 2 && oem[1] == ':') {
        drive = DriveOfLetter(oem[0]);
        if (drive < 0) return false;
        oem.remove_prefix(2);
    }
    out->drive = drive;
    out->components.clear();
    if (oem.empty() || !IsSeparator(oem[0])) {
        out->components = drives[drive].current;
    }
    size_t start = 0;
    while (start <= oem.size()) {
        size_t end = start;
        while (end < oem.size() && !IsSeparator(oem[end])) ++end;
        AddComponent(&out->components, oem.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

namespace {

// Whether a component on the way is a folder; its stamp if so. `info` is
// its own status (lstat), which for a link says nothing yet.
bool FolderOnTheWay(const std::string& host, const struct stat& info, FolderStamp* stamp) {
    if (S_ISDIR(info.st_mode)) {
        NoteRealFolder(host);
        *stamp = StampOf(info);
        return true;
    }
    if (!S_ISLNK(info.st_mode) || IsLayerLink(host)) return false;
    FolderStamp target;
    if (!SeeFolder(host, &target)) return false;
    *stamp = target;
    return true;
}

void KeepStatus(const struct stat& info, HostPath* out) {
    out->statusKnown = !S_ISLNK(info.st_mode);
    if (out->statusKnown) out->status = info;
}

// What is known of the first component of a walk as typed.
enum class Typed {
    kUnknown,    // not looked for yet
    kMissing,    // looked for: not there
    kAskIndex,   // the folder's index, once checked, tells whether to look
    kIndexOnly,  // the folder's index, once checked, tells whether it is there
};

// Whether component `name` of `host` exists as typed; its status if so.
bool SeenAsTyped(const std::string& host, const std::string& name, Typed typed, FolderStamp* stamp, struct stat* info) {
    if (typed == Typed::kMissing) return false;
    if (typed == Typed::kAskIndex || typed == Typed::kIndexOnly) {
        // A folder that cannot be read tells nothing of its names: look.
        FolderIndex* index = IndexOfFolder(host, stamp);
        if (index != nullptr && IsListed(index)) {
            if (!HasName(index, name)) return false;
            if (typed == Typed::kIndexOnly) {
                info->st_mode = S_IFLNK;  // a status not seen tells nothing
                return true;
            }
        }
    }
    return lstat(HostChild(host, name).c_str(), info) == 0;
}

// Resolves components `first` to `count` - 1 below `host`, the folder that
// holds component `first` (the earlier ones are already in `out`). Each is
// looked for as typed and else in the folder's index; only the last may be
// missing, and only when `lastMayBeMissing`.
WORD Walk(const DosPath& parsed, size_t first, size_t count, bool lastMayBeMissing, Typed firstTyped, std::string host,
          FolderStamp stamp, HostPath* out) {
    for (size_t i = first; i < count; ++i) {
        bool last = i + 1 == count;
        bool mustBeFolder = !last || !lastMayBeMissing;
        std::string name = parsed.components[i];
        std::string path = HostChild(host, name);
        struct stat info;
        bool seen = SeenAsTyped(host, name, i == first ? firstTyped : Typed::kUnknown, &stamp, &info);
        if (!seen) {
            FolderIndex* index = IndexOfFolder(host, &stamp);
            out->folders[i] = stamp;
            if (index == nullptr) return 3;
            std::string found = FindNotAsSpelt(index, name);
            if (found.empty()) {
                if (mustBeFolder) return 3;
                out->exists = false;
            } else {
                name = found;
                path = HostChild(host, name);
                seen = mustBeFolder && lstat(path.c_str(), &info) == 0;
                if (mustBeFolder && !seen) return 3;
            }
        }
        out->folders[i] = stamp;
        out->components.push_back(name);
        if (mustBeFolder) {
            if (!FolderOnTheWay(path, info, &stamp)) return 3;
        } else if (seen) {
            KeepStatus(info, out);
        }
        host = path;
    }
    out->host = host;
    return 0;
}

WORD WalkComponents(const DosPath& parsed, size_t count, bool lastMayBeMissing, bool namesOnly, const std::string& root,
                    HostPath* out);

// A path whose folders on the way the layer all holds, told of every
// change to them: resolved from their indexes alone, with no host call.
// The last name's status is not seen. False when some folder on the way is
// not such a one, or the path leads nowhere (the walk then looks, and
// answers).
bool ResolveFromWatchedIndexes(const DosPath& parsed, size_t count, bool lastMayBeMissing, const std::string& root,
                               HostPath* out) {
    std::string dir = root;
    for (size_t i = 0; i < count; ++i) {
        FolderStamp stamp;
        FolderIndex* index = WatchedIndex(dir, &stamp);
        if (index == nullptr) return false;
        out->folders[i] = stamp;
        const std::string& typed = parsed.components[i];
        std::string found = HostNameInIndex(index, typed);
        bool mustBeFolder = i + 1 < count || !lastMayBeMissing;
        if (found.empty()) {
            if (mustBeFolder) return false;
            out->exists = false;
            out->components.push_back(typed);
            out->host = HostChild(dir, typed);
            return true;
        }
        std::string child = HostChild(dir, found);
        FolderStamp childStamp;
        if (mustBeFolder && WatchedIndex(child, &childStamp) == nullptr) return false;
        out->components.push_back(std::move(found));
        dir = std::move(child);
    }
    out->host = std::move(dir);
    return true;
}

// After a walk: the folders on the way get indexes that are told of their
// changes, so that the next path through them needs no look.
void WatchFoldersOnTheWay(const std::string& root, const HostPath& resolved, bool lastIsFolder) {
    if (!CanWatchFolders()) return;
    size_t folders = resolved.components.size() - (lastIsFolder ? 0 : 1);
    std::string dir = root;
    for (size_t i = 0;; ++i) {
        FolderStamp stamp;
        if (WatchedIndex(dir, &stamp) == nullptr && IndexOfFolder(dir, &stamp) == nullptr) return;
        if (i == folders) return;
        dir = HostChild(dir, resolved.components[i]);
    }
}

// Resolves the first `count` components; only the last of them may be
// missing. `namesOnly`: the last one's status is not wanted.
WORD ResolveComponents(const DosPath& parsed, size_t count, bool lastMayBeMissing, bool namesOnly, HostPath* out) {
    const Drive* drive = DriveAt(parsed.drive);
    if (drive == nullptr || !drive->mapped) return 3;
    out->drive = parsed.drive;
    out->components.clear();
    out->exists = true;
    out->statusKnown = false;
    out->folders.assign(count, FolderStamp{});
    std::string root = HostPathOf(*drive, {});
    if (count == 0) {
        FolderStamp stamp;
        out->host = root;
        return SeeFolder(root, &stamp) ? 0 : 3;
    }
    if (ResolveFromWatchedIndexes(parsed, count, lastMayBeMissing, root, out)) return 0;
    out->components.clear();
    out->exists = true;
    WORD error = WalkComponents(parsed, count, lastMayBeMissing, namesOnly, root, out);
    if (error == 0) WatchFoldersOnTheWay(root, *out, !lastMayBeMissing);
    return error;
}

// The walk of ResolveComponents, looking at the host.
WORD WalkComponents(const DosPath& parsed, size_t count, bool lastMayBeMissing, bool namesOnly, const std::string& root,
                    HostPath* out) {
    // Most paths are spelt as on the host: one look at the whole path
    // settles every component on the way. When the folder's index says
    // the last name is not there as typed, one look at the folder instead
    // confirms the index and leaves the name to it.
    HostComponents& typed = out->components;
    typed.assign(parsed.components.begin(), parsed.components.begin() + static_cast<long>(count));
    std::string parent = root;
    for (size_t i = 0; i + 1 < count; ++i) parent = HostChild(parent, typed[i]);
    Typed lastTyped = namesOnly ? Typed::kIndexOnly : Typed::kAskIndex;
    struct stat info;
    if (!namesOnly && !IndexLacksName(parent, typed.back())) {
        std::string whole = HostChild(parent, typed.back());
        if (lstat(whole.c_str(), &info) == 0) {
            FolderStamp stamp;
            if (!lastMayBeMissing && !FolderOnTheWay(whole, info, &stamp)) return 3;
            out->host = std::move(whole);
            KeepStatus(info, out);
            return 0;
        }
        lastTyped = Typed::kMissing;
    }
    typed.pop_back();
    FolderStamp stamp;
    if (count >= 2 && lstat(parent.c_str(), &info) == 0 && FolderOnTheWay(parent, info, &stamp)) {
        return Walk(parsed, count - 1, count, lastMayBeMissing, lastTyped, parent, stamp, out);
    }
    typed.clear();
    return Walk(parsed, 0, count, lastMayBeMissing, count == 1 ? lastTyped : Typed::kUnknown, root, FolderStamp{}, out);
}

}  // namespace

std::string FindHostName(const std::string& dir, const std::string& name) {
    struct stat info;
    if (lstat(HostChild(dir, name).c_str(), &info) == 0) return name;
    FolderStamp stamp;
    FolderIndex* index = IndexOfFolder(dir, &stamp);
    return index == nullptr ? "" : FindNotAsSpelt(index, name);
}

NameInFolder NameOf(const HostPath& path) {
    if (path.components.empty()) return {AT_FDCWD, path.host};
    FolderStamp stamp;
    std::string dir = ParentOf(path, &stamp);
    WatchWayTo(dir);
    FolderIndex* index = IndexOfFolder(dir, &stamp);
    if (index == nullptr) return {-1, ""};  // no longer a folder the path may go through
    int fd = HeldFolderDescriptor(index);
    if (fd < 0) return {AT_FDCWD, path.host};  // not held: short of descriptors
    NameInFolder at{fd, path.components.back()};
    // Moved, exchanged or replaced on the way since it was held: nothing
    // is made in it, wherever it stands now.
    if (!HeldFolderInPlace(dir, index, &at.folderDevice, &at.folderInode)) return {-1, ""};
    return at;
}

// Called between NameOf and the change it names: takes in no notices,
// which could let go of the folder NameOf gave.
std::string ParentOf(const HostPath& path, FolderStamp* stamp) {
    size_t slash = path.host.rfind('/');
    std::string dir = slash == 0 || slash == std::string::npos ? std::string("/") : path.host.substr(0, slash);
    *stamp = path.folders.empty() ? FolderStamp{} : path.folders.back();
    if (!stamp->known && HasFolderIndex(dir)) LookAtHeldFolder(dir, stamp);
    return dir;
}

namespace {

// Calls that name files see them with every byte written so far. A path
// in a folder named lately goes by the way kept to it; any other is parsed
// and found, and the way to its folder kept.
WORD ResolveWholePath(std::string_view oem, bool namesOnly, HostPath* out) {
    if (HoldsControlCharacter(oem)) return 3;  // before a kept way could take the name
    FlushAllWrites();
    if (ResolveOnKeptWay(oem, out)) return 0;
    DosPath parsed;
    if (!ParseDosPath(oem, CurrentDrive(), DriveAt(0), &parsed)) return 3;
    WORD error = ResolveComponents(parsed, parsed.components.size(), true, namesOnly, out);
    if (error == 0) KeepFolderWay(oem, parsed, *out);
    return error;
}

}  // namespace

WORD ResolveDosPath(std::string_view oem, HostPath* out) { return ResolveWholePath(oem, false, out); }

WORD ResolveDosNames(std::string_view oem, HostPath* out) { return ResolveWholePath(oem, true, out); }

WORD ResolveDosFolder(const DosPath& parsed, size_t count, HostPath* out) {
    if (count > parsed.components.size()) return 3;
    FlushAllWrites();
    return ResolveComponents(parsed, count, false, false, out);
}
