/*
 * Keeps a sorted sequence of names cut into runs, with a parallel list of each run's first name. A
 * lookup binary-searches the first names for the run, then the run itself; ranks come from adding
 * up the sizes of the runs before it. Insert and Erase must change both lists together, and no run
 * is left empty.
 */
#include "platform/kernel/host_cache/ranked_names.h"

#include <algorithm>
#include <cstring>

#include "platform/assertions.h"

// A run is cut in two halves when it reaches twice this length: long
// enough that the runs are few to count, short enough that an insertion
// moves little.
#define RUN_LENGTH 64

RankedNames::Name::Name(std::string_view name) : full(name) {
    unsigned char bytes[kHead] = {};
    std::memcpy(bytes, name.data(), std::min(name.size(), kHead));
    for (size_t i = 0; i < kHeadWords; ++i) {
        uint64_t word = 0;
        // The first byte ends up highest: "ab" gives 0x6162000000000000, below "b" at
        // 0x6200000000000000.
        for (size_t j = 0; j < 8; ++j) word = word << 8 | bytes[i * 8 + j];
        head[i] = word;
    }
}

// The run where `name` stands or would stand: the last whose first name
// does not sort after it, or the first.
size_t RankedNames::RunOf(const Name& name) const {
    auto after = std::upper_bound(firsts_.begin(), firsts_.end(), name, Less());
    return after == firsts_.begin() ? 0 : static_cast<size_t>(after - firsts_.begin()) - 1;
}

void RankedNames::Insert(std::string_view text) {
    Name name(text);
    ++size_;
    if (runs_.empty()) {
        runs_.push_back(Run{name});
        firsts_.push_back(name);
        return;
    }
    size_t index = RunOf(name);
    Run& run = runs_[index];
    auto at = std::lower_bound(run.begin(), run.end(), name, Less());
    // A new name lands here only when it sorts before all others, so in run 0.
    if (at == run.begin()) firsts_[index] = name;
    run.insert(at, name);
    if (run.size() < 2 * RUN_LENGTH) return;
    Run second(run.begin() + RUN_LENGTH, run.end());
    run.erase(run.begin() + RUN_LENGTH, run.end());
    // Read the front before the move below empties `second`.
    firsts_.insert(firsts_.begin() + static_cast<long>(index) + 1, second.front());
    runs_.insert(runs_.begin() + static_cast<long>(index) + 1, std::move(second));
}

void RankedNames::Erase(std::string_view text) {
    if (runs_.empty()) return;
    Name name(text);
    size_t index = RunOf(name);
    Run& run = runs_[index];
    auto at = std::lower_bound(run.begin(), run.end(), name, Less());
    // The search stops at the first name not below `text`, which may be another one.
    if (at == run.end() || at->full != text) return;
    run.erase(at);
    --size_;
    if (run.empty()) {
        runs_.erase(runs_.begin() + static_cast<long>(index));
        firsts_.erase(firsts_.begin() + static_cast<long>(index));
    } else {
        firsts_[index] = run.front();
    }
}

size_t RankedNames::RankOf(std::string_view text) const {
    if (runs_.empty()) return 0;
    Name name(text);
    size_t index = RunOf(name);
    size_t rank = 0;
    for (size_t i = 0; i < index; ++i) rank += runs_[i].size();
    const Run& run = runs_[index];
    // With runs of 64 and 70, the fifth name of the second has rank 64 + 4 = 68.
    return rank + static_cast<size_t>(std::lower_bound(run.begin(), run.end(), name, Less()) - run.begin());
}

std::string_view RankedNames::At(size_t rank) const {
    SFX_ASSERT(rank < size_);
    for (const Run& run : runs_) {
        // With the same runs, rank 68 becomes 4 in the second.
        if (rank < run.size()) return run[rank].full;
        rank -= run.size();
    }
    return {};
}
