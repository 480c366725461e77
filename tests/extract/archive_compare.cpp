/*
 * Checks an extracted folder against the ZIP archive it came from and lists folder trees so that
 * tests can compare them. The archive check runs a Python script whose zipfile module reads the
 * archive, and each mismatch becomes one line of the returned text. The script walks the archive's
 * entries, so a file found only in the folder shows up in the tree listing, not there.
 */
#include "archive_compare.h"

#include <algorithm>
#include <filesystem>

// Returns an empty string when everything matches. Seconds are rounded down to even ones, as ZIP
// times have two-second steps: 7 becomes 6. A Unix mode of 755 under umask 022 stays 755, or
// becomes 555 when the entry is read-only.
std::string CompareWithArchive(const ScratchFolder& folder, const std::string& zip, const std::string& dest) {
    std::string output;
    int status = RunPython(folder, R"(
import os, sys, time, zipfile
zip_path, dest = sys.argv[1], sys.argv[2]
problems = []
with zipfile.ZipFile(zip_path) as z:
    for info in z.infolist():
        name = info.orig_filename.replace("\\", "/").rstrip("/")
        path = os.path.join(dest, name)
        if not os.path.lexists(path):
            problems.append("missing " + name)
            continue
        if info.external_attr & 0x10 or info.orig_filename.endswith(("/", "\\")):
            if not os.path.isdir(path):
                problems.append("not a folder: " + name)
            continue
        with open(path, "rb") as f:
            if f.read() != z.read(info):
                problems.append("content of " + name)
        stamp = time.localtime(os.stat(path).st_mtime)
        seen = stamp[:5] + (stamp[5] - stamp[5] % 2,)
        if seen != info.date_time:
            problems.append("date of %s: %s, archive %s" % (name, seen, info.date_time))
        read_only = bool(info.external_attr & 1)
        mode = os.stat(path).st_mode & 0o7777
        unix_mode = info.external_attr >> 16 if info.create_system == 3 else 0
        if unix_mode:
            # Made on Unix: the recorded rwx bits under the umask, no write
            # bit when read-only, never setuid, setgid or sticky.
            umask = os.umask(0)
            os.umask(umask)
            wanted = unix_mode & 0o777 & ~umask & (~0o222 if read_only else 0o7777)
            if mode != wanted:
                problems.append("mode of %s: %o, wanted %o" % (name, mode, wanted))
        elif read_only == bool(mode & 0o222):
            problems.append("read-only of " + name)
        try:
            stored = int(os.getxattr(path, "user.DOSATTRIB").decode(), 16)
        except OSError:
            continue  # a file system without extended attributes keeps only read-only
        if stored & 0x26 != info.external_attr & 0x26:
            problems.append("hidden, system or archive of %s: %#x, archive %#x" % (name, stored, info.external_attr))
print("\n".join(problems))
)",
                           ShellQuote(zip) + " " + ShellQuote(dest), &output);
    // A script that fails gives a text too, so it cannot pass for an empty, matching result.
    if (status != 0) return "the comparison failed: " + output;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

// Folders are listed as well as files, with paths relative to root, so trees in different places
// can be equal.
std::vector<std::string> ListTree(const std::string& root) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        paths.push_back(std::filesystem::relative(entry.path(), root).string());
    }
    // Directory iteration has no fixed order; unsorted lists of equal trees could differ.
    std::sort(paths.begin(), paths.end());
    return paths;
}
