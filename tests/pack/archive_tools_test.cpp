// Archives made by real tools in the forms users bring them: Java's folder
// entries and data descriptors, ZIP64 records, the methods of 7-Zip and
// zstd. Each is packed and run by a scripted user from the welcome page to
// Finish, and the tree it leaves must be the one Python's zipfile (or 7-Zip,
// for methods zipfile does not read) takes from the input. Encrypted
// archives and Deflate64 are refused by name, with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../wizard/run_support.h"
#include "pack_support.h"

namespace {

namespace fs = std::filesystem;

// Text that repeats a 40 KiB block: Deflate64's window reaches the repeats,
// deflate's 32 KiB does not.
constexpr const char* MAKE_TREE = R"(
import os, random, sys
tree = sys.argv[1]
random.seed(7)
block = "".join(random.choice("abcdefghij \n") for _ in range(40 * 1024))
os.makedirs(os.path.join(tree, "docs", "notes"))
os.makedirs(os.path.join(tree, "vide"))
files = {
    "lisezmoi.txt": "Bonjour, voici une petite archive.\n",
    "docs/repete.txt": block * 4,
    "docs/notes/court.txt": "x",
    "docs/notes/rien.txt": "",
}
for name, text in files.items():
    with open(os.path.join(tree, name), "w") as f:
        f.write(text)
)";

// What the input holds, extracted by Python's zipfile, or by 7-Zip where
// zipfile does not know the method or the bytes behind the archive.
constexpr const char* EXTRACT_REFERENCE = R"(
import shutil, subprocess, sys, zipfile
archive, out = sys.argv[1], sys.argv[2]
try:
    with zipfile.ZipFile(archive) as z:
        z.extractall(out)
except (NotImplementedError, RuntimeError, zipfile.BadZipFile):
    shutil.rmtree(out, ignore_errors=True)
    subprocess.run(["7zz", "x", "-y", "-bd", "-bso0", "-bsp0", "-o" + out, archive], check=True)
)";

// Names and contents of two trees; prints the differences.
constexpr const char* COMPARE_TREES = R"(
import os, sys

def tree(root):
    found = {}
    for top, folders, files in os.walk(root):
        for name in folders:
            found[os.path.relpath(os.path.join(top, name), root) + "/"] = None
        for name in files:
            with open(os.path.join(top, name), "rb") as f:
                found[os.path.relpath(os.path.join(top, name), root)] = f.read()
    return found

a, b = tree(sys.argv[1]), tree(sys.argv[2])
for name in sorted(set(a) | set(b)):
    if a.get(name, 0) != b.get(name, 0):
        print("differs:", name, name in a, name in b)
)";

// As Java's jar tool writes archives (for machines without one): Python's
// zipfile writing to a pipe, folder entries of attributes 0, data
// descriptors behind the deflated data; with "zip64", ZIP64 fields and data
// descriptors with 8-byte sizes.
constexpr const char* JAR_LIKE = R"(
import os, sys, zipfile
tree, out = sys.argv[1], sys.argv[2]
zip64 = sys.argv[3:] == ["zip64"]

class Pipe:
    def __init__(self, f): self.f, self.n = f, 0
    def write(self, b): self.f.write(b); self.n += len(b); return len(b)
    def tell(self): return self.n
    def flush(self): self.f.flush()

with open(out, "wb") as f, zipfile.ZipFile(Pipe(f), "w", zipfile.ZIP_DEFLATED) as z:
    for top, folders, files in sorted(os.walk(tree)):
        folders.sort()
        relative = os.path.relpath(top, tree)
        if relative != ".":
            info = zipfile.ZipInfo(relative + "/")
            info.external_attr = 0
            z.writestr(info, b"")
        for name in sorted(files):
            with open(os.path.join(top, name), "rb") as source:
                info = zipfile.ZipInfo(os.path.normpath(os.path.join(relative, name)))
                info.external_attr = 0
                info.compress_type = zipfile.ZIP_DEFLATED
                with z.open(info, "w", force_zip64=zip64) as entry:
                    entry.write(source.read())
)";

constexpr const char* PYTHON_ZIP64 = R"(
import os, sys, zipfile
tree, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for top, folders, files in sorted(os.walk(tree)):
        for name in sorted(files):
            path = os.path.join(top, name)
            with open(path, "rb") as source, z.open(os.path.relpath(path, tree), "w", force_zip64=True) as entry:
                entry.write(source.read())
)";

// No tool on the machine writes zstd into a ZIP archive: the entries are
// the zstd tool's streams, in records written here (method 93).
constexpr const char* ZSTD_ENTRIES = R"(
import os, struct, subprocess, sys, zlib
tree, out = sys.argv[1], sys.argv[2]
local, central = b"", b""
for top, folders, files in sorted(os.walk(tree)):
    for name in sorted(files):
        path = os.path.join(top, name)
        data = open(path, "rb").read()
        packed = subprocess.run(["zstd", "-q", "-c", "-19"], input=data, capture_output=True, check=True).stdout
        arc = os.path.relpath(path, tree).encode()
        fields = (20, 0, 93, 0, 0x5821, zlib.crc32(data), len(packed), len(data), len(arc))
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 63, *fields, 0, 0, 0, 0, 0, len(local)) + arc
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, *fields, 0) + arc + packed
count = central.count(b"PK\x01\x02")
end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), len(local), 0)
open(out, "wb").write(local + central + end)
)";

struct ToolArchive {
    const char* name;
    // A shell command run in the tree, $OUT the archive to make; or a
    // Python script given the tree and the archive.
    const char* command;
    const char* python;
    // A program the command needs that the machine may not have.
    const char* optionalTool = nullptr;
    const char* pythonArgument = "";
};

void PrintTo(const ToolArchive& archive, std::ostream* out) { *out << archive.name; }

class ArchiveFromToolTest : public ::testing::TestWithParam<ToolArchive> {
protected:
    ArchiveFromToolTest() {
        tree = run.folder.Path("source");
        zip = run.folder.Path("input.zip");
        EXPECT_EQ(RunPython(run.folder, MAKE_TREE, ShellQuote(tree)), 0);
    }

    int MakeArchive(const ToolArchive& archive, std::string* messages) {
        if (archive.python != nullptr) {
            return RunPython(run.folder, archive.python,
                             ShellQuote(tree) + " " + ShellQuote(zip) + " " + archive.pythonArgument, messages);
        }
        return RunCommand("cd " + ShellQuote(tree) + " && OUT=" + ShellQuote(zip) + " && " + archive.command, messages);
    }

    WizardRunFixture run;
    std::string tree;
    std::string zip;
};

TEST_P(ArchiveFromToolTest, PackedFileExtractsWhatTheToolStored) {
    const char* tool = GetParam().optionalTool;
    if (tool != nullptr && RunCommand(std::string("command -v ") + tool) != 0) {
        GTEST_SKIP() << "no " << tool << " on this machine";
    }
    std::string messages;
    ASSERT_EQ(MakeArchive(GetParam(), &messages), 0) << messages;
    std::string packed = run.folder.Path("packed.exe");
    ASSERT_EQ(RunSfxPack("--folder 'C:\\DEST'", zip, packed, &messages), 0) << messages;
    EXPECT_EQ(messages.find("warning"), std::string::npos) << messages;

    WizardRun result = run.RunPacked(packed, "click 101\nclick 101\nwait 102 Terminer\nclick 102\n");
    ASSERT_FALSE(result.trace.empty()) << result.Joined();
    EXPECT_EQ(result.trace.back(), "exit 1") << result.Joined();
    std::string reference = run.folder.Path("reference");
    ASSERT_EQ(RunPython(run.folder, EXTRACT_REFERENCE, ShellQuote(zip) + " " + ShellQuote(reference), &messages), 0)
        << messages;
    EXPECT_EQ(RunPython(run.folder, COMPARE_TREES, ShellQuote(reference) + " " + ShellQuote(run.driveC + "/DEST"),
                        &messages),
              0);
    EXPECT_EQ(messages, "") << result.Joined();
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuote(packed), &messages), 0) << messages;
}

const ToolArchive TOOL_ARCHIVES[] = {
    {"JarTool", "jar --create --file \"$OUT\" .", nullptr, "jar"},
    {"JarLikeFromPython", nullptr, JAR_LIKE},
    {"InfoZipForcedZip64", "zip -q -r -fz \"$OUT\" .", nullptr},
    {"PythonForcedZip64", nullptr, PYTHON_ZIP64},
    {"PythonZip64ToAPipe", nullptr, JAR_LIKE, nullptr, "zip64"},
    {"SevenZipBzip2", "7zz a -tzip -mm=BZip2 -bd -bso0 -bsp0 \"$OUT\" .", nullptr},
    {"SevenZipLzma", "7zz a -tzip -mm=LZMA -bd -bso0 -bsp0 \"$OUT\" .", nullptr},
    {"SevenZipPpmd", "7zz a -tzip -mm=PPMd -bd -bso0 -bsp0 \"$OUT\" .", nullptr},
    {"SevenZipXz", "7zz a -tzip -mm=XZ -bd -bso0 -bsp0 \"$OUT\" .", nullptr},
    {"ZstdStreams", nullptr, ZSTD_ENTRIES},
    // A signature or other bytes appended behind the end record.
    {"InfoZipWithBytesBehind", "zip -q -r \"$OUT\" . && printf 'SIGNATURE PK\\005\\006 1234' >> \"$OUT\"", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Tools, ArchiveFromToolTest, ::testing::ValuesIn(TOOL_ARCHIVES),
                         [](const auto& test) { return std::string(test.param.name); });

// Archives the extractor cannot give back: refused naming the entry, with
// status 1 and no output.
struct RefusedArchive {
    const char* name;
    const char* command;
    const char* expectedMessage;
};

void PrintTo(const RefusedArchive& archive, std::ostream* out) { *out << archive.name; }

class RefusedArchiveTest : public ::testing::TestWithParam<RefusedArchive> {
protected:
    ScratchFolder folder;
};

TEST_P(RefusedArchiveTest, IsRefusedNamingTheEntry) {
    std::string tree = folder.Path("source"), zip = folder.Path("input.zip"), packed = folder.Path("packed.exe");
    ASSERT_EQ(RunPython(folder, MAKE_TREE, ShellQuote(tree)), 0);
    std::string messages;
    ASSERT_EQ(RunCommand("cd " + ShellQuote(tree) + "/docs && OUT=" + ShellQuote(zip) + " && " + GetParam().command,
                         &messages),
              0)
        << messages;
    EXPECT_EQ(RunSfxPack("", zip, packed, &messages), 1);
    EXPECT_NE(messages.find(std::string("sfx-pack: error: ") + zip + ": entry \"repete.txt\" " +
                            GetParam().expectedMessage),
              std::string::npos)
        << messages;
    EXPECT_FALSE(FileExists(packed));
    for (const auto& entry : fs::directory_iterator(folder.path)) {
        EXPECT_EQ(entry.path().filename().string().find(".sfx-pack"), std::string::npos) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, RefusedArchiveTest,
    ::testing::Values(RefusedArchive{"InfoZipEncrypted", "zip -q -P secret \"$OUT\" repete.txt",
                                     "is encrypted, and the extractor cannot ask for a password"},
                      RefusedArchive{"SevenZipAes256",
                                     "7zz a -tzip -mem=AES256 -psecret -bd -bso0 -bsp0 \"$OUT\" repete.txt",
                                     "is encrypted"},
                      RefusedArchive{"SevenZipDeflate64",
                                     "7zz a -tzip -mm=Deflate64 -bd -bso0 -bsp0 \"$OUT\" repete.txt",
                                     "is compressed with Deflate64 (method 9), which the extractor does not read"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
