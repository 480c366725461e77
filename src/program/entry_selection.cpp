#include "program/entry_selection.h"

#include <cstdio>
#include <vector>

#include "archive/catalogue.h"
#include "program/catalogue_entries.h"
#include "program/console_texts.h"

namespace {

// UTF-8 as code points, so that `?` and a set stand for one character
// however many bytes it takes; a byte that is not UTF-8 stands for itself.
std::u32string CodePoints(const std::string& text) {
    std::u32string points;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        bool whole = length > 0 && i + length <= text.size();
        for (size_t k = 1; whole && k < length; k++) whole = (static_cast<unsigned char>(text[i + k]) >> 6) == 2;
        if (!whole) {
            points.push_back(0xDC00 + lead);
            i++;
            continue;
        }
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; k++) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

// A set from `p` (just behind its '['): whether `c` is in it, and `*end`
// behind its ']'. False with *end = p when the set has no end: the '['
// then stands for itself.
bool InSet(const std::u32string& pattern, size_t p, char32_t c, size_t* end) {
    size_t i = p;
    bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negated) i++;
    bool found = false;
    for (bool first = true; i < pattern.size() && (first || pattern[i] != ']'); first = false) {
        char32_t low = pattern[i];
        char32_t high = low;
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            high = pattern[i + 2];
            i += 2;
        }
        found = found || (c >= low && c <= high);
        i++;
    }
    if (i >= pattern.size()) {
        *end = p;
        return false;
    }
    *end = i + 1;
    return found != negated;
}

bool Matches(const std::u32string& pattern, size_t p, const std::u32string& name, size_t n) {
    while (p < pattern.size()) {
        char32_t token = pattern[p];
        if (token == '*') {
            while (p < pattern.size() && pattern[p] == '*') p++;
            if (p == pattern.size()) return true;
            for (size_t k = n; k <= name.size(); k++) {
                if (Matches(pattern, p, name, k)) return true;
            }
            return false;
        }
        if (n == name.size()) return false;
        if (token == '[') {
            size_t end = 0;
            bool in = InSet(pattern, p + 1, name[n], &end);
            if (end != p + 1) {
                if (!in) return false;
                p = end;
                n++;
                continue;
            }
        }
        if (token != '?' && token != name[n]) return false;
        p++;
        n++;
    }
    return n == name.size();
}

std::string WithoutTrailingSlashes(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

struct NameUse {
    std::string name;
    bool excluded;
    bool used;
};

std::vector<NameUse> names;
std::vector<bool> chosen;
int32_t chosenCount;

// Whether one of the names (of -x, or not) matches `entry`; each that does
// is marked used.
bool AnyMatches(const std::string& entry, bool excluded) {
    bool any = false;
    for (NameUse& use : names) {
        if (use.excluded != excluded || !NameMatches(use.name, entry)) continue;
        use.used = true;
        any = true;
    }
    return any;
}

}  // namespace

bool NameMatches(const std::string& pattern, const std::string& name) {
    std::u32string wanted = CodePoints(WithoutTrailingSlashes(pattern));
    std::u32string entry = CodePoints(WithoutTrailingSlashes(name));
    if (Matches(wanted, 0, entry, 0)) return true;
    // A folder on the way to the entry.
    for (size_t k = 0; k < entry.size(); k++) {
        if (entry[k] == '/' && Matches(wanted, 0, entry.substr(0, k), 0)) return true;
    }
    return false;
}

void ChooseEntries(const CommandLine& line) {
    names.clear();
    for (const std::string& name : line.names) names.push_back({name, false, false});
    for (const std::string& name : line.excluded) names.push_back({name, true, false});
    chosen.assign(static_cast<size_t>(entryCount), true);
    chosenCount = entryCount;
    if (names.empty()) return;  // every entry, and no name to look at
    chosenCount = 0;
    uint32_t position = centralDirOffset;
    CatalogueEntry entry;
    for (int32_t i = 0; i < entryCount; i++) {
        ReadCentralEntry(&position, &entry);
        std::string name = HostNameOf(entry.name);
        bool in = line.names.empty() || AnyMatches(name, false);
        // Every name of -x is tried, so that each one used is known.
        bool out = AnyMatches(name, true);
        chosen[static_cast<size_t>(i)] = in && !out;
        if (in && !out) chosenCount++;
    }
}

bool EntryChosen(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < chosen.size() && chosen[static_cast<size_t>(index)];
}

int32_t ChosenEntryCount() { return chosenCount; }

int32_t ReportUnmatchedNames() {
    int32_t unmatched = 0;
    for (const NameUse& use : names) {
        if (use.used) continue;
        std::fprintf(stderr,
                     use.excluded ? Say("%s: no entry of the archive matches it (after -x)\n")
                                  : Say("%s: no entry of the archive matches it\n"),
                     HostTextEscaped(use.name).c_str());
        unmatched++;
    }
    return unmatched;
}
