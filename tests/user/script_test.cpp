// The scripted user and the trace, end to end: a small program runs as a
// child process with SFX_SCRIPT and SFX_TRACE files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status = -1;
    std::vector<std::string> trace;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, the same as an empty one, so a run that
// wrote no trace yields no trace lines.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("sfx-script-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Runs the program headless with that script (none for nullptr), also
    // inside a desktop session.
    Outcome RunApp(const char* script, const std::string& arguments = "") {
        // The script variable is removed first because the child would inherit one set in the
        // calling shell, and a run with nullptr must truly have none.
        std::string command = "env -u SFX_SCRIPT SFX_DISPLAY=headless SFX_TRACE=" + (folder / "trace").string();
        if (script != nullptr) {
            // The temporary stream is closed at the end of this statement, so the script is
            // complete on disk before the program starts.
            std::ofstream(folder / "script") << script;
            command += " SFX_SCRIPT=" + (folder / "script").string();
        }
        command += std::string(" ") + SFX_BINARY_DIR + "/tests/user-script-app " + arguments + " >" +
                   (folder / "out").string() + " 2>" + (folder / "err").string();
        Outcome run;
        int raw = std::system(command.c_str());
        // std::system answers a wait status, not the exit code; WEXITSTATUS has a meaning after a
        // normal exit alone, and -1 stands for the other endings.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream lines(ReadFile(folder / "trace"));
        for (std::string line; std::getline(lines, line);) run.trace.push_back(line);
        run.out = ReadFile(folder / "out");
        run.err = ReadFile(folder / "err");
        return run;
    }

    std::filesystem::path folder;
};

bool Has(const Outcome& run, const std::string& line) {
    for (const std::string& l : run.trace) {
        if (l == line) return true;
    }
    return false;
}

std::string Joined(const Outcome& run) {
    std::string all;
    for (const std::string& l : run.trace) all += l + "\n";
    return all;
}

TEST_F(ScriptTest, ActionsAreDeliveredAndTraced) {
    Outcome run = RunApp(
        "# clicks and typing\n"
        "wait 1 Un\n"
        "click 1\n"
        "\n"
        "text 3 h\xC3\xA9llo\n"
        "click 2 Deux\n");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> expected = {
        "window \"Essai \\\"\xC3\xA9\\\" \\\\ a\\nb\"",
        "create 1 ScriptChild \"Un\"",
        "create 2 ScriptChild \"Deux\"",
        "create 3 ScriptChild \"\"",
        "script 2 wait 1 Un",
        "script 3 click 1",
        "settext 1 \"Cliqu\xC3\xA9\"",
        "script 5 text 3 h\xC3\xA9llo",
        "script 6 click 2 Deux",
        "destroy 1",
        "destroy 2",
        "destroy 3",
        "exit 0",
    };
    EXPECT_EQ(run.trace, expected) << Joined(run);
    // Typed as Windows-1252, replacing what was there.
    EXPECT_EQ(run.out, "typed: 68 e9 6c 6c 6f\n");
}

TEST_F(ScriptTest, AMissingTargetWhileTheProgramWaitsEndsWithStatusThree) {
    Outcome run = RunApp("click 1\nclick 9\n");
    EXPECT_EQ(run.status, 3);
    ASSERT_GE(run.trace.size(), 3u) << Joined(run);
    EXPECT_EQ(run.trace.back(), "exit 3");
    // The error is the third line from the end, before one more line and "exit 3". rfind from
    // position 0 tests for a prefix, so what follows in the message is left open.
    const std::string& error = run.trace[run.trace.size() - 3];
    EXPECT_EQ(error.rfind("error \"line 2 (click 9): no such visible, enabled control", 0), 0u) << Joined(run);
    EXPECT_NE(run.err.find("click 9"), std::string::npos);
}

TEST_F(ScriptTest, AUsedUpScriptEndsWithStatusThree) {
    Outcome run = RunApp("# nothing to do\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(Has(run, "error \"the script is used up and the program waits for input\"")) << Joined(run);
    EXPECT_EQ(run.trace.back(), "exit 3");
}

TEST_F(ScriptTest, ATextMustMatchWhenGiven) {
    // Child 2 exists but its text is "Deux", so the target counts as missing and the run ends like
    // one with an unknown id.
    Outcome run = RunApp("click 2 Trois\n");
    EXPECT_EQ(run.status, 3);
}

TEST_F(ScriptTest, UnusedLinesAreReportedWhenTheProgramEnds) {
    Outcome run = RunApp("click 2\nclick 1\nkey Return\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_GE(run.trace.size(), 3u);
    EXPECT_EQ(run.trace[run.trace.size() - 3], "error \"unused script line 2: click 1\"");
    EXPECT_EQ(run.trace[run.trace.size() - 2], "error \"unused script line 3: key Return\"");
    EXPECT_EQ(run.trace.back(), "exit 0");
}

TEST_F(ScriptTest, AltF4ClosesTheProgramsWindow) {
    Outcome run = RunApp("key Alt+F4\n");
    EXPECT_EQ(run.status, 0) << Joined(run);
    EXPECT_TRUE(Has(run, "script 1 key Alt+F4"));
    EXPECT_TRUE(Has(run, "destroy 3"));
}

// While the program only polls, a missing target is waited for.
TEST_F(ScriptTest, APollingProgramIsWaitedForUntilTheTargetExists) {
    // With "poll" the program makes child 4 on its third empty poll, so the target does not exist
    // when the script starts.
    Outcome run = RunApp("click 4 Quatre\n", "poll");
    EXPECT_EQ(run.status, 0) << Joined(run);
    EXPECT_TRUE(Has(run, "create 4 ScriptChild \"Quatre\""));
    EXPECT_TRUE(Has(run, "script 1 click 4 Quatre"));
}

TEST_F(ScriptTest, SnapshotWritesAPicture) {
    std::string png = (folder / "screen.png").string();
    Outcome run = RunApp(("snapshot " + png + "\nclick 2\n").c_str());
    EXPECT_EQ(run.status, 0) << Joined(run);
    // A PNG file starts with a byte outside ASCII, and the three letters follow it from position
    // 1.
    EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
}

TEST_F(ScriptTest, AHeadlessRunWithoutAScriptEndsWithStatusTwo) {
    Outcome run = RunApp(nullptr);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("SFX_SCRIPT"), std::string::npos) << run.err;
    EXPECT_EQ(run.trace.back(), "exit 2");
}

}  // namespace
