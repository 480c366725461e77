// The extraction driver end to end: real archives packed with sfx-pack,
// extracted by extract-driver-app with the scripted user answering, the
// window's messages read from the trace and the result read on the host.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "driver_run.h"

namespace {

// Python's zipfile writes each entry exactly as described: name bytes (as
// latin-1 code points, so any byte), method, external attributes, data.
// Arguments: the output file, then triples NAME METHOD ATTRIBUTES with the
// data read from files DATA0, DATA1... beside the script's folder.
const char* RAW_ZIP_SCRIPT = R"(
import sys, zipfile
out = sys.argv[1]
args = sys.argv[2:]
with zipfile.ZipFile(out, "w") as z:
    for i in range(0, len(args), 4):
        name, method, attributes, data_file = args[i:i + 4]
        info = zipfile.ZipInfo("placeholder", date_time=(2021, 6, 15, 13, 45, 30))
        info.filename = info.orig_filename = name.encode("utf-8", "surrogateescape").decode("latin-1")
        info.compress_type = int(method)
        info.external_attr = int(attributes, 0)
        info.create_system = 0
        with open(data_file, "rb") as f:
            z.writestr(info, f.read())
)";

struct RawEntry {
    std::string name;
    int method;  // 0 stored, 8 deflated
    unsigned attributes;
    std::string data;
};

// An archive of exactly these entries, made by Python's zipfile. Names are
// bytes, written without any flag: the extractor reads them as OEM bytes.
[[maybe_unused]] std::string MakeRawZip(const ScratchFolder& folder, const std::vector<RawEntry>& entries, const std::string& name) {
    std::string zip = folder.Path(name);
    std::string arguments = ShellQuote(zip);
    for (size_t i = 0; i < entries.size(); i++) {
        std::string dataFile = folder.Path(name + ".data" + std::to_string(i));
        WriteFile(dataFile, entries[i].data);
        arguments += " " + ShellQuote(entries[i].name) + " " + std::to_string(entries[i].method) + " " +
                     std::to_string(entries[i].attributes) + " " + ShellQuote(dataFile);
    }
    std::string output;
    EXPECT_EQ(RunPython(folder, RAW_ZIP_SCRIPT, arguments, &output), 0) << output;
    return zip;
}

// A DOS path as the trace quotes it.
std::string Quoted(const std::string& text) {
    std::string quoted;
    for (char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted;
}

// Where the status text naming `dosPath` was sent, whatever the progress;
// -1 when it never was.
int StatusIndex(const std::vector<std::string>& events, const std::string& dosPath, size_t from = 0) {
    std::string tail = " \" Copie de : " + Quoted(dosPath) + "\"";
    for (size_t i = from; i < events.size(); i++) {
        if (events[i].rfind("progress ", 0) == 0 && events[i].size() > tail.size() &&
            events[i].compare(events[i].size() - tail.size(), tail.size(), tail) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

class DriverTest : public ::testing::Test {
protected:
    std::string Dest(const std::string& name) {
        std::string dest = folder.Path(name);
        std::filesystem::create_directory(dest);
        return dest;
    }
    ScratchFolder folder;
};

// Each tool's archive of the sample tree extracts whole, with dates and
// read-only as recorded, through both kinds of file services; a folder
// entry's status comes before its files' and destPath ends as it began.
TEST_F(DriverTest, ArchivesOfRealToolsExtractWholeWithDatesAndAttributes) {
    std::string tree = MakeSampleTree(folder);
    chmod((tree + "/docs/notes/court.txt").c_str(), 0444);
    for (ZipTool tool : {ZipTool::InfoZip, ZipTool::SevenZip, ZipTool::PythonZipfile}) {
        for (bool shortNames : {false, true}) {
            std::string label = std::string(ZipToolName(tool)) + (shortNames ? "-short" : "-long");
            SCOPED_TRACE(label);
            std::string zip = folder.Path(label + ".zip");
            ASSERT_EQ(MakeZip(folder, tool, tree, zip), 0);
            std::string dest = Dest("out-" + label);
            DriverOptions options;
            options.shortNames = shortNames;
            DriverRun run = RunDriver(folder, PackZip(folder, zip), dest, options);
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(CompareWithArchive(folder, zip, dest), "");
            EXPECT_EQ(run.Count("messagebox"), 0);
            EXPECT_EQ(run.Count("done "), 1);
            EXPECT_TRUE(run.Has("destpath \"" + Quoted(DosPath(dest)) + "\""));
            std::vector<std::string> events = run.Events();
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.front().rfind("progress 0 \" Copie de : ", 0), 0u) << events.front();
            EXPECT_EQ(events.back(), "done 1");
            if (tool == ZipTool::InfoZip) {
                int folderStatus = StatusIndex(events, DosPath(dest) + "\\docs");
                ASSERT_GE(folderStatus, 0);
                EXPECT_GT(StatusIndex(events, DosPath(dest) + "\\docs\\long.txt"), folderStatus);
            }
        }
    }
}

}  // namespace
