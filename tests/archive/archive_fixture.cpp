/*
 * Puts the archive globals into a known state around each case and checks what OpenArchive leaves
 * in them. A case packs a ZIP, opens the result through programPath, then compares the count,
 * total and directory offset with zipfile's reading or with zero.
 */
#include "archive_fixture.h"

#include <cstring>

#include "platform/kernel/kernel.h"
#include "archive/catalogue.h"
#include "archive/settings.h"

namespace {

// Leaves stale texts in the fields, so that a case sees whether OpenArchive
// empties them.
void ResetArchiveGlobals() {
    // Handle 0 counts as open; -1 means none, so a repeated reset closes nothing twice.
    if (archiveFile >= 0) {
        _close(archiveFile);
    }
    archiveFile = -1;
    entryCount = 0;
    totalBytes = 0;
    centralDirOffset = 0;
    confirmOverwrite = 0x5A;
    std::strcpy(defaultFolder, "stale folder");
    std::strcpy(launchProgram, "stale program");
    std::strcpy(welcomeTitle, "stale title");
    std::strcpy(description, "stale description");
}

}  // namespace

void ArchiveTest::SetUp() { ResetArchiveGlobals(); }

void ArchiveTest::TearDown() { ResetArchiveGlobals(); }

void ArchiveTest::OpenProgram(const std::string& hostPath) {
    std::string dos = DosPath(hostPath);
    // Strictly less leaves room for the terminator. A failure returns before OpenArchive runs, but
    // the calling case goes on.
    ASSERT_LT(dos.size(), sizeof programPath);
    std::strcpy(programPath, dos.c_str());
    OpenArchive();
}

std::string ArchiveTest::Pack(const std::string& zipPath, const std::string& options) {
    std::string packed = zipPath + ".exe";
    std::string messages;
    // ASSERT needs a void function, so the path is returned even after a failed packing.
    EXPECT_EQ(RunSfxPack(options, zipPath, packed, &messages), 0) << messages;
    return packed;
}

std::string ArchiveTest::SampleZip() {
    std::string zip = folder.Path("sample.zip");
    EXPECT_EQ(MakeZip(folder, ZipTool::InfoZip, MakeSampleTree(folder), zip), 0);
    return zip;
}

void ArchiveTest::ExpectCatalogueOf(const std::string& hostPath) {
    ZipFacts facts = ReadZipFacts(folder, hostPath);
    ASSERT_GT(facts.entries, 0);
    EXPECT_EQ(entryCount, facts.entries);
    // totalBytes is signed: a sum of 0xC0000000 is held as -1073741824, and the cast restores it.
    EXPECT_EQ(static_cast<uint32_t>(totalBytes), facts.total);
    EXPECT_EQ(centralDirOffset, facts.centralDir);
}

void ArchiveTest::ExpectEmptyCatalogue() {
    EXPECT_EQ(entryCount, 0);
    EXPECT_EQ(totalBytes, 0);
    EXPECT_EQ(centralDirOffset, 0u);
}
