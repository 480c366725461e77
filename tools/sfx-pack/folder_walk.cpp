/*
 * Turns a folder tree into a flat list of entries by a depth-first walk over open directory
 * descriptors, and later reopens an entry only if it is still the same file. WalkFolder runs a
 * Walker; WalkInto sorts one folder's names and hands each to AddEntry, which filters and checks
 * it, and AddFolder recurses into WalkInto. The first failure stops the walk and leaves the
 * entries found so far in the caller's vector. The device and inode numbers saved in an entry tie
 * the steps together, since a path can change its meaning between them.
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

std::string Reason() {
    return std::strerror(errno);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string KindOf(mode_t mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISFIFO(mode)) return "a FIFO";
    return "neither a file nor a folder";
}

class Walker {
public:
    Walker(const std::string& root, const WalkOptions& options, std::vector<TreeEntry>* entries)
        : root_(root), options_(options), entries_(entries) {}

    bool Run(std::string* error);

private:
    bool WalkInto(int folderFd, const std::string& relativeFolder, std::string* error);
    bool ReadNames(int folderFd, const std::string& relativeFolder, std::vector<std::string>* names,
                   std::string* error);
    bool AddEntry(int folderFd, const std::string& name, const std::string& relative, std::string* error);
    bool FollowLink(TreeEntry* entry, std::string* error);
    bool AddFolder(int folderFd, const std::string& name, TreeEntry entry, std::string* error);

    std::string root_;
    // The root with its links resolved, which FollowLink compares with a link's resolved target;
    // root_ itself may run through links.
    std::string realRoot_;
    const WalkOptions& options_;
    std::vector<TreeEntry>* entries_;
    // The folders from the packed one down to the one being walked: a
    // followed link back to one of them would never end.
    std::vector<struct stat> openFolders_;
};

bool Walker::Run(std::string* error) {
    int rootFd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        *error = "cannot open the folder " + root_ + ": " + Reason();
        return false;
    }
    char real[PATH_MAX];
    if (realpath(root_.c_str(), real) == nullptr) {
        *error = "cannot resolve " + root_ + ": " + Reason();
        close(rootFd);
        return false;
    }
    realRoot_ = real;
    struct stat info;
    fstat(rootFd, &info);
    // The root counts as open too, so a link leading back to the top is caught by AddFolder.
    openFolders_.push_back(info);
    bool walked = WalkInto(rootFd, "", error);
    close(rootFd);
    return walked;
}

bool Walker::ReadNames(int folderFd, const std::string& relativeFolder, std::vector<std::string>* names,
                       std::string* error) {
    // closedir also closes the descriptor given to fdopendir, so the listing gets a duplicate and
    // folderFd stays usable for the fstatat and openat calls that follow.
    int listFd = dup(folderFd);
    DIR* folder = listFd < 0 ? nullptr : fdopendir(listFd);
    if (folder == nullptr) {
        *error = "cannot read the folder " + root_ + "/" + relativeFolder + ": " + Reason();
        if (listFd >= 0) close(listFd);
        return false;
    }
    // readdir returns null both at the end and on an error; errno, cleared before each call, tells
    // the two apart.
    errno = 0;
    while (dirent* item = readdir(folder)) {
        std::string name = item->d_name;
        if (name != "." && name != "..") {
            names->push_back(name);
        }
        errno = 0;
    }
    bool complete = errno == 0;
    if (!complete) {
        *error = "cannot read the folder " + root_ + "/" + relativeFolder + ": " + Reason();
    }
    closedir(folder);
    std::sort(names->begin(), names->end());
    return complete;
}

bool Walker::WalkInto(int folderFd, const std::string& relativeFolder, std::string* error) {
    std::vector<std::string> names;
    if (!ReadNames(folderFd, relativeFolder, &names, error)) {
        return false;
    }
    for (const std::string& name : names) {
        if (!AddEntry(folderFd, name, relativeFolder + name, error)) {
            return false;
        }
    }
    return true;
}

bool Walker::FollowLink(TreeEntry* entry, std::string* error) {
    if (!options_.followLinks) {
        *error = entry->hostPath + " is a symbolic link; --follow-links follows links to files and folders "
                 "inside the folder";
        return false;
    }
    char real[PATH_MAX];
    if (realpath(entry->hostPath.c_str(), real) == nullptr) {
        *error = entry->hostPath + " is a symbolic link that leads nowhere: " + Reason();
        return false;
    }
    std::string target = real;
    // The slash keeps out a sibling with a longer name: for the root /a/b, /a/b/c passes and /a/bc
    // does not. The root / is its own case because appending a slash would give //, which no
    // resolved path starts with. A link to the root itself passes here and is refused by
    // AddFolder.
    if (target != realRoot_ && !target.starts_with(realRoot_ == "/" ? "/" : realRoot_ + "/")) {
        *error = entry->hostPath + " is a symbolic link to " + target + ", outside the folder " + root_;
        return false;
    }
    // Replaces the link's own status with the target's, so that AddEntry's type, skip and size
    // tests judge the target.
    if (stat(real, &entry->info) != 0) {
        *error = "cannot follow " + entry->hostPath + ": " + Reason();
        return false;
    }
    entry->throughLink = true;
    return true;
}

bool Walker::AddEntry(int folderFd, const std::string& name, const std::string& relative, std::string* error) {
    TreeEntry entry;
    entry.relative = relative;
    entry.hostPath = root_ + "/" + relative;
    if (fstatat(folderFd, name.c_str(), &entry.info, AT_SYMLINK_NOFOLLOW) != 0) {
        *error = "cannot read the status of " + entry.hostPath + ": " + Reason();
        return false;
    }
    bool link = S_ISLNK(entry.info.st_mode);
    struct stat target;
    bool folderLike = S_ISDIR(entry.info.st_mode) || (link && stat(entry.hostPath.c_str(), &target) == 0 &&
                                                     S_ISDIR(target.st_mode));
    // Runs ahead of the refusals, so an excluded device or dangling link does not fail the walk.
    // An excluded folder is not entered, which leaves out its contents too.
    if (options_.exclude != nullptr && options_.exclude->Excludes(relative, folderLike)) {
        return true;
    }
    if (entries_->size() >= MAX_ENTRIES) {
        *error = root_ + " holds more than " + std::to_string(MAX_ENTRIES) +
                 " files and folders, the most that an archive without ZIP64 holds";
        return false;
    }
    if (link && !FollowLink(&entry, error)) {
        return false;
    }
    if (S_ISDIR(entry.info.st_mode)) {
        return AddFolder(folderFd, name, std::move(entry), error);
    }
    if (!S_ISREG(entry.info.st_mode)) {
        *error = entry.hostPath + " is " + KindOf(entry.info.st_mode) + "; only files and folders can be packed";
        return false;
    }
    // Compared by device and inode, so the file is recognised under whatever path or link the walk
    // meets it.
    if (options_.skipFile && entry.info.st_dev == options_.skipDevice && entry.info.st_ino == options_.skipInode) {
        return true;
    }
    if (static_cast<uint64_t>(entry.info.st_size) > MAX_FILE_SIZE) {
        *error = entry.hostPath + " is " + std::to_string(entry.info.st_size) +
                 " bytes; a ZIP entry holds less than 4 GiB";
        return false;
    }
    entries_->push_back(std::move(entry));
    return true;
}

bool Walker::AddFolder(int folderFd, const std::string& name, TreeEntry entry, std::string* error) {
    // Only folders on the current path are compared: a link x/up to x would recurse without end
    // and is refused, while two sibling links to one folder pack it twice.
    for (const struct stat& open : openFolders_) {
        if (SameFile(open, entry.info)) {
            *error = entry.hostPath + " is a symbolic link to a folder that contains it";
            return false;
        }
    }
    int fd = entry.throughLink ? open(entry.hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                               : openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened;
    // The folder may have been swapped between the status call and this open; comparing device and
    // inode ensures that the descriptor is the folder that was checked.
    if (fd < 0 || fstat(fd, &opened) != 0 || !SameFile(opened, entry.info)) {
        *error = fd < 0 ? "cannot open the folder " + entry.hostPath + ": " + Reason()
                        : entry.hostPath + " changed while the folder was read";
        if (fd >= 0) close(fd);
        return false;
    }
    entry.folder = true;
    entry.attributes = DosAttributesOf(fd, opened);
    std::string relativeFolder = entry.relative + "/";
    entry.relative = relativeFolder;
    // Pushed before the descent so that the folder precedes its contents. relativeFolder is a
    // separate copy because entry is moved from here.
    entries_->push_back(std::move(entry));
    openFolders_.push_back(opened);
    bool walked = WalkInto(fd, relativeFolder, error);
    openFolders_.pop_back();
    close(fd);
    return walked;
}

}  // namespace

bool WalkFolder(const std::string& root, const WalkOptions& options, std::vector<TreeEntry>* entries,
                std::string* error) {
    std::string trimmed = root;
    // Entry paths are built as root, slash, name, so "dir//" is cut to "dir" first. A lone "/" is
    // kept, as an empty path cannot be opened.
    while (trimmed.size() > 1 && trimmed.ends_with('/')) {
        trimmed.pop_back();
    }
    Walker walker(trimmed, options, entries);
    return walker.Run(error);
}

int OpenWalkedEntry(const TreeEntry& entry, struct stat* info, std::string* error) {
    // O_NONBLOCK: should a FIFO have taken the file's place, opening it must
    // not wait for a writer.
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (entry.throughLink ? 0 : O_NOFOLLOW);
    int fd = open(entry.hostPath.c_str(), flags);
    if (fd < 0) {
        *error = "cannot open " + entry.hostPath + ": " + Reason();
        return -1;
    }
    // The type is compared as well because a freed inode number can be given to a new file of
    // another kind. A file that merely grew passes, with its fresh status in info.
    if (fstat(fd, info) != 0 || !SameFile(*info, entry.info) || (info->st_mode & S_IFMT) != (entry.info.st_mode & S_IFMT)) {
        *error = entry.hostPath + " was replaced while the folder was packed";
        close(fd);
        return -1;
    }
    return fd;
}
