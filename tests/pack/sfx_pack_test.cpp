// sfx-pack run as a program on archives made by real tools: the packed file
// must read back with unzip and Python's zipfile, and bad input must end in
// an error with no output file left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "pack_support.h"
#include "archive/image_size.h"
#include "archive/settings.h"
#include "archive/zip_records.h"

namespace {

// Reads every entry of a ZIP file back with Python's zipfile and compares
// it with the file of the same name under `tree`.
constexpr const char* COMPARE_WITH_TREE = R"(
import os, sys, zipfile
zip_path, tree = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(zip_path) as z:
    assert z.testzip() is None
    names = [e.filename for e in z.infolist() if not e.is_dir()]
    for name in names:
        with open(os.path.join(tree, name), "rb") as f:
            assert z.read(name) == f.read(), name
expected = sum(len(files) for _, _, files in os.walk(tree))
assert len(names) == expected, (names, expected)
print("ok")
)";

// Gives each test its own scratch folder with a sample tree. The two archive paths are just names
// at first: a test must make the input itself, and the output is absent until sfx-pack writes it.
class SfxPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = MakeSampleTree(folder);
        zip = folder.Path("input.zip");
        output = folder.Path("output.exe");
    }

    // Checks that the packed file reads back whole with both readers.
    void ExpectReadsBack(const std::string& packed) {
        // Takes the output of both readers in turn; the second run replaces the text of the first.
        std::string messages;
        EXPECT_EQ(RunCommand("unzip -t " + ShellQuote(packed), &messages), 0) << messages;
        EXPECT_NE(messages.find("No errors detected"), std::string::npos) << messages;
        // Info-ZIP reports offsets that do not count from the start of the file.
        EXPECT_EQ(messages.find("extra bytes"), std::string::npos) << messages;
        // Python compares contents with the tree and counts the files, so a missing entry fails
        // even if the rest of the archive is sound.
        EXPECT_EQ(RunPython(folder, COMPARE_WITH_TREE, ShellQuote(packed) + " " + ShellQuote(tree), &messages), 0)
            << messages;
    }

    ScratchFolder folder;
    std::string tree;
    std::string zip;
    std::string output;
};

// Runs the same checks on archives from different writers, which differ in details such as whether
// folders get entries of their own.
class SfxPackToolTest : public SfxPackTest, public ::testing::WithParamInterface<ZipTool> {};

// Pins the layout of a packed file: the extractor image, then the settings block, then the archive
// with its offsets moved.
TEST_P(SfxPackToolTest, ShiftsOffsetsBehindImageAndBlock) {
    ASSERT_EQ(MakeZip(folder, GetParam(), tree, zip), 0);
    std::string messages;
    ASSERT_EQ(RunSfxPack("--title Titre --folder 'C:\\Sortie'", zip, output, &messages), 0) << messages;
    ExpectReadsBack(output);

    std::string packed = ReadFile(output);
    // The length is given because the text starts with a NUL. The block is a flag byte, then
    // folder, launch, title and description, each ended by a NUL: 1 + 10 + 1 + 6 + 1 = 19 bytes,
    // with launch and description empty here.
    std::string block = std::string("\0C:\\Sortie\0\0Titre\0\0", 19);
    // Stops here if the file is too short, since the substr and Get32 calls below throw past the
    // end.
    ASSERT_GT(packed.size(), SETTINGS_OFFSET + block.size());
    EXPECT_EQ(packed.substr(0, SETTINGS_OFFSET), ReadFile(ExtractorImage()));
    EXPECT_EQ(packed.substr(SETTINGS_OFFSET, block.size()), block);
    EXPECT_EQ(Get32(packed, SETTINGS_OFFSET + block.size()), LOCAL_SIGNATURE);
    // The archive keeps its length: offsets are changed in place and no bytes are added between or
    // after its records.
    EXPECT_EQ(packed.size(), SETTINGS_OFFSET + block.size() + ReadFile(zip).size());

    struct stat status;
    ASSERT_EQ(stat(output.c_str(), &status), 0);
    // The mask drops the file type bits. The result must be executable by everyone, unlike a plain
    // 0644 file.
    EXPECT_EQ(status.st_mode & 0777, 0755u);
}

// The tool names become test name suffixes, so they must consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Tools, SfxPackToolTest,
                         ::testing::Values(ZipTool::InfoZip, ZipTool::PythonZipfile, ZipTool::SevenZip),
                         [](const auto& test) { return std::string(ZipToolName(test.param)); });

TEST_F(SfxPackTest, KeepsArchiveComment) {
    // zip -z reads the archive comment from standard input, which the echo supplies.
    ASSERT_EQ(RunCommand("cd " + ShellQuote(tree) + " && echo 'Commentaire de test' | zip -q -r -z " + ShellQuote(zip) +
                         " ."),
              0);
    ASSERT_EQ(RunSfxPack("", zip, output), 0);
    const char* script = "import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).comment)";
    std::string inputComment, outputComment;
    ASSERT_EQ(RunPython(folder, script, ShellQuote(zip), &inputComment), 0);
    ASSERT_EQ(RunPython(folder, script, ShellQuote(output), &outputComment), 0);
    // Checking the input first proves that there is a comment to keep; otherwise two empty
    // comments would compare equal. Python prints it as a bytes literal, hence the b and the
    // quotes.
    EXPECT_EQ(inputComment, "b'Commentaire de test'\n");
    EXPECT_EQ(outputComment, inputComment);
    ExpectReadsBack(output);
}

// Data in front of the first local header: offsets that count from the
// start of the file (an earlier self-extracting file) or from the start of
// the archive (a program put in front without adjusting them). Either way
// that data is left out and the offsets follow the actual positions.
TEST_F(SfxPackTest, LeavesOutDataInFrontOfTheArchive) {
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    std::string plainZip = ReadFile(zip);
    std::string earlier = folder.Path("earlier.exe");
    // This input has correct offsets that count from the start of the file, behind an image and a
    // settings block.
    ASSERT_EQ(RunSfxPack("--title Ancien", zip, earlier), 0);
    std::string unadjusted = folder.Path("unadjusted.zip");
    // Here the offsets still count from the archive, so each is 3000 too small for its place in
    // the file.
    WriteFile(unadjusted, std::string(3000, 'p') + plainZip);

    for (const std::string& input : {earlier, unadjusted}) {
        SCOPED_TRACE(input);
        std::string messages;
        ASSERT_EQ(RunSfxPack("--title Nouveau --folder ''", input, output, &messages), 0) << messages;
        EXPECT_NE(messages.find("leaving out"), std::string::npos) << messages;
        // The new block is 12 bytes: the flag, empty folder and launch (one NUL each), "Nouveau"
        // with its NUL (8) and an empty description. An equal size for both inputs shows that none
        // of the old front data was carried over.
        EXPECT_EQ(ReadFile(output).size(), SETTINGS_OFFSET + 12 + plainZip.size());
        ExpectReadsBack(output);
    }
}

TEST_F(SfxPackTest, WritesTextsAsWindows1252WithCrLf) {
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    std::string descriptionFile = folder.Path("description.txt");
    // Mixes a bare LF, a CR LF and a blank line at the end. The expected block has CR LF between
    // the lines and no line end after the last.
    WriteFile(descriptionFile, "Première ligne\nDeuxième ligne, été\r\n\n");
    ASSERT_EQ(RunSfxPack("--confirm-overwrite --folder 'C:\\Données' --launch Démarre.exe "
                         "--title 'Œuvres complètes' --description-file " +
                             ShellQuote(descriptionFile),
                         zip, output),
              0);
    // The pieces are separate literals because a hex escape takes in as many hex digits as follow:
    // "\xE9es" in one piece would read the e as part of the number. The leading 1 is the flag byte
    // set by --confirm-overwrite.
    constexpr char BLOCK[] =
        "\x01"
        "C:\\Donn\xE9"
        "es\0"
        "D\xE9"
        "marre.exe\0"
        "\x8C"
        "uvres compl\xE8"
        "tes\0"
        "Premi\xE8"
        "re ligne\r\nDeuxi\xE8"
        "me ligne, \xE9t\xE9\0";
    // Subtracting 1 drops the NUL the compiler adds but keeps the written one that ends the
    // description.
    std::string expected(BLOCK, sizeof BLOCK - 1);
    EXPECT_EQ(ReadFile(output).substr(SETTINGS_OFFSET, expected.size()), expected);
}

TEST_F(SfxPackTest, WarnsAboutTextsTheExtractorCuts) {
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    std::string messages;
    // A title past the limit is still packed with exit status 0; the user just gets a warning.
    ASSERT_EQ(RunSfxPack("--title " + std::string(100, 'T'), zip, output, &messages), 0);
    EXPECT_NE(messages.find("warning: --title is 100 bytes long; the extractor keeps only its first 79"),
              std::string::npos)
        << messages;
}

// Each case makes its input in the scratch folder and names the options.
struct BadInput {
    // Becomes the test name suffix, so it must be unique and free of spaces and punctuation.
    const char* name;
    // A part of the error text that must appear somewhere in the output.
    const char* expectedMessage;
    // Builds the options once the damage is done; it gets the input's path so that it can place
    // further files beside it.
    std::function<std::string(SfxPackTest*, const std::string& zip)> options;
    // Spoils the valid archive at this path before sfx-pack runs.
    std::function<void(const ScratchFolder&, std::string* zip)> damage;
};

// Searches from the back, as the end record closes the archive. The result is npos when there is
// none, so the helpers below need an undamaged end record.
size_t EndRecordPosition(const std::string& zip) { return zip.rfind(std::string("PK\x05\x06", 4)); }

// Offset 16 of the end record holds the directory's offset. It can be used as a file position
// because these archives start at byte 0.
size_t FirstCentralHeader(const std::string& zip) { return Get32(zip, EndRecordPosition(zip) + 16); }

uint16_t EndRecordCount(const std::string& zipPath) {
    std::string data = ReadFile(zipPath);
    // The total count is the 16-bit field at offset 10. Get32 also reads the two bytes after it,
    // which land in the upper half and are cut off by the cast.
    return static_cast<uint16_t>(Get32(data, EndRecordPosition(data) + 10));
}

// Sets both entry counts of the end record.
void SetEndRecordCount(const std::string& zipPath, uint16_t count) {
    std::string data = ReadFile(zipPath);
    size_t end = EndRecordPosition(data);
    Put16(&data, end + 8, count);
    Put16(&data, end + 10, count);
    WriteFile(zipPath, data);
}

// For cases where the archive itself is at fault.
std::string NoOptions(SfxPackTest*, const std::string&) { return ""; }

// For cases where the options are at fault: the archive stays valid, so the error can come from
// nothing else.
void Unchanged(const ScratchFolder&, std::string*) {}

// Saves a changed copy of the extractor image beside the input for --image.
std::string ImageOption(const std::string& zip, const std::string& image) {
    // The copy sits in the scratch folder, so it is removed with the rest.
    std::string path = (std::filesystem::path(zip).parent_path() / "image.exe").string();
    WriteFile(path, image);
    return "--image " + ShellQuote(path);
}

size_t SizeFieldOf(const std::string& image) {
    // The size field directly follows the marker. The image must contain the marker, as the built
    // extractor does; no check is made here.
    return image.find(std::string(IMAGE_SIZE_MARKER, sizeof IMAGE_SIZE_MARKER)) + sizeof IMAGE_SIZE_MARKER;
}

// One row per way to fail. The functions run inside the tests, not when the table is built, so no
// file is touched during static initialization. A new row needs a unique name and one fault, as a
// second one could hide the first.
const BadInput BAD_INPUTS[] = {
    {"MissingInput", "cannot open", NoOptions,
     [](const ScratchFolder&, std::string* zip) { std::filesystem::remove(*zip); }},
    {"NotAZip", "no valid end of central directory record", NoOptions,
     [](const ScratchFolder&, std::string* zip) { WriteFile(*zip, "Ceci n'est pas une archive.\n"); }},
    {"Truncated", "no valid end of central directory record", NoOptions,
     [](const ScratchFolder&, std::string* zip) {
         std::string data = ReadFile(*zip);
         // An end record without a comment is 22 bytes, so cutting 30 removes it whole, along with
         // the last 8 bytes of the directory.
         WriteFile(*zip, data.substr(0, data.size() - 30));
     }},
    {"CentralDirectoryOutside", "central directory lies outside the file", NoOptions,
     [](const ScratchFolder&, std::string* zip) {
         std::string data = ReadFile(*zip);
         // The directory ends where the 22-byte end record starts, so moving it by 5000 puts its
         // end beyond the file.
         Put32(&data, EndRecordPosition(data) + 16, Get32(data, EndRecordPosition(data) + 16) + 5000);
         WriteFile(*zip, data);
     }},
    {"WrongCentralSignature", "wrong central header signature", NoOptions,
     [](const ScratchFolder&, std::string* zip) {
         std::string data = ReadFile(*zip);
         // Changes the last of the four signature bytes, so a check of "PK" alone would not
         // notice.
         data[FirstCentralHeader(data) + 3] = 0x7F;
         WriteFile(*zip, data);
     }},
    {"LocalHeaderOutside", "local header offset points outside", NoOptions,
     [](const ScratchFolder&, std::string* zip) {
         std::string data = ReadFile(*zip);
         // Offset 42 of a central header holds the position of its local header. The new value is
         // just under 2 GiB, far past this small archive.
         Put32(&data, FirstCentralHeader(data) + 42, 0x7FFFFFF0);
         WriteFile(*zip, data);
     }},
    {"WrongLocalSignature", "wrong local header signature", NoOptions,
     [](const ScratchFolder&, std::string* zip) {
         std::string data = ReadFile(*zip);
         // The first local header is at byte 0, so this is the third byte of its signature.
         data[2] = 0x7F;
         WriteFile(*zip, data);
     }},
    {"CountBelowTheDirectory", "entries, but the central directory holds more", NoOptions,
     [](const ScratchFolder&, std::string* zip) { SetEndRecordCount(*zip, EndRecordCount(*zip) - 1); }},
    {"CountOfZero", "the end record counts 0 entries, but the central directory holds more", NoOptions,
     [](const ScratchFolder&, std::string* zip) { SetEndRecordCount(*zip, 0); }},
    {"InputIsAFifo", "is not a regular file", NoOptions,
     [](const ScratchFolder&, std::string* zip) {
         // mkfifo fails on an existing path, so the archive has to go first.
         std::filesystem::remove(*zip);
         // An ordinary open of a FIFO waits for a writer. A program that did not look at the file
         // type first would hang here instead of failing.
         ASSERT_EQ(mkfifo(zip->c_str(), 0600), 0);
     }},
    {"DescriptionFileIsAFifo", "is not a regular file",
     [](SfxPackTest*, const std::string& zip) {
         std::string fifo = zip + ".description";
         // EXPECT rather than ASSERT: a failed ASSERT returns without a value, which does not
         // compile in a function that returns a string.
         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         return "--description-file " + ShellQuote(fifo);
     },
     Unchanged},
    // A ZIP64 entry larger than a plain record holds (its size patched
    // into Info-ZIP's ZIP64 field, which gives the entry's size alone).
    {"Zip64EntryOf5GiB",
     "is 5368709120 bytes long; the extractor reads plain ZIP records, which hold at most "
     "4294967294",
     NoOptions,
     [](const ScratchFolder& folder, std::string* zip) {
         // zip adds to an archive that exists; removing it leaves a new one with a single entry.
         std::filesystem::remove(*zip);
         ASSERT_EQ(RunCommand("cd " + ShellQuote(folder.Path("tree")) + " && zip -q -fz " + ShellQuote(*zip) +
                              " lisezmoi.txt"),
                   0);
         std::string data = ReadFile(*zip);
         // (The end record gives the directory's offset as a ZIP64 mark.)
         size_t central = data.find(std::string("PK\x01\x02", 4));
         // Header ID 1 followed by a length of 8: a ZIP64 field with one 64-bit value. The search
         // starts at the central header so that it does not stop at a similar field in the local
         // header.
         size_t field = data.find(std::string("\x01\x00\x08\x00", 4), central);
         ASSERT_NE(field, std::string::npos);
         // The value follows the 4 bytes of ID and length, low half first: 0x40000000 is
         // 1073741824, and a high half of 1 adds 4294967296, which makes 5368709120.
         Put32(&data, field + 4, 0x40000000);
         Put32(&data, field + 8, 1);
         WriteFile(*zip, data);
     }},
    {"CharacterWithoutWindows1252Form", "U+2603",
     [](SfxPackTest*, const std::string&) { return std::string("--description 'Bonhomme de neige : \xE2\x98\x83'"); },
     Unchanged},
    {"TextsPastWhatTheExtractorReads", "the extractor reads only 1700",
     [](SfxPackTest*, const std::string&) { return "--description " + std::string(1700, 'D'); }, Unchanged},
    {"RawSettingsWithText", "cannot be combined",
     [](SfxPackTest*, const std::string&) { return std::string("--raw-settings /dev/null --title Titre"); }, Unchanged},
    {"MissingImage", "cannot open",
     [](SfxPackTest*, const std::string&) { return std::string("--image /nonexistent"); }, Unchanged},
    {"ImageWithoutSizeRecord", "holds no image size record",
     [](SfxPackTest*, const std::string& zip) { return "--image " + ShellQuote(zip); }, Unchanged},
    // An image padded the way earlier builds did.
    {"ImageLongerThanItsSettingsOffset", "reads its settings at",
     [](SfxPackTest*, const std::string& zip) {
         // The size field still holds the old length, so it disagrees with the file by 512 bytes.
         return ImageOption(zip, ReadFile(ExtractorImage()) + std::string(512, '\0'));
     },
     Unchanged},
    {"ImageStampedWithAnotherSize", "reads its settings at",
     [](SfxPackTest*, const std::string& zip) {
         std::string image = ReadFile(ExtractorImage());
         // Off by one byte, the smallest difference that must be noticed.
         Put32(&image, SizeFieldOf(image), static_cast<uint32_t>(image.size() - 1));
         return ImageOption(zip, image);
     },
     Unchanged},
    {"ImageNotStamped", "reads its settings at 0",
     [](SfxPackTest*, const std::string& zip) {
         std::string image = ReadFile(ExtractorImage());
         // A size of zero must be refused like any other wrong value.
         Put32(&image, SizeFieldOf(image), 0);
         return ImageOption(zip, image);
     },
     Unchanged},
};

// Found by GoogleTest through the argument's namespace; without it, a failing case would be shown
// as raw bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

// Adds the table row to the common fixture, so each case starts with a fresh folder.
class SfxPackErrorTest : public SfxPackTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(SfxPackErrorTest, FailsWithMessageAndNoOutput) {
    // Each case starts from a valid archive, so the failure comes from what the row changes.
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    // Damage comes before the options are built. A failed ASSERT inside it leaves just that
    // function: the test goes on but is marked as failed.
    GetParam().damage(folder, &zip);
    std::string messages;
    // The status must be exactly 1. A program killed by a signal gives -1 and fails here, even if
    // it printed the message first.
    EXPECT_EQ(RunSfxPack(GetParam().options(this, zip), zip, output, &messages), 1);
    EXPECT_NE(messages.find("sfx-pack: error:"), std::string::npos) << messages;
    EXPECT_NE(messages.find(GetParam().expectedMessage), std::string::npos) << messages;
    EXPECT_FALSE(FileExists(output));
    // Looks for remains under other names too: a working file left beside the output would
    // otherwise go unnoticed.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        EXPECT_EQ(entry.path().filename().string().find(".sfx-pack"), std::string::npos) << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, SfxPackErrorTest, ::testing::ValuesIn(BAD_INPUTS),
                         [](const auto& test) { return std::string(test.param.name); });

// An existing output is replaced only when it is a regular file: a FIFO or
// a folder (or a link to one) stays as it was.
TEST_F(SfxPackTest, ReplacesOnlyARegularFile) {
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    std::string fifo = folder.Path("fifo.exe"), folderOutput = folder.Path("folder.exe");
    std::string link = folder.Path("link.exe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folderOutput);
    // The link leads to the FIFO, so the program must judge what it points to as well as leave the
    // link itself in place.
    std::filesystem::create_symlink(fifo, link);
    for (const std::string& existing : {fifo, folderOutput, link}) {
        SCOPED_TRACE(existing);
        std::string messages;
        EXPECT_EQ(RunSfxPack("", zip, existing, &messages), 1);
        EXPECT_NE(messages.find("exists and is not a regular file"), std::string::npos) << messages;
    }
    struct stat status;
    // lstat looks at the link itself, where stat would follow it and report the FIFO.
    ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));

    // The counterpart: an existing regular file is replaced without complaint, so the refusals
    // above are not about the path merely being taken.
    WriteFile(output, "ancien contenu");
    ASSERT_EQ(RunSfxPack("", zip, output), 0);
    ExpectReadsBack(output);
}

}  // namespace

namespace {

// The command line as users of such tools expect it.
TEST_F(SfxPackTest, TakesOptionValuesAfterAnEqualsSign) {
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    std::string spaced = folder.Path("spaced.exe");
    ASSERT_EQ(RunSfxPack("--title 'Mon titre' --folder 'C:\\DEST'", zip, spaced), 0);
    ASSERT_EQ(RunSfxPack("--title='Mon titre' --folder='C:\\DEST'", zip, output), 0);
    // Comparing whole files covers both settings at once. It works because two runs with equal
    // settings and input give equal bytes.
    EXPECT_EQ(ReadFile(output), ReadFile(spaced));
}

TEST_F(SfxPackTest, MisuseIsOneLineAndAPointerToTheHelp) {
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    // The commands below give one path, which is taken as INPUT. That makes a valid --quiet alone
    // end in the missing OUTPUT error, while the other rows show that a bad option is reported
    // before the missing path.
    const char* const misuses[][2] = {
        {"--bogus", "unknown option --bogus"},
        {"--quiet=yes", "--quiet takes no value"},
        {"--quiet", "no OUTPUT given"},
        {"--level=x", "--level takes a number from 0 to 12"},
        {"--arch=arm", "--arch takes x86-64 or aarch64, not 'arm'"},
    };
    for (const auto& [options, message] : misuses) {
        std::string messages;
        // RunSfxPack would add the output path, so the command is put together here.
        EXPECT_EQ(RunCommand(ShellQuote(SfxPackProgram()) + " " + options + " " + ShellQuote(zip), &messages), 1);
        // Comparing the full text also fails on any additional line.
        EXPECT_EQ(messages,
                  std::string("sfx-pack: error: ") + message + "\nTry 'sfx-pack --help' for more information.\n");
    }
}

TEST_F(SfxPackTest, OutputFolderThatDoesNotExist) {
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    std::string messages;
    std::string missing = folder.Path("absent/sortie.exe");
    EXPECT_EQ(RunSfxPack("", zip, missing, &messages), 1);
    // The folder is named with its final slash, as it was cut from the output path.
    EXPECT_EQ(messages, "sfx-pack: error: cannot write " + missing + ": its folder " + folder.Path("absent/") +
                            " does not exist\n");
}

// A copy of sfx-pack on its own names both places it looks in for the
// machine's image, and --image.
TEST_F(SfxPackTest, CopyWithoutItsImage) {
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    std::filesystem::create_directories(folder.Path("bin"));
    std::string copy = folder.Path("bin/sfx-pack");
    // Copies the program alone, so no image lies beside it. The file mode is copied too, which
    // keeps it executable.
    std::filesystem::copy_file(SfxPackProgram(), copy);
    // A non-empty option ends in a space because the quoted input path is joined directly to it.
    const char* const cases[][3] = {{"", "x86-64", "sfx-extractor"},
                                    {"--arch aarch64 ", "aarch64", "sfx-extractor-aarch64"}};
    for (const auto& [option, machine, name] : cases) {
        std::string messages;
        EXPECT_EQ(RunCommand(ShellQuote(copy) + " " + option + ShellQuote(zip) + " " + ShellQuote(output), &messages),
                  1);
        // The second place is expected as written, with "bin/.." left unresolved.
        EXPECT_EQ(messages, std::string("sfx-pack: error: no extractor image for ") + machine + ": neither " +
                                folder.Path(std::string("bin/") + name) + " nor " +
                                folder.Path(std::string("bin/../lib/quillbrook-sfx/") + name) +
                                " exists; name one with --image FILE\n");
        EXPECT_FALSE(FileExists(output));
    }
}

// An image for another machine than --arch names is refused, and the
// image beside sfx-pack for --arch aarch64 is the 64-bit ARM one.
TEST_F(SfxPackTest, ArchChoosesTheImageOfItsMachine) {
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    std::string messages;
    EXPECT_EQ(RunSfxPack("--arch aarch64 --image " + ShellQuote(ExtractorImage()), zip, output, &messages), 1);
    EXPECT_EQ(messages, "sfx-pack: error: " + ExtractorImage() +
                            " is an extractor image for x86-64, not aarch64: name the image for aarch64 with "
                            "--image, or give --arch x86-64\n");
    // Must stand before the next run, which does create the output.
    EXPECT_FALSE(FileExists(output));
    ASSERT_EQ(RunSfxPack("--quiet --arch x86-64", zip, output, &messages), 0) << messages;
    EXPECT_EQ(ReadFile(output).substr(0, SETTINGS_OFFSET), ReadFile(ExtractorImage()));
    // The checks above have already run by this point, so a build without this image still tests
    // the refusal and the x86-64 choice.
    if (!FileExists(SFX_BINARY_DIR "/sfx-extractor-aarch64")) {
        GTEST_SKIP() << "this build makes no 64-bit ARM image (the sanitizer build)";
    }
    std::string aarch64 = ReadFile(SFX_BINARY_DIR "/sfx-extractor-aarch64");
    ASSERT_EQ(RunSfxPack("--quiet --arch aarch64", zip, output, &messages), 0) << messages;
    // Compares over this image's own length; the settings offset belongs to the other image and
    // may differ.
    EXPECT_EQ(ReadFile(output).substr(0, aarch64.size()), aarch64);
}

// Settings the archive or the extractor will not go with are packed, with
// a warning; the summary line comes last.
TEST_F(SfxPackTest, WarnsAboutSettingsAndEndsWithASummary) {
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, tree, zip), 0);
    struct Case {
        const char* options;
        const char* warning;  // nullptr: none
    };
    // The first two rows show what counts as present in the archive: names match regardless of
    // case, and a backslash stands for the slash stored in the ZIP.
    const Case cases[] = {
        {"--launch LISEZMOI.TXT --folder 'C:\\DEST'", nullptr},
        {"--launch 'docs\\long.txt'", nullptr},
        {"--launch SETUP.EXE", "--launch \"SETUP.EXE\" is not in the archive"},
        {"--folder C:", "--folder \"C:\" is refused by the extractor's folder page"},
        {"--folder 'C:\\*.TXT'", "--folder \"C:\\*.TXT\" is refused by the extractor's folder page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        std::string messages;
        ASSERT_EQ(RunSfxPack(c.options, zip, output, &messages), 0) << messages;
        // Six entries are the four files and two folders of the sample tree, since Info-ZIP stores
        // folders as well.
        std::string summary = "sfx-pack: " + output + ": 6 entries, " + std::to_string(ReadFile(zip).size()) +
                              " bytes in, " + std::to_string(ReadFile(output).size()) + " bytes out\n";
        // The proposed folder comes from the output's name, output.exe giving OUTPUT, and is
        // mentioned just when the options name none.
        if (std::string(c.options).find("--folder") == std::string::npos) {
            summary += "sfx-pack: note: the wizard proposes the folder C:\\OUTPUT, named after " + output +
                       " (--folder gives another)\n";
        }
        summary +=
            "sfx-pack: note: files that already stand in the destination folder will be replaced without a "
            "question (--confirm-overwrite asks first)\n";
        // Without a warning the text must match exactly. Otherwise the warning has to come first
        // and the summary last, which leaves room for the rest of the warning's wording in
        // between.
        if (c.warning == nullptr) {
            EXPECT_EQ(messages, summary);
        } else {
            EXPECT_TRUE(messages.starts_with("sfx-pack: warning: " + std::string(c.warning))) << messages;
            EXPECT_TRUE(messages.ends_with(summary)) << messages;
        }
    }
    std::string empty = folder.Path("empty.zip"), messages;
    // Closing an archive that received no entries still writes an end record, so the input is a
    // valid empty ZIP.
    ASSERT_EQ(RunPython(folder, "import sys, zipfile\nzipfile.ZipFile(sys.argv[1], 'w').close()", ShellQuote(empty)),
              0);
    // --quiet drops the summary and the notes but not the warning, and an empty archive is no
    // error.
    ASSERT_EQ(RunSfxPack("--quiet", empty, output, &messages), 0);
    EXPECT_EQ(messages,
              "sfx-pack: warning: the archive holds no entries: the self-extracting file will extract "
              "nothing\n");
}

}  // namespace
