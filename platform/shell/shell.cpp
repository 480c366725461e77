// ShellExecute: DOS paths to host paths, then the program itself (or the
// interpreter of a script) or the desktop's opener, started directly (never
// through /bin/sh).
#include "platform/shell/shell.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/recent_file.h"
#include "platform/kernel/trace.h"
#include "platform/shell/host_program.h"
#include "platform/shell/spawn.h"

namespace {

// Building a std::string from a null pointer is undefined, so a missing argument becomes an empty
// text here.
std::string Text(LPCSTR text) { return text != nullptr ? std::string(text) : std::string(); }

// Both entry points call this before they check anything, so calls that fail are traced too.
void TraceCall(LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir) {
    if (!TraceEnabled()) return;
    TraceLine("shell " + TraceQuote(Text(verb)) + " " + TraceQuote(Text(file)) + " " + TraceQuote(Text(params)) + " " +
              TraceQuote(Text(dir)));
}

// The path functions below take OEM text while callers pass ANSI. The conversion overwrites the
// copy in place, so the text keeps its length.
std::string ToOem(const std::string& ansi) {
    std::string oem = ansi;
    AnsiToOem(oem.c_str(), oem.data());
    return oem;
}

// A drive letter alone is enough: "C:TOOL.EXE" counts as absolute and is not looked up in the
// given folder, while "SUB\TOOL.EXE" is.
bool IsAbsolute(const std::string& path) {
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

bool IsFolder(const std::string& host) {
    struct stat info;
    return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The check for a regular file matters because folders usually carry the execute bit as well.
bool IsHostExecutable(const std::string& host) {
    struct stat info;
    return stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(host.c_str(), X_OK) == 0;
}

// The opener of the desktop on PATH, or "".
std::string FindOpener() {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    size_t start = 0;
    // The comparison includes the size so that the last entry is handled. For "/usr/bin:/bin", 13
    // characters long, start goes 0, 9, 14, and 14 ends the loop.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        // An empty PATH entry traditionally means the current folder; it is skipped here.
        if (!folder.empty()) {
            std::string candidate = folder + "/xdg-open";
            if (IsHostExecutable(candidate)) return candidate;
        }
        start = end + 1;
    }
    return "";
}

// Quotes have no special meaning: the text a "b c" gives the three words a, "b and c". Runs of
// blanks produce no empty words.
std::vector<std::string> SplitOnBlanks(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The working folder: `dir` when given, else the current DOS folder.
WORD ResolveWorkingFolder(const std::string& dirOem, std::string* host) {
    HostPath resolved;
    WORD error = ResolveDosPath(dirOem.empty() ? "." : dirOem, &resolved);
    // Every failure here, including a path that names a file, is reported as a missing path.
    if (error != 0 || !resolved.exists || !IsFolder(resolved.host)) return SE_ERR_PNF;
    *host = resolved.host;
    return 0;
}

// The host file of `file`: in `dir` first when it is relative, then as given.
WORD ResolveFile(const std::string& fileOem, const std::string& dirOem, std::string* host) {
    HostPath resolved;
    if (!IsAbsolute(fileOem) && !dirOem.empty()) {
        std::string inDir = dirOem;
        if (inDir.back() != '\\' && inDir.back() != '/') inDir += '\\';
        // A failure in this first lookup is not reported; the name is then tried as given. With
        // folder C:\WORK, A.TXT is tried as C:\WORK\A.TXT first.
        if (ResolveDosPath(inDir + fileOem, &resolved) == 0 && resolved.exists) {
            *host = resolved.host;
            return 0;
        }
    }
    WORD error = ResolveDosPath(fileOem, &resolved);
    // A path that cannot be resolved gives "path not found", while one that resolves to nothing
    // gives "file not found".
    if (error != 0) return SE_ERR_PNF;
    if (!resolved.exists) return SE_ERR_FNF;
    *host = resolved.host;
    return 0;
}

// Turns an errno into the Windows convention, where 33 is the smallest value that means success.
HINSTANCE ResultOfSpawn(int error) {
    switch (error) {
        case 0: return 33;
        case ENOENT: return SE_ERR_FNF;
        case ENOTDIR: return SE_ERR_PNF;
        case EACCES:
        case EPERM: return SE_ERR_ACCESSDENIED;
        case ENOEXEC: return SE_ERR_BADFORMAT;
        case ENOMEM:
        case EAGAIN: return SE_ERR_OOM;
        default: return SE_ERR_ACCESSDENIED;
    }
}

}  // namespace

namespace {

// What starts `file` from `dir`: the command (a program, its interpreter, or
// the opener with the document) and the working folder; else the error.
WORD CommandFor(LPCSTR file, LPCSTR dir, std::vector<std::string>* command, std::string* folder, bool* document) {
    const std::string fileOem = ToOem(Text(file));
    const std::string dirOem = ToOem(Text(dir));
    if (fileOem.empty()) return SE_ERR_FNF;
    EndRecentFile();  // a file still open for writing cannot be started
    // The folder is checked before the file, so a bad folder fails the call even when the file's
    // path is absolute.
    WORD error = ResolveWorkingFolder(dirOem, folder);
    if (error != 0) return error;
    std::string host;
    error = ResolveFile(fileOem, dirOem, &host);
    if (error != 0) return error;
    // For a program this fills the command with all that precedes the parameters, the script's own
    // path included. For a document it stays empty until the opener is put in below.
    HostFileKind kind = CommandForHostFile(host, command);
    if (kind == HostFileKind::Unusable) return SE_ERR_BADFORMAT;
    *document = kind == HostFileKind::Document;
    if (!*document) return 0;
    const std::string opener = FindOpener();
    if (opener.empty()) return SE_ERR_NOASSOC;
    *command = {opener, host};
    return 0;
}

}  // namespace

HINSTANCE ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, int16_t) {
    TraceCall(verb, file, params, dir);
    // "open" (or no verb) is the one action the headless desktop knows.
    if (verb != nullptr && verb[0] != '\0' && strcasecmp(verb, "open") != 0) return SE_ERR_NOASSOC;
    std::vector<std::string> command;
    std::string folder;
    bool document = false;
    WORD error = CommandFor(file, dir, &command, &folder, &document);
    if (error != 0) return error;
    if (!document) {
        // Parameters are split after the conversion to UTF-8, which is sound because no byte of a
        // multi-byte character equals a space or tab. A document's parameters are ignored.
        for (const std::string& word : SplitOnBlanks(AnsiToUtf8(Text(params)))) command.push_back(word);
    }
    return ResultOfSpawn(SpawnDetached(command[0], command, folder));
}

// The trace line shows empty parameters, whatever the argument list holds. The switch turns the
// Windows-style errors of CommandFor back into errno values, so that both kinds of failure, before
// and during the start, reach the caller in one form.
int RunProgramAndWait(LPCSTR file, const char* const* arguments, LPCSTR dir, int* startError) {
    TraceCall("open", file, "", dir);
    std::vector<std::string> command;
    std::string folder;
    bool document = false;
    switch (CommandFor(file, dir, &command, &folder, &document)) {
        case 0: break;
        case SE_ERR_BADFORMAT: *startError = ENOEXEC; return -1;
        case SE_ERR_NOASSOC: *startError = ENOSYS; return -1;
        case SE_ERR_PNF: *startError = ENOTDIR; return -1;
        default: *startError = ENOENT; return -1;
    }
    // Arguments are added whole, so one with blanks stays a single argument. For a document the
    // list is not read at all; for a program it must not be null.
    for (const char* const* argument = arguments; !document && *argument != nullptr; argument++) {
        command.push_back(*argument);
    }
    return SpawnAndWait(command[0], command, folder, startError);
}
