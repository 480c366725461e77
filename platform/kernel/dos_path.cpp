#include "platform/kernel/dos_path.h"

#include <sys/stat.h>

#include "platform/kernel/codepages.h"
#include "platform/kernel/short_names.h"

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

bool IsFolder(const std::string& host) {
    struct stat info;
    return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool ParseDosPath(std::string_view oem, int currentDrive, const Drive* drives, DosPath* out) {
    if (oem.empty()) return false;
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

std::string FindHostName(const std::string& dir, const std::string& name) {
    struct stat info;
    std::string prefix = dir == "/" ? "" : dir;
    if (lstat((prefix + "/" + name).c_str(), &info) == 0) return name;
    std::vector<std::string> entries = ListFolder(dir);
    for (const std::string& entry : entries) {
        if (SameNameIgnoringCase(entry, name)) return entry;
    }
    if (name.find('~') == std::string::npos) return "";
    for (const ShortEntry& entry : ShortNamesInFolder(dir)) {
        if (SameNameIgnoringCase(OemToUtf8(entry.shortName), name)) return entry.host;
    }
    return "";
}

namespace {

// Resolves the first `count` components; only the last of them may be missing.
WORD ResolveComponents(const DosPath& parsed, size_t count, bool lastMayBeMissing, HostPath* out) {
    const Drive* drive = DriveAt(parsed.drive);
    if (drive == nullptr || !drive->mapped) return 3;
    out->drive = parsed.drive;
    out->components.clear();
    out->exists = true;
    std::string host = HostPathOf(*drive, {});
    if (!IsFolder(host)) return 3;
    for (size_t i = 0; i < count; ++i) {
        const std::string& typed = parsed.components[i];
        std::string found = FindHostName(host, typed);
        bool last = i + 1 == count;
        if (found.empty()) {
            if (!last || !lastMayBeMissing) return 3;
            out->exists = false;
            found = typed;
        }
        out->components.push_back(found);
        host = HostPathOf(*drive, out->components);
        if ((!last || !lastMayBeMissing) && !IsFolder(host)) return 3;
    }
    out->host = host;
    return 0;
}

}  // namespace

WORD ResolveDosPath(std::string_view oem, HostPath* out) {
    DosPath parsed;
    if (!ParseDosPath(oem, CurrentDrive(), DriveAt(0), &parsed)) return 3;
    return ResolveComponents(parsed, parsed.components.size(), true, out);
}

WORD ResolveDosFolder(const DosPath& parsed, size_t count, HostPath* out) {
    if (count > parsed.components.size()) return 3;
    return ResolveComponents(parsed, count, false, out);
}
