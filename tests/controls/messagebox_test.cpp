// Message boxes: the buttons of each kind and their keys in process, and a
// box answered by the scripted user in a program of its own, with its
// trace lines.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls_support.h"
#include "platform/user/layer.h"

// Shows message boxes and checks their buttons, answers, size and effect on other windows. The
// in-process tests queue input with ScheduleInput before calling MessageBox, because that call
// does not return until the box is answered; the queued lambdas look at the open box and then
// press a key. What they saw comes back through captured locals, checked after the call. The
// script test instead starts the box program with its own SFX_ environment, takes the answer from
// the exit status, and then reads the trace the program left.
extern char** environ;

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = MakeParentWindow();
        Drain();
    }
    HWND owner = 0;
};

std::vector<std::string> ButtonTexts() {
    std::vector<std::string> texts;
    HWND box = GetActiveWindow();
    for (int16_t id : std::initializer_list<int16_t>{IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
        HWND button = GetDlgItem(box, id);
        if (button != 0) texts.push_back(WindowTextOf(button));
    }
    return texts;
}

TEST_F(MessageBoxTest, KeysAnswerAsOnWindows) {
    struct Case {
        UINT style;
        WORD key;
        int16_t answer;
        std::vector<std::string> buttons;
    };
    const std::vector<Case> cases = {
        {MB_OK | MB_ICONHAND, VK_RETURN, IDOK, {"OK"}},
        {MB_OK, VK_ESCAPE, IDOK, {"OK"}},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL, {"OK", "Annuler"}},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, VK_RETURN, IDYES, {"Annuler", "Oui", "Non"}},
        {MB_YESNOCANCEL | MB_ICONQUESTION, VK_ESCAPE, IDCANCEL, {"Annuler", "Oui", "Non"}},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONASTERISK, VK_RETURN, IDNO, {"Oui", "Non"}},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3,
         VK_RETURN,
         IDIGNORE,
         {"Abandonner",
          "R\xE9"
          "essayer",
          "Ignorer"}},
        {MB_RETRYCANCEL,
         VK_RETURN,
         IDRETRY,
         {"Annuler",
          "R\xE9"
          "essayer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        std::vector<std::string> buttons;
        bool ownerEnabled = true;
        ScheduleInput([&] {
            buttons = ButtonTexts();
            ownerEnabled = IsWindowEnabled(owner) != 0;
            PressKey(c.key);
        });
        EXPECT_EQ(MessageBox(owner, "Texte", "Titre", c.style), c.answer);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_FALSE(ownerEnabled);
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(MessageBoxTest, EscapeDoesNothingWithoutCancelAndTaskModalDisablesAll) {
    HWND other = MakeParentWindow(100, 100);
    bool otherEnabled = true;
    // The three inputs run in this order. Escape must leave the box open, or the call would not
    // end with IDNO: Tab then moves from the default "Oui" to "Non", and Return presses it.
    ScheduleInput([] { PressKey(VK_ESCAPE); });
    ScheduleInput([&] {
        otherEnabled = IsWindowEnabled(other) != 0;
        PressKey(VK_TAB);  // to "Non"
    });
    ScheduleInput([] { PressKey(VK_RETURN); });
    EXPECT_EQ(MessageBox(owner, "Texte", "Titre", MB_YESNO | MB_TASKMODAL), IDNO);
    // The second window is not the owner, so finding it disabled shows the effect of MB_TASKMODAL
    // and not of ordinary ownership.
    EXPECT_FALSE(otherEnabled);
    EXPECT_TRUE(IsWindowEnabled(other));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, SizedToItsTextAndCentred) {
    RECT shortBox = {0, 0, 0, 0};
    RECT longBox = {0, 0, 0, 0};
    ScheduleInput([&] {
        GetWindowRect(GetActiveWindow(), &shortBox);
        PressKey(VK_RETURN);
    });
    MessageBox(owner, "Court.", "Titre", MB_OK);
    std::string text;
    // Forty copies of 21 characters give 840, enough to make the box both wider and taller than
    // the short one while it must still fit the screen's width.
    for (int i = 0; i < 40; ++i) text += "Un texte assez long. ";
    ScheduleInput([&] {
        GetWindowRect(GetActiveWindow(), &longBox);
        PressKey(VK_RETURN);
    });
    MessageBox(owner, text.c_str(), "Titre", MB_OK | MB_ICONHAND);
    EXPECT_LT(shortBox.right - shortBox.left, longBox.right - longBox.left);
    EXPECT_LT(shortBox.bottom - shortBox.top, longBox.bottom - longBox.top);
    EXPECT_LE(longBox.right - longBox.left, GetSystemMetrics(SM_CXSCREEN));
    for (const RECT& r : {shortBox, longBox}) {
        // Halving drops the odd pixel of a box or screen size, hence the tolerance of 1.
        EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
        EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    }
}

// Runs the box program with a script; returns its exit status.
int RunBoxProgram(const std::string& script, const std::string& trace, const std::vector<std::string>& args) {
    // The process id keeps test processes running at the same time from sharing a script file.
    std::string scriptPath = ::testing::TempDir() + "box-script-" + std::to_string(getpid()) + ".txt";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the program starts.
    std::ofstream(scriptPath) << script;
    std::vector<std::string> env = {"SFX_DISPLAY=headless", "SFX_SCRIPT=" + scriptPath, "SFX_TRACE=" + trace};
    // Passes on the caller's environment except its SFX_ variables, which could otherwise compete
    // with the three set above.
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("SFX_", 0) != 0) env.push_back(entry);
    }
    std::string program = std::string(SFX_BINARY_DIR) + "/tests/controls-messagebox-program";
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argvPointers;
    // These pointers lead into the strings of argv, so argv must not change from here until the
    // spawn. The same holds for env below. Both arrays need the closing null pointer.
    for (std::string& a : argv) argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    std::vector<char*> envPointers;
    for (std::string& e : env) envPointers.push_back(e.data());
    envPointers.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argvPointers.data(), envPointers.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    std::remove(scriptPath.c_str());
    // A program ended by a signal gives -1, like a failed start, which no button id equals. The
    // ids fit the 8 bits of an exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(MessageBoxScript, AnsweredByTheScriptedUser) {
    std::string trace = ::testing::TempDir() + "box-trace-" + std::to_string(getpid()) + ".txt";
    std::remove(trace.c_str());
    // "Réessayer ?" in Windows-1252, style MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_TASKMODAL.
    int status = RunBoxProgram("answer yes\n", trace,
                               {"R\xE9"
                                "essayer",
                                "?|Erreur|0x2033"});
    EXPECT_EQ(status, IDYES);
    std::vector<std::string> lines = ReadLines(trace);
    std::vector<std::string> mine;
    for (const std::string& line : lines) {
        if (line.rfind("messagebox ", 0) == 0 || line.rfind("answer ", 0) == 0) mine.push_back(line);
    }
    EXPECT_EQ(mine, (std::vector<std::string>{"messagebox \"Erreur\" \"R\xC3\xA9"
                                              "essayer ?\" 0x2033",
                                              "answer yes"}));
    std::remove(trace.c_str());

    EXPECT_EQ(RunBoxProgram("answer ok\n", trace, {"Fin|Titre|0x0010"}), IDOK);
    lines = ReadLines(trace);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "messagebox \"Titre\" \"Fin\" 0x0010"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "answer ok"), lines.end());
    std::remove(trace.c_str());
}

}  // namespace
