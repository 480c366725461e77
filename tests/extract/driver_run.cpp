/*
 * Builds the test archives, packs them, runs the extraction program on them and turns its trace
 * into lines the tests can compare. A test usually passes the archive from MakeRawZip through
 * PackZip and gives the result to RunDriver, which reads the trace back into a DriverRun. Quoted
 * sits under the builders of expected lines, so that paths are escaped as they appear in the
 * trace. Script, trace and packed files are numbered by counters that last as long as the process,
 * so repeated calls never reuse a name.
 */
#include "driver_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// Python's zipfile writes each entry exactly as described: name bytes (as
// latin-1 code points, so any byte), method, external attributes, data.
// Arguments: the output file, then groups NAME METHOD ATTRIBUTES DATAFILE.
const char* RAW_ZIP_SCRIPT = R"(
import sys, zipfile
# The names go into the headers byte for byte, with no UTF-8 flag.
zipfile.ZipInfo._encodeFilenameFlags = lambda self: (self.filename.encode("latin-1"), self.flag_bits)
out = sys.argv[1]
args = sys.argv[2:]
with zipfile.ZipFile(out, "w") as z:
    for i in range(0, len(args), 4):
        name, method, attributes, data_file = args[i:i + 4]
        name = name.replace("<NUL>", "\0")
        info = zipfile.ZipInfo("placeholder", date_time=(2021, 6, 15, 13, 45, 30))
        info.filename = info.orig_filename = name.encode("utf-8", "surrogateescape").decode("latin-1")
        info.compress_type = int(method)
        info.external_attr = int(attributes, 0)
        info.create_system = 0
        with open(data_file, "rb") as f:
            z.writestr(info, f.read())
)";

std::string Program() { return SFX_BINARY_DIR "/tests/extract-driver-app"; }

// A file that cannot be opened gives an empty list, so a run that left no trace shows up as
// missing lines, not as an error here.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The quote tells the two kinds apart: "progress 750" is alone, while a progress line carrying a
// status text has that text in quotes.
bool IsProgressAlone(const std::string& line) {
    return StartsWith(line, "progress ") && line.find('"') == std::string::npos;
}

}  // namespace

// Lines dropped here, such as "destpath", can still be checked with Has and Count, which read the
// whole trace.
std::vector<std::string> DriverRun::Events() const {
    std::vector<std::string> events;
    for (const std::string& line : trace) {
        if (IsProgressAlone(line) || StartsWith(line, "create ") || StartsWith(line, "settext ") ||
            StartsWith(line, "destroy ") || StartsWith(line, "window ") || StartsWith(line, "destpath ") ||
            StartsWith(line, "exit ")) {
            continue;
        }
        events.push_back(line);
    }
    return events;
}

std::vector<std::string> DriverRun::Texts() const {
    std::vector<std::string> texts;
    for (const std::string& line : Events()) {
        if (StartsWith(line, "script ")) continue;
        // The + 1 skips the space but keeps the opening quote, so the rest equals what CopyingText
        // builds.
        texts.push_back(StartsWith(line, "progress ") ? line.substr(line.find(" \"") + 1) : line);
    }
    return texts;
}

bool DriverRun::Has(const std::string& line) const {
    return std::find(trace.begin(), trace.end(), line) != trace.end();
}

// Matches at the start of the line only: "dialog 108" does not count "enddialog 108 0".
int DriverRun::Count(const std::string& prefix) const {
    return static_cast<int>(
        std::count_if(trace.begin(), trace.end(), [&](const std::string& line) { return StartsWith(line, prefix); }));
}

DriverRun RunDriver(const ScratchFolder& folder, const std::string& packed, const std::string& dest,
                    const DriverOptions& options) {
    static int runNumber = 0;
    std::string tag = std::to_string(++runNumber);
    std::string script = folder.Path("run" + tag + ".script");
    std::string trace = folder.Path("run" + tag + ".trace");
    WriteFile(script, options.script);
    // The environment and wrapper go in unquoted so that the shell splits them into words; callers
    // quote values themselves. The variables must precede the wrapper, because env takes the first
    // word without "=" as the command to run.
    std::string command = "env SFX_DISPLAY=headless SFX_SCRIPT=" + ShellQuote(script) +
                          " SFX_TRACE=" + ShellQuote(trace) + " " + options.environment + " " + options.wrapper + " " +
                          ShellQuote(Program()) + (options.shortNames ? " --short-names " : " ") + ShellQuote(packed) +
                          " " + ShellQuote(dest);
    DriverRun run;
    run.status = RunCommand(command, &run.output);
    run.trace = ReadLines(trace);
    return run;
}

std::string PackZip(const ScratchFolder& folder, const std::string& zip, const std::string& options) {
    static int packNumber = 0;
    std::string packed = folder.Path("packed" + std::to_string(++packNumber) + ".exe");
    std::string messages;
    // A failure is recorded without ending the test, and the path is returned all the same.
    if (RunSfxPack(options, zip, packed, &messages) != 0) {
        ADD_FAILURE() << "sfx-pack failed: " << messages;
    }
    return packed;
}

std::string CopyingText(const std::string& dosPath) { return "\" Copie de : " + Quoted(dosPath) + "\""; }

std::string CopyingLine(int progress, const std::string& dosPath) {
    return "progress " + std::to_string(progress) + " " + CopyingText(dosPath);
}

std::string RetryBoxLine(const std::string& dosPath) {
    // The literal is split after \xA9 because the "e" that follows is a hex digit and would be
    // read as part of the escape.
    return "messagebox \"Erreur lors de l'extraction\" \"Une erreur s'est produite lors de l'extraction de " +
           Quoted(dosPath) +
           " (ce fichier est peut-\xC3\xAAtre en service).  Voulez-vous r\xC3\xA9"
           "essayer de copier le "
           "fichier ?\" 0x2033";
}

std::string MakeRawZip(const ScratchFolder& folder, const std::vector<RawEntry>& entries, const std::string& name) {
    std::string zip = folder.Path(name);
    std::string arguments = ShellQuote(zip);
    for (size_t i = 0; i < entries.size(); i++) {
        // Contents travel through files because a command argument cannot hold a zero byte.
        std::string dataFile = folder.Path(name + ".data" + std::to_string(i));
        WriteFile(dataFile, entries[i].data);
        // The order must match the groups of four that the script unpacks.
        arguments += " " + ShellQuote(entries[i].name) + " " + std::to_string(entries[i].method) + " " +
                     std::to_string(entries[i].attributes) + " " + ShellQuote(dataFile);
    }
    std::string output;
    EXPECT_EQ(RunPython(folder, RAW_ZIP_SCRIPT, arguments, &output), 0) << output;
    return zip;
}

std::string Quoted(const std::string& text) {
    std::string quoted;
    for (char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted;
}

// The text must stand in the file as is, so a deflated copy is normally not found and the
// assertion fails.
void DamageFirst(const std::string& path, const std::string& text) {
    std::string data = ReadFile(path);
    size_t at = data.find(text);
    ASSERT_NE(at, std::string::npos);
    // For "hello world", 11 / 2 = 5 picks the space, 0x20, which becomes 0; the length stays the
    // same.
    data[at + text.size() / 2] ^= 0x20;
    WriteFile(path, data);
}

std::string Repeated(const std::string& line, int times) {
    std::string text;
    // The number keeps the lines distinct: "0 line", "1 line" and so on.
    for (int i = 0; i < times; i++) text += std::to_string(i) + " " + line + "\n";
    return text;
}
