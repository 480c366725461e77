#include "entry_names.h"

#include <cstdio>
#include <map>

#include "dos_metadata.h"

bool MakeNames(const std::vector<TreeEntry>& entries, std::vector<std::string>* names, std::string* error) {
    std::map<std::string, const TreeEntry*> byDosName;
    for (const TreeEntry& entry : entries) {
        std::string name;
        if (!DosEntryName(entry.relative, &name, error)) {
            return false;
        }
        std::string warning = DosNameWarning(entry.relative);
        if (!warning.empty()) {
            std::fprintf(stderr, "sfx-pack: warning: %s\n", warning.c_str());
        }
        std::string key = DosComparisonKey(entry.relative);
        if (key.ends_with('/')) key.pop_back();
        auto [known, added] = byDosName.emplace(key, &entry);
        if (!added) {
            *error = known->second->hostPath + " and " + entry.hostPath +
                     " would be the same file on DOS and Windows, which do not tell upper and lower case apart";
            return false;
        }
        names->push_back(std::move(name));
    }
    return true;
}
