// Names with accents the whole way round: a folder, or an archive of it made
// by Info-ZIP, 7-Zip or Python's zipfile, packed; then the status line of
// the packed program, the files it leaves on the host, and the names that
// unzip, 7-Zip, bsdtar and Python's zipfile read from the packed file are
// all the UTF-8 names the folder had (or, with --transliterate, those
// names spelt in ASCII where code page 437 lacks a character).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "../wizard/run_support.h"
#include "pack_support.h"

namespace {

namespace fs = std::filesystem;

enum class Source { Folder, InfoZip, SevenZip, PythonZipfile };

struct NamesCase {
    const char* name;
    Source source;
    const char* options;
    std::vector<std::string> files;     // in the folder
    std::vector<std::string> expected;  // everywhere after packing
};

void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.name; }

const std::vector<std::string> FRENCH = {"Données/Crème brûlée.txt", "Ça va.txt", "Été 2026/naïve.TXT"};
const std::vector<std::string> SPELT_IN = {"Cœur d’artichaut.txt", "Prix en €/Œuvre.txt"};
const std::vector<std::string> SPELT_OUT = {"Coeur d'artichaut.txt", "Prix en EUR/OEuvre.txt"};

std::string Backslashed(std::string name) {
    for (char& c : name) c = c == '/' ? '\\' : c;
    return name;
}

// The files and folders below `root`, folders with a trailing slash.
std::set<std::string> HostNames(const std::string& root) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        names.insert(fs::relative(entry.path(), root).string() + (entry.is_directory() ? "/" : ""));
    }
    return names;
}

// The files of `names` and the folders they lie in.
std::set<std::string> WithFolders(const std::vector<std::string>& names) {
    std::set<std::string> all;
    for (const std::string& name : names) {
        all.insert(name);
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
            all.insert(name.substr(0, slash + 1));
        }
    }
    return all;
}

std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

// A listing with `name` at the end of a line, behind the other columns.
bool EndsALine(const std::string& listing, const std::string& name) {
    return listing.find(" " + name + "\n") != std::string::npos;
}

class NamesRoundTripTest : public ::testing::TestWithParam<NamesCase> {
protected:
    std::string Input() {
        std::string tree = run.folder.Path("source");
        for (const std::string& name : GetParam().files) {
            fs::create_directories((fs::path(tree) / name).parent_path());
            WriteFile(tree + "/" + name, "contenu de " + name + "\n");
        }
        std::string zip = run.folder.Path("input.zip");
        switch (GetParam().source) {
            case Source::Folder: return tree;
            case Source::InfoZip:
                EXPECT_EQ(RunCommand("cd " + ShellQuote(tree) + " && LC_ALL=C.UTF-8 zip -q -r -X " + ShellQuote(zip) +
                                     " ."),
                          0);
                return zip;
            case Source::SevenZip: EXPECT_EQ(MakeZip(run.folder, ZipTool::SevenZip, tree, zip), 0); return zip;
            case Source::PythonZipfile:
                EXPECT_EQ(MakeZip(run.folder, ZipTool::PythonZipfile, tree, zip), 0);
                return zip;
        }
        return "";
    }

    WizardRunFixture run;
};

TEST_P(NamesRoundTripTest, EveryReaderReadsTheFolderNames) {
    std::string packed = run.folder.Path("packed.exe"), messages;
    ASSERT_EQ(RunSfxPack(std::string(GetParam().options) + " --folder 'C:\\DEST'", Input(), packed, &messages), 0)
        << messages;
    const std::vector<std::string>& expected = GetParam().expected;

    WizardRun result = run.RunPacked(packed, TO_FINISH);
    ASSERT_FALSE(result.trace.empty()) << result.Joined();
    EXPECT_EQ(result.trace.back(), "exit 1") << result.Joined();
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_TRUE(result.Has("settext 106 " + TraceText(" Copie de : C:\\DEST\\" + Backslashed(expected[i]))))
            << expected[i] << "\n"
            << result.Joined();
        EXPECT_EQ(ReadFile(run.driveC + "/DEST/" + expected[i]), "contenu de " + GetParam().files[i] + "\n");
    }
    std::set<std::string> files = WithFolders(expected);
    EXPECT_EQ(HostNames(run.driveC + "/DEST"), files);

    // The readers' listings in a UTF-8 locale: each file's name on a line
    // of its own (bsdtar, zipfile), or ending one (unzip, 7zz).
    ASSERT_EQ(RunCommand("LC_ALL=C.UTF-8 bsdtar -tf " + ShellQuote(packed), &messages), 0) << messages;
    std::set<std::string> bsdtar = Lines(messages);
    ASSERT_EQ(RunPython(run.folder, "import sys, zipfile\nprint('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))",
                        ShellQuote(packed), &messages),
              0)
        << messages;
    std::set<std::string> zipfile = Lines(messages);
    std::string unzip, sevenZip;
    ASSERT_EQ(RunCommand("LC_ALL=C.UTF-8 unzip -l " + ShellQuote(packed), &unzip), 0) << unzip;
    // 7-Zip looks for an archive in the first megabytes of a file only, and
    // the sanitizer build's image is larger: it reads what follows the image.
    std::string behindImage = run.folder.Path("behind-image.zip");
    WriteFile(behindImage, ReadFile(packed).substr(ReadFile(ExtractorImage()).size()));
    ASSERT_EQ(RunCommand("LC_ALL=C.UTF-8 7zz l -ba " + ShellQuote(behindImage), &sevenZip), 0) << sevenZip;
    for (const std::string& name : expected) {
        EXPECT_TRUE(bsdtar.count(name)) << name << "\n" << ::testing::PrintToString(bsdtar);
        EXPECT_TRUE(zipfile.count(name)) << name << "\n" << ::testing::PrintToString(zipfile);
        EXPECT_TRUE(EndsALine(unzip, name)) << name << "\n" << unzip;
        EXPECT_TRUE(EndsALine(sevenZip, name)) << name << "\n" << sevenZip;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, NamesRoundTripTest,
                         ::testing::Values(NamesCase{"Folder", Source::Folder, "", FRENCH, FRENCH},
                                           NamesCase{"InfoZip", Source::InfoZip, "", FRENCH, FRENCH},
                                           NamesCase{"SevenZip", Source::SevenZip, "", FRENCH, FRENCH},
                                           NamesCase{"PythonZipfile", Source::PythonZipfile, "", FRENCH, FRENCH},
                                           NamesCase{"FolderTransliterated", Source::Folder, "--transliterate",
                                                     SPELT_IN, SPELT_OUT},
                                           NamesCase{"PythonZipfileTransliterated", Source::PythonZipfile,
                                                     "--transliterate", SPELT_IN, SPELT_OUT}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
