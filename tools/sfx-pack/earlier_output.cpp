#include "earlier_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "file_io.h"
#include "archive/image_size.h"

namespace {

// The record lies in the image, near its start; an image with its debug
// information kept (the sanitizer build's) is some 20 MiB.
constexpr size_t SEARCHED_BYTES = 64 << 20;
constexpr size_t READ_SIZE = 1 << 20;

// Reads `fd` from its start until the marker and the size behind it are in
// `head`, or SEARCHED_BYTES were read; the marker's offset, or npos.
size_t FindRecord(int fd, std::string* head) {
    std::string_view marker(IMAGE_SIZE_MARKER, sizeof IMAGE_SIZE_MARKER);
    size_t searchedTo = 0;
    while (head->size() < SEARCHED_BYTES) {
        size_t before = head->size();
        head->resize(before + READ_SIZE);
        ssize_t got = pread(fd, head->data() + before, READ_SIZE, static_cast<off_t>(before));
        head->resize(before + static_cast<size_t>(got > 0 ? got : 0));
        size_t at = std::string_view(*head).find(marker, searchedTo);
        if (at != std::string_view::npos && head->size() >= at + sizeof(ImageSizeRecord)) {
            return at;
        }
        if (got <= 0) {
            return std::string_view::npos;
        }
        searchedTo = head->size() > sizeof(ImageSizeRecord) ? head->size() - sizeof(ImageSizeRecord) : 0;
    }
    return std::string_view::npos;
}

}  // namespace

bool IsSelfExtractingFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    std::string head;
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    size_t at = regular ? FindRecord(fd, &head) : std::string_view::npos;
    close(fd);
    if (at == std::string_view::npos || !head.starts_with("\x7F"
                                                          "ELF")) {
        return false;
    }
    int32_t imageSize = 0;
    ReadImageSize(std::string_view(head).substr(at, sizeof(ImageSizeRecord)), &imageSize);
    return imageSize > 0 && at + sizeof(ImageSizeRecord) <= static_cast<size_t>(imageSize) && imageSize < info.st_size;
}

bool NameLiesInside(const std::string& path, const std::string& folder) {
    char realFolder[PATH_MAX];
    char realParent[PATH_MAX];
    if (realpath(folder.c_str(), realFolder) == nullptr || realpath(FolderOf(path).c_str(), realParent) == nullptr) {
        return false;
    }
    std::string parent = std::string(realParent) + "/";
    std::string root = std::string(realFolder) + "/";
    return parent.starts_with(root == "//" ? "/" : root);
}

namespace {

std::string RealPath(const std::string& path) {
    char real[PATH_MAX];
    return realpath(path.c_str(), real) != nullptr ? std::string(real) : std::string();
}

// The path with its folder resolved and its last part as it stands.
std::string OwnName(const std::string& path) {
    std::string folder = RealPath(FolderOf(path));
    size_t slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder.empty() ? std::string() : (folder == "/" ? "/" : folder + "/") + last;
}

constexpr const char* NOT_EARLIER = ", and not an earlier self-extracting file; choose an output outside the folder";

// OUTPUT's file, under a name of the folder's that the new file does not
// take.
std::string OtherNameFault(const ExistingOutput& output, const TreeEntry& entry) {
    if (!output.earlier) {
        return output.path + " is another name of " + entry.hostPath + ", a file inside the folder being packed" +
               NOT_EARLIER;
    }
    std::string how = output.link ? " is a symbolic link to " : " is another name (a hard link) of ";
    return output.path + how + entry.hostPath +
           ", an earlier self-extracting file inside the folder being packed: the new file would take the place "
           "of " +
           output.path + " only and leave that one in the folder, to be packed; give " + entry.hostPath +
           " itself as OUTPUT to replace it, or --exclude it";
}

}  // namespace

ExistingOutput ExistingOutputAt(const std::string& output) {
    ExistingOutput existing;
    existing.path = output;
    struct stat own;
    if (lstat(output.c_str(), &own) != 0) {
        return existing;
    }
    existing.link = S_ISLNK(own.st_mode);
    existing.exists = stat(output.c_str(), &existing.info) == 0 && S_ISREG(existing.info.st_mode);
    existing.earlier = existing.exists && IsSelfExtractingFile(output);
    existing.ownName = OwnName(output);
    return existing;
}

void SetOutputApart(const ExistingOutput& output, const std::string& folder, std::vector<TreeEntry>* entries,
                    std::vector<std::string>* leftOut, Faults* faults) {
    if (!output.exists) {
        return;
    }
    if (!output.earlier && NameLiesInside(output.path, folder)) {
        faults->push_back(output.path + " is a file inside the folder being packed" + NOT_EARLIER);
        return;
    }
    std::string lastPart = output.ownName.substr(output.ownName.rfind('/') + 1);
    // OUTPUT's own name in the folder (a link there included, which the
    // new file replaces); the last part is compared first, as it is cheap.
    auto isOwnName = [&](const TreeEntry& entry) {
        return !output.ownName.empty() && entry.hostPath.ends_with("/" + lastPart) &&
               OwnName(entry.hostPath) == output.ownName;
    };
    auto isOutputFile = [&](const TreeEntry& entry) {
        return entry.info.st_dev == output.info.st_dev && entry.info.st_ino == output.info.st_ino;
    };
    std::erase_if(*entries, [&](const TreeEntry& entry) {
        if (entry.folder || !(isOwnName(entry) || isOutputFile(entry))) {
            return false;
        }
        // The name itself, or a followed link that leads to it.
        if (output.earlier && (isOwnName(entry) || RealPath(entry.hostPath) == output.ownName)) {
            leftOut->push_back(entry.hostPath);
            return true;
        }
        faults->push_back(OtherNameFault(output, entry));
        return false;
    });
}
