// Entry names as today's tools store them (UTF-8 flagged by bit 11, in a
// Unicode path extra field, or as the plain bytes of a Unix host name): the
// packed file holds them in code page 437, in the local and the central
// headers, with a fresh Unicode path field beside a name beyond ASCII, and
// every offset following. Other names stay byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "pack_support.h"
#include "archive/settings.h"

namespace {

const char* const ACCENTED_NAMES[] = {"Résumé.txt", "Dossier élève/Ça va.txt", "Übersicht/naïve café.TXT"};

// Checks a packed file with Python's zipfile, which reads unflagged names
// as code page 437: no entry is flagged UTF-8, each name is that of a file
// or folder of the tree, the local header's name matches the central one
// (zipfile compares them) and the data reads back as the file's. A name
// beyond ASCII has, in both headers, one Unicode path field made for it
// (version 1, the CRC-32 of the stored name, the name in UTF-8); others
// have none. A tree of "-": the names and data are not compared.
constexpr const char* CHECK_OEM_NAMES = R"(
import os, struct, sys, zipfile, zlib
path, tree = sys.argv[1], sys.argv[2]

def unicode_paths(extra):
    fields, pos = [], 0
    while pos + 4 <= len(extra):
        tag, size = struct.unpack_from("<HH", extra, pos)
        if tag == 0x7075:
            fields.append(extra[pos + 4:pos + 4 + size])
        pos += 4 + size
    return fields

def check_unicode_path(extra, info):
    stored = info.orig_filename.encode("cp437")
    expected = []
    if not stored.isascii():
        expected = [struct.pack("<BI", 1, zlib.crc32(stored)) + info.filename.encode()]
    assert unicode_paths(extra) == expected, (info.filename, extra)

files = 0
with zipfile.ZipFile(path) as z, open(path, "rb") as raw:
    assert z.testzip() is None
    for e in z.infolist():
        assert not e.flag_bits & 0x800, e.filename
        raw.seek(e.header_offset)
        local = raw.read(30)
        name_length, extra_length = struct.unpack_from("<HH", local, 26)
        raw.seek(name_length, 1)
        check_unicode_path(raw.read(extra_length), e)
        check_unicode_path(e.extra, e)
        if tree == "-":
            continue
        host = os.path.join(tree, e.filename)
        assert os.path.exists(host), e.filename
        if not e.is_dir():
            files += 1
            with open(host, "rb") as f:
                assert z.read(e) == f.read(), e.filename
assert tree == "-" or files == sum(len(f) for _, _, f in os.walk(tree)), files
print("ok")
)";

std::string MakeTree(const ScratchFolder& folder, std::initializer_list<const char*> names) {
    std::string tree = folder.Path("tree");
    for (const char* name : names) {
        std::filesystem::path path = std::filesystem::path(tree) / name;
        std::filesystem::create_directories(path.parent_path());
        WriteFile(path.string(), std::string("contenu de ") + name + "\n");
    }
    return tree;
}

// Info-ZIP takes the names' bytes from the host as they are; the locale is
// set to UTF-8 as on a usual Linux system.
int MakeNamedZip(const ScratchFolder& folder, ZipTool tool, const std::string& tree, const std::string& zip) {
    if (tool == ZipTool::InfoZip) {
        return RunCommand("cd " + ShellQuote(tree) + " && LC_ALL=C.UTF-8 zip -q -r -X " + ShellQuote(zip) + " .");
    }
    return MakeZip(folder, tool, tree, zip);
}

class NamesFromToolTest : public ::testing::TestWithParam<ZipTool> {
protected:
    ScratchFolder folder;
};

TEST_P(NamesFromToolTest, AccentedNamesArriveInCodePage437) {
    std::string tree = MakeTree(folder, {ACCENTED_NAMES[0], ACCENTED_NAMES[1], ACCENTED_NAMES[2], "simple.txt"});
    std::string zip = folder.Path("archive.zip"), packed = folder.Path("archive.exe");
    ASSERT_EQ(MakeNamedZip(folder, GetParam(), tree, zip), 0);
    std::string messages;
    ASSERT_EQ(RunSfxPack("", zip, packed, &messages), 0) << messages;
    EXPECT_EQ(RunPython(folder, CHECK_OEM_NAMES, ShellQuote(packed) + " " + ShellQuote(tree), &messages), 0)
        << messages;
    EXPECT_EQ(RunCommand("unzip -t " + ShellQuote(packed), &messages), 0) << messages;
    EXPECT_EQ(messages.find("extra bytes"), std::string::npos) << messages;
    // "Résumé.txt" in code page 437, in the local and the central header.
    std::string data = ReadFile(packed);
    size_t first = data.find("R\x82sum\x82.txt");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(data.find("R\x82sum\x82.txt", first + 1), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Tools, NamesFromToolTest,
                         ::testing::Values(ZipTool::InfoZip, ZipTool::PythonZipfile, ZipTool::SevenZip),
                         [](const auto& test) { return std::string(ZipToolName(test.param)); });

// Python's zipfile writes an ASCII name with a Unicode path field (0x7075)
// made for it, which gives the name and is replaced by a field for the
// code page 437 name, or a stale one whose CRC belongs to another name,
// which is kept as it is.
struct UnicodePathCase {
    const char* name;
    const char* crcOf;          // the name the field's CRC is taken of
    const char* expectedBytes;  // the name in the packed file
    const char* fieldCrcOf;     // the name whose CRC the packed field holds
};

std::string Hex(const std::string& bytes) {
    std::string hex;
    for (unsigned char c : bytes) {
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    return hex;
}

void PrintTo(const UnicodePathCase& c, std::ostream* out) { *out << c.name; }

class UnicodePathTest : public ::testing::TestWithParam<UnicodePathCase> {
protected:
    ScratchFolder folder;
};

TEST_P(UnicodePathTest, ValidFieldGivesTheNameAndIsMadeAnew) {
    std::string zip = folder.Path("archive.zip"), packed = folder.Path("archive.exe");
    ASSERT_EQ(RunPython(folder, R"(
import struct, sys, zipfile, zlib
unicode = "Résumé.txt".encode()
field = struct.pack("<HHBI", 0x7075, 5 + len(unicode), 1, zlib.crc32(sys.argv[2].encode())) + unicode
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("premier.txt", b"premier")
    info = zipfile.ZipInfo("Resume.txt")
    info.extra = field
    z.writestr(info, b"contenu " * 20)
    z.writestr("dernier.txt", b"dernier")
)",
                        ShellQuote(zip) + " " + ShellQuote(GetParam().crcOf)),
              0);
    std::string messages;
    ASSERT_EQ(RunSfxPack("", zip, packed, &messages), 0) << messages;
    // The second entry: its name, and its only extra field.
    ASSERT_EQ(RunPython(folder, R"(
import struct, sys, zipfile, zlib
expected_name, crc_of = bytes.fromhex(sys.argv[2]), bytes.fromhex(sys.argv[3])
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    info = z.infolist()[1]
    assert info.orig_filename.encode("cp437") == expected_name, info.orig_filename
    tag, size, version, crc = struct.unpack_from("<HHBI", info.extra)
    assert (tag, version, len(info.extra), info.extra[9:]) == (0x7075, 1, 4 + size, "Résumé.txt".encode()), info.extra
    assert crc == zlib.crc32(crc_of), crc
print("ok")
)",
                        ShellQuote(packed) + " " + Hex(GetParam().expectedBytes) + " " + Hex(GetParam().fieldCrcOf),
                        &messages),
              0)
        << messages;
    EXPECT_EQ(RunCommand("unzip -t " + ShellQuote(packed), &messages), 0) << messages;
}

INSTANTIATE_TEST_SUITE_P(Fields, UnicodePathTest,
                         ::testing::Values(UnicodePathCase{"Valid", "Resume.txt", "R\x82sum\x82.txt",
                                                           "R\x82sum\x82.txt"},
                                           UnicodePathCase{"Stale", "Ancien.txt", "Resume.txt", "Ancien.txt"}),
                         [](const auto& test) { return std::string(test.param.name); });

// A name holding a character that code page 437 lacks is refused, with the
// entry named, whichever way the tool stored it.
struct UnmappableName {
    const char* name;
    ZipTool tool;
    const char* fileName;
    const char* entry;  // the first entry refused
    const char* character;
};

void PrintTo(const UnmappableName& c, std::ostream* out) { *out << c.name; }

class UnmappableNameTest : public ::testing::TestWithParam<UnmappableName> {
protected:
    ScratchFolder folder;
};

TEST_P(UnmappableNameTest, IsRefusedNamingTheEntry) {
    std::string tree = MakeTree(folder, {"simple.txt", GetParam().fileName});
    std::string zip = folder.Path("archive.zip"), packed = folder.Path("archive.exe");
    ASSERT_EQ(MakeNamedZip(folder, GetParam().tool, tree, zip), 0);
    std::string messages;
    EXPECT_EQ(RunSfxPack("", zip, packed, &messages), 1);
    EXPECT_NE(messages.find(std::string("entry \"") + GetParam().entry + "\""), std::string::npos) << messages;
    EXPECT_NE(messages.find(GetParam().character), std::string::npos) << messages;
    EXPECT_FALSE(FileExists(packed));
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnmappableNameTest,
    ::testing::Values(UnmappableName{"FlaggedByPython", ZipTool::PythonZipfile, "Łódź.txt", "Łódź.txt", "U+0141"},
                      UnmappableName{"FlaggedBy7zz", ZipTool::SevenZip, "Prix en €.txt", "Prix en €.txt", "U+20AC"},
                      UnmappableName{"UnflaggedFromInfoZip", ZipTool::InfoZip, "Łódź/plan.txt", "Łódź/", "U+0141"}),
    [](const auto& test) { return std::string(test.param.name); });

// Names that are not Unicode text keep their bytes, taken as code page 437
// as the extractor takes them: beyond ASCII, with a Unicode path field of
// that reading beside them in both headers (so that unzip on Unix, which
// takes an unflagged Unix name as it stands, names the file as the
// extractor does); in plain ASCII, the archive goes into the packed file
// byte for byte, but for its shifted offsets.
struct UntouchedName {
    const char* name;
    std::function<void(const ScratchFolder&, const std::string& zip)> make;
    std::string nameBytes;
    bool unicodeField;
};

void PrintTo(const UntouchedName& c, std::ostream* out) { *out << c.name; }

class UntouchedNameTest : public ::testing::TestWithParam<UntouchedName> {
protected:
    ScratchFolder folder;
};

TEST_P(UntouchedNameTest, KeepsItsBytes) {
    std::string zip = folder.Path("archive.zip"), packed = folder.Path("archive.exe");
    GetParam().make(folder, zip);
    std::string messages;
    ASSERT_EQ(RunSfxPack("--title T --folder ''", zip, packed, &messages), 0) << messages;
    std::string input = ReadFile(zip), output = ReadFile(packed);
    size_t prefix = SETTINGS_OFFSET + std::string("\0\0\0T\0\0", 6).size();
    if (!GetParam().unicodeField) {
        ASSERT_EQ(output.size(), prefix + input.size());
    }
    size_t first = output.find(GetParam().nameBytes, prefix);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(output.find(GetParam().nameBytes, first + 1), std::string::npos);
    EXPECT_EQ(RunCommand("unzip -t " + ShellQuote(packed), &messages), 0) << messages;
    if (GetParam().unicodeField) {
        EXPECT_EQ(RunPython(folder, CHECK_OEM_NAMES, ShellQuote(packed) + " -", &messages), 0) << messages;
    }
}

// An Info-ZIP archive of a file whose host name is `name`; `madeBy`, when
// not 3 (Unix), is patched into the central headers.
void InfoZipOf(const ScratchFolder& folder, const std::string& zip, const std::string& name, int madeBy) {
    std::string tree = folder.Path("tree");
    std::filesystem::create_directories(tree);
    WriteFile(tree + "/" + name, "contenu\n");
    ASSERT_EQ(RunCommand("cd " + ShellQuote(tree) + " && LC_ALL=C.UTF-8 zip -q -r -X " + ShellQuote(zip) + " ."), 0);
    if (madeBy != 3) {
        std::string data = ReadFile(zip);
        for (size_t pos = data.find("PK\x01\x02"); pos != std::string::npos; pos = data.find("PK\x01\x02", pos + 1)) {
            data[pos + 5] = static_cast<char>(madeBy);
        }
        WriteFile(zip, data);
    }
}

const UntouchedName UNTOUCHED_NAMES[] = {
    {"Latin1BytesFromUnix",
     [](const ScratchFolder& f, const std::string& zip) { InfoZipOf(f, zip, "R\xE9sum\xE9.txt", 3); },
     "R\xE9sum\xE9.txt", true},
    {"Utf8BytesFromDos", [](const ScratchFolder& f, const std::string& zip) { InfoZipOf(f, zip, "Résumé.txt", 0); },
     "Résumé.txt", true},
    {"FlaggedAscii",
     [](const ScratchFolder& f, const std::string& zip) {
         ASSERT_EQ(RunPython(f, R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    info = zipfile.ZipInfo("lisezmoi.txt")
    info.flag_bits |= 0x800
    z.writestr(info, b"contenu")
)",
                             ShellQuote(zip)),
                   0);
     },
     "lisezmoi.txt", false},
};

INSTANTIATE_TEST_SUITE_P(Names, UntouchedNameTest, ::testing::ValuesIn(UNTOUCHED_NAMES),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace

namespace {

// --transliterate spells what code page 437 lacks in ASCII, with one
// warning for each name or folder spelt otherwise; without it the name is
// refused, with what the option would write. Either form of sfx-pack.
class TransliterateTest : public ::testing::TestWithParam<bool> {
protected:
    // The tree itself, or Python's zipfile archive of it.
    std::string Input(std::initializer_list<const char*> names) {
        std::string tree = MakeTree(folder, names);
        if (!GetParam()) {
            return tree;
        }
        std::string zip = folder.Path("archive.zip");
        EXPECT_EQ(MakeZip(folder, ZipTool::PythonZipfile, tree, zip), 0);
        return zip;
    }

    ScratchFolder folder;
    std::string packed = folder.Path("archive.exe");
};

TEST_P(TransliterateTest, SpellsInAsciiWithAWarningPerName) {
    std::string input = Input({"Cœur.txt", "Sœurs/une.txt", "Sœurs/deux.txt", "L’été.txt"});
    std::string messages;
    EXPECT_EQ(RunSfxPack("", input, packed, &messages), 1);
    EXPECT_NE(messages.find("the character U+0153, which"), std::string::npos) << messages;
    EXPECT_NE(messages.find("; --transliterate writes it \"oe\""), std::string::npos) << messages;

    ASSERT_EQ(RunSfxPack("--transliterate --quiet", input, packed, &messages), 0) << messages;
    const char* const warnings[] = {"\"Cœur.txt\" is written \"Coeur.txt\"", "\"L’été.txt\" is written \"L'été.txt\"",
                                    "\"Sœurs/\" is written \"Soeurs/\""};
    for (const char* warning : warnings) {
        EXPECT_NE(messages.find("sfx-pack: warning: " + std::string(warning) + ": code page 437 has no form"),
                  std::string::npos)
            << messages;
    }
    size_t lines = static_cast<size_t>(std::count(messages.begin(), messages.end(), '\n'));
    EXPECT_EQ(lines, std::size(warnings)) << messages;
    ASSERT_EQ(RunPython(folder, "import sys, zipfile\nprint(sorted(zipfile.ZipFile(sys.argv[1]).namelist()))",
                        ShellQuote(packed), &messages),
              0);
    EXPECT_NE(messages.find("'Coeur.txt', \"L'été.txt\", "), std::string::npos) << messages;
    EXPECT_NE(messages.find("'Soeurs/deux.txt', 'Soeurs/une.txt']"), std::string::npos) << messages;
}

TEST_P(TransliterateTest, TwoNamesThatBecomeOneAreAnError) {
    std::string input = Input({"Coeur.txt", "Cœur.txt"});
    std::string messages;
    EXPECT_EQ(RunSfxPack("--transliterate", input, packed, &messages), 1);
    EXPECT_NE(messages.find("would both be \"Coeur.txt\" with --transliterate"), std::string::npos) << messages;
    EXPECT_FALSE(FileExists(packed));
}

INSTANTIATE_TEST_SUITE_P(Forms, TransliterateTest, ::testing::Bool(),
                         [](const auto& test) { return std::string(test.param ? "Zip" : "Folder"); });

}  // namespace
