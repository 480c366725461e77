// What sfx-pack meets around its work: the OUTPUT that already stands
// where it writes, the names it prints in its messages, and memory that
// runs out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "pack_support.h"

namespace {

namespace fs = std::filesystem;

// Every file below the scratch folder: its bytes, inode and link count
// (links as their target), to see that a refused run changed nothing.
std::map<std::string, std::string> Listing(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info;
        lstat(entry.path().c_str(), &info);
        std::string facts = std::to_string(info.st_ino) + " " + std::to_string(info.st_nlink) + " ";
        if (S_ISLNK(info.st_mode)) {
            facts += "-> " + fs::read_symlink(entry.path()).string();
        } else if (S_ISREG(info.st_mode)) {
            facts += ReadFile(entry.path());
        }
        files[entry.path().string()] = facts;
    }
    return files;
}

std::string Names(const std::string& packed) {
    std::string names;
    RunCommand("zipinfo -1 " + ShellQuote(packed), &names);
    return names;
}

class OwnOutputTest : public ::testing::Test {
public:
    OwnOutputTest() {
        fs::create_directories(folder.Path("tree"));
        fs::create_directories(folder.Path("elsewhere"));
        WriteFile(In("keep.txt"), "to keep\n");
    }
    std::string In(const std::string& name) const { return folder.Path("tree/" + name); }
    std::string Elsewhere(const std::string& name) const { return folder.Path("elsewhere/" + name); }
    // A self-extracting file of another folder, as a user would have made it.
    std::string EarlierOutput() {
        fs::create_directories(folder.Path("earlier"));
        WriteFile(folder.Path("earlier/old.txt"), "old\n");
        std::string messages;
        EXPECT_EQ(RunSfxPack("", folder.Path("earlier"), folder.Path("earlier.exe"), &messages), 0) << messages;
        return folder.Path("earlier.exe");
    }

    ScratchFolder folder;
};

// An existing OUTPUT that is a file of the folder, under its own name or
// another one, is refused with nothing changed: packing would replace the
// user's file (or leave it out of the archive).
struct OwnFile {
    const char* name;
    const char* expectedMessage;
    const char* options;
    // Makes the output; returns its path.
    std::function<std::string(OwnOutputTest&)> place;
};

class OwnFileTest : public OwnOutputTest, public ::testing::WithParamInterface<OwnFile> {};

const OwnFile OWN_FILES[] = {
    {"FileInsideTheFolder", "keep.txt is a file inside the folder being packed", "",
     [](OwnOutputTest& t) { return t.In("keep.txt"); }},
    {"ExcludedFileInsideTheFolder", "keep.txt is a file inside the folder being packed", "--exclude keep.txt",
     [](OwnOutputTest& t) { return t.In("keep.txt"); }},
    {"HardLinkElsewhere", "hard.exe is another name of", "",
     [](OwnOutputTest& t) {
         fs::create_hard_link(t.In("keep.txt"), t.Elsewhere("hard.exe"));
         return t.Elsewhere("hard.exe");
     }},
    {"SymbolicLinkElsewhere", "link.exe is another name of", "",
     [](OwnOutputTest& t) {
         fs::create_symlink("../tree/keep.txt", t.Elsewhere("link.exe"));
         return t.Elsewhere("link.exe");
     }},
    // A program is not a self-extracting file, nor is the bare extractor
    // image, which has nothing behind it.
    {"ProgramInsideTheFolder", "true is a file inside the folder", "",
     [](OwnOutputTest& t) {
         fs::copy_file("/bin/true", t.In("true"));
         return t.In("true");
     }},
    {"ExtractorImageInsideTheFolder", "sfx-extractor is a file inside the folder", "",
     [](OwnOutputTest& t) {
         fs::copy_file(ExtractorImage(), t.In("sfx-extractor"));
         return t.In("sfx-extractor");
     }},
};

void PrintTo(const OwnFile& own, std::ostream* out) { *out << own.name; }

TEST_P(OwnFileTest, IsRefusedAndNothingChanges) {
    std::string output = GetParam().place(*this);
    auto before = Listing(folder.path);
    std::string messages;
    EXPECT_EQ(RunSfxPack(GetParam().options, folder.Path("tree"), output, &messages), 1);
    EXPECT_NE(messages.find(GetParam().expectedMessage), std::string::npos) << messages;
    EXPECT_NE(messages.find("not an earlier self-extracting file; choose an output outside the folder"),
              std::string::npos)
        << messages;
    EXPECT_EQ(Listing(folder.path), before);
}

INSTANTIATE_TEST_SUITE_P(Outputs, OwnFileTest, ::testing::ValuesIn(OWN_FILES),
                         [](const auto& test) { return std::string(test.param.name); });

// An earlier self-extracting file under the output's own name is replaced
// as before, and is not packed, which sfx-pack says; one made from a ZIP
// file counts as well as one from a folder.
TEST_F(OwnOutputTest, ReplacesAnEarlierSelfExtractingFile) {
    std::string messages;
    fs::copy_file(EarlierOutput(), In("archive.exe"));
    ASSERT_EQ(RunSfxPack("", folder.Path("tree"), In("archive.exe"), &messages), 0) << messages;
    EXPECT_EQ(Names(In("archive.exe")), "keep.txt\n");
    EXPECT_NE(messages.find("sfx-pack: note: leaving out " + In("archive.exe") +
                            ", the earlier self-extracting file that this one replaces\n"),
              std::string::npos)
        << messages;

    std::string zip = folder.Path("input.zip");
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, folder.Path("earlier"), zip), 0);
    ASSERT_EQ(RunSfxPack("", zip, In("from-zip.exe"), &messages), 0) << messages;
    ASSERT_EQ(RunSfxPack("", folder.Path("tree"), In("from-zip.exe"), &messages), 0) << messages;
    EXPECT_EQ(Names(In("from-zip.exe")), "archive.exe\nkeep.txt\n");
}

// An output that is another name of an earlier self-extracting file in the
// folder, a symbolic or a hard link, is refused with nothing changed: the
// new file would take the link's place only, and the earlier one would
// stay in the folder, to be packed (it was left out without a word).
// Excluding it, the link is replaced and the earlier file stays as it was.
enum class OtherName { SymbolicLink, HardLink, SymbolicLinkInTheFolder };

std::string OtherNameText(OtherName name) {
    switch (name) {
        case OtherName::SymbolicLink: return "SymbolicLink";
        case OtherName::HardLink: return "HardLink";
        case OtherName::SymbolicLinkInTheFolder: return "SymbolicLinkInTheFolder";
    }
    return "";
}

void PrintTo(OtherName name, std::ostream* out) { *out << OtherNameText(name); }

class OtherNameOfEarlierOutputTest : public OwnOutputTest, public ::testing::WithParamInterface<OtherName> {};

TEST_P(OtherNameOfEarlierOutputTest, IsRefusedUnlessExcluded) {
    bool symbolic = GetParam() != OtherName::HardLink;
    fs::copy_file(EarlierOutput(), In("archive.exe"));
    std::string earlier = ReadFile(In("archive.exe"));
    std::string output = Elsewhere("latest.exe");
    if (GetParam() == OtherName::SymbolicLink) {
        fs::create_symlink("../tree/archive.exe", output);
    } else if (GetParam() == OtherName::HardLink) {
        fs::create_hard_link(In("archive.exe"), output);
    } else {
        output = In("latest.exe");
        fs::create_symlink("archive.exe", output);
    }
    auto before = Listing(folder.path);
    std::string messages;
    EXPECT_EQ(RunSfxPack("", folder.Path("tree"), output, &messages), 1);
    std::string how = symbolic ? " is a symbolic link to " : " is another name (a hard link) of ";
    EXPECT_NE(messages.find("sfx-pack: error: " + output + how + In("archive.exe") +
                            ", an earlier self-extracting file inside the folder being packed: the new file would "
                            "take the place of " +
                            output +
                            " only and leave that one in the folder, to be packed; "
                            "give " +
                            In("archive.exe") + " itself as OUTPUT to replace it, or --exclude it\n"),
              std::string::npos)
        << messages;
    EXPECT_EQ(Listing(folder.path), before);

    ASSERT_EQ(RunSfxPack("--exclude archive.exe", folder.Path("tree"), output, &messages), 0) << messages;
    EXPECT_EQ(Names(output), "keep.txt\n");
    EXPECT_FALSE(fs::is_symlink(output));
    EXPECT_EQ(ReadFile(In("archive.exe")), earlier);
}

INSTANTIATE_TEST_SUITE_P(Links, OtherNameOfEarlierOutputTest,
                         ::testing::Values(OtherName::SymbolicLink, OtherName::HardLink,
                                           OtherName::SymbolicLinkInTheFolder),
                         [](const auto& test) { return OtherNameText(test.param); });

// A name that holds terminal commands (here the one that sets the window's
// title, ESC ] 0 ; ... BEL) reaches the terminal escaped, in errors and notes
// alike; so do C1 controls and bytes that are not UTF-8.
struct HostileMessage {
    const char* name;
    const char* expectedText;
    std::function<std::string(OwnOutputTest&)> command;
};

const std::string TITLE_COMMAND = "\x1B]0;owned\x07";

class HostileMessageTest : public OwnOutputTest, public ::testing::WithParamInterface<HostileMessage> {};

const HostileMessage HOSTILE_MESSAGES[] = {
    {"FileNameInTheFolder", "a\\x1B]0;owned\\x07.txt: the name holds",
     [](OwnOutputTest& t) {
         WriteFile(t.In("a" + TITLE_COMMAND + ".txt"), "x");
         return ShellQuote(t.folder.Path("tree")) + " " + ShellQuote(t.Elsewhere("out.exe"));
     }},
    {"MissingInput", "absent\\x1B]0;owned\\x07\\x9B2J.zip: No such file",
     [](OwnOutputTest& t) {
         return ShellQuote(t.folder.Path("absent" + TITLE_COMMAND +
                                         "\x9B"
                                         "2J.zip")) +
                " " + ShellQuote(t.Elsewhere("out.exe"));
     }},
    {"OutputFolderMissing", "absent\\x1B]0;owned\\x07/ does not exist",
     [](OwnOutputTest& t) {
         return ShellQuote(t.folder.Path("tree")) + " " +
                ShellQuote(t.folder.Path("absent" + TITLE_COMMAND + "/out.exe"));
     }},
    {"OutputInsideTheFolder", "keep\\u009B2J\\x0A.txt is a file inside",
     [](OwnOutputTest& t) {
         WriteFile(t.In("keep\xC2\x9B"
                        "2J\n.txt"),
                   "x");
         return ShellQuote(t.folder.Path("tree")) + " " +
                ShellQuote(t.In("keep\xC2\x9B"
                                "2J\n.txt"));
     }},
    {"NoteAboutTheInput", "\\x1B]0;owned\\x07.zip: leaving out the 5 bytes",
     [](OwnOutputTest& t) {
         std::string zip = t.folder.Path("prefix" + TITLE_COMMAND + ".zip");
         EXPECT_EQ(MakeZip(t.folder, ZipTool::InfoZip, t.folder.Path("tree"), zip), 0);
         WriteFile(zip, "HELLO" + ReadFile(zip));
         return ShellQuote(zip) + " " + ShellQuote(t.Elsewhere("out.exe"));
     }},
};

void PrintTo(const HostileMessage& hostile, std::ostream* out) { *out << hostile.name; }

TEST_P(HostileMessageTest, ReachesTheTerminalEscaped) {
    std::string messages;
    RunCommand(ShellQuote(SfxPackProgram()) + " " + GetParam().command(*this), &messages);
    EXPECT_NE(messages.find(GetParam().expectedText), std::string::npos) << messages;
    for (char c : messages) {
        unsigned char byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F && byte != 0x9B)) << messages;
    }
    EXPECT_EQ(messages.find("\xC2\x9B"), std::string::npos) << messages;
}

INSTANTIATE_TEST_SUITE_P(Names, HostileMessageTest, ::testing::ValuesIn(HOSTILE_MESSAGES),
                         [](const auto& test) { return std::string(test.param.name); });

// A ZIP file is read whole: under a limit smaller than the file, the
// allocation fails, and sfx-pack says so.
TEST_F(OwnOutputTest, RunningOutOfMemoryIsAnError) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under ulimit -v";
#endif
    std::string zip = folder.Path("large.zip");
    WriteFile(zip, "");
    fs::resize_file(zip, 200 << 20);
    std::string messages;
    EXPECT_EQ(RunCommand("ulimit -v 100000 && " + ShellQuote(SfxPackProgram()) + " " + ShellQuote(zip) + " " +
                             ShellQuote(Elsewhere("out.exe")),
                         &messages),
              1);
    EXPECT_EQ(messages,
              "sfx-pack: error: out of memory: sfx-pack needs more memory than the system gives it (see "
              "ulimit -v); nothing was written\n");
    EXPECT_TRUE(fs::is_empty(folder.Path("elsewhere")));
}

}  // namespace
