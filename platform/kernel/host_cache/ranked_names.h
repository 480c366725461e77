// Names in byte order that tell their ranks: the n-th of them, and how many
// come before a name. They are kept in short sorted runs, one after the
// other, so that finding a place reads a few stretches of memory instead of
// the scattered nodes of a tree (a folder's aliases ask for a rank at each
// file made). The bytes of the names stay with their owner, which keeps
// them where they are; the first bytes of each are copied here, as numbers
// that compare as the bytes do, so that most comparisons read nothing else.
// Names hold no NUL byte (file names never do).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class RankedNames {
public:
    void Insert(std::string_view name);  // a name not there yet
    void Erase(std::string_view name);   // nothing when it is not there
    // How many names sort before `name`.
    size_t RankOf(std::string_view name) const;
    // The name of rank `rank` (less than size()).
    std::string_view At(size_t rank) const;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Calls visit(name) for each name, in order.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const Run& run : runs_) {
            for (const Name& name : run) visit(name.full);
        }
    }

private:
    static constexpr size_t kHeadWords = 3;
    static constexpr size_t kHead = kHeadWords * 8;
    struct Name {
        explicit Name(std::string_view name);
        std::string_view full;
        uint64_t head[kHeadWords];  // the first bytes, big-endian, padded with zeros
    };
    using Run = std::vector<Name>;
    struct Less {
        bool operator()(const Name& a, const Name& b) const {
            for (size_t i = 0; i < kHeadWords; ++i) {
                if (a.head[i] != b.head[i]) return a.head[i] < b.head[i];
            }
            // Equal heads: the same short name, or names of at least kHead bytes.
            if (a.full.size() <= kHead || b.full.size() <= kHead) return a.full.size() < b.full.size();
            return a.full.substr(kHead) < b.full.substr(kHead);
        }
    };
    size_t RunOf(const Name& name) const;

    std::vector<Run> runs_;     // each sorted, each before the next
    std::vector<Name> firsts_;  // the first name of each run
    size_t size_ = 0;
};
