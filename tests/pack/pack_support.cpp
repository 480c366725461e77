/*
 * Drives external programs through the shell and moves whole files through strings for the packing
 * tests. Python scripts, archive tools and sfx-pack end up in one command runner, which merges
 * their output into a string and reduces their end to one number. Arguments reach the shell as
 * text, so paths must be quoted before they are joined. Scripts are saved in the test's scratch
 * folder and disappear with it.
 */
#include "pack_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

ScratchFolder::ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X in place, so the pattern must be
    // a writable string, and it holds the real name afterwards.
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/sfx-test.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path, ignored);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream data;
    // A file that cannot be opened gives an empty string, just like an empty file.
    data << in.rdbuf();
    return data.str();
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

bool FileExists(const std::string& path) {
    struct stat status;
    // stat follows links, so a link to nothing counts as absent, while a folder or a FIFO counts
    // as existing.
    return stat(path.c_str(), &status) == 0;
}

std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped quote
        // and opens them again: a'b becomes 'a'\''b'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

int RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    std::string text;
    char buffer[4096];
    size_t got;
    // Reading to the end before pclose keeps a talkative program from blocking on a full pipe.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        text.append(buffer, got);
    }
    int status = pclose(pipe);
    if (output != nullptr) {
        *output = text;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunPython(const ScratchFolder& folder, const std::string& script, const std::string& arguments,
              std::string* output) {
    // Counts across the process, so a second script in the same folder does not overwrite the
    // first.
    static int scriptNumber = 0;
    std::string path = folder.Path("script" + std::to_string(++scriptNumber) + ".py");
    WriteFile(path, script);
    return RunCommand("python3 " + ShellQuote(path) + " " + arguments, output);
}

std::string SfxPackProgram() { return SFX_BINARY_DIR "/sfx-pack"; }

std::string ExtractorImage() { return SFX_BINARY_DIR "/sfx-extractor"; }

int RunSfxPack(const std::string& options, const std::string& input, const std::string& output, std::string* messages) {
    return RunCommand(ShellQuote(SfxPackProgram()) + " " + options + " " + ShellQuote(input) + " " + ShellQuote(output),
                      messages);
}

std::string DosPath(const std::string& hostPath) {
    std::string dos = "Z:";
    for (char c : std::filesystem::absolute(hostPath).string()) {
        // For example, /tmp/a.zip becomes Z:\tmp\a.zip.
        dos += c == '/' ? '\\' : c;
    }
    return dos;
}

ZipFacts ReadZipFacts(const ScratchFolder& folder, const std::string& zipPath) {
    static const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    entries = z.infolist()
    print(len(entries), sum(e.file_size for e in entries) % 2**32, z.start_dir)
)";
    ZipFacts facts;
    std::string output;
    // When Python rejects the file, the defaults stay, and entries of -1 tells the caller so.
    if (RunPython(folder, script, ShellQuote(zipPath), &output) == 0) {
        std::istringstream in(output);
        in >> facts.entries >> facts.total >> facts.centralDir;
    }
    return facts;
}

uint32_t Get32(const std::string& data, size_t pos) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; i--) {
        // The cast stops bytes from 0x80 up being sign-extended over the higher ones. Bytes 78 56
        // 34 12 give 0x12345678; at() throws past the end.
        value = value << 8 | static_cast<uint8_t>(data.at(pos + i));
    }
    return value;
}

void Put32(std::string* data, size_t pos, uint32_t value) {
    for (int i = 0; i < 4; i++) {
        data->at(pos + i) = static_cast<char>(value >> (8 * i));
    }
}

void Put16(std::string* data, size_t pos, uint16_t value) {
    data->at(pos) = static_cast<char>(value);
    data->at(pos + 1) = static_cast<char>(value >> 8);
}

std::string MakeSampleTree(const ScratchFolder& folder) {
    std::string tree = folder.Path("tree");
    // Two folders and four files: an archive that stores folders too has six entries, a number the
    // summary test relies on.
    std::filesystem::create_directories(tree + "/docs/notes");
    WriteFile(tree + "/lisezmoi.txt", "Bonjour, voici une petite archive.\n");
    std::string repeated;
    for (int i = 0; i < 200; i++) {
        repeated += "Ligne " + std::to_string(i) + " : le renard brun saute par-dessus le chien.\n";
    }
    WriteFile(tree + "/docs/long.txt", repeated);
    WriteFile(tree + "/docs/notes/court.txt", "x");
    WriteFile(tree + "/docs/notes/vide.txt", "");
    return tree;
}

const char* ZipToolName(ZipTool tool) {
    switch (tool) {
        case ZipTool::InfoZip: return "InfoZip";
        case ZipTool::PythonZipfile: return "PythonZipfile";
        case ZipTool::SevenZip: return "SevenZip";
    }
    return "?";
}

int MakeZip(const ScratchFolder& folder, ZipTool tool, const std::string& tree, const std::string& zipPath) {
    // The path is made absolute because two of the tools run after a cd into the tree.
    std::string zip = ShellQuote(std::filesystem::absolute(zipPath).string());
    switch (tool) {
        case ZipTool::InfoZip: return RunCommand("cd " + ShellQuote(tree) + " && zip -q -r -X " + zip + " .");
        case ZipTool::SevenZip:
            return RunCommand("cd " + ShellQuote(tree) + " && 7zz a -tzip -bd -bso0 -bsp0 " + zip + " .");
        case ZipTool::PythonZipfile:
            // Writes files alone, without folder entries, in sorted order.
            return RunPython(folder, R"(
import os, sys, zipfile
tree, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for top, folders, files in sorted(os.walk(tree)):
        folders.sort()
        for name in sorted(files):
            path = os.path.join(top, name)
            z.write(path, os.path.relpath(path, tree))
)",
                             ShellQuote(tree) + " " + zip);
    }
    return -1;
}
