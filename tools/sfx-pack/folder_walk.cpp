/*
 * Lists a folder tree depth first into TreeEntry records and later reopens those entries for
 * reading. WalkFolder runs a Walker, whose AddEntry decides for each name whether it is excluded,
 * kept, refused or, for a folder, entered through AddFolder, which calls WalkInto again. Refusals
 * are collected as faults instead of ending the walk, so one run can report many of them; the
 * caller has to look at the faults before using the entries. The device and inode recorded here
 * are what OpenWalkedEntry compares against afterwards.
 */
#include "folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "dos_metadata.h"

namespace {

// ZIP sizes without ZIP64 are 32-bit.
constexpr uint64_t MAX_FILE_SIZE = 0xFFFFFFFF;
// The end record counts entries in 16 bits.
constexpr size_t MAX_ENTRIES = 0xFFFF;

// Reads errno, so the message has to be built before close or another call can overwrite it.
std::string Reason() { return std::strerror(errno); }

// Device and inode together identify a file whatever path led to it; equality says nothing about
// its size or contents.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string KindOf(mode_t mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISFIFO(mode)) return "a FIFO";
    return "neither a file nor a folder";
}

class Walker {
public:
    Walker(const std::string& root, const WalkOptions& options, std::vector<TreeEntry>* entries, Faults* faults)
        : root_(root), options_(options), entries_(entries), faults_(faults) {}

    void Run();

private:
    void Fault(std::string message) { faults_->push_back(std::move(message)); }
    void WalkInto(int folderFd, const std::string& relativeFolder);
    void ReadNames(int folderFd, const std::string& relativeFolder, std::vector<std::string>* names);
    void AddEntry(int folderFd, const std::string& name, const std::string& relative);
    bool FollowLink(TreeEntry* entry);
    void KeepLink(int folderFd, const std::string& name, TreeEntry entry);
    bool KeepsInside(const TreeEntry& entry, const std::string& target) const;
    bool LeadsInside(const std::string& hostPath) const;
    void AddFolder(int folderFd, const std::string& name, TreeEntry entry);
    void Keep(TreeEntry entry);

    std::string root_;
    // The root with its links resolved, for comparison with realpath results; root_ stays as
    // given, for opening and for messages.
    std::string realRoot_;
    const WalkOptions& options_;
    std::vector<TreeEntry>* entries_;
    Faults* faults_;
    // Entries found, kept or not: past MAX_ENTRIES they are only counted.
    size_t found_ = 0;
    // The folders from the packed one down to the one being walked: a
    // followed link back to one of them would never end.
    std::vector<struct stat> openFolders_;
};

void Walker::Run() {
    int rootFd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        Fault("cannot open the folder " + root_ + ": " + Reason());
        return;
    }
    char real[PATH_MAX];
    if (realpath(root_.c_str(), real) == nullptr) {
        // The message is made before close, which may change errno.
        Fault("cannot resolve " + root_ + ": " + Reason());
        close(rootFd);
        return;
    }
    realRoot_ = real;
    struct stat info;
    fstat(rootFd, &info);
    // The root counts as open too, so a followed link back to the packed folder itself, which
    // FollowLink accepts as inside, is refused in AddFolder.
    openFolders_.push_back(info);
    WalkInto(rootFd, "");
    close(rootFd);
    if (found_ > MAX_ENTRIES) {
        Fault(root_ + " holds more than " + std::to_string(MAX_ENTRIES) + " files and folders (" +
              std::to_string(found_) + "), the most that an archive without ZIP64 holds");
    }
}

void Walker::ReadNames(int folderFd, const std::string& relativeFolder, std::vector<std::string>* names) {
    // closedir closes the descriptor given to fdopendir, so the listing gets a duplicate and
    // folderFd stays open for the fstatat, readlinkat and openat calls on its names.
    int listFd = dup(folderFd);
    DIR* folder = listFd < 0 ? nullptr : fdopendir(listFd);
    if (folder == nullptr) {
        Fault("cannot read the folder " + root_ + "/" + relativeFolder + ": " + Reason());
        if (listFd >= 0) close(listFd);
        return;
    }
    errno = 0;
    while (dirent* item = readdir(folder)) {
        std::string name = item->d_name;
        if (name != "." && name != "..") {
            names->push_back(name);
        }
        // readdir returns null both at the end and on failure, and only errno tells them apart; it
        // is cleared before each call because the loop body may have set it.
        errno = 0;
    }
    if (errno != 0) {
        Fault("cannot read the folder " + root_ + "/" + relativeFolder + ": " + Reason());
    }
    closedir(folder);
    // readdir gives no fixed order; sorting makes the archive order repeatable. Names are compared
    // without a folder's final slash, so folder "a" holding "x" next to a file "a-b" gives "a/",
    // "a/x", "a-b", although '-' sorts before '/'.
    std::sort(names->begin(), names->end());
}

void Walker::WalkInto(int folderFd, const std::string& relativeFolder) {
    std::vector<std::string> names;
    ReadNames(folderFd, relativeFolder, &names);
    for (const std::string& name : names) {
        AddEntry(folderFd, name, relativeFolder + name);
    }
}

// Whether what `hostPath` leads to, links followed, is inside the folder.
bool Walker::LeadsInside(const std::string& hostPath) const {
    char real[PATH_MAX];
    if (realpath(hostPath.c_str(), real) == nullptr) return false;
    std::string target = real;
    // The slash keeps a sibling out: with the root at /data/in, /data/in2/f does not match
    // "/data/in/". A root of "/" already ends in one, and adding another would match nothing.
    return target == realRoot_ || target.starts_with(realRoot_ == "/" ? "/" : realRoot_ + "/");
}

// Whether a link's target, read from the link's own folder, is relative and
// stays inside the packed folder at every step, as the extractor checks it:
// a ".." only out of a real folder, never above the packed one.
bool Walker::KeepsInside(const TreeEntry& entry, const std::string& target) const {
    // Works on the text of the target, with `at` as the folder reached so far and `level` as its
    // depth. For the link a/b/l holding "../c", `at` starts as "a/b" at level 2, ".." makes it "a"
    // at level 1, and "c" makes it "a/c". For a/l holding "../../x", the second ".." meets level 0
    // and is refused.
    if (target.empty() || target[0] == '/') return false;
    size_t slash = entry.relative.rfind('/');
    std::string at = slash == std::string::npos ? "" : entry.relative.substr(0, slash);
    long level = static_cast<long>(std::count(entry.relative.begin(), entry.relative.end(), '/'));
    for (size_t start = 0; start <= target.size();) {
        size_t end = std::min(target.find('/', start), target.size());
        std::string name = target.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") continue;
        if (name != "..") {
            at = at.empty() ? name : at + "/" + name;
            level++;
            continue;
        }
        struct stat info;
        std::string here = at.empty() ? root_ : root_ + "/" + at;
        // lstat and not stat: if `here` is itself a link, the system would take ".." from the
        // folder it leads to, and dropping the last name from `at` would give a different place.
        if (level == 0 || lstat(here.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
        size_t up = at.rfind('/');
        at = up == std::string::npos ? "" : at.substr(0, up);
        level--;
    }
    return true;
}

// Without --follow-links a link that stays inside the folder is packed as a
// link, its target as its data. Any other is refused, with --follow-links
// offered where following it would take it.
void Walker::KeepLink(int folderFd, const std::string& name, TreeEntry entry) {
    char target[PATH_MAX];
    ssize_t length = readlinkat(folderFd, name.c_str(), target, sizeof target);
    // readlinkat neither ends the text with a null nor reports a cut, so a result that fills the
    // buffer may be incomplete and is refused.
    if (length < 0 || static_cast<size_t>(length) >= sizeof target) {
        Fault("cannot read the symbolic link " + entry.hostPath + ": " + Reason());
        return;
    }
    std::string held(target, static_cast<size_t>(length));
    bool inside = LeadsInside(entry.hostPath);
    // Both tests are needed: LeadsInside proves that the target exists and ends inside, while
    // KeepsInside looks at the route, refusing an absolute target or one that leaves the folder
    // and comes back.
    if (inside && KeepsInside(entry, held)) {
        entry.link = true;
        entry.linkTarget = held;
        Keep(std::move(entry));
        return;
    }
    struct stat info;
    std::string link = entry.hostPath + " is a symbolic link (to " + held + ")";
    if (stat(entry.hostPath.c_str(), &info) != 0) {
        Fault(link + " that leads nowhere");
    } else if (!inside) {
        Fault(link + ", outside the folder " + root_);
    } else {
        Fault(link + (held[0] == '/' ? " to an absolute path" : " that climbs out of the folder on its way") +
              ", which the extractor does not make; --follow-links packs what it leads to");
    }
}

// A link is judged by where it leads before it is refused for want of
// --follow-links, so that the option is offered only where it would help.
bool Walker::FollowLink(TreeEntry* entry) {
    char real[PATH_MAX];
    if (realpath(entry->hostPath.c_str(), real) == nullptr) {
        Fault(entry->hostPath + " is a symbolic link that leads nowhere: " + Reason());
        return false;
    }
    std::string target = real;
    if (target != realRoot_ && !target.starts_with(realRoot_ == "/" ? "/" : realRoot_ + "/")) {
        Fault(entry->hostPath + " is a symbolic link to " + target + ", outside the folder " + root_);
        return false;
    }
    if (!options_.followLinks) {
        Fault(entry->hostPath +
              " is a symbolic link; --follow-links follows links to files and folders inside the "
              "folder");
        return false;
    }
    // Replaces the link's own status with its target's, so AddEntry goes on to treat the entry as
    // the file or folder it leads to.
    if (stat(real, &entry->info) != 0) {
        Fault("cannot follow " + entry->hostPath + ": " + Reason());
        return false;
    }
    entry->throughLink = true;
    return true;
}

void Walker::Keep(TreeEntry entry) {
    // With 65,536 entries found, 65,535 are stored and found_ ends one higher, which is what makes
    // Run report the excess with the full count.
    if (++found_ <= MAX_ENTRIES) {
        entries_->push_back(std::move(entry));
    }
}

void Walker::AddEntry(int folderFd, const std::string& name, const std::string& relative) {
    TreeEntry entry;
    entry.relative = relative;
    entry.hostPath = root_ + "/" + relative;
    if (fstatat(folderFd, name.c_str(), &entry.info, AT_SYMLINK_NOFOLLOW) != 0) {
        Fault("cannot read the status of " + entry.hostPath + ": " + Reason());
        return;
    }
    bool link = S_ISLNK(entry.info.st_mode);
    struct stat target;
    bool folderLike = S_ISDIR(entry.info.st_mode) ||
                      (link && stat(entry.hostPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode));
    // Exclusion comes before the checks on links, kinds and sizes, so an excluded socket or broken
    // link causes no fault, and an excluded folder is never opened, which leaves out its contents
    // as well. A link to a folder is matched as a folder.
    if (options_.exclude != nullptr && options_.exclude->Excludes(relative, folderLike)) {
        return;
    }
    if (link && !options_.followLinks) {
        KeepLink(folderFd, name, std::move(entry));
        return;
    }
    if (link && !FollowLink(&entry)) {
        return;
    }
    if (S_ISDIR(entry.info.st_mode)) {
        AddFolder(folderFd, name, std::move(entry));
    } else if (!S_ISREG(entry.info.st_mode)) {
        Fault(entry.hostPath + " is " + KindOf(entry.info.st_mode) + "; only files and folders can be packed");
    } else if (static_cast<uint64_t>(entry.info.st_size) > MAX_FILE_SIZE) {
        Fault(entry.hostPath + " is " + std::to_string(entry.info.st_size) +
              " bytes; a ZIP entry holds less than 4 GiB");
    } else {
        Keep(std::move(entry));
    }
}

void Walker::AddFolder(int folderFd, const std::string& name, TreeEntry entry) {
    // Only the folders on the current path are compared, so two links side by side to the same
    // folder are not a loop, and its contents are packed under both names.
    for (const struct stat& open : openFolders_) {
        if (SameFile(open, entry.info)) {
            Fault(entry.hostPath + " is a symbolic link to a folder that contains it");
            return;
        }
    }
    // A real folder is opened by name from its parent's descriptor, without following a link that
    // may have taken its place. A followed link needs its path opened with links allowed; the
    // SameFile test then confirms that either way led to the folder already examined.
    int fd = entry.throughLink ? open(entry.hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                               : openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened;
    if (fd < 0 || fstat(fd, &opened) != 0 || !SameFile(opened, entry.info)) {
        Fault(fd < 0 ? "cannot open the folder " + entry.hostPath + ": " + Reason()
                     : entry.hostPath + " changed while the folder was read");
        if (fd >= 0) close(fd);
        return;
    }
    entry.folder = true;
    entry.attributes = DosAttributesOf(fd, opened);
    std::string relativeFolder = entry.relative + "/";
    entry.relative = relativeFolder;
    Keep(std::move(entry));
    // Pushed and popped around the walk of the contents so that the list matches the current path.
    // The descriptor also stays open that long, so nesting costs one per level.
    openFolders_.push_back(opened);
    WalkInto(fd, relativeFolder);
    openFolders_.pop_back();
    close(fd);
}

}  // namespace

void WalkFolder(const std::string& root, const WalkOptions& options, std::vector<TreeEntry>* entries, Faults* faults) {
    std::string trimmed = root;
    // hostPath is built by adding "/" to the root, so "in//" becomes "in"; a lone "/" is left as
    // it is.
    while (trimmed.size() > 1 && trimmed.ends_with('/')) {
        trimmed.pop_back();
    }
    Walker walker(trimmed, options, entries, faults);
    walker.Run();
}

// On success the caller owns the descriptor and must close it, and `info` holds the status at this
// opening, not the one from the walk. A file rewritten in place keeps its inode and passes, so
// changes of size or content have to be found by comparing `info` or the data.
int OpenWalkedEntry(const TreeEntry& entry, struct stat* info, std::string* error) {
    // O_NONBLOCK: should a FIFO have taken the file's place, opening it must
    // not wait for a writer.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (entry.throughLink ? 0 : O_NOFOLLOW);
    int fd = open(entry.hostPath.c_str(), flags);
    if (fd < 0) {
        *error = "cannot open " + entry.hostPath + ": " + Reason();
        return -1;
    }
    // The kind is compared as well because an inode number can be reused for something else once
    // the first file is deleted.
    if (fstat(fd, info) != 0 || !SameFile(*info, entry.info) ||
        (info->st_mode & S_IFMT) != (entry.info.st_mode & S_IFMT)) {
        *error = entry.hostPath + " was replaced while the folder was packed";
        close(fd);
        return -1;
    }
    return fd;
}
