#include "platform/kernel/folder_ways.h"

#include <cstdint>
#include <vector>

#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/host_cache/host_cache.h"

// The paths of an extraction name a file's folder in its long form and in
// its short form, and the folders above it: a few ways serve them all.
#define KEPT_WAYS 4

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// One folder on a kept way: the drive's root, then one per name.
struct Level {
    FolderIndex* index;
    uint64_t notices;  // its stamp's when kept: the same while its names are
    size_t end;        // where its name ends in the way's text
    std::string host;  // its host path
};

struct Way {
    uint64_t generation = 0;
    int drive = -1;
    std::string text;                     // "X:\a\b": no separator at the end
    HostComponents components;            // host names of the folders below the root
    std::vector<Level> levels;            // components.size() + 1 of them
    std::vector<std::string> shortNames;  // 8.3 names of the first components, once asked for
};

Way ways[KEPT_WAYS];
size_t nextWay = 0;

// Where the folder part of `oem` ends (its last separator), when the path
// starts at a drive's root and ends in a name; npos otherwise.
size_t FolderPartEnd(std::string_view oem) {
    if (oem.size() < 4 || oem[1] != ':' || !IsSeparator(oem[2])) return std::string_view::npos;
    size_t last = oem.size() - 1;
    while (!IsSeparator(oem[last])) --last;
    std::string_view name = oem.substr(last + 1);
    if (name.empty() || name == "." || name == "..") return std::string_view::npos;
    return last;
}

// The level of `way` whose folder `folderPart` names, if any.
bool LevelOf(const Way& way, std::string_view folderPart, size_t* level) {
    if (way.levels.empty() || way.text.size() < folderPart.size()) return false;
    if (way.text.compare(0, folderPart.size(), folderPart) != 0) return false;
    for (size_t i = 0; i < way.levels.size(); ++i) {
        if (way.levels[i].end == folderPart.size()) {
            *level = i;
            return true;
        }
    }
    return false;
}

// Whether the way still leads to its folder at `level`: every folder up to
// it watched, and those that hold the names on the way unchanged. Their
// stamps as of now go to `stamps`, when given. Changes are taken in before.
bool Serves(const Way& way, size_t level, std::vector<FolderStamp>* stamps) {
    if (way.generation != FolderIndexGeneration()) return false;
    if (stamps != nullptr) stamps->resize(level + 1);
    for (size_t i = 0; i <= level; ++i) {
        FolderStamp stamp;
        if (!StillWatched(way.levels[i].index, &stamp)) return false;
        if (i < level && stamp.notices != way.levels[i].notices) return false;
        if (stamps != nullptr) (*stamps)[i] = stamp;
    }
    return true;
}

// The way and level that lead to the folder of `oem`'s last name, now.
Way* ServingWay(std::string_view oem, size_t* level, std::vector<FolderStamp>* stamps) {
    size_t end = FolderPartEnd(oem);
    if (end == std::string_view::npos) return nullptr;
    TakeFolderChanges();
    for (Way& way : ways) {
        if (LevelOf(way, oem.substr(0, end), level) && Serves(way, *level, stamps)) return &way;
    }
    return nullptr;
}

// Where each name of a plain folder part ends ("X:\a\b": 4 and 6, after
// the root's 2); false when a name is empty, "." or "..".
bool NameEnds(std::string_view folderPart, std::vector<size_t>* ends) {
    ends->assign(1, 2);
    size_t start = 3;
    while (start <= folderPart.size()) {
        size_t end = start;
        while (end < folderPart.size() && !IsSeparator(folderPart[end])) ++end;
        std::string_view name = folderPart.substr(start, end - start);
        if (name.empty() || name == "." || name == "..") return false;
        ends->push_back(end);
        start = end + 1;
    }
    return true;
}

// The levels of a way to the folders of `resolved`, when each is watched
// and its index takes the typed names to the host names found.
bool LevelsOf(const DosPath& parsed, const HostPath& resolved, const std::vector<size_t>& ends,
              std::vector<Level>* levels) {
    const Drive* drive = DriveAt(parsed.drive);
    if (drive == nullptr || !drive->mapped) return false;
    std::string dir = HostPathOf(*drive, {});
    levels->clear();
    for (size_t i = 0; i < ends.size(); ++i) {
        FolderStamp stamp;
        FolderIndex* index = WatchedIndex(dir, &stamp);
        if (index == nullptr) return false;
        levels->push_back({index, stamp.notices, ends[i], dir});
        if (i + 1 == ends.size()) break;
        if (HostNameInIndex(index, parsed.components[i]) != resolved.components[i]) return false;
        dir = HostChild(dir, resolved.components[i]);
    }
    return true;
}

}  // namespace

bool ResolveOnKeptWay(std::string_view oem, HostPath* out) {
    size_t level;
    Way* way = ServingWay(oem, &level, &out->folders);
    if (way == nullptr) return false;
    const Level& folder = way->levels[level];
    std::string typed = OemToUtf8(oem.substr(folder.end + 1));
    std::string found = HostNameInIndex(folder.index, typed);
    out->drive = way->drive;
    out->exists = !found.empty();
    out->statusKnown = false;
    out->components.reserve(level + 1);
    out->components.assign(way->components.begin(), way->components.begin() + static_cast<long>(level));
    out->components.push_back(out->exists ? std::move(found) : std::move(typed));
    out->host = HostChild(folder.host, out->components.back());
    return true;
}

// Made once for each folder a run goes into, and so built for size.
[[gnu::cold]] void KeepFolderWay(std::string_view oem, const DosPath& parsed, const HostPath& resolved) {
    size_t end = FolderPartEnd(oem);
    if (end == std::string_view::npos || !CanWatchFolders()) return;
    std::string_view folderPart = oem.substr(0, end);
    std::vector<size_t> ends;
    if (!NameEnds(folderPart, &ends) || ends.size() != parsed.components.size() ||
        resolved.components.size() != parsed.components.size()) {
        return;
    }
    // Taken in first: looking at the indexes below must not let go of any.
    TakeFolderChanges();
    uint64_t generation = FolderIndexGeneration();
    std::vector<Level> levels;
    if (!LevelsOf(parsed, resolved, ends, &levels) || FolderIndexGeneration() != generation) return;
    Way* way = &ways[nextWay];
    for (Way& kept : ways) {
        if (kept.text == folderPart) way = &kept;  // outdated: made again in place
    }
    if (way == &ways[nextWay]) nextWay = (nextWay + 1) % KEPT_WAYS;
    way->generation = generation;
    way->drive = parsed.drive;
    way->text = folderPart;
    way->components.assign(resolved.components.begin(), resolved.components.end() - 1);
    way->levels = std::move(levels);
    way->shortNames.clear();
}

bool ShortFolderOnKeptWay(std::string_view oem, std::string* text) {
    size_t level;
    Way* way = ServingWay(oem, &level, nullptr);
    if (way == nullptr) return false;
    for (size_t i = way->shortNames.size(); i < level; ++i) {
        std::string name;
        if (!ShortNameOf(way->levels[i].index, way->components[i], &name)) return false;
        way->shortNames.push_back(std::move(name));
    }
    *text = std::string(1, static_cast<char>('A' + way->drive)) + ":";
    for (size_t i = 0; i < level; ++i) {
        *text += '\\';
        *text += way->shortNames[i];
    }
    return true;
}

bool IsFolderOnKeptWay(std::string_view oem) {
    if (oem.size() < 4 || oem[1] != ':' || !IsSeparator(oem[2]) || IsSeparator(oem.back())) return false;
    TakeFolderChanges();
    size_t level;
    for (const Way& way : ways) {
        if (LevelOf(way, oem, &level) && Serves(way, level, nullptr)) return true;
    }
    return false;
}
