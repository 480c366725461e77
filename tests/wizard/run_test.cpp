// The packed program from start to end, run as its users run it: archives
// made by Python's zipfile and packed with sfx-pack, driven by the scripted
// user, seen through the trace, the exit status and the files on the host.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "run_support.h"

namespace fs = std::filesystem;

namespace {

const std::string CANCELLED = "settext 106 " + TraceText(
                                                   " Copie annul\xC3\xA9"
                                                   "e");

std::string Copying(const std::string& path) { return "settext 106 " + TraceText(" Copie de : " + path); }

std::string FolderError(const std::string& folder) {
    return "messagebox \"Erreur de cr\xC3\xA9"
           "ation de dossier\" " +
           TraceText(
               "L'utilitaire n'a pas pu cr\xC3\xA9"
               "er le dossier " +
               folder + ".  Veuillez entrer un autre nom de dossier.") +
           " 0x0010";
}

class WizardRunTest : public testing::Test, public WizardRunFixture {
protected:
    // The sample tree, with a file first in the archive that is large enough
    // for the window to be serviced while it is written.
    std::string PackWithLargeFirstFile(const std::string& options = "") {
        std::string line = "Une ligne de texte qui se r\xC3\xA9p\xC3\xA8te pour remplir le fichier.\n";
        std::string large;
        while (large.size() < 400000) large += line;
        WriteFile(tree + "/a-gros.txt", large);
        return Pack(ZipOf(tree, "large.zip"), "--folder 'C:\\DEST' " + options);
    }

    std::string Dest(const std::string& name = "") const { return driveC + "/DEST" + (name.empty() ? "" : "/" + name); }
};

TEST_F(WizardRunTest, WelcomeToFinishExtractsEverything) {
    std::string packed = Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST'");
    WizardRun run = RunPacked(packed, TO_FINISH);
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_TRUE(run.Has("create 103 EDIT \"C:\\\\DEST\"")) << run.Joined();
    EXPECT_TRUE(run.Has(Copying("C:\\DEST\\docs\\notes\\court.txt"))) << run.Joined();
    EXPECT_LT(run.Find(Copying("C:\\DEST\\lisezmoi.txt")), run.Find(DONE_PAGE)) << run.Joined();
    EXPECT_EQ(ReadFile(Dest("docs/long.txt")), ReadFile(tree + "/docs/long.txt"));
    EXPECT_EQ(ReadFile(Dest("lisezmoi.txt")), ReadFile(tree + "/lisezmoi.txt"));
    EXPECT_TRUE(FileExists(Dest("docs/notes/vide.txt")));
    // No program to start: Finish only closes.
    for (const std::string& line : run.trace) EXPECT_NE(line.rfind("shell ", 0), 0u) << line;
    EXPECT_EQ(run.trace.back(), "exit 1");
}

TEST_F(WizardRunTest, BackKeepsTheTypedFolder) {
    std::string packed = Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST'");
    WizardRun run = RunPacked(packed,
                              "click 101\ntext 103 C:\\AILLEURS\nclick 100\nwait 101\nclick 101\n"
                              "wait 103 C:\\AILLEURS\nclick 101\nwait 102 Terminer\nclick 102\n");
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_TRUE(FileExists(driveC + "/AILLEURS/lisezmoi.txt")) << run.Joined();
    EXPECT_FALSE(FileExists(Dest()));
}

// A folder typed with accented letters is the host folder of that name, and
// the program started on Finish runs in it.
TEST_F(WizardRunTest, AnAccentedFolderIsTheFolderTyped) {
    std::string packed = Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST'");
    WizardRun run = RunPacked(packed,
                              "click 101\ntext 103 C:\\\xC3\xA9t\xC3\xA9 \xC3\xA0 c\xC3\xB4t\xC3\xA9\n"
                              "click 101\nwait 102 Terminer\nclick 102\n");
    EXPECT_EQ(run.status, 1) << run.Joined();
    const std::string typed = driveC + "/\xC3\xA9t\xC3\xA9 \xC3\xA0 c\xC3\xB4t\xC3\xA9";
    EXPECT_EQ(ReadFile(typed + "/lisezmoi.txt"), ReadFile(tree + "/lisezmoi.txt")) << run.Joined();
    EXPECT_TRUE(FileExists(typed + "/docs/notes/vide.txt"));
}

// Cancel on the first two pages ends at once, without a question and
// without touching the disk.
TEST_F(WizardRunTest, CancelOnTheFirstPagesEndsAtOnce) {
    std::string packed = Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST'");
    for (const char* script : {"click 102 Annuler\n", "click 101\ntext 103 C:\\AUTRE\nclick 102 Annuler\n"}) {
        WizardRun run = RunPacked(packed, script);
        EXPECT_EQ(run.status, 1) << script << run.Joined();
        EXPECT_EQ(run.Find("dialog 107"), -1) << script;
        EXPECT_EQ(run.trace.back(), "exit 1") << script;
    }
    EXPECT_TRUE(fs::is_empty(driveC));
}

// Cancel while the large first file is written: answered "Continuer" the
// extraction goes on to the end; answered "Annuler" that file stops where it
// is and is removed, nothing after it is written, and the program ends
// without the done page.
TEST_F(WizardRunTest, CancelDuringTheExtractionAnsweredBothWays) {
    std::string packed = PackWithLargeFirstFile();
    const std::string during = "click 101\nclick 101\nwait 106 \" Copie de : C:\\DEST\\a-gros.txt\"\nclick 102\n";

    WizardRun goOn = RunPacked(packed, during + "click 109\nwait 102 Terminer\nclick 102\n");
    EXPECT_EQ(goOn.status, 1) << goOn.Joined();
    EXPECT_TRUE(goOn.Has("enddialog 107 109")) << goOn.Joined();
    EXPECT_TRUE(goOn.Has(DONE_PAGE)) << goOn.Joined();
    EXPECT_TRUE(FileExists(Dest("docs/notes/vide.txt")));

    fs::remove_all(Dest());
    WizardRun stop = RunPacked(packed, during + "click 108\n");
    EXPECT_EQ(stop.status, 1) << stop.Joined();
    EXPECT_TRUE(stop.Has("enddialog 107 108")) << stop.Joined();
    EXPECT_TRUE(stop.Has(CANCELLED)) << stop.Joined();
    EXPECT_FALSE(stop.Has(DONE_PAGE)) << stop.Joined();
    EXPECT_FALSE(FileExists(Dest("a-gros.txt")));
    EXPECT_FALSE(FileExists(Dest("docs")));
    EXPECT_FALSE(FileExists(Dest("lisezmoi.txt")));
    EXPECT_EQ(stop.trace.back(), "exit 1");
}

// A close request while the extraction runs asks what Cancel asks:
// "&Continuer" goes on to the done page; "An&nuler" stops the file in hand,
// which is removed, and the program ends (the quit is not lost).
TEST_F(WizardRunTest, CloseDuringTheExtractionAsksFirst) {
    std::string packed = PackWithLargeFirstFile();
    const std::string during = "click 101\nclick 101\nwait 106 \" Copie de : C:\\DEST\\a-gros.txt\"\nkey Alt+F4\n";

    WizardRun goOn = RunPacked(packed, during + "click 109\nwait 102 Terminer\nclick 102\n");
    EXPECT_EQ(goOn.status, 1) << goOn.Joined();
    EXPECT_TRUE(goOn.Has("enddialog 107 109")) << goOn.Joined();
    EXPECT_TRUE(goOn.Has(DONE_PAGE)) << goOn.Joined();
    EXPECT_TRUE(FileExists(Dest("docs/notes/vide.txt")));

    fs::remove_all(Dest());
    WizardRun stop = RunPacked(packed, during + "click 108\n");
    EXPECT_EQ(stop.status, 1) << stop.Joined();
    EXPECT_TRUE(stop.Has("enddialog 107 108")) << stop.Joined();
    EXPECT_TRUE(stop.Has(CANCELLED)) << stop.Joined();
    EXPECT_FALSE(stop.Has(DONE_PAGE)) << stop.Joined();
    EXPECT_FALSE(FileExists(Dest("a-gros.txt")));
    EXPECT_FALSE(FileExists(Dest("lisezmoi.txt")));
    EXPECT_EQ(stop.trace.back(), "exit 1");
}

// A second extraction over the first, where one file came out read-only:
// replaced after "&Oui", after "Oui pour &tous" and when nothing is asked,
// keeping the archive's read-only attribute; the retry box comes only for
// what still cannot be replaced (a folder at the name), and "&Non" there
// leaves it.
TEST_F(WizardRunTest, ASecondExtractionReplacesAReadOnlyFileItMayReplace) {
    const std::string source = folder.Path("lecture");
    fs::create_directories(source);
    WriteFile(source + "/a.txt", "premier\n");
    WriteFile(source + "/b-lecture.txt", "lecture seule\n");
    WriteFile(source + "/c.txt", "dernier\n");
    fs::permissions(source + "/b-lecture.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string asking = Pack(source, "--folder 'C:\\DEST' --confirm-overwrite");
    std::string silent = Pack(source, "--folder 'C:\\DEST'");
    auto writable = [](const std::string& path) {
        return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
    };
    auto retryBoxes = [](const WizardRun& run) {
        return std::count_if(run.trace.begin(), run.trace.end(), [](const std::string& line) {
            return line.rfind("messagebox \"Erreur lors de l'extraction\"", 0) == 0;
        });
    };
    const struct {
        const char* name;
        std::string packed;
        std::string answers;
    } cases[] = {
        {"Oui", asking, "click 113\nclick 113\nclick 113\n"},
        {"Oui pour tous", asking, "click 114\n"},
        {"nothing asked", silent, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(Dest());
        ASSERT_EQ(RunPacked(c.packed, TO_FINISH).status, 1) << c.name;
        ASSERT_FALSE(writable(Dest("b-lecture.txt"))) << c.name;
        for (const char* name : {"a.txt", "c.txt"}) WriteFile(Dest(name), "ancien\n");
        WizardRun run = RunPacked(c.packed, "click 101\nclick 101\n" + c.answers + "wait 102 Terminer\nclick 102\n");
        EXPECT_EQ(run.status, 1) << c.name << run.Joined();
        EXPECT_EQ(retryBoxes(run), 0) << c.name << run.Joined();
        EXPECT_EQ(ReadFile(Dest("a.txt")), "premier\n") << c.name;
        EXPECT_EQ(ReadFile(Dest("b-lecture.txt")), "lecture seule\n") << c.name;
        EXPECT_EQ(ReadFile(Dest("c.txt")), "dernier\n") << c.name;
        EXPECT_FALSE(writable(Dest("b-lecture.txt"))) << c.name;
        EXPECT_TRUE(writable(Dest("c.txt"))) << c.name;
    }

    // A folder where the read-only file was: the retry box, answered "&Non".
    fs::permissions(Dest("b-lecture.txt"), fs::perms::owner_all);
    fs::remove(Dest("b-lecture.txt"));
    fs::create_directories(Dest("b-lecture.txt/dedans"));
    WizardRun run = RunPacked(silent, "click 101\nclick 101\nanswer no\nwait 102 Terminer\nclick 102\n");
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_EQ(retryBoxes(run), 1) << run.Joined();
    EXPECT_TRUE(run.Has(DONE_PAGE)) << run.Joined();
    EXPECT_TRUE(fs::is_directory(Dest("b-lecture.txt/dedans")));
    EXPECT_EQ(ReadFile(Dest("c.txt")), "dernier\n");
}

// The done page tells the truth: a name that would climb out of the folder
// (passed over) and a file skipped at the retry box both count, and give
// the very same page; a run where every entry landed gives the success one.
TEST_F(WizardRunTest, TheDonePageCountsWhatWasNotExtracted) {
    const std::string climbing = folder.Path("climbing.zip");
    ASSERT_EQ(RunCommand("python3 -c 'import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], \"w\") as z:\n"
                         "    [z.writestr(n, n) for n in (\"a.txt\", \"../dehors.txt\", \"b.txt\")]' " +
                         ShellQuote(climbing)),
              0);
    const std::string source = folder.Path("sound");
    fs::create_directories(source);
    WriteFile(source + "/a.txt", "a.txt");
    WriteFile(source + "/b.txt", "b.txt");
    auto doneSnapshot = [&](const std::string& packed, const std::string& name, const std::string& answers) {
        fs::remove_all(Dest());
        if (name == "skipped") fs::create_directories(Dest("b.txt/dedans"));
        const std::string shot = folder.Path(name + ".png");
        WizardRun run = RunPacked(packed, "click 101\nclick 101\n" + answers + "wait 102 Terminer\nsnapshot " + shot +
                                              "\nclick 102\n");
        EXPECT_EQ(run.status, 1) << name << run.Joined();
        EXPECT_EQ(ReadFile(Dest("a.txt")), "a.txt") << name;
        return ReadFile(shot);
    };
    std::string sound = Pack(source, "--folder 'C:\\DEST'");
    std::string all = doneSnapshot(sound, "all", "");
    std::string passedOver = doneSnapshot(Pack(climbing, "--folder 'C:\\DEST'"), "passed-over", "");
    std::string skipped = doneSnapshot(sound, "skipped", "answer no\n");
    EXPECT_FALSE(all.empty());
    // Compared whole, not printed: they are PNG files.
    EXPECT_TRUE(all != passedOver) << "the done page of a passed-over entry says that all went well";
    EXPECT_TRUE(passedOver == skipped) << "one entry passed over and one skipped give different done pages";
    EXPECT_FALSE(FileExists(driveC + "/dehors.txt"));
}

// Closing on the other pages simply ends the program.
TEST_F(WizardRunTest, CloseOnTheOtherPagesEnds) {
    std::string packed = Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST' --launch lisezmoi.txt");
    for (const char* script :
         {"key Alt+F4\n", "click 101\nkey Alt+F4\n", "click 101\nclick 101\nwait 102 Terminer\nkey Alt+F4\n"}) {
        WizardRun run = RunPacked(packed, script);
        EXPECT_EQ(run.status, 1) << script << run.Joined();
        EXPECT_EQ(run.trace.back(), "exit 1") << script;
        for (const std::string& line : run.trace) EXPECT_NE(line.rfind("shell ", 0), 0u) << line;
    }
}

// An existing file, a bare drive letter and a wildcard are refused with the
// error box and the page stays; a drive root is taken.
TEST_F(WizardRunTest, TheFolderCheck) {
    WriteFile(driveC + "/FICHIER.TXT", "pas un dossier");
    fs::create_directories(driveC + "/EXISTE");
    std::string packed = Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST'");
    WizardRun run = RunPacked(packed,
                              "click 101\n"
                              "text 103 C:\\FICHIER.TXT\nclick 101\nanswer ok\n"
                              "text 103 C:\nclick 101\nanswer ok\n"
                              "text 103 C:\\A?B\nclick 101\nanswer ok\n"
                              "text 103 C:\\EXISTE\\*\nclick 101\nanswer ok\n"
                              "text 103 C:\\\nclick 101\nwait 102 Terminer\nclick 102\n");
    EXPECT_EQ(run.status, 1) << run.Joined();
    for (const char* refused : {"C:\\FICHIER.TXT", "C:", "C:\\A?B", "C:\\EXISTE\\*"}) {
        EXPECT_TRUE(run.Has(FolderError(refused))) << refused << "\n" << run.Joined();
    }
    EXPECT_FALSE(run.Has(FolderError("C:\\"))) << run.Joined();
    EXPECT_EQ(ReadFile(driveC + "/lisezmoi.txt"), ReadFile(tree + "/lisezmoi.txt"));
    EXPECT_EQ(ReadFile(driveC + "/FICHIER.TXT"), "pas un dossier");
}

TEST_F(WizardRunTest, AnExistingFolderIsTaken) {
    fs::create_directories(Dest());
    WizardRun run = RunPacked(Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST'"), TO_FINISH);
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_TRUE(FileExists(Dest("lisezmoi.txt")));
}

TEST_F(WizardRunTest, AnArchiveWithoutEntriesGoesStraightToTheDonePage) {
    fs::path empty = folder.Path("empty");
    fs::create_directories(empty);
    WizardRun run = RunPacked(Pack(ZipOf(empty, "empty.zip"), "--folder 'C:\\DEST'"), TO_FINISH);
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_TRUE(run.Has(DONE_PAGE)) << run.Joined();
    for (const std::string& line : run.trace) EXPECT_NE(line.rfind("settext 106", 0), 0u) << line;
    EXPECT_TRUE(fs::is_directory(Dest()));
}

// The image alone: no settings and no catalogue, and the wizard all the
// same, with the fallback folder.
TEST_F(WizardRunTest, TheImageAloneRunsAnEmptyWizard) {
    std::string image = folder.Path("image.exe");
    fs::copy_file(ExtractorImage(), image);
    WizardRun run = RunPacked(image, "click 101\nwait 103 C:\\\nclick 101\nwait 102 Terminer\nclick 102\n");
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_TRUE(run.Has("create 103 EDIT \"\"")) << run.Joined();  // the empty description
    EXPECT_TRUE(run.Has(DONE_PAGE)) << run.Joined();
    for (const std::string& line : run.trace) EXPECT_NE(line.rfind("shell ", 0), 0u) << line;
}

// Every event is one line of the trace whatever its texts hold: a
// description with CR LF line ends, a tab, the other control characters,
// quotes and backslashes comes back from the trace, unquoted, as it was.
TEST_F(WizardRunTest, TheTraceGivesBackTextsWithControlCharacters) {
    std::string controls;
    for (int c = 1; c < 0x20; c++) controls += static_cast<char>(c);
    controls += '\x7F';
    const std::string text = "\"Ligne\" 1\r\n\tC:\\DOS\\\x01 fin\r\n" + controls;
    std::string raw = folder.Path("settings.bin");
    // Flag, folder, program, title, then the description in Windows-1252.
    WriteFile(raw, std::string("\0C:\\DEST\0\0Titre\0", 16) + text + "\xE9t\xE9" + std::string(1, '\0'));
    WizardRun run = RunPacked(Pack(ZipOf(tree, "sample.zip"), "--raw-settings " + ShellQuote(raw)), TO_FINISH);
    EXPECT_EQ(run.status, 1) << run.Joined();
    for (const std::string& line : run.trace) {
        for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == '\x7F') << line;
    }
    const std::string created = "create 103 EDIT ";
    auto edit = std::find_if(run.trace.begin(), run.trace.end(),
                             [&](const std::string& line) { return line.rfind(created, 0) == 0; });
    ASSERT_NE(edit, run.trace.end()) << run.Joined();
    std::string shown;
    EXPECT_TRUE(TraceUnquote(edit->substr(created.size()), &shown)) << *edit;
    EXPECT_EQ(shown, text + "\xC3\xA9t\xC3\xA9");
}

// The program the archive names starts on Finish, in the destination
// folder, although extracted files carry no run bit.
TEST_F(WizardRunTest, FinishStartsTheArchivesProgram) {
    std::string report = folder.Path("report.txt");
    WriteFile(tree + "/DEMARRER.SH",
              "#!/bin/sh\npwd > '" + report + ".part'\n/bin/mv '" + report + ".part' '" + report + "'\n");
    WizardRun run = RunPacked(Pack(ZipOf(tree, "program.zip"), "--folder 'C:\\DEST' --launch DEMARRER.SH"), TO_FINISH);
    EXPECT_EQ(run.status, 1) << run.Joined();
    EXPECT_TRUE(run.Has("shell \"open\" \"DEMARRER.SH\" \"\" \"C:\\\\DEST\"")) << run.Joined();
    // Up to a minute: a loaded machine can be slow to start the detached program.
    for (int i = 0; i < 6000 && !FileExists(report); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadFile(report), fs::canonical(Dest()).string() + "\n");
}

// The proposed folder: the settings' folder, else (an empty one) TEMP when
// it fits, else C:\.
TEST_F(WizardRunTest, TheProposedFolder) {
    std::string zip = ZipOf(tree, "sample.zip");
    std::string withFolder = Pack(zip, "--folder 'C:\\PROPOSE'");
    std::string withoutFolder = Pack(zip, "--folder ''");
    const struct {
        std::string packed;
        std::string environment;
        std::string shown;
    } cases[] = {
        {withFolder, "TEMP='C:\\TMP'", "C:\\PROPOSE"},
        {withoutFolder, "TEMP='C:\\TMP'", "C:\\TMP"},
        {withoutFolder, "", "C:\\"},
        {withoutFolder, "TEMP='C:\\" + std::string(256, 'T') + "'", "C:\\" + std::string(256, 'T')},
        {withoutFolder, "TEMP='C:\\" + std::string(257, 'T') + "'", "C:\\"},
    };
    for (const auto& c : cases) {
        WizardRun run = RunPacked(c.packed, "click 101\nclick 102\n", c.environment);
        EXPECT_EQ(run.status, 1) << c.environment << run.Joined();
        EXPECT_TRUE(run.Has("create 103 EDIT " + TraceText(c.shown))) << c.environment << "\n" << run.Joined();
    }
}

// A second copy of a running file ends at once with 0 and shows nothing;
// another packed file runs beside it. The first copy is held while it reads
// its script from a pipe, which is after it took its place.
TEST_F(WizardRunTest, ASecondCopyEndsAtOnce) {
    std::string packed = Pack(ZipOf(tree, "sample.zip"), "--folder 'C:\\DEST'");
    std::string other = folder.Path("other.exe");
    fs::copy_file(packed, other);
    std::string pipe = folder.Path("first.script");
    std::string environment = "env -u TEMP SFX_DISPLAY=headless SFX_DRIVE_C=" + ShellQuote(driveC) +
                              " XDG_RUNTIME_DIR=" + ShellQuote(folder.path) + " ";
    std::string second = folder.Path("second.trace");
    std::string command = "cd " + ShellQuote(folder.path) +
                          " || exit 9; mkfifo first.script || exit 9; "
                          "{ " +
                          environment + "SFX_SCRIPT=first.script SFX_TRACE=first.trace " + ShellQuote(packed) +
                          " >first.out 2>&1; echo $? >first.status; } & "
                          "exec 3>first.script; " +
                          environment + "SFX_SCRIPT=/dev/null SFX_TRACE=second.trace " + ShellQuote(packed) +
                          " >second.out 2>&1; "
                          "echo $? >second.status; " +
                          environment + "SFX_SCRIPT=other.script SFX_TRACE=other.trace " + ShellQuote(other) +
                          " >other.out 2>&1; "
                          "echo $? >other.status; "
                          "printf 'click 102\\n' >&3; exec 3>&-; wait";
    WriteFile(folder.Path("other.script"), "click 102\n");
    std::string output;
    ASSERT_EQ(RunCommand("timeout 120 sh -c " + ShellQuote(command), &output), 0) << output;
    EXPECT_EQ(ReadFile(folder.Path("second.status")), "0\n");
    EXPECT_NE(ReadFile(folder.Path("second.out")).find("already running"), std::string::npos)
        << ReadFile(folder.Path("second.out"));
    EXPECT_EQ(ReadFile(second).find("window "), std::string::npos) << ReadFile(second);
    EXPECT_EQ(ReadFile(folder.Path("other.status")), "1\n") << ReadFile(folder.Path("other.out"));
    EXPECT_EQ(ReadFile(folder.Path("first.status")), "1\n") << ReadFile(folder.Path("first.out"));
    // Once the first copy has ended, the file runs again.
    WizardRun again = RunPacked(packed, "click 102\n");
    EXPECT_EQ(again.status, 1) << again.Joined();
}

}  // namespace
