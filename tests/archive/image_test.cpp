// The extractor image: its size is where the settings block starts, and it
// must not hold the end-record signature that the backward search looks for.
#include <gtest/gtest.h>

#include "../pack/pack_support.h"
#include "archive/image_size.h"
#include "archive/settings.h"

namespace {

TEST(ExtractorImage, CarriesItsOwnSizeAsTheSettingsOffset) {
    std::string image = ReadFile(ExtractorImage());
    int32_t stamped = 0;
    ASSERT_TRUE(ReadImageSize(image, &stamped));
    EXPECT_EQ(static_cast<size_t>(stamped), image.size());
    // The tests read packed files at the offset the image reads them.
    EXPECT_EQ(SETTINGS_OFFSET, stamped);
}

TEST(ExtractorImage, HoldsNoEndRecordSignature) {
    EXPECT_EQ(ReadFile(ExtractorImage()).find(std::string("PK\x05\x06", 4)), std::string::npos);
}

// The debug information stays in the build tree beside the image, which
// names it in a debug link. (The sanitizer build's image keeps a copy too, so
// that the reports of packed copies name functions and lines.)
TEST(ExtractorImage, KeepsItsDebugInformationBeside) {
    std::string sections;
    ASSERT_EQ(RunCommand("readelf -S -W " + ShellQuote(ExtractorImage()), &sections), 0) << sections;
#ifndef __SANITIZE_ADDRESS__
    EXPECT_EQ(sections.find(".debug_"), std::string::npos) << sections;
    EXPECT_EQ(sections.find(".symtab"), std::string::npos) << sections;
#endif
    std::string link;
    ASSERT_EQ(RunCommand("readelf -p .gnu_debuglink " + ShellQuote(ExtractorImage()), &link), 0) << link;
    EXPECT_NE(link.find("sfx-extractor.debug"), std::string::npos) << link;
    std::string debugSections;
    ASSERT_EQ(RunCommand("readelf -S -W " + ShellQuote(ExtractorImage() + ".debug"), &debugSections), 0);
    EXPECT_NE(debugSections.find(".debug_info"), std::string::npos) << debugSections;
}

// The build step that makes the image from the stripped program.
class StampImageTest : public ::testing::Test {
protected:
    int Stamp(const std::string& program, std::string* messages) {
        WriteFile(folder.Path("program"), program);
        return RunCommand("python3 -B " + ShellQuote(SFX_SOURCE_DIR "/tools/stamp-image.py") + " " +
                              ShellQuote(folder.Path("program")) + " " + ShellQuote(image),
                          messages);
    }

    ScratchFolder folder;
    std::string image = folder.Path("image");
    std::string marker = std::string(IMAGE_SIZE_MARKER, sizeof IMAGE_SIZE_MARKER);
    std::string unstamped = marker + std::string(4, '\0');
};

TEST_F(StampImageTest, WritesTheProgramsSizeIntoItsRecord) {
    std::string messages;
    ASSERT_EQ(Stamp("ELF" + unstamped + "code", &messages), 0) << messages;
    std::string stamped = ReadFile(image);
    ASSERT_EQ(stamped.size(), 3 + unstamped.size() + 4);
    int32_t size = 0;
    ASSERT_TRUE(ReadImageSize(stamped, &size));
    EXPECT_EQ(static_cast<size_t>(size), stamped.size());
}

TEST_F(StampImageTest, FailsOnAProgramHoldingTheEndRecordSignature) {
    std::string messages;
    EXPECT_EQ(Stamp(unstamped + "data PK\x05\x06 data", &messages), 1);
    EXPECT_NE(messages.find("50 4B 05 06 at offset 33"), std::string::npos) << messages;
    EXPECT_FALSE(FileExists(image));
}

TEST_F(StampImageTest, FailsOnAProgramWithoutOneUnstampedRecord) {
    std::string stampedAlready = marker + std::string("\x01\0\0\0", 4);
    for (const std::string& program : {std::string("no record"), unstamped + unstamped, stampedAlready}) {
        std::string messages;
        EXPECT_EQ(Stamp(program, &messages), 1) << messages;
        EXPECT_NE(messages.find("stamp-image: error:"), std::string::npos) << messages;
        EXPECT_FALSE(FileExists(image));
    }
}

}  // namespace
