#include "archive_names.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

#include "dos_metadata.h"
#include "messages.h"
#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/kernel.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The parts of a name between its separators, as the extractor splits it:
// a forward slash separates as a backslash does.
std::vector<std::string_view> PartsOf(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); i++) {
        if (i == name.size() || IsSeparator(name[i])) {
            parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// What the extractor does with a name other than making it where it says;
// empty when it makes it so.
std::string Trouble(std::string_view name) {
    // The extractor reads a name up to its first NUL.
    name = name.substr(0, name.find('\0'));
    if (name.find_first_not_of("/\\") == std::string_view::npos) {
        return "has no name: the extractor cannot make it and counts it as failed";
    }
    for (std::string_view part : PartsOf(name)) {
        if (part == "..") {
            return "holds a \"..\" part, which could lead out of the destination folder: the extractor passes "
                   "it over";
        }
    }
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            char code[4];
            std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
            return "holds the control character " + std::string(code) +
                   "h, which DOS names cannot hold: the extractor refuses it";
        }
    }
    if (IsSeparator(name[0])) {
        return "starts at the root: the extractor makes it inside the destination folder";
    }
    if (name.size() >= 2 && name[1] == ':') {
        return "starts with a drive (\"" + std::string(name.substr(0, 2)) +
               "\"): the extractor makes it inside the destination folder, where DOS cannot make a name that "
               "holds ':'";
    }
    return "";
}

// The file or folder a name makes below the destination (UTF-8, empty and
// "." parts dropped); as DOS compares names with `folded`, in upper case.
std::string PlaceOf(std::string_view oemName, bool folded) {
    std::string place;
    for (std::string_view part : PartsOf(oemName)) {
        if (part.empty() || part == ".") {
            continue;
        }
        std::string utf8 = OemToUtf8(std::string(part));
        place += (place.empty() ? "" : "\\") + (folded ? DosComparisonKey(utf8) : utf8);
    }
    return place;
}

std::string NameOf(const std::string& oemName) { return NameText(OemToUtf8(oemName.substr(0, oemName.find('\0')))); }

// "entries A and B " and how they meet; DOS's folding of case is named when
// it alone makes them meet.
std::string ClashText(const std::string& earlier, const std::string& later, const std::string& how) {
    if (earlier == later) {
        return "entry " + NameOf(later) + " is there twice";
    }
    std::string a = PlaceOf(earlier, false), b = PlaceOf(later, false);
    bool sameCase = a == b || b.starts_with(a + "\\");
    return "entries " + NameOf(earlier) + " and " + NameOf(later) + " " + how +
           (sameCase ? "" : " (DOS and Windows do not tell upper and lower case apart)");
}

// The places the entries make, to find two that want the same one.
class Places {
public:
    Places(const std::vector<std::string>& names, bool allowDuplicates, const std::string& input)
        : names_(names), allowDuplicates_(allowDuplicates), input_(input) {}

    void Add(size_t index);
    const Faults& Clashes() const { return clashes_; }

private:
    struct Known {
        size_t index;
        bool folder;
    };
    void Clash(size_t earlier, size_t later, const std::string& how, const std::string& outcome);

    const std::vector<std::string>& names_;
    bool allowDuplicates_;
    const std::string& input_;
    std::map<std::string, Known> known_;
    Faults clashes_;
};

void Places::Clash(size_t earlier, size_t later, const std::string& how, const std::string& outcome) {
    std::string text = input_ + ": " + ClashText(names_[earlier], names_[later], how) + ": " + outcome;
    if (allowDuplicates_) {
        Warn(text);
    } else {
        clashes_.push_back(text + "; --allow-duplicates packs them all the same");
    }
}

void Places::Add(size_t index) {
    // The extractor reads a name up to its first NUL.
    std::string name = names_[index].substr(0, names_[index].find('\0'));
    bool folder = IsSeparator(name.back());
    std::string place = PlaceOf(name, true);
    // The folders on the way are made as the entry is.
    for (size_t end = place.find('\\'); end != std::string::npos; end = place.find('\\', end + 1)) {
        auto [known, added] = known_.emplace(place.substr(0, end), Known{index, true});
        if (!added && !known->second.folder) {
            Clash(known->second.index, index, "meet: the later one needs a folder where the earlier one is a file",
                  "the extractor cannot make them both");
            return;
        }
    }
    auto [known, added] = known_.emplace(place, Known{index, folder});
    if (added || (folder && known->second.folder)) {
        return;  // a folder named again is made once
    }
    if (folder || known->second.folder) {
        Clash(known->second.index, index, "name one place, as a file and as a folder",
              "the extractor cannot make them both");
    } else {
        Clash(known->second.index, index, "name the same file",
              allowDuplicates_ ? "the later one replaces the earlier (or, with --confirm-overwrite, asks)"
                               : "the later one replaces the earlier");
    }
}

// The folders the extractor has made by an entry's turn, as the host names
// them (UTF-8, "\\" between parts, below the destination): those of the
// entries before it and those on its own way.
class MadeFolders {
public:
    void Add(std::string_view oemName) {
        std::string place = PlaceOf(oemName, false);
        for (size_t end = place.find('\\'); end != std::string::npos; end = place.find('\\', end + 1)) {
            folders_.insert(place.substr(0, end));
        }
        if (IsSeparator(oemName.back())) folders_.insert(place);
    }
    bool Holds(const std::string& place) const { return place.empty() || folders_.count(place) != 0; }

private:
    std::set<std::string> folders_;
};

std::string TargetText(std::string_view target) {
    constexpr size_t SHOWN = 60;
    return target.size() <= HOST_LINK_TARGET_SIZE - 1 ? NameText(target) : NameText(target.substr(0, SHOWN)) + "...";
}

// Why the extractor refuses to make the link `oemName` to `target`; empty
// when it makes it. It takes only a target that is relative and, read from
// the link's folder a part at a time, never climbs above the destination,
// whose ".." each climbs out of a real folder: one made before the link (a
// link, a file or a name not there yet is none).
std::string LinkTrouble(std::string_view oemName, std::string_view target, const MadeFolders& made) {
    if (target.empty()) {
        return "is empty";
    }
    if (target.find('\0') != std::string_view::npos) {
        return "holds a NUL byte";
    }
    if (target.size() >= HOST_LINK_TARGET_SIZE) {
        return "is longer than the " + std::to_string(HOST_LINK_TARGET_SIZE - 1) + " bytes a link's target may have";
    }
    if (target[0] == '/') {
        return "is absolute";
    }
    std::vector<std::string> at;
    for (std::string_view part : PartsOf(oemName)) {
        if (!part.empty() && part != ".") at.push_back(OemToUtf8(std::string(part)));
    }
    if (at.empty()) {
        return "";  // "." is the destination itself: no link is made there
    }
    at.pop_back();  // the link's own name
    std::string place;
    for (const std::string& part : at) place += (place.empty() ? "" : "\\") + part;
    size_t start = 0;
    while (start <= target.size()) {
        size_t end = std::min(target.find('/', start), target.size());
        std::string_view part = target.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            at.emplace_back(part);
            place += (place.empty() ? "" : "\\") + std::string(part);
            continue;
        }
        if (at.empty()) {
            return "climbs out of the destination folder";
        }
        if (!made.Holds(place)) {
            return "climbs out of " + NameText(at.back()) + " by \"..\", and " + NameText(at.back()) +
                   " is no folder the archive makes before the link";
        }
        place.resize(at.size() == 1 ? 0 : place.size() - at.back().size() - 1);
        at.pop_back();
    }
    return "";
}

}  // namespace

bool CheckArchiveNames(const std::vector<std::string>& oemNames,
                       const std::vector<std::optional<std::string>>& linkTargets, bool allowDuplicates,
                       const std::string& input, std::string* error) {
    Places places(oemNames, allowDuplicates, input);
    MadeFolders made;
    for (size_t i = 0; i < oemNames.size(); i++) {
        const std::string& name = oemNames[i];
        std::string trouble = Trouble(name);
        if (trouble.empty()) {
            places.Add(i);
            std::string_view kept = std::string_view(name).substr(0, name.find('\0'));
            made.Add(kept);
            const std::optional<std::string>& target = linkTargets[i];
            std::string linkTrouble = target ? LinkTrouble(kept, *target, made) : "";
            if (!linkTrouble.empty()) {
                Warn(input + ": entry " + NameOf(name) + " is a link to " + TargetText(*target) + ", whose target " +
                     linkTrouble + ": the extractor refuses to make it");
            }
            continue;
        }
        std::string entry = name.empty() || name[0] == '\0' ? "entry " + std::to_string(i + 1)
                                                            : "entry " + NameOf(name);
        Warn(input + ": " + entry + " " + trouble);
    }
    return places.Clashes().empty() || ReportFaults(places.Clashes(), input, error);
}
