// Names in the destination that differ only in letter case are one name to
// DOS. An entry replaces exactly one of them, the one spelt as the entry
// is, else the first in byte order (the one a DOS listing shows for it),
// whatever the overwrite question is answered; every other file stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "run_support.h"

namespace fs = std::filesystem;

namespace {

struct VariantCase {
    const char* entry;
    std::vector<std::string> names;  // in the entry's folder before the run
    const char* replaced;
};

const VariantCase kCases[] = {
    {"exact/readme", {"README", "readme"}, "readme"},
    {"other/ReadMe", {"README", "readme"}, "README"},
    {"upper/A.TXT", {"a.TXT", "A.txt"}, "A.txt"},
    {"long/notes longues.txt", {"Notes Longues.txt", "NOTES LONGUES.TXT"}, "NOTES LONGUES.TXT"},
};

const std::string FROM_ARCHIVE = "from the archive\n";

struct Answer {
    const char* name;
    bool confirm;        // --confirm-overwrite
    std::string script;  // from the welcome page to Finish
    bool replaced;
    int questions;
};

std::string Repeated(const std::string& lines, size_t times) {
    std::string all;
    for (size_t i = 0; i < times; i++) all += lines;
    return all;
}

class CaseVariantsTest : public testing::Test, public WizardRunFixture {
protected:
    std::map<std::string, std::string> Files(const std::string& root) {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
        }
        return files;
    }
};

TEST_F(CaseVariantsTest, OneFileIsReplacedUnderEachAnswer) {
    std::string source = folder.Path("source");
    for (const VariantCase& variant : kCases) {
        fs::create_directories(fs::path(source + "/" + variant.entry).parent_path());
        WriteFile(source + "/" + variant.entry, FROM_ARCHIVE);
    }
    std::string asking = Pack(source, "--folder 'C:\\DEST' --confirm-overwrite");
    std::string silent = Pack(source, "--folder 'C:\\DEST'");
    const size_t count = std::size(kCases);
    const std::string start = "click 101\nclick 101\n";
    const std::string finish = "wait 102 Terminer\nclick 102\n";
    const Answer answers[] = {
        {"no question", false, start + finish, true, 0},
        {"&Oui", true, start + Repeated("wait 113\nclick 113\n", count) + finish, true, static_cast<int>(count)},
        {"Oui pour &tous", true, start + "wait 114\nclick 114\n" + finish, true, 1},
        {"&Non", true, start + Repeated("wait 115\nclick 115\n", count) + finish, false, static_cast<int>(count)},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        std::string dest = driveC + "/DEST";
        fs::remove_all(dest);
        std::map<std::string, std::string> expected;
        for (const VariantCase& variant : kCases) {
            std::string sub = fs::path(variant.entry).parent_path().string();
            for (const std::string& name : variant.names) {
                fs::create_directories(dest + "/" + sub);
                WriteFile(dest + "/" + sub + "/" + name, "the user's " + name + "\n");
                expected[sub + "/" + name] = "the user's " + name + "\n";
            }
            if (answer.replaced) expected[sub + "/" + variant.replaced] = FROM_ARCHIVE;
        }
        WizardRun run = RunPacked(answer.confirm ? asking : silent, answer.script);
        EXPECT_EQ(run.status, 1) << run.Joined();
        EXPECT_TRUE(run.Has(DONE_PAGE)) << run.Joined();
        int questions = 0;
        for (const std::string& line : run.trace) questions += line == "dialog 108" ? 1 : 0;
        EXPECT_EQ(questions, answer.questions) << run.Joined();
        EXPECT_EQ(Files(dest), expected);
    }
}

// A name that holds a control character, which DOS refuses, brings up the
// retry box; nothing is made of it and the other entries are extracted.
TEST_F(CaseVariantsTest, ANameWithAControlCharacterBringsUpTheRetryBox) {
    std::string source = folder.Path("controls");
    fs::create_directories(source);
    for (const char* name : {"esc\x1b[31m.txt", "line\nfeed.txt", "plain.txt"})
        WriteFile(source + "/" + name, FROM_ARCHIVE);
    std::string packed = Pack(ZipOf(source, "controls.zip"), "--folder 'C:\\DEST'");
    WizardRun run = RunPacked(packed, "click 101\nclick 101\nanswer no\nanswer no\n" +
                                          std::string("wait 102 Terminer\nclick 102\n"));
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_TRUE(run.Has(DONE_PAGE)) << run.Joined();
    int boxes = 0;
    for (const std::string& line : run.trace) boxes += line.rfind("messagebox \"Erreur lors de l'extraction\"", 0) == 0;
    EXPECT_EQ(boxes, 2) << run.Joined();
    EXPECT_EQ(Files(driveC + "/DEST"), (std::map<std::string, std::string>{{"plain.txt", FROM_ARCHIVE}}));
}

}  // namespace
