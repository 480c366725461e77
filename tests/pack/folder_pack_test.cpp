// sfx-pack with a folder as input: it makes the archive itself. What it
// writes is checked with unzip and Python's zipfile against the folder it
// came from; bad folders must end in an error with no output left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <sstream>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "../wizard/run_support.h"
#include "pack_support.h"

namespace {

namespace fs = std::filesystem;

// Compares a packed file with the tree it was made from: the entries in
// archive order (names sorted within a folder, a folder before its
// contents), their names in code page 437, sizes, DOS dates in local time,
// DOS attributes and contents, and the methods named on the command line
// (name=0 stored, name=8 deflated).
constexpr const char* COMPARE_WITH_TREE = R"(
import os, sys, time, zipfile
packed, tree = sys.argv[1], sys.argv[2]
methods = dict(arg.rsplit("=", 1) for arg in sys.argv[3:])

def listing(folder, prefix=""):
    for name in sorted(os.listdir(folder), key=os.fsencode):
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            yield prefix + name + "/", path
            yield from listing(path, prefix + name + "/")
        else:
            yield prefix + name, path

def dos_attributes(path):
    folder = os.path.isdir(path)
    try:
        stored = int(os.getxattr(path, "user.DOSATTRIB").decode(), 16) & 0x27
    except OSError:
        stored = 0 if folder else 0x20
    if folder:
        return 0x10 | stored
    return (stored & ~1) | (0 if os.stat(path).st_mode & 0o222 else 1)

with zipfile.ZipFile(packed) as z:
    assert z.testzip() is None
    infos = z.infolist()
    expected = list(listing(tree))
    assert [i.filename for i in infos] == [name for name, _ in expected], ([i.filename for i in infos], expected)
    for info, (name, path) in zip(infos, expected):
        status = os.stat(path)
        when = time.localtime(status.st_mtime)
        assert info.date_time == (*when[:5], when[5] // 2 * 2), (name, info.date_time, when)
        assert info.create_system == 3 and info.flag_bits == 0, name
        assert info.external_attr & 0xFFFF == dos_attributes(path), (name, hex(info.external_attr))
        assert info.external_attr >> 16 == status.st_mode & 0xFFFF, (name, hex(info.external_attr))
        if info.is_dir():
            assert info.file_size == 0 and info.compress_size == 0, name
            continue
        assert info.file_size == status.st_size, name
        with open(path, "rb") as f:
            assert z.read(info) == f.read(), name
        if name in methods:
            assert info.compress_type == int(methods[name]), (name, info.compress_type)
        assert info.compress_type == 0 or info.compress_size < info.file_size, name
print("ok", len(infos))
)";

// Compares an extracted tree with its source: the same names, and for every
// file the same content, the source's date to DOS's two seconds and the
// same DOS attributes (folders: the attributes).
constexpr const char* COMPARE_TREES = R"(
import os, sys, time
source, extracted = sys.argv[1], sys.argv[2]

def names(root):
    return sorted(os.path.relpath(os.path.join(top, n), root) for top, folders, files in os.walk(root)
                  for n in folders + files)

def dos_attributes(path):
    try:
        stored = int(os.getxattr(path, "user.DOSATTRIB").decode(), 16) & 0x27
    except OSError:
        stored = 0 if os.path.isdir(path) else 0x20
    if os.path.isdir(path):
        return stored
    return (stored & ~1) | (0 if os.stat(path).st_mode & 0o222 else 1)

problems = []
if names(source) != names(extracted):
    problems.append("names: %s / %s" % (names(source), names(extracted)))
for name in names(source):
    a, b = os.path.join(source, name), os.path.join(extracted, name)
    if not os.path.exists(b):
        continue
    if dos_attributes(a) != dos_attributes(b):
        problems.append("attributes of %s: %x / %x" % (name, dos_attributes(a), dos_attributes(b)))
    if os.path.isdir(a):
        continue
    if open(a, "rb").read() != open(b, "rb").read():
        problems.append("content of " + name)
    was, now = time.localtime(os.stat(a).st_mtime), time.localtime(os.stat(b).st_mtime)
    if (*was[:5], was[5] // 2 * 2) != now[:6]:
        problems.append("date of %s: %s / %s" % (name, was[:6], now[:6]))
print("\n".join(problems))
)";

void SetTime(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::string TextOfSize(size_t size) {
    std::string text;
    text.reserve(size + 100);
    for (size_t line = 0; text.size() < size; line++) {
        text += "Ligne " + std::to_string(line) + " : le renard brun saute par-dessus le chien, " +
                std::to_string(line * 7919 % 10007) + ".\n";
    }
    text.resize(size);
    return text;
}

std::string RandomBytes(size_t size) {
    std::mt19937_64 random(12);
    std::string data(size, '\0');
    for (char& byte : data) {
        byte = static_cast<char>(random());
    }
    return data;
}

void SetDosAttribute(const std::string& path, const char* value) {
    ASSERT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", value, strlen(value), 0), 0) << path;
}

// Runs sfx-pack (or the copy `program`) with `environment` (VAR=value
// words) in front.
int Pack(const std::string& environment, const std::string& options, const std::string& input,
         const std::string& output, std::string* messages = nullptr, const std::string& program = SfxPackProgram()) {
    return RunCommand(environment + " " + ShellQuote(program) + " " + options + " " + ShellQuote(input) + " " +
                          ShellQuote(output),
                      messages);
}

int CompareWithTree(const ScratchFolder& folder, const std::string& packed, const std::string& tree,
                    const std::string& methods, std::string* messages) {
    return RunPython(folder, COMPARE_WITH_TREE, ShellQuote(packed) + " " + ShellQuote(tree) + " " + methods, messages);
}

void ExpectUnzipClean(const std::string& packed) {
    std::string messages;
    EXPECT_EQ(RunCommand("unzip -t " + ShellQuote(packed), &messages), 0) << messages;
    EXPECT_NE(messages.find("No errors detected"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("extra bytes"), std::string::npos) << messages;
}

class FolderPackTest : public ::testing::Test {
public:
    FolderPackTest() { fs::create_directories(Tree()); }
    std::string Tree() const { return folder.Path("tree"); }
    std::string In(const std::string& relative) const { return Tree() + "/" + relative; }
    void MakeFolders(const std::string& relative) { fs::create_directories(In(relative)); }
    void Write(const std::string& relative, const std::string& data) { WriteFile(In(relative), data); }

    ScratchFolder folder;
    std::string output = folder.Path("sortie.exe");
};

// A tree of what users pack: nested folders, French names, empty files and
// folders, a read-only file, hidden and system attributes, an incompressible
// file and a 100 MB text. The large text always goes by pieces; with
// SFX_PACK_BUFFER_LIMIT=1 the 3 MiB incompressible file does too, and is
// then stored from a second reading.
class FolderPackTreeTest : public FolderPackTest, public ::testing::WithParamInterface<const char*> {
protected:
    void MakeTree() {
        MakeFolders("Données/Été 2026");
        MakeFolders("dossier vide");
        Write("Lisez-moi.txt", "Bonjour ! Voici l'archive.\r\n");
        Write("Données/Été 2026/résumé.txt", TextOfSize(5000));
        Write("Données/Été 2026/vide.txt", "");
        Write("Données/lecture seule.txt", "Ne pas modifier.\n");
        ASSERT_EQ(chmod(In("Données/lecture seule.txt").c_str(), 0444), 0);
        Write("Données/caché.sys", TextOfSize(300));
        SetDosAttribute(In("Données/caché.sys"), "0x6");
        SetDosAttribute(In("dossier vide"), "0x2");
        Write("bruit.bin", RandomBytes(3 << 20));
        Write("grand texte.txt", TextOfSize(100'000'000));
        SetTime(In("Lisez-moi.txt"), 2001, 5, 6, 7, 8, 9);
        // Dated ahead of the clock: read a second time, as a file changed
        // in the tick it is opened in.
        SetTime(In("Données/Été 2026/résumé.txt"), 2100, 1, 2, 3, 4, 6);
        SetTime(In("Données/Été 2026"), 1999, 12, 31, 23, 59, 58);
    }
};

TEST_P(FolderPackTreeTest, ReadsBackWithUnzipAndPython) {
    MakeTree();
    std::string messages;
    ASSERT_EQ(Pack(GetParam(), "--title Titre", Tree(), output, &messages), 0) << messages;
    EXPECT_EQ(messages.find("warning"), std::string::npos) << messages;
    ExpectUnzipClean(output);
    EXPECT_EQ(CompareWithTree(folder, output, Tree(), "bruit.bin=0 'grand texte.txt=8' Lisez-moi.txt=0", &messages), 0)
        << messages;

    std::string packed = ReadFile(output);
    std::string image = ReadFile(ExtractorImage());
    std::string block("\0C:\\SORTIE\0\0Titre\0\0", 19);
    EXPECT_EQ(packed.substr(0, image.size()), image);
    EXPECT_EQ(packed.substr(image.size(), block.size()), block);
    EXPECT_EQ(Get32(packed, image.size() + block.size()), 0x04034B50u);
    struct stat status;
    ASSERT_EQ(stat(output.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u);
}

// The whole way back: the packed program, run by a scripted user from the
// welcome page to Finish, makes the tree again below C:\DEST.
TEST_F(FolderPackTreeTest, ExtractsBackToTheSameTree) {
    MakeTree();
    std::string messages;
    ASSERT_EQ(Pack("", "--folder 'C:\\DEST'", Tree(), output, &messages), 0) << messages;
    WizardRunFixture wizard;
    WizardRun run = wizard.RunPacked(output, "click 101\nclick 101\nwait 102 Terminer\nclick 102\n");
    ASSERT_EQ(run.trace.back(), "exit 1") << run.Joined();
    std::string dest = wizard.driveC + "/DEST";
    EXPECT_EQ(RunPython(folder, COMPARE_TREES, ShellQuote(Tree()) + " " + ShellQuote(dest), &messages), 0);
    EXPECT_EQ(messages, "\n");
}

INSTANTIATE_TEST_SUITE_P(Reading, FolderPackTreeTest, ::testing::Values("", "SFX_PACK_BUFFER_LIMIT=1"),
                         [](const auto& test) {
                             return std::string(*test.param ? "BufferLimit1MiB" : "DefaultBufferLimit");
                         });

TEST_F(FolderPackTest, SameFolderGivesSameBytes) {
    MakeFolders("a/b");
    Write("a/b/c.txt", TextOfSize(20000));
    Write("z.txt", "z");
    std::string second = folder.Path("second.exe");
    ASSERT_EQ(Pack("", "--folder 'C:\\DEST'", Tree(), output), 0);
    ASSERT_EQ(Pack("", "--folder 'C:\\DEST'", Tree(), second), 0);
    EXPECT_EQ(ReadFile(output), ReadFile(second));
}

TEST_F(FolderPackTest, LevelZeroStoresEverything) {
    Write("texte.txt", TextOfSize(100000));
    std::string messages;
    ASSERT_EQ(Pack("", "--level 0", Tree(), output, &messages), 0) << messages;
    EXPECT_EQ(CompareWithTree(folder, output, Tree(), "texte.txt=0", &messages), 0) << messages;
    // The strongest level is never larger than the fastest.
    std::string fastest = folder.Path("fastest.exe");
    ASSERT_EQ(Pack("", "--level 1", Tree(), fastest), 0);
    ASSERT_EQ(Pack("", "--level 12", Tree(), output), 0);
    EXPECT_LE(ReadFile(output).size(), ReadFile(fastest).size());
    EXPECT_EQ(CompareWithTree(folder, output, Tree(), "texte.txt=8", &messages), 0) << messages;
}

// What Python's zipfile lists in a packed file, one name a line.
std::string Names(const ScratchFolder& folder, const std::string& packed) {
    std::string names;
    RunPython(folder, "import sys, zipfile\nfor n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)\n",
              ShellQuote(packed), &names);
    return names;
}

TEST_F(FolderPackTest, ExcludesWhatThePatternsMatch) {
    MakeFolders("src/build");
    MakeFolders("docs/notes");
    Write("main.c", "int main;");
    Write("main.o", "o");
    Write("src/util.o", "o");
    Write("src/build/x.c", "x");
    // "build/" names folders: a file of that name stays.
    Write("build", "a file named build");
    Write("docs/notes/a.txt", "a");
    Write("docs/b.txt", "b");
    std::string messages;
    ASSERT_EQ(Pack("", "--exclude '*.o' --exclude build/ --exclude docs/notes", Tree(), output, &messages), 0)
        << messages;
    EXPECT_EQ(Names(folder, output), "build\ndocs/\ndocs/b.txt\nmain.c\nsrc/\n");
}

// A name in decomposed form (e and a combining acute accent) is packed
// with its accented letters.
TEST_F(FolderPackTest, PutsAccentsTogetherWithTheirLetters) {
    Write("Re\xCC\x81sume\xCC\x81 e\xCC\x81te\xCC\x81.txt", "x");
    std::string messages;
    ASSERT_EQ(Pack("", "", Tree(), output, &messages), 0) << messages;
    EXPECT_EQ(Names(folder, output), "R\xC3\xA9sum\xC3\xA9 \xC3\xA9t\xC3\xA9.txt\n");
}

// The extractor's paths hold 259 characters: the folder, a backslash and
// the name. A longer one is packed, with a warning.
TEST_F(FolderPackTest, WarnsAboutPathsTooLongForTheExtractor) {
    std::string path = std::string(150, 'd') + "/" + std::string(106, 'f');  // 257 characters
    MakeFolders(std::string(150, 'd'));
    Write(path, "x");
    std::string messages;
    ASSERT_EQ(Pack("", "--quiet --folder ''", Tree(), output, &messages), 0) << messages;
    EXPECT_EQ(messages, "sfx-pack: warning: " + path +
                            ": behind a drive's root, the path is 260 characters long; "
                            "the extractor handles 259\n");
    ASSERT_EQ(Pack("", "--quiet", Tree(), output, &messages), 0) << messages;
    EXPECT_EQ(messages, "sfx-pack: warning: " + path +
                            ": behind the proposed folder, the path is 267 characters "
                            "long; the extractor handles 259\n");
    ASSERT_EQ(Pack("", "--quiet --folder 'C:\\QUILLBRK\\DEMO\\'", Tree(), output, &messages), 0) << messages;
    EXPECT_EQ(messages, "sfx-pack: warning: " + path +
                            ": behind the proposed folder, the path is 274 characters "
                            "long; the extractor handles 259\n");
}

TEST_F(FolderPackTest, FollowsLinksInsideTheFolderWhenAsked) {
    MakeFolders("réel/sous");
    Write("réel/sous/f.txt", "contenu");
    fs::create_symlink("réel/sous/f.txt", In("lien.txt"));
    fs::create_symlink("réel", In("lien dossier"));
    std::string messages;
    ASSERT_EQ(Pack("", "--follow-links", Tree(), output, &messages), 0) << messages;
    EXPECT_EQ(Names(folder, output),
              "lien dossier/\nlien dossier/sous/\nlien dossier/sous/f.txt\nlien.txt\nréel/\nréel/sous/\n"
              "réel/sous/f.txt\n");
    EXPECT_EQ(CompareWithTree(folder, output, Tree(), "", &messages), 0) << messages;
}

TEST_F(FolderPackTest, LeavesOutAnEarlierOutputInsideTheFolder) {
    Write("a.txt", "a");
    std::string inside = In("archive.exe");
    ASSERT_EQ(Pack("", "", Tree(), inside), 0);
    ASSERT_EQ(Pack("", "", Tree(), inside), 0);
    EXPECT_EQ(Names(folder, inside), "a.txt\n");
}

// (Info-ZIP's unzip does not read an empty archive behind a program.)
TEST_F(FolderPackTest, EmptyFolderGivesAnEmptyArchive) {
    ASSERT_EQ(Pack("", "", Tree(), output), 0);
    ZipFacts facts = ReadZipFacts(folder, output);
    EXPECT_EQ(facts.entries, 0);
    EXPECT_EQ(facts.centralDir, ReadFile(output).size() - 22);
}

// The most entries an archive holds: 255 views (a folder and 254 followed
// links to it) of 256 files.
TEST_F(FolderPackTest, Takes65535Entries) {
    MakeFolders("d");
    for (int i = 0; i < 256; i++) {
        Write("d/" + std::to_string(i), "");
    }
    for (int i = 0; i < 254; i++) {
        fs::create_directory_symlink("d", In("l" + std::to_string(i)));
    }
    std::string messages;
    ASSERT_EQ(Pack("", "--follow-links", Tree(), output, &messages), 0) << messages;
    EXPECT_EQ(ReadZipFacts(folder, output).entries, 65535);
}

// What sfx-pack says at the end about the settings it chose itself.
std::string NotesOnDefaults(const std::string& output, const std::string& folder) {
    return "sfx-pack: note: the wizard proposes the folder " + folder + ", named after " + output +
           " (--folder gives another)\n"
           "sfx-pack: note: files that already stand in the destination folder will be replaced without a "
           "question (--confirm-overwrite asks first)\n";
}

// Progress shows on a terminal only (script(1) gives sfx-pack one), and
// not with --quiet; the line is cleared at the end, before the summary
// line, which --quiet leaves out too.
TEST_F(FolderPackTest, ShowsProgressOnATerminalAndASummary) {
    Write("a.txt", TextOfSize(3000));
    for (const char* options : {"", "--quiet"}) {
        std::string command = ShellQuote(SfxPackProgram()) + " " + options + " " + ShellQuote(Tree()) + " " +
                              ShellQuote(output);
        std::string messages;
        ASSERT_EQ(RunCommand("script -qec " + ShellQuote(command) + " /dev/null", &messages), 0) << messages;
        bool quiet = *options != '\0';
        EXPECT_EQ(messages.find("sfx-pack: 1 of 1 files and folders, 0.0 of 0.0 MB") != std::string::npos, !quiet)
            << messages;
        EXPECT_EQ(messages.find("\r\033[Ksfx-pack: " + output + ": 1 entry, 3000 bytes in, ") != std::string::npos,
                  !quiet)
            << messages;
        ASSERT_EQ(RunCommand(command, &messages), 0);
        std::string summary = "sfx-pack: " + output + ": 1 entry, 3000 bytes in, " +
                              std::to_string(ReadFile(output).size()) + " bytes out\n" +
                              NotesOnDefaults(output, "C:\\SORTIE");
        EXPECT_EQ(messages, quiet ? "" : summary);
    }
}

TEST_F(FolderPackTest, TellsUsageVersionAndMisuse) {
    std::string messages;
    EXPECT_EQ(RunCommand(ShellQuote(SfxPackProgram()) + " --help", &messages), 0);
    EXPECT_NE(messages.find("sfx-pack [options] FOLDER OUTPUT"), std::string::npos) << messages;
    EXPECT_EQ(RunCommand(ShellQuote(SfxPackProgram()) + " --version", &messages), 0);
    EXPECT_EQ(messages, "sfx-pack 2.03\n");
    MakeFolders("");
    for (const char* level : {"13", "-1", "x", "''"}) {
        EXPECT_EQ(Pack("", std::string("--level ") + level, Tree(), output, &messages), 1) << level;
        EXPECT_NE(messages.find("--level takes a number from 0 to 12"), std::string::npos) << messages;
    }
    std::string zip = folder.Path("entree.zip");
    Write("a.txt", "a");
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, Tree(), zip), 0);
    EXPECT_EQ(Pack("", "--level 5", zip, output, &messages), 1);
    EXPECT_NE(messages.find("apply to a FOLDER input only"), std::string::npos) << messages;
    EXPECT_FALSE(FileExists(output));
}

// Without --folder, the wizard proposes a folder of its own named after
// the output, and the files land in it, not loose among the user's own in
// C:\; sfx-pack says so, and that existing files are replaced unasked.
// --folder 'C:\' stays possible when asked for.
TEST_F(FolderPackTest, ProposesAFolderNamedAfterTheOutput) {
    Write("Lisez-moi.txt", "Bonjour\n");
    MakeFolders("docs");
    Write("docs/guide.txt", "guide");
    std::string packed = folder.Path("Projet \u00e9t\u00e9.run");
    std::string messages;
    ASSERT_EQ(Pack("", "", Tree(), packed, &messages), 0) << messages;
    EXPECT_TRUE(messages.ends_with(NotesOnDefaults(packed, "C:\\PROJET_E"))) << messages;
    WizardRunFixture wizard;
    WizardRun run = wizard.RunPacked(packed,
                                     "click 101\nwait 103 C:\\PROJET_E\nclick 101\nwait 102 Terminer\n"
                                     "click 102\n");
    ASSERT_EQ(run.trace.back(), "exit 1") << run.Joined();
    EXPECT_EQ(ReadFile(wizard.driveC + "/PROJET_E/Lisez-moi.txt"), "Bonjour\n");
    EXPECT_EQ(ReadFile(wizard.driveC + "/PROJET_E/docs/guide.txt"), "guide");
    EXPECT_FALSE(fs::exists(wizard.driveC + "/Lisez-moi.txt"));

    ASSERT_EQ(Pack("", "--folder 'C:\\' --confirm-overwrite", Tree(), packed, &messages), 0) << messages;
    EXPECT_EQ(messages.find("note:"), std::string::npos) << messages;
    std::string image = ReadFile(ExtractorImage());
    EXPECT_EQ(ReadFile(packed).substr(image.size(), 6), std::string("\x01"
                                                                    "C:\\\0\0",
                                                                    6));
}

// Runs sfx-pack as another user than root, who would read everything.
// That user may not be able to reach the build tree (a clone in a private
// folder), so the programs run from copies in the scratch folder; sfx-pack
// finds the image next to itself.
std::string AsUnprivilegedUser(ScratchFolder& folder, std::string* program) {
    if (geteuid() != 0) {
        return "";
    }
    chmod(folder.path.c_str(), 0777);
    std::string bin = folder.Path("bin");
    fs::create_directories(bin);
    fs::copy_file(SfxPackProgram(), bin + "/sfx-pack");
    fs::copy_file(ExtractorImage(), bin + "/sfx-extractor");
    chmod(bin.c_str(), 0755);
    *program = bin + "/sfx-pack";
    return "setpriv --reuid=nobody --regid=nogroup --clear-groups";
}

// Each case spoils the tree (a file a.txt in it) and names the options.
struct BadTree {
    const char* name;
    const char* expectedMessage;
    const char* options;
    std::function<void(FolderPackTest&, std::string* input)> spoil;
    bool unprivileged = false;
};

class FolderPackErrorTest : public FolderPackTest, public ::testing::WithParamInterface<BadTree> {};

void MakeSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

const BadTree BAD_TREES[] = {
    {"MissingFolder", "No such file or directory", "",
     [](FolderPackTest&, std::string* input) { *input += "/absent"; }},
    {"NameWithoutCodePage437Form",
     "bonhomme \xE2\x98\x83.txt: the name holds the character U+2603, which has no "
     "code page 437 form",
     "", [](FolderPackTest& t, std::string*) { WriteFile(t.folder.Path("tree/bonhomme \xE2\x98\x83.txt"), "x"); }},
    {"NameWithCharacterWindowsRefuses", "holds the character U+003A", "",
     [](FolderPackTest& t, std::string*) { WriteFile(t.folder.Path("tree/heure 12:00.txt"), "x"); }},
    {"NamesDifferingInCaseOnly", "would be the same file on DOS and Windows", "",
     [](FolderPackTest& t, std::string*) { WriteFile(t.folder.Path("tree/A.TXT"), "x"); }},
    {"AbsoluteLink", "to an absolute path, which the extractor does not make; --follow-links", "",
     [](FolderPackTest& t, std::string*) {
         fs::create_symlink(t.folder.Path("tree/a.txt"), t.folder.Path("tree/lien.txt"));
     }},
    {"LinkClimbingOut",
     "(to ../tree/a.txt) that climbs out of the folder on its way, which the extractor does not make; --follow-links",
     "", [](FolderPackTest& t, std::string*) { fs::create_symlink("../tree/a.txt", t.folder.Path("tree/lien.txt")); }},
    {"LinkLeadingNowhere", "(to absent) that leads nowhere", "",
     [](FolderPackTest& t, std::string*) { fs::create_symlink("absent", t.folder.Path("tree/lien.txt")); }},
    {"LinkOutsideTheFolder", "outside the folder", "--follow-links",
     [](FolderPackTest& t, std::string*) { fs::create_symlink("/etc/hostname", t.folder.Path("tree/lien")); }},
    {"LinkToAFolderAround", "a symbolic link to a folder that contains it", "--follow-links",
     [](FolderPackTest& t, std::string*) {
         fs::create_directories(t.folder.Path("tree/d"));
         fs::create_symlink("..", t.folder.Path("tree/d/haut"));
     }},
    {"DanglingLink", "leads nowhere", "--follow-links",
     [](FolderPackTest& t, std::string*) { fs::create_symlink("absent", t.folder.Path("tree/lien")); }},
    {"Fifo", "is a FIFO; only files and folders", "",
     [](FolderPackTest& t, std::string*) { ASSERT_EQ(mkfifo(t.folder.Path("tree/tube").c_str(), 0644), 0); }},
    {"Socket", "is a socket", "", [](FolderPackTest& t, std::string*) { MakeSocket(t.folder.Path("tree/s")); }},
    {"FileOf4GiB", "a ZIP entry holds less than 4 GiB", "",
     [](FolderPackTest& t, std::string*) { fs::resize_file(t.folder.Path("tree/a.txt"), 4ull << 30); }},
    // 221 views of one folder of 300 files, through followed links: more
    // than 65,535 entries from a few hundred files.
    {"MoreThan65535Entries", "more than 65535 files and folders", "--follow-links",
     [](FolderPackTest& t, std::string*) {
         fs::create_directories(t.folder.Path("tree/d"));
         for (int i = 0; i < 300; i++) {
             WriteFile(t.folder.Path("tree/d/" + std::to_string(i)), "");
         }
         for (int i = 0; i < 220; i++) {
             fs::create_directory_symlink("d", t.folder.Path("tree/l" + std::to_string(i)));
         }
     }},
    {"UnreadableFile", "cannot open", "",
     [](FolderPackTest& t, std::string*) { chmod(t.folder.Path("tree/a.txt").c_str(), 0); }, true},
    {"UnreadableFolder", "cannot open the folder", "",
     [](FolderPackTest& t, std::string*) {
         fs::create_directories(t.folder.Path("tree/secret"));
         chmod(t.folder.Path("tree/secret").c_str(), 0111);
     },
     true},
};

void PrintTo(const BadTree& tree, std::ostream* out) { *out << tree.name; }

TEST_P(FolderPackErrorTest, FailsWithMessageAndNoOutput) {
    const BadTree& bad = GetParam();
    Write("a.txt", "a");
    std::string input = Tree();
    bad.spoil(*this, &input);
    std::string program = SfxPackProgram();
    std::string user = bad.unprivileged ? AsUnprivilegedUser(folder, &program) : "";
    std::string messages;
    EXPECT_NE(Pack(user, bad.options, input, output, &messages, program), 0);
    EXPECT_NE(messages.find("sfx-pack: error:"), std::string::npos) << messages;
    EXPECT_NE(messages.find(bad.expectedMessage), std::string::npos) << messages;
    EXPECT_FALSE(FileExists(output));
    for (const auto& entry : fs::directory_iterator(folder.path)) {
        EXPECT_EQ(entry.path().filename().string().find(".sfx-pack"), std::string::npos) << entry.path();
    }
    chmod(In("secret").c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(Trees, FolderPackErrorTest, ::testing::ValuesIn(BAD_TREES),
                         [](const auto& test) { return std::string(test.param.name); });

// The whole tree is looked at before anything is written: one message for
// each name that cannot be packed, with the option that would take it
// where one would, a folder's bad name once for all it holds, then a count,
// status 1 and no output.
TEST_F(FolderPackTest, ReportsEveryFaultOfTheTreeInOneRun) {
    Write("a.txt", "a");
    Write("C\u0153ur.txt", "c");
    Write("A.TXT", "x");
    MakeFolders("bonhomme \u2603/sous");
    Write("bonhomme \u2603/sous/neige.txt", "x");
    fs::create_symlink("/etc/hostname", In("dehors"));
    fs::create_symlink("../tree/a.txt", In("lien.txt"));
    ASSERT_EQ(mkfifo(In("tube").c_str(), 0644), 0);
    std::string messages;
    EXPECT_EQ(Pack("", "", Tree(), output, &messages), 1);
    const std::string expected[] = {
        "A.TXT and " + Tree() + "/a.txt would be the same file on DOS and Windows",
        "C\u0153ur.txt: the name holds the character U+0153, which has no code page 437 form; --transliterate "
        "writes it \"oe\"",
        "bonhomme \u2603: the name holds the character U+2603, which has no code page 437 form\n",
        "dehors is a symbolic link (to /etc/hostname), outside the folder",
        "lien.txt is a symbolic link (to ../tree/a.txt) that climbs out of the folder on its way, which the "
        "extractor does not make; --follow-links packs what it leads to",
        "tube is a FIFO",
        Tree() + ": 6 names cannot be packed, each given above; nothing was written\n",
    };
    for (const std::string& text : expected) {
        EXPECT_NE(messages.find(text), std::string::npos) << text << "\n" << messages;
    }
    std::istringstream lines(messages);
    size_t count = 0;
    for (std::string line; std::getline(lines, line); count++) {
        EXPECT_TRUE(line.starts_with("sfx-pack: error: ")) << line;
    }
    EXPECT_EQ(count, std::size(expected)) << messages;
    EXPECT_FALSE(FileExists(output));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1) << "only the tree";
}

// A file written to all the time while it is packed by pieces.
TEST_F(FolderPackTest, FileChangingWhileReadIsAnError) {
    Write("journal.txt", TextOfSize(50'000'000));
    std::atomic<bool> packing = true;
    std::thread writer([&] {
        int fd = open(In("journal.txt").c_str(), O_WRONLY);
        while (packing) {
            pwrite(fd, "L", 1, 0);
        }
        close(fd);
    });
    std::string messages;
    int status = Pack("SFX_PACK_BUFFER_LIMIT=1", "", Tree(), output, &messages);
    packing = false;
    writer.join();
    EXPECT_EQ(status, 1);
    EXPECT_NE(messages.find("journal.txt changed while it was read"), std::string::npos) << messages;
    EXPECT_FALSE(FileExists(output));
}

}  // namespace

namespace {

// `make install` runs this installation: an installed sfx-pack, staged with
// DESTDIR or not, finds the image installed beside it without --image.
TEST_F(FolderPackTest, InstalledProgramFindsItsImage) {
    Write("a.txt", "a");
    std::string messages;
    ASSERT_EQ(RunCommand("DESTDIR=" + ShellQuote(folder.Path("stage")) + " cmake --install " +
                             ShellQuote(SFX_BINARY_DIR) + " --prefix /opt/quillbrook --strip",
                         &messages),
              0)
        << messages;
    std::string prefix = folder.Path("stage/opt/quillbrook");
    EXPECT_EQ(ReadFile(prefix + "/lib/quillbrook-sfx/sfx-extractor"), ReadFile(ExtractorImage()));
    std::string installed = prefix + "/bin/sfx-pack";
    ASSERT_EQ(RunCommand(ShellQuote(installed) + " --quiet " + ShellQuote(Tree()) + " " + ShellQuote(output),
                         &messages),
              0)
        << messages;
    EXPECT_EQ(Names(folder, output), "a.txt\n");
    // Both machines' images are installed; --arch takes the other one's.
    // (The sanitizer build makes no 64-bit ARM image.)
    std::string aarch64 = SFX_BINARY_DIR "/sfx-extractor-aarch64";
    if (!FileExists(aarch64)) return;
    EXPECT_EQ(ReadFile(prefix + "/lib/quillbrook-sfx/sfx-extractor-aarch64"), ReadFile(aarch64));
    ASSERT_EQ(RunCommand(ShellQuote(installed) + " --quiet --arch aarch64 " + ShellQuote(Tree()) + " " +
                             ShellQuote(output),
                         &messages),
              0)
        << messages;
    EXPECT_EQ(ReadFile(output).substr(0, ReadFile(aarch64).size()), ReadFile(aarch64));
}

}  // namespace
