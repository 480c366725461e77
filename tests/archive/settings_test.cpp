// OpenArchive reading the settings block of self-extracting files.
#include <string>

#include "archive_fixture.h"
#include "archive/catalogue.h"
#include "archive/settings.h"

namespace {

using OpenArchiveTest = ArchiveTest;

std::string Bytes(const char* text, size_t size) { return std::string(text, size); }

TEST_F(OpenArchiveTest, ReadsTheExampleBlock) {
    std::string text;
    for (int i = 0; text.size() < 955; i++) {
        text += "Ligne " + std::to_string(i) + " de la description.\r\n";
    }
    text.resize(955);
    std::string descriptionFile = folder.Path("description.txt");
    WriteFile(descriptionFile, text);
    std::string packed = Pack(SampleZip(),
                              "--folder 'C:\\Windows\\Temp' --launch Install.exe "
                              "--title \"Extraction des fichiers de l'archive\" "
                              "--description-file " +
                                  ShellQuote(descriptionFile));
    OpenProgram(packed);

    EXPECT_GE(archiveFile, 0);
    EXPECT_EQ(confirmOverwrite, 0);
    EXPECT_STREQ(defaultFolder, "C:\\Windows\\Temp");
    EXPECT_STREQ(launchProgram, "Install.exe");
    EXPECT_STREQ(welcomeTitle, "Extraction des fichiers de l'archive");
    EXPECT_EQ(std::string(description), text);
    // The block is 1022 bytes long: the first local header follows it.
    EXPECT_EQ(ReadFile(packed).substr(SETTINGS_OFFSET + 1022, 4), Bytes("PK\x03\x04", 4));
    ExpectCatalogueOf(packed);
}

// One settings block and the strings expected from it. `followedByZip` tells whether archive data
// comes after the block or the file ends with it.
struct BlockCase {
    const char* name;
    std::string block;
    bool followedByZip;
    std::string folder;
    std::string launch;
    std::string title;
    std::string description;
};

const BlockCase BLOCK_CASES[] = {
    {"NoBlock", "", false, "", "", "", ""},
    {"FourEmptyStrings", Bytes("\x01\0\0\0\0", 5), true, "", "", "", ""},
    {"TwoNulsInARow", Bytes("\0C:\\Dossier\0\0Titre\0Texte\0", 25), true, "C:\\Dossier", "", "Titre", "Texte"},
    {"BlockCutShortByEndOfFile", Bytes("\0C:\\Dos", 7), false, "C:\\Dos", "", "", ""},
    {"DescriptionRunsToEndOfFile", Bytes("\0F\0L\0T\0Description sans fin", 27), false, "F", "L", "T",
     "Description sans fin"},
    {"TitlePastTheBytesRead", Bytes("\0F\0L\0", 5) + std::string(2000, 'T'), true, "F", "L", std::string(79, 'T'), ""},
    // The description ends with the 1700th byte, without a NUL; the
    // strings before it are cut to their fields but keep their places.
    {"StringsLongerThanFields",
     Bytes("\0", 1) + std::string(400, 'F') + Bytes("\0", 1) + std::string(400, 'L') + Bytes("\0", 1) +
         std::string(100, 'T') + Bytes("\0", 1) + std::string(797, 'D'),
     true, std::string(259, 'F'), std::string(299, 'L'), std::string(79, 'T'), std::string(797, 'D')},
    {"DescriptionLongerThanField", Bytes("\0\0\0\0", 4) + std::string(1500, 'D') + Bytes("\0", 1), true, "", "", "",
     std::string(999, 'D')},
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << c.name; }

class SettingsBlockTest : public ArchiveTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(SettingsBlockTest, SplitsTheStrings) {
    const BlockCase& c = GetParam();
    std::string program = folder.Path("program.exe");
    if (c.followedByZip) {
        std::string raw = folder.Path("settings.bin");
        WriteFile(raw, c.block);
        program = Pack(SampleZip(), "--raw-settings " + ShellQuote(raw));
    } else {
        // With no archive to pack, the block is appended to the image by hand, which puts it at
        // the same offset.
        WriteFile(program, ReadFile(ExtractorImage()) + c.block);
    }
    OpenProgram(program);

    // The file opens even when it holds no archive; only the catalogue stays empty.
    EXPECT_GE(archiveFile, 0);
    // The cast keeps a flag byte above 127 from turning negative.
    EXPECT_EQ(confirmOverwrite, c.block.empty() ? 0 : static_cast<BYTE>(c.block[0]));
    EXPECT_EQ(std::string(defaultFolder), c.folder);
    EXPECT_EQ(std::string(launchProgram), c.launch);
    EXPECT_EQ(std::string(welcomeTitle), c.title);
    EXPECT_EQ(std::string(description), c.description);
    if (c.followedByZip) {
        ExpectCatalogueOf(program);
    } else {
        ExpectEmptyCatalogue();
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, SettingsBlockTest, ::testing::ValuesIn(BLOCK_CASES),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(OpenArchiveTest, MissingProgramFileLeavesEverythingEmpty) {
    OpenProgram(folder.Path("absent.exe"));
    EXPECT_LT(archiveFile, 0);
    EXPECT_EQ(confirmOverwrite, 0);
    EXPECT_STREQ(defaultFolder, "");
    EXPECT_STREQ(launchProgram, "");
    EXPECT_STREQ(welcomeTitle, "");
    EXPECT_STREQ(description, "");
    ExpectEmptyCatalogue();
}

}  // namespace
