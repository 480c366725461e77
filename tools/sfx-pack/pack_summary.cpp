#include "pack_summary.h"

#include <cstdio>

#include "dos_metadata.h"
#include "messages.h"
#include "platform/kernel/codepages/codepages.h"

namespace {

// A name as DOS compares it, with backslashes between its parts.
std::string ComparedPath(std::string utf8) {
    for (char& c : utf8) {
        c = c == '/' ? '\\' : c;
    }
    return DosComparisonKey(utf8);
}

// A path the extractor starts from the destination folder; one with a
// drive or from the root is started from where it is.
bool IsRelativePath(const std::string& path) {
    return !path.empty() && path[0] != '\\' && path[0] != '/' && !(path.size() >= 2 && path[1] == ':');
}

bool ArchiveHolds(const PackSummary& summary, const std::string& utf8Path) {
    std::string wanted = ComparedPath(utf8Path);
    for (const std::string& name : summary.names) {
        if (ComparedPath(OemToUtf8(name)) == wanted) {
            return true;
        }
    }
    return false;
}

// What the folder page says no to: a wildcard, or a drive without a folder.
bool FolderPageRefuses(const std::string& folder) {
    bool bareDrive = folder.size() == 2 && folder[1] == ':';
    return folder.find_first_of("?*") != std::string::npos || bareDrive;
}

std::string Count(uint64_t count, const char* one, const char* several) {
    return std::to_string(count) + " " + (count == 1 ? one : several);
}

}  // namespace

void WarnAboutSettings(const PackOptions& options, const PackSummary& summary) {
    if (summary.names.empty()) {
        Warn("the archive holds no entries: the self-extracting file will extract nothing");
    }
    if (IsRelativePath(options.launch) && !ArchiveHolds(summary, options.launch)) {
        Warn("--launch " + NameText(options.launch) +
             " is not in the archive; Finish starts it from the destination folder, where it may not be");
    }
    if (FolderPageRefuses(options.folder)) {
        Warn("--folder " + NameText(options.folder) +
             " is refused by the extractor's folder page (no '?' or '*', and a drive needs a folder, as in "
             "C:\\): the user will have to type another one");
    }
}

void PrintSummary(const PackOptions& options, const PackSummary& summary) {
    if (options.quiet) {
        return;
    }
    std::string line = options.output + ": " + Count(summary.names.size(), "entry", "entries") + ", " +
                       Count(summary.inputBytes, "byte", "bytes") + " in, " +
                       Count(summary.outputBytes, "byte", "bytes") + " out";
    if (summary.converted > 0) {
        line += ", " + Count(summary.converted, "entry", "entries") + " deflated anew";
    }
    if (summary.zip64 > 0) {
        line += ", " + Count(summary.zip64, "entry", "entries") + " from ZIP64 records";
    }
    std::fputs(("sfx-pack: " + Printable(line) + "\n").c_str(), stderr);
    // What the settings mean for the user, where sfx-pack chose them.
    if (!options.rawSettingsFile.empty()) {
        return;
    }
    if (!options.folderGiven) {
        Note(false, "the wizard proposes the folder " + options.folder + ", named after " + options.output +
                        " (--folder gives another)");
    }
    if (!options.confirmOverwrite) {
        Note(false,
             "files that already stand in the destination folder will be replaced without a question "
             "(--confirm-overwrite asks first)");
    }
}
