// A file that was not written whole and right never counts as extracted:
// a full disk, damaged data, a stored copy cut short by the end of the
// archive, encrypted entries and entries of other methods all end in the
// retry box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "driver_run.h"

namespace {

// Changes one byte in the middle of the data of the archive's first entry.
void DamageFirstEntryData(const std::string& zip) {
    std::string data = ReadFile(zip);
    uint32_t compressed = Get32(data, 18);
    size_t nameLength = static_cast<uint8_t>(data[26]) | static_cast<uint8_t>(data[27]) << 8;
    size_t extraLength = static_cast<uint8_t>(data[28]) | static_cast<uint8_t>(data[29]) << 8;
    data[30 + nameLength + extraLength + compressed / 2] ^= 0x01;
    WriteFile(zip, data);
}

// Changes the last central header's uncompressed size by `change` bytes.
void ResizeLastEntry(const std::string& path, int32_t change) {
    std::string data = ReadFile(path);
    size_t header = data.rfind(std::string("PK\x01\x02", 4));
    ASSERT_NE(header, std::string::npos);
    Put32(&data, header + 24, static_cast<uint32_t>(static_cast<int32_t>(Get32(data, header + 24)) + change));
    WriteFile(path, data);
}

// Info-ZIP with a password, stored (-0) or deflated.
std::string EncryptedZip(const ScratchFolder& folder, const std::string& options, const std::string& name) {
    std::string tree = folder.Path("secret-" + name);
    std::filesystem::create_directories(tree);
    WriteFile(tree + "/secret.txt", Repeated("un texte que seul le mot de passe ouvre", 500));
    std::string zip = folder.Path(name);
    EXPECT_EQ(RunCommand("cd " + ShellQuote(tree) + " && zip -q -X -P motdepasse " + options + " " + ShellQuote(zip) +
                         " secret.txt"),
              0);
    return zip;
}

// 7-Zip with a method the extractor does not know (BZip2, 12): its bytes
// go to the inflate decoder like every nonzero method's.
std::string Bzip2Zip(const ScratchFolder& folder) {
    std::string tree = folder.Path("bzip2");
    std::filesystem::create_directories(tree);
    WriteFile(tree + "/other.txt", Repeated("compress\xC3\xA9 autrement", 500));
    std::string zip = folder.Path("bzip2.zip");
    EXPECT_EQ(RunCommand("cd " + ShellQuote(tree) + " && 7zz a -tzip -mm=BZip2 -bd -bso0 -bsp0 " + ShellQuote(zip) +
                         " other.txt"),
              0);
    return zip;
}

// sfx-pack refuses encrypted entries and deflates those of other methods
// anew: to reach the extractor as they are, the archive is put behind
// sfx-pack's image and settings block here, its offsets shifted by hand.
std::string PackedAsIs(const ScratchFolder& folder, const std::string& zipPath) {
    static int number = 0;
    std::string empty = folder.Path("empty-folder"), packed = folder.Path("as-is" + std::to_string(++number) + ".exe");
    std::filesystem::create_directories(empty);
    EXPECT_EQ(RunSfxPack("--quiet", empty, packed), 0);
    std::string prefix = ReadFile(packed);
    prefix.resize(prefix.size() - 22);  // the empty archive's end record
    std::string zip = ReadFile(zipPath);
    size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    size_t central = Get32(zip, end + 16);
    for (size_t header = central; header < end; header = zip.find(std::string("PK\x01\x02", 4), header + 1)) {
        Put32(&zip, header + 42, static_cast<uint32_t>(Get32(zip, header + 42) + prefix.size()));
    }
    Put32(&zip, end + 16, static_cast<uint32_t>(central + prefix.size()));
    WriteFile(packed, prefix + zip);
    return packed;
}

// What the retry box says about a file.
std::string RetryBoxAbout(const std::string& dosPath) {
    return "messagebox \"Erreur lors de l'extraction\" \"Une erreur s'est produite lors de l'extraction de " +
           Quoted(dosPath) + " (";
}

TEST(DamagedEntriesTest, EachFailureOfAFileEndsInTheRetryBox) {
    ScratchFolder folder;
    std::string text = Repeated("le renard brun saute par-dessus le chien paresseux", 2000);
    struct Case {
        const char* label;
        std::function<std::string()> makePacked;
        const char* entry;
    };
    const std::vector<Case> cases = {
        {"stored, one byte changed",
         [&] {
             std::string zip = MakeRawZip(folder, {{"d.txt", 0, 0x20, text}}, "stored.zip");
             DamageFirstEntryData(zip);
             return PackZip(folder, zip);
         },
         "d.txt"},
        {"deflated, one byte changed",
         [&] {
             std::string zip = MakeRawZip(folder, {{"d.txt", 8, 0x20, text}}, "deflated.zip");
             DamageFirstEntryData(zip);
             return PackZip(folder, zip);
         },
         "d.txt"},
        {"stored, its sizes differing",
         [&] {
             // sfx-pack refuses such an archive: the packed file is changed.
             std::string packed = PackZip(folder, MakeRawZip(folder, {{"d.txt", 0, 0x20, text}}, "resized.zip"));
             ResizeLastEntry(packed, -10);
             return packed;
         },
         "d.txt"},
        {"deflated, giving more than its size",
         [&] {
             std::string packed = PackZip(folder, MakeRawZip(folder, {{"d.txt", 8, 0x20, text}}, "longer.zip"));
             ResizeLastEntry(packed, -100000);
             return packed;
         },
         "d.txt"},
        {"deflated, giving less than its size",
         [&] {
             std::string packed = PackZip(folder, MakeRawZip(folder, {{"d.txt", 8, 0x20, text}}, "shorter.zip"));
             ResizeLastEntry(packed, 1);
             return packed;
         },
         "d.txt"},
        {"encrypted, stored", [&] { return PackedAsIs(folder, EncryptedZip(folder, "-0", "enc-stored.zip")); },
         "secret.txt"},
        {"encrypted, deflated", [&] { return PackedAsIs(folder, EncryptedZip(folder, "-9", "enc-deflated.zip")); },
         "secret.txt"},
        {"another method (BZip2)", [&] { return PackedAsIs(folder, Bzip2Zip(folder)); }, "other.txt"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string dest = folder.Path("out" + std::to_string(++number));
        std::filesystem::create_directory(dest);
        DriverOptions options;
        options.script = "answer no\n";
        DriverRun run = RunDriver(folder, c.makePacked(), dest, options);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.Count(RetryBoxAbout(DosPath(dest) + "\\" + c.entry)), 1);
        EXPECT_EQ(run.Count("error"), 0);
        // Answered "&Non": nothing stays under the entry's name.
        EXPECT_FALSE(std::filesystem::exists(dest + "/" + c.entry));
    }
}

// 10 MB of zeros deflated into a few kilobytes, its size recorded as 1,000
// bytes: decoding stops at the first window that passes the size, nothing
// of it written, and the retry box comes at once.
TEST(DamagedEntriesTest, AnEntryGivingFarMoreThanItsSizeStopsAtOnce) {
    ScratchFolder folder;
    std::string packed = PackZip(folder,
                                 MakeRawZip(folder, {{"bomb.bin", 8, 0x20, std::string(10000000, '\0')}}, "bomb.zip"));
    ResizeLastEntry(packed, 1000 - 10000000);
    std::string dest = folder.Path("out");
    std::filesystem::create_directory(dest);
    DriverOptions options;
    options.script = "answer no\n";
    DriverRun run = RunDriver(folder, packed, dest, options);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Count(RetryBoxAbout(DosPath(dest) + "\\bomb.bin")), 1);
    // One report for the status line, one for the window that passed it.
    EXPECT_LE(run.Count("progress "), 2);
    EXPECT_FALSE(std::filesystem::exists(dest + "/bomb.bin"));
}

// The wrapper that gives the run a 1 MB file system of its own at `dest`:
// a private mount namespace, as root or inside a user namespace. Empty when
// this machine offers neither.
std::string SmallDiskWrapper(const std::string& dest, std::string* why, const char* mountOptions = "size=1m") {
    for (const char* unshare : {"unshare -rm", "unshare -m"}) {
        std::string wrapper = std::string(unshare) + " sh -c 'mount -t tmpfs -o " + mountOptions + " tmpfs " +
                              ShellQuote(dest) + " && exec \"$@\"' sh";
        std::string output;
        if (RunCommand(wrapper + " true", &output) == 0) return wrapper;
        *why += std::string(unshare) + ": " + output;
    }
    return "";
}

TEST(DamagedEntriesTest, AFullDiskFailsStoredAndDeflatedEntries) {
    ScratchFolder folder;
    std::string dest = folder.Path("small-disk");
    std::filesystem::create_directory(dest);
    std::string why;
    std::string wrapper = SmallDiskWrapper(dest, &why);
    if (wrapper.empty()) GTEST_SKIP() << "no way to mount a small tmpfs here (needs root or user namespaces): " << why;

    std::string big(2 * 1024 * 1024, '\0');
    for (size_t i = 0; i < big.size(); i++) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::string zip = MakeRawZip(folder,
                                 {{"small.txt", 8, 0x20, "fits"},
                                  {"stored.bin", 0, 0x20, big},
                                  {"deflated.txt", 8, 0x20,
                                   Repeated("une ligne de plus pour remplir le disque", 80000)}},
                                 "big.zip");
    DriverOptions options;
    options.script = "answer no\nanswer no\n";
    options.wrapper = wrapper;
    DriverRun run = RunDriver(folder, PackZip(folder, zip), dest, options);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Count(RetryBoxAbout(DosPath(dest) + "\\small.txt")), 0);
    EXPECT_EQ(run.Count(RetryBoxAbout(DosPath(dest) + "\\stored.bin")), 1);
    EXPECT_EQ(run.Count(RetryBoxAbout(DosPath(dest) + "\\deflated.txt")), 1);
    EXPECT_EQ(run.Count("error"), 0);
}

// Folder entries on a read-only disk: each is a failure with its retry box,
// as a file that cannot be written is, not a folder counted as made.
TEST(DamagedEntriesTest, AFolderThatCannotBeMadeEndsInTheRetryBox) {
    ScratchFolder folder;
    std::string dest = folder.Path("read-only-disk");
    std::filesystem::create_directory(dest);
    std::string why;
    std::string wrapper = SmallDiskWrapper(dest, &why, "ro");
    if (wrapper.empty())
        GTEST_SKIP() << "no way to mount a read-only tmpfs here (needs root or user namespaces): " << why;
    std::string zip = MakeRawZip(folder, {{"docs/", 0, 0x10, ""}, {"docs/notes/", 0, 0x10, ""}}, "folders.zip");
    DriverOptions options;
    options.script = "answer no\nanswer no\n";
    options.wrapper = wrapper;
    DriverRun run = RunDriver(folder, PackZip(folder, zip), dest, options);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Count(RetryBoxAbout(DosPath(dest) + "\\docs")), 1);
    EXPECT_EQ(run.Count(RetryBoxAbout(DosPath(dest) + "\\docs\\notes")), 1);
}

// A file size limit (ulimit -f) stops the writes of the large entries; the
// retry box answered "&Non" each time, only the whole files stay.
TEST(DamagedEntriesTest, AFileSizeLimitLeavesOnlyWholeFiles) {
    ScratchFolder folder;
    std::string big(5000000, '\0');
    for (size_t i = 0; i < big.size(); i++) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::string zip = MakeRawZip(folder,
                                 {{"small.txt", 8, 0x20, "fits"},
                                  {"big.bin", 0, 0x20, big},
                                  {"deflated.txt", 8, 0x20,
                                   Repeated("une ligne de plus pour remplir le disque", 80000)},
                                  {"last.txt", 8, 0x20, "fits too"}},
                                 "limited.zip");
    std::string dest = folder.Path("limited");
    std::filesystem::create_directory(dest);
    DriverOptions options;
    options.script = "answer no\nanswer no\n";
    options.wrapper = "prlimit --fsize=1000000";
    DriverRun run = RunDriver(folder, PackZip(folder, zip), dest, options);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.Count(RetryBoxAbout(DosPath(dest) + "\\big.bin")), 1);
    EXPECT_EQ(run.Count(RetryBoxAbout(DosPath(dest) + "\\deflated.txt")), 1);
    EXPECT_EQ(ListTree(dest), (std::vector<std::string>{"last.txt", "small.txt"}));
}

}  // namespace
