// The packed program within the host's limits on a process: few file
// descriptors, and a file size limit that a large entry goes past.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_support.h"

namespace fs = std::filesystem;

namespace {

const std::string TO_FINISH = "click 101\nclick 101\nwait 102 Terminer\nclick 102\n";

class HostLimitsTest : public testing::Test, public WizardRunFixture {
protected:
    HostLimitsTest() { timeoutSeconds = 60; }

    std::string RetryBoxFor(const std::string& dosPath) const {
        return "messagebox \"Erreur lors de l'extraction\" " +
               TraceText("Une erreur s'est produite lors de l'extraction de " + dosPath +
                         " (ce fichier est peut-\xC3\xAAtre en service).  Voulez-vous r\xC3\xA9"
                         "essayer de copier le "
                         "fichier ?") +
               " 0x2033";
    }
};

// The layer holds folders open for its own speed; with 16 descriptors it
// lets them go rather than fail the files.
TEST_F(HostLimitsTest, TwoHundredFoldersExtractWholeUnderSixteenDescriptors) {
    std::string source = folder.Path("folders");
    for (int i = 0; i < 200; i++) {
        std::string name = source + "/dossier" + std::to_string(i);
        fs::create_directories(name);
        WriteFile(name + "/f.txt", "fichier " + std::to_string(i) + "\n");
    }
    std::string packed = Pack(ZipOf(source, "folders.zip"), "--folder 'C:\\DEST'");
    limits = "ulimit -n 16";
    WizardRun run = RunPacked(packed, TO_FINISH);
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_EQ(run.trace.empty() ? "" : run.trace.back(), "exit 1") << run.Joined();
    for (int i = 0; i < 200; i++) {
        std::string number = std::to_string(i);
        EXPECT_EQ(ReadFile(driveC + "/DEST/dossier" + number + "/f.txt"), "fichier " + number + "\n");
    }
    for (const std::string& line : run.trace) EXPECT_NE(line.rfind("messagebox", 0), 0u) << line;
}

// Past the file size limit a write fails as on a full disk: the retry box
// for each entry too large, stored or deflated, and the others extracted.
TEST_F(HostLimitsTest, AFileSizeLimitBringsUpTheRetryBox) {
    std::string source = folder.Path("large");
    fs::create_directories(source);
    std::string text;
    for (int i = 0; text.size() < 600000; i++) text += "ligne " + std::to_string(i * 7919 % 10007) + "\n";
    WriteFile(source + "/a-texte.txt", text);
    WriteFile(source + "/b-petit.txt", "petit\n");
    for (const char* level : {"0", "9"}) {
        SCOPED_TRACE(std::string("--level ") + level);
        fs::remove_all(driveC + "/DEST");
        std::string packed = Pack(source, std::string("--folder 'C:\\DEST' --level ") + level);
        limits = "ulimit -f 200";  // blocks of 1024 or 512 bytes, as the shell counts them
        WizardRun run = RunPacked(packed, "click 101\nclick 101\nanswer no\nwait 102 Terminer\nclick 102\n");
        EXPECT_EQ(run.status, 1) << run.Joined();
        EXPECT_EQ(run.trace.empty() ? "" : run.trace.back(), "exit 1") << run.Joined();
        EXPECT_TRUE(run.Has(RetryBoxFor("C:\\DEST\\a-texte.txt"))) << run.Joined();
        EXPECT_EQ(ReadFile(driveC + "/DEST/b-petit.txt"), "petit\n");
    }
}

}  // namespace
