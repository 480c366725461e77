/*
 * Turns one run of a packed program into data a test can check. The fixture builds a sample tree
 * and a folder for drive C: in its scratch folder; a test then zips a tree, packs the zip and runs
 * the result with a script. The run's exit status, standard error and trace lines come back in a
 * WizardRun, and the two text helpers convert between plain texts and the trace's quoted form.
 */
#include "run_support.h"

#include <filesystem>
#include <sstream>

bool WizardRun::Has(const std::string& line) const { return Find(line) >= 0; }

int WizardRun::Find(const std::string& line) const {
    for (size_t i = 0; i < trace.size(); i++) {
        if (trace[i] == line) return static_cast<int>(i);
    }
    return -1;
}

std::string WizardRun::Joined() const {
    std::string all;
    for (const std::string& line : trace) all += line + "\n";
    return all + err;
}

std::string TraceText(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Succeeds only when the closing quote is the last character; on false, text may hold the part
// decoded so far.
bool TraceUnquote(const std::string& quoted, std::string* text) {
    // Parallel strings: the letter at one position stands for the byte at the same position in the
    // other.
    static const std::string NAMED = "nrt", NAMED_BYTES = "\n\r\t";
    if (quoted.empty() || quoted[0] != '"') return false;
    text->clear();
    for (size_t i = 1; i < quoted.size(); i++) {
        char c = quoted[i];
        if (c == '"') return i + 1 == quoted.size();
        if (c != '\\') {
            text->push_back(c);
            continue;
        }
        if (++i == quoted.size()) return false;
        char escape = quoted[i];
        if (escape == '"' || escape == '\\') {
            text->push_back(escape);
        } else if (NAMED.find(escape) != std::string::npos) {
            text->push_back(NAMED_BYTES[NAMED.find(escape)]);
        } else if (escape == 'x' && i + 2 < quoted.size()) {
            // For "a\x01b" the x is at index 3: the digits at 4 and 5 give byte 1, and i moves to
            // 5 so the loop resumes at b.
            text->push_back(static_cast<char>(std::stoi(quoted.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            return false;
        }
    }
    return false;
}

WizardRunFixture::WizardRunFixture() {
    driveC = folder.Path("c");
    std::filesystem::create_directories(driveC);
    tree = MakeSampleTree(folder);
}

std::string WizardRunFixture::ZipOf(const std::string& treePath, const std::string& name) {
    std::string zip = folder.Path(name);
    if (MakeZip(folder, ZipTool::PythonZipfile, treePath, zip) != 0) return "";
    return zip;
}

std::string WizardRunFixture::Pack(const std::string& zip, const std::string& options) {
    // The counter is shared with RunPacked, so no two packed files, scripts or traces of a fixture
    // get the same number.
    std::string packed = folder.Path("packed" + std::to_string(++runs) + ".exe");
    if (RunSfxPack(options, zip, packed) != 0) return "";
    return packed;
}

// The caller's environment words follow the defaults, so they override them; they may end in a
// command such as sh -c, which then receives the packed path as its $0.
WizardRun WizardRunFixture::RunPacked(const std::string& packed, const std::string& script,
                                      const std::string& environment) {
    std::string number = std::to_string(++runs);
    std::string scriptPath = folder.Path("script" + number);
    std::string tracePath = folder.Path("trace" + number);
    WriteFile(scriptPath, script);
    // The lock of the only copy lives in the scratch folder too.
    // A run that hangs fails the test rather than the whole suite.
    std::string command = "timeout " + std::to_string(timeoutSeconds) +
                          " env -u SFX_SCREEN -u SFX_DPI -u TEMP -u SFX_WINVER -u SFX_WINNT SFX_DISPLAY=headless "
                          "SFX_DRIVE_C=" +
                          ShellQuote(driveC) + " XDG_RUNTIME_DIR=" + ShellQuote(folder.path) +
                          " SFX_SCRIPT=" + ShellQuote(scriptPath) + " SFX_TRACE=" + ShellQuote(tracePath) + " " +
                          environment + " " + ShellQuote(packed);
    // The subshell puts the limits on timeout and env as well as the program, and nothing runs if
    // setting them fails.
    if (!limits.empty()) command = "(" + limits + " && exec " + command + ")";
    WizardRun run;
    run.status = RunCommand(command, &run.err);
    std::istringstream lines(ReadFile(tracePath));
    for (std::string line; std::getline(lines, line);) run.trace.push_back(line);
    return run;
}
