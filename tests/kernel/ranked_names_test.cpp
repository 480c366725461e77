// Ranked names against a plain ordered set, through enough insertions and
// removals in any order that runs are cut and emptied, with names that
// differ only beyond the bytes compared in place or are starts of others.
#include "platform/kernel/host_cache/ranked_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <set>
#include <string>

namespace {

TEST(RankedNames, RanksAndOrderMatchASortedSetAfterAnyChanges) {
    std::mt19937 random(11);
    std::list<std::string> pool;  // the names' bytes stay where they are
    for (int i = 0; i < 1500; ++i) pool.push_back("fichier-" + std::to_string(random() % 100000) + ".txt");
    for (int i = 0; i < 300; ++i) pool.push_back("a name longer than the head kept in place " + std::to_string(i));
    for (const char* name :
         {"", "f", "fi", "fichier", "fichier-", "fichier-1", "a name longer than the h", "a name longer than the"})
        pool.push_back(name);
    std::vector<const std::string*> names;
    for (const std::string& name : pool) names.push_back(&name);

    RankedNames ranked;
    std::set<std::string> expected;
    for (int step = 0; step < 12000; ++step) {
        const std::string& name = *names[random() % names.size()];
        bool there = expected.count(name) != 0;
        // Mostly insertions early, then mostly removals, so that the set
        // grows past many runs and shrinks to nothing again.
        bool insert = random() % 100 < (step < 6000 ? 80u : 15u);
        if (insert && !there) {
            ranked.Insert(name);
            expected.insert(name);
        } else if (!insert) {
            ranked.Erase(name);
            expected.erase(name);
        }
        ASSERT_EQ(ranked.size(), expected.size()) << step;
        if (step % 97 != 0) continue;
        std::vector<std::string> inOrder;
        ranked.ForEach([&](std::string_view each) { inOrder.emplace_back(each); });
        ASSERT_EQ(inOrder, std::vector<std::string>(expected.begin(), expected.end())) << step;
        for (int probe = 0; probe < 20 && !expected.empty(); ++probe) {
            const std::string& asked = *names[random() % names.size()];
            size_t rank = static_cast<size_t>(std::distance(expected.begin(), expected.lower_bound(asked)));
            EXPECT_EQ(ranked.RankOf(asked), rank) << asked;
            size_t at = random() % expected.size();
            EXPECT_EQ(ranked.At(at), *std::next(expected.begin(), static_cast<long>(at)));
        }
    }
}

}  // namespace
