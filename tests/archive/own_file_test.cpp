// A packed file run from folders whose host path DOS cannot name as it is
// (characters outside code page 437, a backslash, more than 259 characters)
// still finds its own file, and so its entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "../pack/pack_support.h"
#include "platform/kernel/codepages/codepages.h"

namespace {

std::string OwnFileProbe() { return SFX_BINARY_DIR "/tests/own-file-probe"; }

class OwnFileTest : public ::testing::TestWithParam<const char*> {
protected:
    ScratchFolder folder;
};

TEST_P(OwnFileTest, PackedFileFindsItsEntries) {
    std::string zip = folder.Path("archive.zip"), packed = folder.Path("archive.exe");
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, MakeSampleTree(folder), zip), 0);
    std::string messages;
    ASSERT_EQ(RunSfxPack("--image " + ShellQuote(OwnFileProbe()), zip, packed, &messages), 0) << messages;
    ZipFacts facts = ReadZipFacts(folder, packed);
    // With no entries the comparison below could pass on a catalogue that was never read.
    ASSERT_GT(facts.entries, 0);

    std::filesystem::path program = std::filesystem::path(folder.path) / GetParam();
    // The last part of the parameter is the file name, the parts before it the folders to create.
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(packed, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::string output;
    // The probe exits with 0 only when its archive file is open.
    ASSERT_EQ(RunCommand(ShellQuote(program.string()), &output), 0) << output;
    std::istringstream lines(output);
    std::string dosPath;
    int32_t entries = -1;
    uint32_t total = 0;
    // The path has a line to itself because it may hold spaces, which would stop `>>` early.
    std::getline(lines, dosPath);
    lines >> entries >> total;
    // The probe prints UTF-8, where é takes two bytes. Back in the OEM code page it takes one, so
    // the size is the length DOS counts.
    std::string oemPath;
    ASSERT_TRUE(Utf8ToOem(dosPath, &oemPath)) << dosPath;
    EXPECT_LE(oemPath.size(), 259u) << dosPath;
    EXPECT_EQ(entries, facts.entries) << output;
    EXPECT_EQ(total, facts.total) << output;
}

INSTANTIATE_TEST_SUITE_P(Folders, OwnFileTest,
                         ::testing::Values("€uro/Archive.exe", "Łódź/Archive de Łódź.exe", "back\\slash/Archive.exe",
                                           "Données/Archive élève.exe",
                                           "un dossier au nom très long qui ne finit pas de s'allonger encore et "
                                           "encore/un deuxième dossier au nom très long lui aussi, qui s'allonge/"
                                           "un troisième, pour passer les 259 caractères d'un chemin DOS/"
                                           "et un quatrième dossier, pour qu'aucun doute ne reste là-dessus/"
                                           "L'archive auto-décompactable.exe"));

}  // namespace
