// Archives as they come, made by the real tools, some of them damaged
// before or after packing: the catalogue that the scan reads in the packed
// file agrees with what Python's zipfile reads whole there, and is empty
// where zipfile cannot read the entries. sfx-pack refuses what zipfile
// cannot read, and also a directory longer than the end record's count.
#include <filesystem>
#include <functional>
#include <sstream>

#include "archive_fixture.h"
#include "archive/catalogue.h"
#include "archive/settings.h"

namespace {

const std::string END_SIGNATURE_BYTES("PK\x05\x06", 4);

struct ProofArchive {
    const char* name;
    // Makes the input archive in the scratch folder.
    std::function<void(const ScratchFolder&, const std::string& zip)> make;
    // Damages the input before packing (the input's bytes).
    std::function<void(std::string*)> damageInput;
    // Damages the packed file (its bytes).
    std::function<void(std::string*)> damagePacked;
    // sfx-pack refuses an input that zipfile reads: one whose end record
    // counts fewer entries than its central directory holds.
    bool refusedThoughReadable = false;
};

void PrintTo(const ProofArchive& c, std::ostream* out) { *out << c.name; }

// What zipfile reads of a file when it can open it and read every entry
// whole; entries -1 otherwise.
ZipFacts ReadWhole(const ScratchFolder& folder, const std::string& path) {
    std::string output;
    RunPython(folder, R"(
import sys, zipfile
try:
    with zipfile.ZipFile(sys.argv[1]) as z:
        entries = z.infolist()
        assert z.testzip() is None
        print(len(entries), sum(e.file_size for e in entries) % 2**32, z.start_dir)
except Exception as error:
    print(-1, 0, 0, error)
)",
              ShellQuote(path), &output);
    ZipFacts facts;
    std::istringstream(output) >> facts.entries >> facts.total >> facts.centralDir;
    return facts;
}

std::string MakeTree(const ScratchFolder& folder, std::initializer_list<const char*> names) {
    std::string tree = folder.Path("tree");
    for (const char* name : names) {
        std::filesystem::path path = std::filesystem::path(tree) / name;
        std::filesystem::create_directories(path.parent_path());
        WriteFile(path.string(), std::string("contenu de ") + name + "\n" + std::string(300, 'x'));
    }
    return tree;
}

void AccentedBy(ZipTool tool, const ScratchFolder& folder, const std::string& zip) {
    std::string tree = MakeTree(folder, {"Résumé.txt", "Dossier élève/Ça va.txt", "Übersicht/naïve café.TXT"});
    if (tool == ZipTool::InfoZip) {
        ASSERT_EQ(RunCommand("cd " + ShellQuote(tree) + " && LC_ALL=C.UTF-8 zip -q -r -X " + ShellQuote(zip) + " ."),
                  0);
    } else {
        ASSERT_EQ(MakeZip(folder, tool, tree, zip), 0);
    }
}

void SampleByInfoZip(const ScratchFolder& folder, const std::string& zip) {
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, MakeSampleTree(folder), zip), 0);
}

// Info-ZIP stores .zip members as they are, so the inner archive's end
// record lies a few hundred bytes before the outer one's.
void NestedStoredZip(const ScratchFolder& folder, const std::string& zip) {
    std::string tree = MakeTree(folder, {"lisezmoi.txt", "docs/notes.txt"});
    ASSERT_EQ(RunCommand("cd " + ShellQuote(tree) + " && zip -q -r -X ../inner.zip . && zip -q -X " + ShellQuote(zip) +
                         " lisezmoi.txt ../inner.zip"),
              0);
}

// An entry whose name holds the signature bytes, in its local header and
// in the central directory near the end of the file.
void SignatureInName(const ScratchFolder& folder, const std::string& zip) {
    ASSERT_EQ(RunPython(folder, R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("premier.txt", b"Premier fichier\n" * 50)
    z.writestr("PK\x05\x06.bin", b"donnees " * 40)
    z.writestr("dernier.txt", b"Dernier fichier\n")
)",
                        ShellQuote(zip)),
              0);
}

size_t EndOf(const std::string& data) { return data.rfind(END_SIGNATURE_BYTES); }

std::function<void(std::string*)> SetCount(int change, bool absolute = false) {
    return [=](std::string* data) {
        size_t end = EndOf(*data);
        uint16_t count = static_cast<uint16_t>(absolute ? change : (Get32(*data, end + 10) & 0xFFFF) + change);
        Put16(data, end + 8, count);
        Put16(data, end + 10, count);
    };
}

std::function<void(std::string*)> SetDirectoryOffset(std::function<uint32_t(uint32_t)> offset) {
    return [=](std::string* data) {
        size_t end = EndOf(*data);
        Put32(data, end + 16, offset(Get32(*data, end + 16)));
    };
}

void NoDamage(std::string*) {}

const ProofArchive PROOF_ARCHIVES[] = {
    {"AccentedNamesByPython", [](auto& f, auto& z) { AccentedBy(ZipTool::PythonZipfile, f, z); }, NoDamage, NoDamage},
    {"AccentedNamesBy7zz", [](auto& f, auto& z) { AccentedBy(ZipTool::SevenZip, f, z); }, NoDamage, NoDamage},
    {"AccentedNamesByInfoZip", [](auto& f, auto& z) { AccentedBy(ZipTool::InfoZip, f, z); }, NoDamage, NoDamage},
    {"NestedStoredZipLast", NestedStoredZip, NoDamage, NoDamage},
    {"SignatureInAName", SignatureInName, NoDamage, NoDamage},
    {"BytesAppendedAfterPacking", SampleByInfoZip, NoDamage,
     [](std::string* data) { *data += std::string(3000, 'a') + END_SIGNATURE_BYTES.substr(0, 3); }},
    {"CountOf65535AfterPacking", SampleByInfoZip, NoDamage, SetCount(65535, true)},
    {"CountAboveTheDirectoryAfterPacking", SampleByInfoZip, NoDamage, SetCount(+20)},
    {"OffsetAtTheSettingsAfterPacking", SampleByInfoZip, NoDamage,
     SetDirectoryOffset([](uint32_t) { return static_cast<uint32_t>(SETTINGS_OFFSET); })},
    {"OffsetZeroAfterPacking", SampleByInfoZip, NoDamage, SetDirectoryOffset([](uint32_t) { return 0u; })},
    {"OffsetOneByteLateAfterPacking", SampleByInfoZip, NoDamage,
     SetDirectoryOffset([](uint32_t offset) { return offset + 1; })},
    {"OffsetOneByteEarlyAfterPacking", SampleByInfoZip, NoDamage,
     SetDirectoryOffset([](uint32_t offset) { return offset - 1; })},
    {"TruncatedInput", SampleByInfoZip, [](std::string* data) { data->resize(data->size() - 30); }, NoDamage},
    {"CountBelowTheDirectoryInInput", SampleByInfoZip, SetCount(-1), NoDamage, true},
    {"CountOfZeroInInput", SampleByInfoZip, SetCount(0, true), NoDamage, true},
};

class CatalogueProofTest : public ArchiveTest, public ::testing::WithParamInterface<ProofArchive> {};

TEST_P(CatalogueProofTest, AgreesWithZipfile) {
    const ProofArchive& archive = GetParam();
    std::string zip = folder.Path("input.zip"), packed = folder.Path("input.exe");
    archive.make(folder, zip);
    std::string data = ReadFile(zip);
    archive.damageInput(&data);
    WriteFile(zip, data);

    std::string messages;
    int status = RunSfxPack("", zip, packed, &messages);
    ZipFacts input = ReadWhole(folder, zip);
    if (archive.refusedThoughReadable) {
        EXPECT_GT(input.entries, 0);
        EXPECT_EQ(status, 1) << messages;
        return;
    }
    if (input.entries < 0) {
        EXPECT_EQ(status, 1) << messages;
        EXPECT_FALSE(FileExists(packed));
        return;
    }
    ASSERT_EQ(status, 0) << messages;
    data = ReadFile(packed);
    archive.damagePacked(&data);
    WriteFile(packed, data);

    ZipFacts facts = ReadWhole(folder, packed);
    OpenProgram(packed);
    if (facts.entries < 0) {
        ExpectEmptyCatalogue();
    } else {
        EXPECT_EQ(entryCount, facts.entries);
        EXPECT_EQ(static_cast<uint32_t>(totalBytes), facts.total);
        EXPECT_EQ(centralDirOffset, facts.centralDir);
    }
}

INSTANTIATE_TEST_SUITE_P(Archives, CatalogueProofTest, ::testing::ValuesIn(PROOF_ARCHIVES),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
