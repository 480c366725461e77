#include "platform/kernel/host_cache/alias_table.h"

#include <algorithm>

#include "platform/kernel/codepages/codepages.h"

namespace {

// Aliases of two names can be equal only when their extensions are equal
// and so are the characters before the "~" that the number leaves. Below
// 100,000 the number leaves at least two, so names that differ in those two
// never compete; a folder with that many names is always worked out whole.
#define COMPETITION_LIMIT 99990

void MakeCompetitionKey(std::string_view extension, std::string_view base, std::string* key) {
    key->assign(extension);
    *key += '.';
    key->append(base.substr(0, 2));
}

std::string CompetitionKey(const AliasParts& parts) {
    std::string key;
    MakeCompetitionKey(parts.extension, parts.base, &key);
    return key;
}

// An 8.3 name with a "~" in its base may stand where an alias would: its
// key, and the number after the "~" (0 when there is none).
bool AliasShape(std::string_view shortName, std::string* key, int* number) {
    size_t dot = shortName.find('.');
    std::string_view base = shortName.substr(0, dot);
    size_t tilde = base.rfind('~');
    if (tilde == std::string_view::npos) return false;
    std::string_view extension = dot == std::string_view::npos ? "" : shortName.substr(dot + 1);
    MakeCompetitionKey(extension, base.substr(0, tilde), key);
    std::string_view digits = base.substr(tilde + 1);
    bool numeric = !digits.empty() && digits.size() < 8 &&
                   std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    int value = 0;
    for (char c : digits) value = numeric ? value * 10 + (c - '0') : 0;
    *number = value;
    return true;
}

std::string FoldedShortName(const std::string& shortName) {
    std::string folded;
    FoldedName(OemToUtf8(shortName), &folded);  // always well formed
    return folded;
}

bool SameParts(const AliasParts& a, const AliasParts& b) { return a.base == b.base && a.extension == b.extension; }

// Families are kept for ASCII parts: their aliases then match a name
// without regard to case exactly when they match its upper case.
bool IsAscii(const AliasParts& parts) {
    auto ascii = [](const std::string& text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    return ascii(parts.base) && ascii(parts.extension);
}

void InsertSorted(std::vector<std::string>* names, const std::string& name) {
    names->insert(std::lower_bound(names->begin(), names->end(), name), name);
}

void EraseSorted(std::vector<std::string>* names, const std::string& name) {
    auto at = std::lower_bound(names->begin(), names->end(), name);
    if (at != names->end() && *at == name) names->erase(at);
}

}  // namespace

[[gnu::cold]] void AliasTable::Rebuild(const std::vector<std::string>& names) {
    families_.clear();  // before the names its holders are
    slots_.clear();
    slots_.reserve(names.size());
    for (const std::string& name : names) slots_.emplace(name, Slot{});
    stale_ = true;
    tombstones_ = 0;
}

void AliasTable::Add(const std::string& host) {
    auto [found, fresh] = slots_.try_emplace(host);
    if (!fresh) {
        if (found->second.removed) {  // back as it was: nothing else moved meanwhile
            found->second.removed = false;
            --tombstones_;
        }
        return;
    }
    Entry* entry = &*found;
    if (stale_ || tombstones_ > 0 || slots_.size() >= COMPETITION_LIMIT || !AddFresh(entry)) stale_ = true;
}

void AliasTable::Remove(const std::string& host) {
    auto found = slots_.find(host);
    if (found == slots_.end() || found->second.removed) return;
    if (stale_ || slots_.size() >= COMPETITION_LIMIT) {
        slots_.erase(found);
        stale_ = true;
        return;
    }
    if (tombstones_ == 0 && RemoveFresh(host, found->second)) {
        slots_.erase(found);
        return;
    }
    found->second.removed = true;
    ++tombstones_;
}

bool AliasTable::ShortNameOf(std::string_view host, std::string* shortName) {
    MakeCurrent();
    auto found = slots_.find(host);
    if (found == slots_.end()) return false;
    *shortName = found->second.family == nullptr ? found->second.shortName : FamilyAlias(host, found->second);
    return true;
}

std::string AliasTable::HostOfShortName(std::string_view name) {
    MakeCurrent();
    std::string folded;
    if (!FoldedName(name, &folded)) return "";
    auto found = byFolded_.find(folded);
    std::string host = found == byFolded_.end() ? "" : found->second.front();
    std::string inFamily = FamilyHostOf(name);
    if (!inFamily.empty() && (host.empty() || inFamily < host)) host = inFamily;
    return host;
}

[[gnu::cold]] std::vector<ShortEntry> AliasTable::Entries() {
    MakeCurrent();
    std::vector<ShortEntry> entries;
    entries.reserve(slots_.size());
    for (const Entry* entry : EntriesInOrder()) {
        const Slot& slot = entry->second;
        entries.push_back({entry->first, slot.family == nullptr ? slot.shortName : FamilyAlias(entry->first, slot)});
    }
    return entries;
}

[[gnu::cold]] std::vector<AliasTable::Entry*> AliasTable::EntriesInOrder() {
    std::vector<Entry*> entries;
    entries.reserve(slots_.size());
    for (Entry& entry : slots_) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->first < b->first; });
    return entries;
}

// Works every short name out again, in the order the rules give them.
// Seldom done (a folder seen afresh, a change that moves other names), and
// so built for size, as are the listing and the removals.
[[gnu::cold]] void AliasTable::WorkOutAgain() {
    families_.clear();
    std::erase_if(slots_, [](const auto& item) { return item.second.removed; });
    holders_.clear();
    byFolded_.clear();
    claims_.clear();
    aliasHolders_.clear();
    nextNumbers_.clear();
    shapedOwn_.clear();
    std::vector<Entry*> needAlias;
    for (Entry* entry : EntriesInOrder()) {
        entry->second.shortName.clear();
        entry->second.family = nullptr;
        std::string own;
        if (IsShortName(entry->first, &own)) {
            std::vector<std::string>& claimants = claims_[own];
            claimants.push_back(entry->first);
            if (claimants.size() == 1) {
                Assign(entry, own);
                std::string key;
                int number;
                if (AliasShape(own, &key, &number)) ++shapedOwn_[key];
                continue;
            }
        }
        needAlias.push_back(entry);
    }
    // Keys whose alias holders all share their parts become families.
    struct Candidate {
        AliasParts parts;
        bool family;
    };
    std::unordered_map<std::string, Candidate> keys;
    std::vector<std::pair<AliasParts, std::string>> partsOf;
    partsOf.reserve(needAlias.size());
    for (Entry* entry : needAlias) {
        AliasParts parts = AliasPartsOf(entry->first);
        std::string key = CompetitionKey(parts);
        auto [candidate, fresh] = keys.try_emplace(key, Candidate{parts, true});
        if (fresh) {
            candidate->second.family = IsAscii(parts) && shapedOwn_.count(key) == 0 &&
                                       slots_.size() < COMPETITION_LIMIT;
        } else if (!SameParts(candidate->second.parts, parts)) {
            candidate->second.family = false;
        }
        partsOf.emplace_back(std::move(parts), std::move(key));
    }
    for (size_t i = 0; i < needAlias.size(); ++i) {
        const auto& [parts, key] = partsOf[i];
        if (keys.at(key).family) {
            Family& family = families_.try_emplace(key, Family{key, parts, {}}).first->second;
            family.holders.Insert(needAlias[i]->first);
            needAlias[i]->second.family = &family;
        } else {
            AssignNextAlias(needAlias[i], parts, key);
        }
    }
    stale_ = false;
    tombstones_ = 0;
}

void AliasTable::Assign(Entry* entry, const std::string& shortName) {
    entry->second.shortName = shortName;
    holders_.emplace(shortName, entry->first);
    InsertSorted(&byFolded_[FoldedShortName(shortName)], entry->first);
}

void AliasTable::Unassign(const std::string& host, const std::string& shortName) {
    holders_.erase(shortName);
    auto folded = byFolded_.find(FoldedShortName(shortName));
    if (folded != byFolded_.end()) {
        EraseSorted(&folded->second, host);
        if (folded->second.empty()) byFolded_.erase(folded);
    }
}

// The lowest free number for the name's alias. The search starts where the
// last one for the same parts ended: numbers below it are all held.
void AliasTable::AssignNextAlias(Entry* entry, const AliasParts& parts, const std::string& key) {
    int& next = nextNumbers_[key][parts.base + "." + parts.extension];
    if (next < 1) next = 1;
    std::string alias = AliasWithNumber(parts, next);
    while (holders_.count(alias) != 0) alias = AliasWithNumber(parts, ++next);
    ++next;
    Assign(entry, alias);
    std::set<std::string>& holders = aliasHolders_[key];
    holders.emplace_hint(holders.end(), entry->first);  // mostly the last in order
}

// A name added to a table that is up to date: true when its short name
// could be settled without moving any other.
bool AliasTable::AddFresh(Entry* entry) {
    const std::string& host = entry->first;
    std::string own;
    if (IsShortName(host, &own)) {
        std::vector<std::string>& claimants = claims_[own];
        if (claimants.empty()) {
            std::string key;
            int number;
            bool shaped = AliasShape(own, &key, &number);
            if (shaped) DissolveFamily(key);             // its aliases may hold the name
            if (holders_.count(own) != 0) return false;  // an alias holds it now
            claimants.push_back(host);
            Assign(entry, own);
            if (shaped) ++shapedOwn_[key];
            return true;
        }
        if (host < claimants.front()) return false;  // it would take the name from its holder
        InsertSorted(&claimants, host);
    }
    // Every competing alias was given before this name's turn, as the
    // rules would have it, when none of their holders sorts after it.
    AliasParts parts = AliasPartsOf(host);
    std::string key = CompetitionKey(parts);
    if (JoinFamily(entry, parts, key)) return true;
    if (HasLaterHolder(key, host)) {
        // Names come in any order (zip -r takes them as the folder lists
        // them): only the holders whose aliases it takes move.
        return PlaceBeforeLaterHolders(entry, parts, key);
    }
    AssignNextAlias(entry, parts, key);
    return true;
}

// A name that sorts before alias holders of its key takes the lowest number
// that no 8.3 name and no earlier holder has; the holder it takes it from
// (if any) looks again the same way, and so on. Every other holder keeps
// its alias: the numbers held before it are the same plus one taken in
// place of one given up.
//
// Each look counts up from 1 and a chain of moves may run through the whole
// key, so in a large key of mixed parts (file00000.txt to file01999.txt)
// one name could cost as much as the key squared. Past PLACING_BUDGET
// numbers tried, it gives up (false) and the table is worked out whole at
// the next question, which costs no more than the folder's size.
#define PLACING_BUDGET 512

[[gnu::cold]] bool AliasTable::PlaceBeforeLaterHolders(Entry* entry, const AliasParts& parts, const std::string& key) {
    std::set<std::string>& holders = aliasHolders_[key];
    holders.insert(entry->first);
    AliasParts placingParts = parts;
    int budget = PLACING_BUDGET;
    for (Entry* placing = entry; placing != nullptr;) {
        Entry* displaced = nullptr;
        for (int number = 1;; ++number) {
            if (--budget < 0) return false;
            std::string alias = AliasWithNumber(placingParts, number);
            auto held = holders_.find(alias);
            if (held != holders_.end()) {
                // Taken by an earlier name or by an 8.3 name.
                if (held->second < placing->first || holders.count(held->second) == 0) continue;
                displaced = &*slots_.find(held->second);
                Unassign(displaced->first, alias);
                displaced->second.shortName.clear();
            }
            Assign(placing, alias);
            break;
        }
        placing = displaced;
        if (placing != nullptr) placingParts = AliasPartsOf(placing->first);
    }
    return true;
}

// Puts the name into its key's family, or starts one; false, with the
// family (if any) given up, when its parts or the key's other names do not
// allow it.
bool AliasTable::JoinFamily(Entry* entry, const AliasParts& parts, const std::string& key) {
    auto family = families_.find(key);
    if (family == families_.end()) {
        auto holders = aliasHolders_.find(key);
        bool othersThere = holders != aliasHolders_.end() && !holders->second.empty();
        if (othersThere || !IsAscii(parts) || shapedOwn_.count(key) != 0 || slots_.size() >= COMPETITION_LIMIT) {
            return false;
        }
        family = families_.try_emplace(key, Family{key, parts, {}}).first;
    } else if (!SameParts(family->second.parts, parts)) {
        DissolveFamily(key);
        return false;
    }
    family->second.holders.Insert(entry->first);
    entry->second.family = &family->second;
    return true;
}

// Gives every holder of a family its alias for good, numbered in order.
[[gnu::cold]] void AliasTable::DissolveFamily(const std::string& key) {
    auto found = families_.find(key);
    if (found == families_.end()) return;
    Family family = std::move(found->second);
    families_.erase(found);
    std::set<std::string>& holders = aliasHolders_[key];
    int number = 0;
    family.holders.ForEach([&](std::string_view host) {
        Entry* entry = &*slots_.find(host);
        entry->second.family = nullptr;
        Assign(entry, AliasWithNumber(family.parts, ++number));
        holders.emplace_hint(holders.end(), entry->first);
    });
    nextNumbers_[key][family.parts.base + "." + family.parts.extension] = number + 1;
}

std::string AliasTable::FamilyAlias(std::string_view host, const Slot& slot) {
    const Family& family = *slot.family;
    return AliasWithNumber(family.parts, static_cast<int>(family.holders.RankOf(host)) + 1);
}

// The family holder whose alias is `name`, without regard to case; "".
std::string AliasTable::FamilyHostOf(std::string_view name) const {
    if (families_.empty()) return "";
    std::string upper;
    for (char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) return "";  // family aliases are ASCII
        upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c);
    }
    std::string key;
    int number = 0;
    if (!AliasShape(upper, &key, &number) || number <= 0) return "";
    auto found = families_.find(key);
    if (found == families_.end() || static_cast<size_t>(number) > found->second.holders.size()) return "";
    if (AliasWithNumber(found->second.parts, number) != upper) return "";
    return std::string(found->second.holders.At(static_cast<size_t>(number) - 1));
}

// A name removed from a table that is up to date: true when no other short
// name moves because of it.
[[gnu::cold]] bool AliasTable::RemoveFresh(const std::string& host, const Slot& slot) {
    std::string shortName = slot.shortName;
    std::string own;
    bool valid = IsShortName(host, &own);
    if (slot.family != nullptr) {  // the later holders move up by themselves
        Family* family = slot.family;
        family->holders.Erase(host);
        if (family->holders.empty()) families_.erase(std::string(family->key));  // not by its own key
        if (valid) EraseSorted(&claims_[own], host);
        return true;
    }
    std::string key;
    int number = 0;
    if (valid && own == shortName) {
        if (claims_[own].size() > 1) return false;  // the next of that name would take it
        bool shaped = AliasShape(shortName, &key, &number);
        if (shaped && aliasHolders_.count(key) != 0 && !aliasHolders_[key].empty()) return false;
        claims_.erase(own);
        if (shaped && --shapedOwn_[key] == 0) shapedOwn_.erase(key);
    } else {
        key = CompetitionKey(AliasPartsOf(host));
        if (HasLaterHolder(key, host)) return false;
        if (valid) EraseSorted(&claims_[own], host);
        aliasHolders_[key].erase(host);
        AliasShape(shortName, &key, &number);
    }
    Unassign(host, shortName);
    // The freed name may be the lowest free number again for names to come.
    auto cursors = nextNumbers_.find(key);
    if (cursors != nextNumbers_.end() && number > 0) {
        for (auto& [partsKey, next] : cursors->second) {
            size_t dot = partsKey.find('.');
            AliasParts parts{partsKey.substr(0, dot), partsKey.substr(dot + 1)};
            if (number < next && AliasWithNumber(parts, number) == shortName) next = number;
        }
    }
    return true;
}

bool AliasTable::HasLaterHolder(const std::string& key, const std::string& host) const {
    auto holders = aliasHolders_.find(key);
    return holders != aliasHolders_.end() && !holders->second.empty() && *holders->second.rbegin() > host;
}
