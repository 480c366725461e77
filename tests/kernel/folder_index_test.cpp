// The folder index against the rules worked out from a fresh listing: after
// every kind of change, by the layer or behind its back, lookups, aliases
// and case folding give the same answers.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/host_cache/alias_table.h"
#include "platform/kernel/host_cache/folder_watch.h"
#include "platform/kernel/host_cache/short_names.h"

namespace {

std::string Folded(const std::string& oem) {
    std::string folded;
    EXPECT_TRUE(FoldedName(OemToUtf8(oem), &folded)) << oem;
    return folded;
}

// The 8.3 names of a folder's names (in byte order) straight from the
// rules: valid names keep theirs, the others take the lowest alias number
// in byte order that no name there holds without regard to case.
std::vector<ShortEntry> ShortNamesByTheRules(const std::vector<std::string>& names) {
    std::vector<ShortEntry> entries;
    std::set<std::string> taken;  // folded
    std::vector<size_t> needAlias;
    for (const std::string& host : names) {
        std::string shortName;
        bool own = IsShortName(host, &shortName) && taken.insert(Folded(shortName)).second;
        if (!own) needAlias.push_back(entries.size());
        entries.push_back({host, own ? shortName : ""});
    }
    for (size_t index : needAlias) {
        AliasParts parts = AliasPartsOf(entries[index].host);
        for (int number = 1;; ++number) {
            std::string alias = AliasWithNumber(parts, number);
            if (taken.insert(Folded(alias)).second) {
                entries[index].shortName = alias;
                break;
            }
        }
    }
    return entries;
}

std::vector<ShortEntry> ShortNamesFromListing(const std::string& dir) { return ShortNamesByTheRules(ListFolder(dir)); }

// The host name a DOS name designates, straight from the rules.
std::string HostNameFromListing(const std::string& dir, const std::string& name) {
    struct stat info;
    if (lstat((dir + "/" + name).c_str(), &info) == 0) return name;
    for (const std::string& entry : ListFolder(dir)) {
        if (SameNameIgnoringCase(entry, name)) return entry;
    }
    if (name.find('~') == std::string::npos) return "";
    for (const ShortEntry& entry : ShortNamesFromListing(dir)) {
        if (SameNameIgnoringCase(OemToUtf8(entry.shortName), name)) return entry.host;
    }
    return "";
}

std::string Oem(const std::string& utf8) {
    std::string oem;
    EXPECT_TRUE(Utf8ToOem(utf8, &oem)) << utf8;
    return oem;
}

std::string Upper(std::string text) {
    for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return text;
}

// Names that compete for the same aliases, hold names an alias would take,
// differ only in case, or reach alias numbers of two digits.
std::vector<std::string> NamePool() {
    std::vector<std::string> names = {
        "Read me first.text",
        "Read me second.text",
        "readme.txt",
        "README.TXT",
        "ReadMe.Txt",
        "README~1.TEX",
        "README~2.TEX",
        "README~3.TEX",
        "readme~1.tex",
        "été.txt",
        "ÉTÉ.TXT",
        "Été long.txt",
        "ÉTÉLON~1.TXT",
        "noext",
        "NOEXT",
        "no ext at all",
        ".hidden",
        "..dots",
        "a.b.c",
        "LONGN~10.TXT",
        "Longnb x.txt",
        "Longnc.text",
        "x",
    };
    for (int i = 1; i <= 14; ++i) names.push_back("Long name " + std::to_string(i) + ".txt");
    for (int i = 1; i <= 12; ++i) names.push_back("fichier-" + std::to_string(10000 + i) + ".txt");
    return names;
}

std::string Listed(const std::vector<ShortEntry>& entries) {
    std::string text;
    for (const ShortEntry& entry : entries) text += entry.host + " -> " + entry.shortName + "\n";
    return text;
}

TEST(AliasTable, AddsAndRemovesInAnyOrderMatchTheRules) {
    // The layer never adds a case variant of a name that is there, nor a
    // name an alias holds (its lookups find those first); others may.
    std::vector<std::string> pool = NamePool();
    for (const char* more :
         {"readme.TXT", "Readme.txt", "LONGNA~1.TXT", "LONGNA~2.TXT", "LONGN~11.TXT", "longna~3.txt", "REA~1", "Rea me",
          "Rea~2", "été long 2.txt", "ÉTÉLON~2.TXT", "FICHIE~3.TXT", "fichier.txt", "Fichier", "FICHI~12.TXT"}) {
        pool.push_back(more);
    }
    for (int i = 13; i <= 30; ++i) pool.push_back("fichier-" + std::to_string(10000 + i) + ".txt");
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        AliasTable table;
        std::set<std::string> names;
        for (const std::string& name : pool) {
            if (random() % 3 == 0) names.insert(name);
        }
        table.Rebuild(std::vector<std::string>(names.begin(), names.end()));
        for (int step = 0; step < 60; ++step) {
            const std::string& name = pool[random() % pool.size()];
            if (random() % 2 == 0) {
                table.Add(name);
                names.insert(name);
            } else {
                table.Remove(name);
                names.erase(name);
            }
            if (random() % 4 != 0) continue;
            std::vector<ShortEntry> expected = ShortNamesByTheRules(
                std::vector<std::string>(names.begin(), names.end()));
            ASSERT_EQ(Listed(table.Entries()), Listed(expected)) << "round " << round << " step " << step;
            std::vector<std::string> queries = {"FICHI~5.TXT", "fichie~12.txt", "FICHIE~13.TXT", "LONGN~3.TXT"};
            for (const ShortEntry& entry : expected) queries.push_back(OemToUtf8(entry.shortName));
            for (const std::string& query : queries) {
                auto first = std::find_if(expected.begin(), expected.end(), [&](const ShortEntry& other) {
                    return SameNameIgnoringCase(OemToUtf8(other.shortName), query);
                });
                EXPECT_EQ(table.HostOfShortName(query), first == expected.end() ? "" : first->host) << query;
            }
        }
    }
}

// Names that share a key but not their parts, some of them numbered into
// two digits (where the alias cuts the base shorter and may meet another's)
// and 8.3 names shaped like their aliases, added the way zip -r stores a
// folder listed newest first, and in a shuffled order.
TEST(AliasTable, NamesAddedBeforeLaterHoldersMatchTheRules) {
    std::vector<std::string> pool;
    for (const char* stem : {"libfoo", "libfo", "libfox", "libfoobar", "lib foo", "libf", "libfo-x"}) {
        for (int i = 1; i <= 13; ++i) pool.push_back(std::string(stem) + "-" + std::to_string(i) + ".text");
    }
    for (const char* own : {"LIBFO~12.TEX", "LIBFOO~3.TEX", "libfox~1.tex"}) pool.push_back(own);
    std::vector<std::string> reversed = pool;
    std::sort(reversed.rbegin(), reversed.rend());
    std::vector<std::string> shuffled = pool;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
    for (const std::vector<std::string>* order : {&reversed, &shuffled}) {
        AliasTable table;
        table.Rebuild({});
        std::set<std::string> names;
        for (const std::string& name : *order) {
            table.Add(name);
            names.insert(name);
            std::vector<ShortEntry> expected = ShortNamesByTheRules(
                std::vector<std::string>(names.begin(), names.end()));
            ASSERT_EQ(Listed(table.Entries()), Listed(expected)) << "after " << name;
        }
    }
}

// A key of more than a thousand names whose parts differ past that many
// ("file00000.txt" to "file01199.txt"), added in a shuffled order: the
// numbers counted through in placing a name run past what one addition
// may take, and the table is worked out whole instead.
TEST(AliasTable, ALargeKeyOfMixedPartsInAnyOrderMatchesTheRules) {
    std::vector<std::string> pool;
    for (int i = 0; i < 1200; ++i) pool.push_back("file" + std::to_string(100000 + i).substr(1) + ".txt");
    std::shuffle(pool.begin(), pool.end(), std::mt19937(5));
    AliasTable table;
    table.Rebuild({});
    std::set<std::string> names;
    for (size_t i = 0; i < pool.size(); ++i) {
        table.Add(pool[i]);
        names.insert(pool[i]);
        std::string shortName;
        ASSERT_TRUE(table.ShortNameOf(pool[i], &shortName));  // asked after each, as the extraction does
        if (i % 150 != 149) continue;
        std::vector<ShortEntry> expected = ShortNamesByTheRules(std::vector<std::string>(names.begin(), names.end()));
        ASSERT_EQ(Listed(table.Entries()), Listed(expected)) << "after " << i + 1 << " names";
    }
}

class FolderIndexTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        std::filesystem::create_directories(Host("DIR"));
        dir = Host("DIR");
    }

    std::string PathOf(const std::string& name) const { return "C:\\DIR\\" + Oem(name); }

    // Every name's short path, and the host name that each short name, each
    // name in upper case and each name as typed lead to.
    void ExpectSameAnswers(const std::string& when) {
        for (const ShortEntry& entry : ShortNamesFromListing(dir)) {
            std::string path = PathOf(entry.host);
            char out[260] = "";
            DOSREGS regs = {};
            regs.ax = 0x7160;
            regs.cx = 0x0001;
            DOSSEGS segs = {out, path.data()};
            ASSERT_EQ(DOS3Call(&regs, &segs), 0) << entry.host << " " << when;
            EXPECT_EQ(std::string(out), "C:\\DIR\\" + entry.shortName) << entry.host << " " << when;
            HostPath host;
            ASSERT_EQ(ResolveDosPath(out, &host), 0) << entry.host << " " << when;
            EXPECT_EQ(host.components.back(), entry.host) << entry.shortName << " " << when;
        }
        std::vector<std::string> typed;
        for (const std::string& name : NamePool()) {
            typed.push_back(name);
            typed.push_back(Upper(name));
        }
        for (const ShortEntry& entry : ShortNamesFromListing(dir)) typed.push_back(OemToUtf8(entry.shortName));
        // Aliases cut the wrong way for their number lead nowhere.
        for (const char* wrong : {"LONGNA~9.TXT", "LONGN~9.TXT", "LONGNA~11.TXT", "FICHI~5.TXT", "FICHIE~11.TXT"}) {
            typed.push_back(wrong);
        }
        for (const std::string& name : typed) {
            HostPath host;
            ASSERT_EQ(ResolveDosPath(PathOf(name), &host), 0) << name << " " << when;
            std::string expected = HostNameFromListing(dir, name);
            EXPECT_EQ(host.exists, !expected.empty()) << name << " " << when;
            if (!expected.empty()) {
                EXPECT_EQ(host.components.back(), expected) << name << " " << when;
            }
        }
    }

    // Changes by the layer and behind its back, in a random order, with
    // questions between them.
    void ChangeAtRandomAndCompare() {
        std::vector<std::string> pool = NamePool();
        std::mt19937 random(20240517);
        auto chance = [&](int in) { return std::uniform_int_distribution<int>(0, in - 1)(random) == 0; };
        for (int step = 0; step < 600; ++step) {
            const std::string& name = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random)];
            std::string path = PathOf(name);
            std::string ansi = path;
            OemToAnsi(ansi.c_str(), ansi.data());
            std::string what;
            switch (std::uniform_int_distribution<int>(0, 5)(random)) {
                case 0:
                case 1: {  // the layer creates a file (or empties the one the name leads to)
                    HFILE file = _lcreat(ansi.c_str(), 0);
                    if (file != HFILE_ERROR) _lclose(file);
                    what = "create ";
                    break;
                }
                case 2:  // the layer deletes whatever file the name leads to
                    CallPath(0x4100, path.c_str());
                    what = "delete ";
                    break;
                case 3:  // folders come and go too
                    CallPath(chance(2) ? 0x3900 : 0x3A00, path.c_str());
                    what = "folder ";
                    break;
                case 4:  // someone else creates the name
                    WriteHostFile("DIR/" + name, "");
                    what = "host create ";
                    break;
                default: {  // someone else removes it
                    std::error_code ignored;
                    std::filesystem::remove(dir + "/" + name, ignored);
                    what = "host remove ";
                    break;
                }
            }
            // Not after every change, so that several pile up between questions.
            if (chance(3)) {
                ExpectSameAnswers(what + name + " at step " + std::to_string(step));
                if (HasFailure()) return;
            }
        }
        ExpectSameAnswers("at the end");
    }

    // The layer's own creations are taken in by the hundred: a change by
    // someone else between them shows all the same, right away.
    void MakeManyFilesWithChangesBehindItsBack() {
        // Names whose aliases differ, so that the answers are quick to work out.
        auto Named = [](int number) { return "N" + std::to_string(number) + " long.txt"; };
        auto create = [&](int number) {
            std::string ansi = PathOf(Named(number));
            HFILE file = _lcreat(ansi.c_str(), 0);
            ASSERT_NE(file, HFILE_ERROR) << number;
            _lclose(file);
        };
        // One of its own names stands as a link: the layer replaces it.
        std::filesystem::create_symlink("nowhere", dir + "/" + Named(150));
        for (int number = 100; number < 370; ++number) {
            create(number);
            if (number != 210 && number != 340) continue;
            std::filesystem::remove(dir + "/" + Named(number - 50));
            WriteHostFile("DIR/" + Upper(Named(number - 60)), "");
            WriteHostFile("DIR/" + Named(number + 1), "");  // the next one is emptied, not made
            ExpectSameAnswers("after file " + std::to_string(number));
            if (HasFailure()) return;
        }
        ExpectSameAnswers("at the end");
    }

    std::string dir;
};

// The folders held open are a convenience: a process that has no descriptor
// left lets go of them and makes its file all the same.
TEST_F(FolderIndexTest, OutOfDescriptorsTheFoldersHeldAreLetGo) {
    auto openDescriptors = [] {
        auto entries = std::filesystem::directory_iterator("/proc/self/fd");
        return std::distance(begin(entries), end(entries));
    };
    const int folders = 8;
    for (int i = 0; i < folders; ++i) {
        std::filesystem::create_directories(Host("F" + std::to_string(i)));
        WriteHostFile("F" + std::to_string(i) + "/A.TXT", "a");
    }
    auto before = openDescriptors();
    for (int i = 0; i < folders; ++i) {
        HFILE file = _lopen(("C:\\F" + std::to_string(i) + "\\A.TXT").c_str(), OF_READ);
        ASSERT_NE(file, HFILE_ERROR);
        ASSERT_EQ(_lclose(file), 0);
    }
    if (openDescriptors() < before + folders / 2) GTEST_SKIP() << "the layer holds no folders open here";

    // No descriptor is free below the limit: the lowest free one is the limit.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    int lowest = dup(0);
    ASSERT_GE(lowest, 0);
    close(lowest);
    struct rlimit few = saved;
    few.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    HFILE made = _lcreat("C:\\F0\\NEW.TXT", 0);
    UINT written = made == HFILE_ERROR ? 0 : _lwrite(made, "new", 3);
    HFILE closed = made == HFILE_ERROR ? HFILE_ERROR : _lclose(made);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    EXPECT_NE(made, HFILE_ERROR);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(ReadHostFile("F0/NEW.TXT"), "new");
}

TEST_F(FolderIndexTest, ShortPathsLeadToTheirOwnFile) {
    // Each pair stands in one folder: the first name's alias or own 8.3
    // name differs from the second's only in the case of accented letters.
    const struct {
        const char* name;
        const char* other;
        const char* shortName;
    } cases[] = {
        {"Été long.txt", "ÉTÉLON~1.TXT", "ÉTÉLON~2.TXT"},
        {"été.txt", "ÉTÉ.TXT", "ÉTÉ~1.TXT"},
        {"fenêtre.txt", "FENÊTRE.TXT", "FEN_TR~2.TXT"},  // no Ê in the set
    };
    for (const auto& pair : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        WriteHostFile(std::string("DIR/") + pair.name, "mine");
        WriteHostFile(std::string("DIR/") + pair.other, "other");
        KernelResetForTests();
        std::string path = PathOf(pair.name);
        char out[260] = "";
        DOSREGS regs = {};
        regs.ax = 0x7160;
        regs.cx = 0x0001;
        DOSSEGS segs = {out, path.data()};
        ASSERT_EQ(DOS3Call(&regs, &segs), 0) << pair.name;
        EXPECT_EQ(OemToUtf8(out), std::string("C:\\DIR\\") + pair.shortName) << pair.name;
        int16_t handle = DosOpen(out);
        ASSERT_GE(handle, 0) << pair.name;
        char content[8] = "";
        regs = {};
        regs.ax = 0x3F00;
        regs.bx = static_cast<WORD>(handle);
        regs.cx = sizeof content - 1;
        segs = {nullptr, content};
        EXPECT_EQ(DOS3Call(&regs, &segs), 0);
        EXPECT_STREQ(content, "mine") << pair.name;
        DosCloseHandle(handle);
    }
}

TEST_F(FolderIndexTest, SameAnswersAsAFreshListingAfterEveryChange) { ChangeAtRandomAndCompare(); }

TEST_F(FolderIndexTest, ChangesBehindItsBackShowAtOnceAmongManyFilesOfItsOwn) {
    MakeManyFilesWithChangesBehindItsBack();
}

// The same where the folders' notices are counted by signals, as on a system
// without a completion ring.
class FolderIndexBySignalsTest : public FolderIndexTest {
protected:
    void SetUp() override {
        NoticeFolderChangesBySignalsOnly(true);
        FolderIndexTest::SetUp();
    }
    void TearDown() override {
        FolderIndexTest::TearDown();
        NoticeFolderChangesBySignalsOnly(false);
    }
};

TEST_F(FolderIndexBySignalsTest, SameAnswersAsAFreshListingAfterEveryChange) { ChangeAtRandomAndCompare(); }

TEST_F(FolderIndexBySignalsTest, ChangesBehindItsBackShowAtOnceAmongManyFilesOfItsOwn) {
    MakeManyFilesWithChangesBehindItsBack();
}

TEST_F(FolderIndexTest, ReplacingFilesInAnyOrderKeepsEveryAlias) {
    // Aliases into two digits, then each file deleted and made again as the
    // driver replaces an existing file, from the middle outwards.
    std::vector<std::string> names;
    for (int i = 1; i <= 24; ++i) names.push_back("Rapport annuel " + std::to_string(100 + i) + ".txt");
    for (const std::string& name : names) {
        std::string ansi = PathOf(name);
        OemToAnsi(ansi.c_str(), ansi.data());
        _lclose(_lcreat(ansi.c_str(), 0));
    }
    ExpectSameAnswers("after creating");
    std::vector<size_t> order = {12, 11, 13, 0, 23, 5, 18};
    for (size_t index : order) {
        std::string path = PathOf(names[index]);
        EXPECT_EQ(CallPath(0x4301, path.c_str(), 0), 0);
        EXPECT_EQ(CallPath(0x4100, path.c_str()), 0);
        std::string ansi = path;
        OemToAnsi(ansi.c_str(), ansi.data());
        HFILE file = _lcreat(ansi.c_str(), 0);
        ASSERT_NE(file, HFILE_ERROR);
        EXPECT_EQ(_lclose(file), 0);
        ExpectSameAnswers("after replacing " + names[index]);
    }
    EXPECT_EQ(CallPath(0x4100, PathOf(names[3]).c_str()), 0);  // one gone for good: the later ones move up
    ExpectSameAnswers("after deleting " + names[3]);
}

}  // namespace
