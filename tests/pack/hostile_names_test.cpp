// ZIP inputs whose names the extractor will not make as they say: each
// entry gets a warning that names it and says what the extractor does
// instead; entries that name one file twice are refused (unless
// --allow-duplicates), and so is an entry flagged encrypted. Symbolic links
// the extractor will refuse to make are named with their targets.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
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

// Writes an archive of links made on Unix: NAME=TARGET arguments, each
// deflated, its type and mode in the upper half of the external attributes.
constexpr const char* WRITE_LINKS = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for pair in sys.argv[2:]:
        name, target = pair.split("=", 1)
        if target.startswith("*"):
            target = "a/" * (int(target[1:]) // 2)
        info = zipfile.ZipInfo(name)
        info.create_system = 3
        info.external_attr = 0o120777 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, target)
)";

// One case of the table: how to build the archive, what to run on it, and the exact outcome. The
// table fills it by position, so a field added or moved here shifts the values of each row.
struct HostileArchive {
    const char* name;
    // Makes `zip` from what `folder` holds.
    std::function<void(const ScratchFolder& folder, const std::string& zip)> make;
    // Goes in front of --quiet on the packer's command line, as it stands and without quoting.
    const char* options;
    // Also decides whether the output must exist: 0 calls for a packed file, anything else for
    // none.
    int status;
    // Each message has to begin with its level and ": ", since the test puts the archive's path
    // right after that. An entry the packer should say nothing about has no message here.
    std::vector<std::string> messages;  // each "sfx-pack: " + ZIP + ": " + message, in order
};

// Passes the archive's path first and the names after it, in the order the entries will have. A
// leading "--encrypted" is no name: it lands in sys.argv[2], where the script looks for it.
// ASSERT_EQ returns from this helper alone, which is why it is void; the test body goes on after a
// failure.
void PythonZip(const ScratchFolder& folder, const std::string& zip, const std::vector<std::string>& names) {
    std::string arguments = ShellQuote(zip);
    for (const std::string& name : names) {
        // Names hold backslashes and control characters, so each is quoted to come through the
        // shell as one argument.
        arguments += " " + ShellQuote(name);
    }
    ASSERT_EQ(RunPython(folder, WRITE_NAMES, arguments), 0);
}

// Info-ZIP's zip of files whose paths (in a scratch tree) are given; -j
// keeps only their last parts.
void InfoZip(const ScratchFolder& folder, const std::string& zip, const std::vector<std::string>& paths,
             const std::string& options = "") {
    // Paths are made below this folder and zip runs from inside it, so the entries carry the
    // relative paths given and not the scratch folder's own.
    std::string tree = folder.Path("tree"), arguments;
    for (const std::string& path : paths) {
        fs::create_directories(fs::path(tree + "/" + path).parent_path());
        WriteFile(tree + "/" + path, "contenu\n");
        arguments += " " + ShellQuote(path);
    }
    // The paths are quoted but the options are not, as zip must see them as options. Because of
    // the cd, a relative zip path would be looked up inside the tree.
    ASSERT_EQ(RunCommand("cd " + ShellQuote(tree) + " && zip -q " + options + " " + ShellQuote(zip) + arguments), 0);
}

// Info-ZIP's zip -ry of a tree holding a file docs/a.txt, a folder vide/
// and the links given as name and target, as they stand; passwd, docs,
// vide and fantome in that order.
void InfoZipLinks(const ScratchFolder& folder, const std::string& zip,
                  const std::vector<std::pair<std::string, std::string>>& links) {
    std::string tree = folder.Path("tree");
    fs::create_directories(tree + "/docs");
    fs::create_directories(tree + "/vide");
    WriteFile(tree + "/docs/a.txt", "contenu\n");
    for (const auto& [name, target] : links) {
        fs::create_directories(fs::path(tree + "/" + name).parent_path());
        // The target is stored as text and need not exist, which lets a link point at "ailleurs"
        // though nothing makes it.
        fs::create_symlink(target, tree + "/" + name);
    }
    // -y stores links as links; without it zip would follow them and pack what they point to. A
    // link outside docs and vide gets in only under the names passwd and fantome, as those are the
    // ones given here.
    ASSERT_EQ(RunCommand("cd " + ShellQuote(tree) + " && zip -qry " + ShellQuote(zip) + " passwd docs vide fantome"),
              0);
}

// The script cuts each pair at its first "=", so a target may hold that sign but a name may not. A
// target "*N" is spelled out there as "a/" repeated N/2 times, which keeps long targets off the
// command line.
void PythonLinks(const ScratchFolder& folder, const std::string& zip, const std::vector<std::string>& pairs) {
    std::string arguments = ShellQuote(zip);
    for (const std::string& pair : pairs) {
        arguments += " " + ShellQuote(pair);
    }
    ASSERT_EQ(RunPython(folder, WRITE_LINKS, arguments), 0);
}

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; i++) {
        repeated += text;
    }
    return repeated;
}

// Message parts shared by several rows. They stay above the table because objects of one source
// file are initialised in the order they are defined, and the rows join these strings while the
// table is being built.
const std::string REFUSES_LINK = ": the extractor refuses to make it";
const std::string ROOT = "starts at the root: the extractor makes it inside the destination folder";
const std::string DOTS =
    "holds a \"..\" part, which could lead out of the destination folder: the extractor passes it "
    "over";
// Ends an error about a name met twice; ALLOWED ends the warning that takes its place under
// --allow-duplicates.
const std::string REFUSED = ": the later one replaces the earlier; --allow-duplicates packs them all the same";
const std::string ALLOWED = ": the later one replaces the earlier (or, with --confirm-overwrite, asks)";

const HostileArchive HOSTILE_ARCHIVES[] = {
    {"PythonClimbingNames",
     [](const ScratchFolder& f, const std::string& zip) {
         // "a/../b" would stay inside the destination and is still warned about: the ".." part
         // itself counts, not where the path ends up. "ok.txt" must draw no message.
         PythonZip(f, zip, {"../../x", "a/../b", "ok.txt"});
     },
     "",
     0,
     {"warning: entry \"../../x\" " + DOTS, "warning: entry \"a/../b\" " + DOTS}},
    {"PythonBackslashClimbing",
     [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"docs\\..\\..\\x"}); },
     "",
     0,
     {"warning: entry \"docs\\..\\..\\x\" " + DOTS}},
    {"PythonAbsoluteNames",
     [](const ScratchFolder& f, const std::string& zip) {
         // Without the C++ escapes the second name is \\serveur\y: a leading backslash counts as
         // the root just as a slash does.
         PythonZip(f, zip, {"/etc/x", "\\\\serveur\\y"});
     },
     "",
     0,
     {"warning: entry \"/etc/x\" " + ROOT, "warning: entry \"\\\\serveur\\y\" " + ROOT}},
    {"PythonDriveName",
     [](const ScratchFolder& f, const std::string& zip) { PythonZip(f, zip, {"C:/x"}); },
     "",
     0,
     {"warning: entry \"C:/x\" starts with a drive (\"C:\"): the extractor makes it inside the destination folder, "
      "where DOS cannot make a name that holds ':'"}},
    {"PythonEmptyName",
     [](const ScratchFolder& f, const std::string& zip) {
         PythonZip(f, zip, {"a.txt", "", "/"});
     },
     "",
     0,
     {"warning: entry 2 has no name: the extractor cannot make it and counts it as failed",
      "warning: entry \"/\" has no name: the extractor cannot make it and counts it as failed"}},
    {"PythonControlCharacters",
     [](const ScratchFolder& f, const std::string& zip) {
         // The first name holds two control characters, 1Bh and 07h. The message shows both
         // escaped but names only the first as the reason.
         PythonZip(f, zip, {"titre\x1B]0;x\x07.txt", "a\rb"});
     },
     "",
     0,
     {"warning: entry \"titre\\x1B]0;x\\x07.txt\" holds the control character 1Bh, which DOS names cannot hold: the "
      "extractor refuses it",
      "warning: entry \"a\\x0Db\" holds the control character 0Dh, which DOS names cannot hold: the extractor "
      "refuses it"}},
    {"PythonSameNameTwice",
     [](const ScratchFolder& f, const std::string& zip) {
         // "./b.txt" and "b.txt" differ as text yet lead to one file. With two errors a closing
         // line gives their count; the rows with a single error expect no such line.
         PythonZip(f, zip, {"a.txt", "b.txt", "a.txt", "./b.txt"});
     },
     "",
     1,
     {"error: entry \"a.txt\" is there twice" + REFUSED,
      "error: entries \"b.txt\" and \"./b.txt\" name the same file" + REFUSED,
      "error: 2 names cannot be packed, each given above; nothing was written"}},
    // A folder named twice is made once: nothing to say.
    {"PythonFileAndFolderOfOneName",
     [](const ScratchFolder& f, const std::string& zip) {
         PythonZip(f, zip, {"lib/", "lib/", "LIB"});
     },
     "",
     1,
     {"error: entries \"lib/\" and \"LIB\" name one place, as a file and as a folder (DOS and Windows do not tell "
      "upper and lower case apart): the extractor cannot make them both; --allow-duplicates packs them all the "
      "same"}},
    {"PythonSameNameTwiceAllowed",
     [](const ScratchFolder& f, const std::string& zip) {
         // The clash refused above becomes a warning with status 0, so here the packed file must
         // exist.
         PythonZip(f, zip, {"a.txt", "a.txt"});
     },
     "--allow-duplicates",
     0,
     {"warning: entry \"a.txt\" is there twice" + ALLOWED}},
    {"PythonEncryptedFlag",
     [](const ScratchFolder& f, const std::string& zip) {
         // Only the flag bits are set; the entry's data stays plain, so the refusal has to come
         // from the headers.
         PythonZip(f, zip, {"--encrypted", "secret.txt"});
     },
     "",
     1,
     {"error: entry \"secret.txt\" is encrypted, and the extractor cannot ask for a password: make the archive "
      "without encryption"}},
    {"InfoZipNamesDifferingInCase",
     [](const ScratchFolder& f, const std::string& zip) {
         // -j drops "un/" and "deux/", so the names clash only in the archive. Kept in separate
         // folders, the two files can be made even where the file system ignores case.
         InfoZip(f, zip, {"un/Lisez.txt", "deux/LISEZ.TXT"}, "-j");
     },
     "",
     1,
     {"error: entries \"Lisez.txt\" and \"LISEZ.TXT\" name the same file (DOS and Windows do not tell upper and "
      "lower case apart)" +
      REFUSED}},
    {"InfoZipFileAndFolderOfOneName",
     [](const ScratchFolder& f, const std::string& zip) {
         // "docs" is a file and "DOCS" a folder side by side in the tree, which takes a file
         // system that tells case apart. Only files are given to zip, so the folder is known from
         // the path "DOCS/a.txt" alone.
         InfoZip(f, zip, {"docs", "DOCS/a.txt"});
     },
     "",
     1,
     {"error: entries \"docs\" and \"DOCS/a.txt\" meet: the later one needs a folder where the earlier one is a "
      "file (DOS and Windows do not tell upper and lower case apart): the extractor cannot make them both; "
      "--allow-duplicates packs them all the same"}},
    {"InfoZipControlCharacter",
     [](const ScratchFolder& f, const std::string& zip) { InfoZip(f, zip, {"bip\x07.txt"}); },
     "",
     0,
     {"warning: entry \"bip\\x07.txt\" holds the control character 07h, which DOS names cannot hold: the "
      "extractor refuses it"}},
    {"InfoZipLinksOutOfTheDestination",
     [](const ScratchFolder& f, const std::string& zip) {
         // From docs, the first ".." of "../../x" reaches the destination and the second leaves
         // it. "docs/bon" and "docs/frere" stay inside and draw no message. "ailleurs/../docs"
         // reads as plain "docs", but its ".." goes through a folder no entry makes.
         InfoZipLinks(f, zip,
                      {{"passwd", "/etc/passwd"},
                       {"docs/haut", "../../x"},
                       {"docs/bon", "a.txt"},
                       {"docs/frere", "../vide/."},
                       {"fantome", "ailleurs/../docs"}});
     },
     "",
     0,
     {"warning: entry \"passwd\" is a link to \"/etc/passwd\", whose target is absolute" + REFUSES_LINK,
      "warning: entry \"docs/haut\" is a link to \"../../x\", whose target climbs out of the destination folder" +
          REFUSES_LINK,
      "warning: entry \"fantome\" is a link to \"ailleurs/../docs\", whose target climbs out of \"ailleurs\" by "
      "\"..\", and \"ailleurs\" is no folder the archive makes before the link" +
          REFUSES_LINK}},
    // Deflated targets; a ".." out of a link the archive made is refused as
    // out of a name it never made.
    {"PythonDeflatedLinks",
     [](const ScratchFolder& f, const std::string& zip) {
         // "*4096" becomes 2048 times "a/", 4096 bytes and one over the limit of 4095; "*4094"
         // becomes 2047 times, 4094 bytes, and passes in silence. The message quotes the long
         // target's first 60 characters, hence Repeated("a/", 30). "a/bon" climbs once, out of
         // "a", and stays inside.
         PythonLinks(f, zip,
                     {"a/haut=../../etc", "a/bon=../b/x", "a/lien=.", "a/via=lien/../..", "long=*4096",
                      "presque=*4094"});
     },
     "",
     0,
     {"warning: entry \"a/haut\" is a link to \"../../etc\", whose target climbs out of the destination folder" +
          REFUSES_LINK,
      "warning: entry \"a/via\" is a link to \"lien/../..\", whose target climbs out of \"lien\" by \"..\", and "
      "\"lien\" is no folder the archive makes before the link" +
          REFUSES_LINK,
      "warning: entry \"long\" is a link to \"" + Repeated("a/", 30) +
          "\"..., whose target is longer than the 4095 bytes a link's target may have" + REFUSES_LINK}},
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of
// HostileArchive. Without it a failing case would be printed as raw bytes.
void PrintTo(const HostileArchive& archive, std::ostream* out) { *out << archive.name; }

class HostileNamesTest : public ::testing::TestWithParam<HostileArchive> {
protected:
    // GoogleTest builds a new fixture object for each case, so each has its own ScratchFolder,
    // though all use the same file names in it.
    ScratchFolder folder;
};

TEST_P(HostileNamesTest, AreNamedOneByOne) {
    const HostileArchive& hostile = GetParam();
    std::string zip = folder.Path("entree.zip"), packed = folder.Path("sortie.exe");
    hostile.make(folder, zip);
    std::string messages;
    // options is a plain character pointer, so it is made a string before " --quiet" can be joined
    // to it.
    EXPECT_EQ(RunSfxPack(std::string(hostile.options) + " --quiet", zip, packed, &messages), hostile.status)
        << messages;
    std::string expected;
    for (const std::string& message : hostile.messages) {
        // Cuts at the first ": ", which ends the level, and puts the path there: "error: entry
        // ..." becomes "sfx-pack: error: ZIP: entry ...". The 2 keeps the colon and space with the
        // level.
        expected += "sfx-pack: " + message.substr(0, message.find(": ") + 2) + zip + ": " +
                    message.substr(message.find(": ") + 2) + "\n";
    }
    // The whole output is compared, so a message too many, one missing or two in another order
    // fails the case.
    EXPECT_EQ(messages, expected);
    // A refused archive must leave no output file behind, not even a partial one.
    EXPECT_EQ(FileExists(packed), hostile.status == 0);
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Archives, HostileNamesTest, ::testing::ValuesIn(HOSTILE_ARCHIVES),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
