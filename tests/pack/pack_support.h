// Helpers of the tests that make self-extracting files: temporary folders,
// running the real tools, and reading and writing whole files.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// A fresh folder for one test, removed again by the destructor.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string Path(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);
bool FileExists(const std::string& path);

// Quotes a word for /bin/sh.
std::string ShellQuote(const std::string& word);

// Runs a shell command; its standard output and error go to `output`.
// Returns the exit status (-1 when it did not exit normally).
int RunCommand(const std::string& command, std::string* output = nullptr);

// Runs a Python script (saved in `folder`) with the given quoted arguments.
int RunPython(const ScratchFolder& folder, const std::string& script, const std::string& arguments,
              std::string* output = nullptr);

// The build's programs.
std::string SfxPackProgram();
std::string ExtractorImage();

// Runs sfx-pack with the given (quoted) options; 0 on success.
int RunSfxPack(const std::string& options, const std::string& input, const std::string& output,
               std::string* messages = nullptr);

// The host path as the layer's DOS path: the host root is drive Z:.
std::string DosPath(const std::string& hostPath);

// What Python's zipfile reads in a ZIP file: entries, sum of the
// uncompressed sizes modulo 2^32, and the position of the central directory.
struct ZipFacts {
    int32_t entries = -1;
    uint32_t total = 0;
    uint32_t centralDir = 0;
};
ZipFacts ReadZipFacts(const ScratchFolder& folder, const std::string& zipPath);

// Little-endian fields inside a byte string.
uint32_t Get32(const std::string& data, size_t pos);
void Put32(std::string* data, size_t pos, uint32_t value);
void Put16(std::string* data, size_t pos, uint16_t value);

// A small tree of text files (a subfolder among them) in `folder`/tree.
std::string MakeSampleTree(const ScratchFolder& folder);

// ZIP archives of a folder's contents, made by the real tools.
enum class ZipTool { InfoZip, PythonZipfile, SevenZip };
const char* ZipToolName(ZipTool tool);
inline void PrintTo(ZipTool tool, std::ostream* out) { *out << ZipToolName(tool); }
// Returns the exit status of the tool (0 on success).
int MakeZip(const ScratchFolder& folder, ZipTool tool, const std::string& tree, const std::string& zipPath);
