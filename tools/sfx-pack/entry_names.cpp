#include "entry_names.h"

#include <map>

#include "dos_metadata.h"
#include "messages.h"
#include "platform/kernel/codepages/codepages.h"

namespace {

// The extractor's paths: the destination folder, a backslash and the name,
// in 259 characters.
constexpr size_t MAX_PATH_LENGTH = 259;
// The shortest folder a user may choose: a drive's root, C:\.
constexpr size_t SHORTEST_FOLDER = 3;

// `folderLength` counts the backslash behind the folder.
void WarnIfTooLong(const TreeEntry& entry, const std::string& name, size_t folderLength, bool folderGiven) {
    // A folder's closing slash is not counted. The name is in code page 437, one byte per
    // character, so its size is its length.
    std::string_view trimmed(name);
    if (trimmed.ends_with('/')) trimmed.remove_suffix(1);
    size_t length = folderLength + trimmed.size();
    if (length > MAX_PATH_LENGTH) {
        PrintMessage("warning", entry.relative + ": behind " +
                                    (folderGiven ? "the proposed folder" : "a drive's root") + ", the path is " +
                                    std::to_string(length) + " characters long; the extractor handles " +
                                    std::to_string(MAX_PATH_LENGTH));
    }
}

// The entry's last part, a folder's with its '/'.
std::string LastPart(const std::string& relative) {
    size_t slash = relative.rfind('/', relative.size() >= 2 ? relative.size() - 2 : 0);
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// A folder whose name cannot be packed is named once, not again with each
// thing inside it: those are judged by their own last part. `badFolder` is
// the folder reported last, whose contents follow it.
void ReportBadName(const TreeEntry& entry, bool transliterate, std::string* badFolder, Faults* faults) {
    OemSpelling spelling;
    std::string reason;
    bool insideBadFolder = !badFolder->empty() && entry.relative.starts_with(*badFolder);
    if (!insideBadFolder) {
        DosEntryName(entry.relative, transliterate, &spelling, &reason);
        *badFolder = entry.folder ? entry.relative : "";
    } else if (DosEntryName(LastPart(entry.relative), transliterate, &spelling, &reason)) {
        return;
    }
    faults->push_back(entry.hostPath + ": " + reason);
}

}  // namespace

void MakeNames(const std::vector<TreeEntry>& entries, const std::string& destination, bool transliterate,
               std::vector<std::string>* names, Faults* faults) {
    std::string folder;
    bool folderGiven = !destination.empty() && Utf8ToAnsi(destination, &folder);
    size_t folderLength = !folderGiven ? SHORTEST_FOLDER : folder.size() + (folder.ends_with('\\') ? 0 : 1);
    std::map<std::string, const TreeEntry*> byDosName;
    SpellingWarnings spellingWarnings;
    std::string badFolder;
    std::string reason;
    for (const TreeEntry& entry : entries) {
        OemSpelling name;
        if (!DosEntryName(entry.relative, transliterate, &name, &reason)) {
            ReportBadName(entry, transliterate, &badFolder, faults);
            names->emplace_back();
            continue;
        }
        spellingWarnings.Warn(entry.relative, name);
        WarnIfTooLong(entry, name.oem, folderLength, folderGiven);
        std::string warning = DosNameWarning(entry.relative);
        if (!warning.empty()) {
            Warn(warning);
        }
        // Compared as written, so that two names the spelling makes one
        // are caught as well.
        std::string key = DosComparisonKey(OemToUtf8(name.oem));
        if (key.ends_with('/')) key.pop_back();
        auto [known, added] = byDosName.emplace(key, &entry);
        if (!added) {
            faults->push_back(known->second->hostPath + " and " + entry.hostPath +
                              (name.spelledParts.empty()
                                   ? " would be the same file on DOS and Windows, which do not tell upper and lower "
                                     "case apart"
                                   : " would both be " + NameText(OemToUtf8(name.oem)) + " with --transliterate"));
        }
        names->push_back(std::move(name.oem));
    }
}
