// The 8.3 names of one folder's entries, kept up to date as names come and
// go without working out every alias again.
//
// The names are those that short_names.h describes for a listing: valid 8.3
// names keep theirs (the first in byte order of names that differ only in
// case), and the other names take, in byte order, the lowest alias number
// that no name already holds. An added or removed name changes only its own
// short name when no alias holder that could compete with it sorts after
// it. An added name that sorts before such holders (zip -r stores names in
// the order the folder lists them) moves only those whose alias it or a
// moved one takes, while that takes few looks; any other change marks the
// table stale and the next question works the whole folder out again. A removed name whose going would move
// other aliases is kept as a tombstone, so that removing and creating the
// same name again (replacing a file) changes nothing.
//
// Most long names of a folder compete only with names made alike
// ("fichier-00001.txt", "fichier-00002.txt"...). Where every alias holder
// that could compete has the same parts and no 8.3 name stands in the way,
// the n-th of them in byte order holds number n: such a family keeps its
// holders in an ordered set that tells ranks, and names come and go in it
// in any order without working anything out again.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kernel/host_cache/name_keys.h"
#include "platform/kernel/host_cache/ranked_names.h"
#include "platform/kernel/host_cache/short_names.h"

class AliasTable {
public:
    // Families and slots point into the table's own hash nodes: moving the
    // table keeps the nodes where they are, a copy would point into the old.
    AliasTable() = default;
    AliasTable(AliasTable&&) = default;
    AliasTable& operator=(AliasTable&&) = default;
    AliasTable(const AliasTable&) = delete;
    AliasTable& operator=(const AliasTable&) = delete;

    // Starts again from a listing (host names in byte order).
    void Rebuild(const std::vector<std::string>& names);
    void Add(const std::string& host);
    void Remove(const std::string& host);

    // The short name of a host name; false when the name is not there.
    bool ShortNameOf(std::string_view host, std::string* shortName);
    // The host name whose short name is `name` without regard to case, the
    // first in byte order; "" when none.
    std::string HostOfShortName(std::string_view name);
    std::vector<ShortEntry> Entries();

private:
    struct Family;
    struct Slot {
        std::string shortName;     // "" while the table is stale or the name is in a family
        Family* family = nullptr;  // the family it is in, if any
        bool removed = false;      // a tombstone
    };

    struct Family {
        std::string key;
        AliasParts parts;
        RankedNames holders;  // names of slots, which stay where they are; the n-th holds number n
    };

    void MakeCurrent() {
        if (stale_ || tombstones_ > 0) WorkOutAgain();
    }
    void WorkOutAgain();
    using Entry = std::pair<const std::string, Slot>;
    std::vector<Entry*> EntriesInOrder();

    void Assign(Entry* entry, const std::string& shortName);
    void Unassign(const std::string& host, const std::string& shortName);
    void AssignNextAlias(Entry* entry, const AliasParts& parts, const std::string& key);
    bool AddFresh(Entry* entry);
    bool PlaceBeforeLaterHolders(Entry* entry, const AliasParts& parts, const std::string& key);
    bool RemoveFresh(const std::string& host, const Slot& slot);
    bool HasLaterHolder(const std::string& key, const std::string& host) const;
    bool JoinFamily(Entry* entry, const AliasParts& parts, const std::string& key);
    void DissolveFamily(const std::string& key);
    static std::string FamilyAlias(std::string_view host, const Slot& slot);
    std::string FamilyHostOf(std::string_view name) const;

    NameMap<Slot> slots_;                                                  // every host name
    std::unordered_map<std::string, std::string> holders_;                 // short name -> host name
    std::unordered_map<std::string, std::vector<std::string>> byFolded_;   // folded short name -> host names
    std::unordered_map<std::string, std::vector<std::string>> claims_;     // 8.3 host names by their upper-case form
    std::unordered_map<std::string, std::set<std::string>> aliasHolders_;  // competition key -> holders of aliases
    std::unordered_map<std::string, std::unordered_map<std::string, int>> nextNumbers_;  // key -> parts -> number
    NameMap<Family> families_;                                                           // competition key -> family
    std::unordered_map<std::string, int> shapedOwn_;  // competition key -> 8.3 names shaped like its aliases
    bool stale_ = false;
    size_t tombstones_ = 0;
};
