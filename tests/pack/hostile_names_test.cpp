// ZIP inputs whose names the extractor will not make as they say: each
// entry gets a warning that names it and says what the extractor does
// instead; entries that name one file twice are refused (unless
// --allow-duplicates), and so is an entry flagged encrypted.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "pack_support.h"

namespace {

namespace fs = std::filesystem;

// Writes an archive of the entries named on the command line (each holding
// a few bytes); behind --encrypted, the first is flagged encrypted.
constexpr const char* WRITE_NAMES = R"(
import sys, warnings, zipfile
warnings.simplefilter("ignore")
encrypted = sys.argv[2] == "--encrypted"
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for i, name in enumerate(sys.argv[3 if encrypted else 2:]):
        z.writestr(zipfile.ZipInfo(name), "contenu %d\n" % i)
if encrypted:
    # zipfile sets the flags itself: bit 0 goes into the first entry's
    # local and central headers afterwards.
    data = bytearray(open(sys.argv[1], "rb").read())
    data[6] |= 1
    data[data.find(b"PK\x01\x02") + 8] |= 1
    open(sys.argv[1], "wb").write(data)
)";

struct HostileArchive {
    const char* name;
    // Makes `zip` from what `folder` holds.
    std::function<void(const ScratchFolder& folder, const std::string& zip)> make;
    const char* options;
    int status;
    std::vector<std::string> messages;  // each "sfx-pack: " + ZIP + ": " + message, in order
};

void PythonZip(const ScratchFolder& folder, const std::string& zip, const std::vector<std::string>& names) {
    std::string arguments = ShellQuote(zip);
    for (const std::string& name : names) {
        arguments += " " + ShellQuote(name);
    }
    ASSERT_EQ(RunPython(folder, WRITE_NAMES, arguments), 0);
}

// Info-ZIP's zip of files whose paths (in a scratch tree) are given; -j
// keeps only their last parts.
void InfoZip(const ScratchFolder& folder, const std::string& zip, const std::vector<std::string>& paths,
             const std::string& options = "") {
    std::string tree = folder.Path("tree"), arguments;
    for (const std::string& path : paths) {
        fs::create_directories(fs::path(tree + "/" + path).parent_path());
        WriteFile(tree + "/" + path, "contenu\n");
        arguments += " " + ShellQuote(path);
    }
    ASSERT_EQ(RunCommand("cd " + ShellQuote(tree) + " && zip -q " + options + " " + ShellQuote(zip) + arguments), 0);
}

const std::string ROOT = "starts at the root: the extractor makes it inside the destination folder";
const std::string DOTS = "holds a \"..\" part, which could lead out of the destination folder: the extractor passes it "
                         "over";
const std::string REFUSED = ": the later one replaces the earlier; --allow-duplicates packs them all the same";
const std::string ALLOWED = ": the later one replaces the earlier (or, with --confirm-overwrite, asks)";

const HostileArchive HOSTILE_ARCHIVES[] = {
    {"PythonClimbingNames",
     [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"../../x", "a/../b", "ok.txt"}); }, "", 0,
     {"warning: entry \"../../x\" " + DOTS, "warning: entry \"a/../b\" " + DOTS}},
    {"PythonBackslashClimbing",
     [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"docs\\..\\..\\x"}); }, "", 0,
     {"warning: entry \"docs\\..\\..\\x\" " + DOTS}},
    {"PythonAbsoluteNames",
     [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"/etc/x", "\\\\serveur\\y"}); }, "", 0,
     {"warning: entry \"/etc/x\" " + ROOT, "warning: entry \"\\\\serveur\\y\" " + ROOT}},
    {"PythonDriveName", [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"C:/x"}); }, "", 0,
     {"warning: entry \"C:/x\" starts with a drive (\"C:\"): the extractor makes it inside the destination folder, "
      "where DOS cannot make a name that holds ':'"}},
    {"PythonEmptyName", [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"a.txt", "", "/"}); },
     "", 0,
     {"warning: entry 2 has no name: the extractor cannot make it and counts it as failed",
      "warning: entry \"/\" has no name: the extractor cannot make it and counts it as failed"}},
    {"PythonControlCharacters",
     [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"titre\x1B]0;x\x07.txt", "a\rb"}); }, "",
     0,
     {"warning: entry \"titre\\x1B]0;x\\x07.txt\" holds the control character 1Bh, which DOS names cannot hold: the "
      "extractor refuses it",
      "warning: entry \"a\\x0Db\" holds the control character 0Dh, which DOS names cannot hold: the extractor "
      "refuses it"}},
    {"PythonSameNameTwice",
     [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"a.txt", "b.txt", "a.txt", "./b.txt"}); },
     "", 1,
     {"error: entry \"a.txt\" is there twice" + REFUSED,
      "error: entries \"b.txt\" and \"./b.txt\" name the same file" + REFUSED,
      "error: 2 names cannot be packed, each given above; nothing was written"}},
    // A folder named twice is made once: nothing to say.
    {"PythonFileAndFolderOfOneName",
     [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"lib/", "lib/", "LIB"}); }, "", 1,
     {"error: entries \"lib/\" and \"LIB\" name one place, as a file and as a folder (DOS and Windows do not tell "
      "upper and lower case apart): the extractor cannot make them both; --allow-duplicates packs them all the "
      "same"}},
    {"PythonSameNameTwiceAllowed",
     [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"a.txt", "a.txt"}); },
     "--allow-duplicates", 0, {"warning: entry \"a.txt\" is there twice" + ALLOWED}},
    {"PythonEncryptedFlag",
     [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"--encrypted", "secret.txt"}); }, "", 1,
     {"error: entry \"secret.txt\" is encrypted, and the extractor cannot ask for a password: make the archive "
      "without encryption"}},
    {"InfoZipNamesDifferingInCase",
     [](const ScratchFolder& f, const std::string& zip) { InfoZip(f, zip, {"un/Lisez.txt", "deux/LISEZ.TXT"}, "-j"); },
     "", 1,
     {"error: entries \"Lisez.txt\" and \"LISEZ.TXT\" name the same file (DOS and Windows do not tell upper and "
      "lower case apart)" + REFUSED}},
    {"InfoZipFileAndFolderOfOneName",
     [](const ScratchFolder& f, const std::string& zip) { InfoZip(f, zip, {"docs", "DOCS/a.txt"}); },
     "", 1,
     {"error: entries \"docs\" and \"DOCS/a.txt\" meet: the later one needs a folder where the earlier one is a "
      "file (DOS and Windows do not tell upper and lower case apart): the extractor cannot make them both; "
      "--allow-duplicates packs them all the same"}},
    {"InfoZipControlCharacter",
     [](const ScratchFolder& f, const std::string& zip) { InfoZip(f, zip, {"bip\x07.txt"}); }, "", 0,
     {"warning: entry \"bip\\x07.txt\" holds the control character 07h, which DOS names cannot hold: the "
      "extractor refuses it"}},
};

void PrintTo(const HostileArchive& archive, std::ostream* out) {
    *out << archive.name;
}

class HostileNamesTest : public ::testing::TestWithParam<HostileArchive> {
protected:
    ScratchFolder folder;
};

TEST_P(HostileNamesTest, AreNamedOneByOne) {
    const HostileArchive& hostile = GetParam();
    std::string zip = folder.Path("entree.zip"), packed = folder.Path("sortie.exe");
    hostile.make(folder, zip);
    std::string messages;
    EXPECT_EQ(RunSfxPack(std::string(hostile.options) + " --quiet", zip, packed, &messages), hostile.status)
        << messages;
    std::string expected;
    for (const std::string& message : hostile.messages) {
        expected += "sfx-pack: " + message.substr(0, message.find(": ") + 2) + zip + ": " +
                    message.substr(message.find(": ") + 2) + "\n";
    }
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(FileExists(packed), hostile.status == 0);
}

INSTANTIATE_TEST_SUITE_P(Archives, HostileNamesTest, ::testing::ValuesIn(HOSTILE_ARCHIVES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
