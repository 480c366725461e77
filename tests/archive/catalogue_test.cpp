// ScanCatalogue on self-extracting files made from real archives, and on
// files whose end record is missing, misplaced or damaged.
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "platform/kernel/kernel.h"
#include "archive/catalogue.h"
#include "archive/settings.h"

namespace {

using CatalogueTest = ArchiveTest;

// An end record that claims one entry at an offset past the end of any test
// file.
const std::string FAKE_END_RECORD = std::string("PK\x05\x06\0\0\0\0\x01\0\x01\0\0\0\0\0\xF0\xFF\xFF\x7F\0\0", 22);

class CatalogueToolTest : public ArchiveTest, public ::testing::WithParamInterface<ZipTool> {};

TEST_P(CatalogueToolTest, CountsEntriesAndBytes) {
    std::string zip = folder.Path("archive.zip");
    ASSERT_EQ(MakeZip(folder, GetParam(), MakeSampleTree(folder), zip), 0);
    std::string packed = Pack(zip, "--title Titre");
    OpenProgram(packed);
    EXPECT_STREQ(welcomeTitle, "Titre");
    ExpectCatalogueOf(packed);
}

INSTANTIATE_TEST_SUITE_P(Tools, CatalogueToolTest,
                         ::testing::Values(ZipTool::InfoZip, ZipTool::PythonZipfile, ZipTool::SevenZip),
                         [](const auto& test) { return std::string(ZipToolName(test.param)); });

// Writes a Python zipfile archive of two stored entries, the second one's
// data given in hex, with the given archive comment in hex.
void MakeStoredZip(const ScratchFolder& folder, const std::string& zip, const std::string& lastData,
                   const std::string& comment) {
    std::string hexData, hexComment;
    for (unsigned char c : lastData) hexData += "0123456789abcdef"[c >> 4], hexData += "0123456789abcdef"[c & 15];
    for (unsigned char c : comment) hexComment += "0123456789abcdef"[c >> 4], hexComment += "0123456789abcdef"[c & 15];
    ASSERT_EQ(RunPython(folder, R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as z:
    z.writestr("premier.txt", b"Premier fichier\n" * 10)
    z.writestr("dossier/dernier.bin", bytes.fromhex(sys.argv[2]))
    z.comment = bytes.fromhex(sys.argv[3])
)",
                        ShellQuote(zip) + " '" + hexData + "' '" + hexComment + "'"),
              0);
}

// Comments of up to 978 bytes leave the record in the last 1000 bytes; a
// longer one moves it into an earlier window of the search.
class CatalogueCommentTest : public ArchiveTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(CatalogueCommentTest, FindsTheRecordBehindAnyComment) {
    std::string zip = folder.Path("comment.zip");
    MakeStoredZip(folder, zip, "dernier", std::string(GetParam(), 'c'));
    std::string packed = Pack(zip);
    OpenProgram(packed);
    ExpectCatalogueOf(packed);
}

INSTANTIATE_TEST_SUITE_P(Lengths, CatalogueCommentTest, ::testing::Values(0, 978, 979, 5000));

// Signature bytes inside the archive comment, in the same window as the
// record or in a later one: the record whose comment reaches to the end of
// the file wins. Python's zipfile would take the later signature itself, so
// the expected catalogue comes from the same archive without the comment.
class CatalogueSignatureInCommentTest : public ArchiveTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CatalogueSignatureInCommentTest, RecordWhoseCommentEndsTheFileWins) {
    std::string plainZip = folder.Path("plain.zip");
    MakeStoredZip(folder, plainZip, "dernier", "");
    ZipFacts facts = ReadZipFacts(folder, Pack(plainZip, "--folder 'C:\\DEST'"));
    std::string zip = folder.Path("comment.zip");
    MakeStoredZip(folder, zip, "dernier", GetParam());
    OpenProgram(Pack(zip, "--folder 'C:\\DEST'"));
    EXPECT_EQ(entryCount, 2);
    EXPECT_EQ(static_cast<uint32_t>(totalBytes), facts.total);
    EXPECT_EQ(centralDirOffset, facts.centralDir);
}

INSTANTIATE_TEST_SUITE_P(Comments, CatalogueSignatureInCommentTest,
                         ::testing::Values("avant " + FAKE_END_RECORD + " apres",
                                           std::string(1500, 'c') + FAKE_END_RECORD + std::string(100, 'c')));

// Signature bytes in the last entry's data, in the same window as the record.
TEST_F(CatalogueTest, SignatureInLastEntryDataIsPassedOver) {
    std::string zip = folder.Path("data.zip");
    MakeStoredZip(folder, zip, std::string(200, 'd') + FAKE_END_RECORD + std::string(50, 'd'), "");
    std::string packed = Pack(zip);
    OpenProgram(packed);
    ExpectCatalogueOf(packed);
}

TEST_F(CatalogueTest, ArchiveWithoutEntries) {
    std::string zip = folder.Path("empty.zip");
    ASSERT_EQ(RunPython(folder, "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').close()", ShellQuote(zip)), 0);
    OpenProgram(Pack(zip, "--title Vide"));
    EXPECT_STREQ(welcomeTitle, "Vide");
    ExpectEmptyCatalogue();
}

// The search runs back through the block and the whole image without
// finding a signature.
TEST_F(CatalogueTest, FileWithoutEndRecordHasEmptyCatalogue) {
    std::string junk;
    for (int i = 0; i < 5000; i++) junk += static_cast<char>('a' + i % 26);
    std::string program = folder.Path("program.exe");
    WriteFile(program, ReadFile(ExtractorImage()) + std::string("\0Dossier\0\0Titre\0\0", 18) + junk);
    OpenProgram(program);
    EXPECT_GE(archiveFile, 0);
    EXPECT_STREQ(defaultFolder, "Dossier");
    EXPECT_STREQ(welcomeTitle, "Titre");
    ExpectEmptyCatalogue();
}

// Bytes appended behind the archive: no record's comment reaches the end of
// the file, so the whole record nearest to the end is taken. A signature
// fewer than 22 bytes before the end starts no whole record.
TEST_F(CatalogueTest, AppendedBytesLeaveTheNearestWholeRecord) {
    std::string packed = Pack(SampleZip());
    ZipFacts facts = ReadZipFacts(folder, packed);
    std::string archive = ReadFile(packed);
    WriteFile(packed, archive + std::string(2000, 'x') + FAKE_END_RECORD.substr(0, 10));
    OpenProgram(packed);
    EXPECT_EQ(entryCount, facts.entries);
    EXPECT_EQ(static_cast<uint32_t>(totalBytes), facts.total);
    EXPECT_EQ(centralDirOffset, facts.centralDir);
    _close(archiveFile);
    archiveFile = -1;

    // A copy of the record that holds only the first header, appended
    // with a byte behind it, is nearer to the end than the real one.
    std::string firstOnly = archive.substr(archive.rfind(std::string("PK\x05\x06", 4)), 22);
    auto get16 = [&archive](size_t pos) { return Get32(archive, pos) & 0xFFFF; };
    size_t first = facts.centralDir;
    Put16(&firstOnly, 8, 1);
    Put16(&firstOnly, 10, 1);
    Put32(&firstOnly, 12, 46 + get16(first + 28) + get16(first + 30) + get16(first + 32));
    WriteFile(packed, archive + "xx" + firstOnly + "x");
    OpenProgram(packed);
    EXPECT_EQ(entryCount, 1);
    EXPECT_EQ(centralDirOffset, facts.centralDir);
}

// Sizes patched into the central directory of a real archive: the sum wraps
// at 2^32 and reads as signed.
struct BigSizes {
    const char* name;
    std::vector<uint32_t> sizes;
    int32_t expectedTotal;
};

void PrintTo(const BigSizes& c, std::ostream* out) { *out << c.name; }

class CatalogueTotalTest : public ArchiveTest, public ::testing::WithParamInterface<BigSizes> {};

TEST_P(CatalogueTotalTest, SumsInWrapping32BitArithmetic) {
    std::string zip = folder.Path("big.zip");
    ASSERT_EQ(RunPython(folder, R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for i in range(int(sys.argv[2])):
        z.writestr(f"fichier{i}.txt", b"contenu")
)",
                        ShellQuote(zip) + " " + std::to_string(GetParam().sizes.size())),
              0);
    std::string data = ReadFile(zip);
    size_t header = Get32(data, data.rfind(std::string("PK\x05\x06", 4)) + 16);
    for (uint32_t size : GetParam().sizes) {
        Put32(&data, header + 24, size);
        header += 46 + static_cast<uint8_t>(data[header + 28]) + static_cast<uint8_t>(data[header + 30]) +
                  static_cast<uint8_t>(data[header + 32]);
    }
    WriteFile(zip, data);
    OpenProgram(Pack(zip));
    EXPECT_EQ(entryCount, static_cast<int32_t>(GetParam().sizes.size()));
    EXPECT_EQ(totalBytes, GetParam().expectedTotal);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CatalogueTotalTest,
    ::testing::Values(BigSizes{"PastTwoGigabytes", {0x60000000, 0x60000000}, -1073741824},
                      BigSizes{"PastFourGigabytes", {0x60000000, 0x60000000, 0x60000000}, 0x20000000}),
    [](const auto& test) { return std::string(test.param.name); });

// ScanCatalogue straight on files shorter than one search window.
struct ShortFile {
    const char* name;
    std::string data;
    int32_t expectedEntries;
};

void PrintTo(const ShortFile& c, std::ostream* out) { *out << c.name; }

class CatalogueShortFileTest : public ArchiveTest, public ::testing::WithParamInterface<ShortFile> {};

TEST_P(CatalogueShortFileTest, SearchesTheWholeFileOnce) {
    std::string path = folder.Path("short.bin");
    std::string data = GetParam().data;
    if (data == "zip") {
        ASSERT_EQ(RunPython(folder, R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("a.txt", b"un")
    z.writestr("b.txt", b"deux")
)",
                            ShellQuote(path)),
                  0);
        ASSERT_LT(ReadFile(path).size(), 1000u);
    } else {
        WriteFile(path, data);
    }
    std::string dos = DosPath(path);
    archiveFile = _open(dos.c_str(), _O_RDONLY | _O_BINARY);
    ASSERT_GE(archiveFile, 0);
    ScanCatalogue();
    EXPECT_EQ(entryCount, GetParam().expectedEntries);
    if (GetParam().expectedEntries > 0) {
        EXPECT_EQ(totalBytes, 6);
        EXPECT_EQ(centralDirOffset, ReadZipFacts(folder, path).centralDir);
    } else {
        ExpectEmptyCatalogue();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CatalogueShortFileTest,
                         ::testing::Values(ShortFile{"SmallZip", "zip", 2}, ShortFile{"PlainText", "Bonjour\n", 0},
                                           ShortFile{"Empty", "", 0},
                                           ShortFile{"OnlyASignature", std::string("PK\x05\x06\0\0", 6), 0}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
