#include "earlier_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (at == std::string_view::npos || !head.starts_with("\x7F" "ELF")) {
        return false;
    }
    int32_t imageSize = 0;
    ReadImageSize(std::string_view(head).substr(at, sizeof(ImageSizeRecord)), &imageSize);
    return imageSize > 0 && at + sizeof(ImageSizeRecord) <= static_cast<size_t>(imageSize) &&
           imageSize < info.st_size;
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
