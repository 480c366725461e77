// In-process tests of OpenArchive and ScanCatalogue on files that the test
// makes: the globals are reset around each case, and programPath names the
// file as a DOS path.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../pack/pack_support.h"

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points programPath at the host file and runs OpenArchive.
    void OpenProgram(const std::string& hostPath);
    // Packs a ZIP file with sfx-pack and the given (quoted) options.
    std::string Pack(const std::string& zipPath, const std::string& options = "");
    // A small archive of the sample tree made with Info-ZIP.
    std::string SampleZip();
    // Expects the catalogue that Python's zipfile reads in the same file.
    void ExpectCatalogueOf(const std::string& hostPath);
    void ExpectEmptyCatalogue();

    ScratchFolder folder;
};
