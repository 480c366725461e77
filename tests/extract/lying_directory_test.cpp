// An end record that counts more entries than its central directory holds:
// the extraction walks only the headers the catalogue found, extracts each
// of them once and ends with success.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver_run.h"

namespace {

TEST(LyingDirectory, ExtractionWalksOnlyTheHeadersFound) {
    ScratchFolder folder;
    std::string zip = folder.Path("archive.zip");
    ASSERT_EQ(MakeZip(folder, ZipTool::InfoZip, MakeSampleTree(folder), zip), 0);
    std::string packed = PackZip(folder, zip);
    std::string data = ReadFile(packed);
    size_t end = data.rfind(std::string("PK\x05\x06", 4));
    ASSERT_NE(end, std::string::npos);
    uint32_t realCount = Get32(data, end + 10) & 0xFFFF;
    Put16(&data, end + 8, 65535);
    Put16(&data, end + 10, 65535);
    WriteFile(packed, data);

    std::string dest = folder.Path("dest");
    std::filesystem::create_directory(dest);
    DriverRun run = RunDriver(folder, packed, dest);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(CompareWithArchive(folder, zip, dest), "");
    int statuses = 0;
    for (const std::string& event : run.Events()) {
        statuses += event.find(" Copie de : ") != std::string::npos;
    }
    EXPECT_EQ(statuses, static_cast<int>(realCount));
    EXPECT_EQ(run.Count("messagebox"), 0);
}

}  // namespace
