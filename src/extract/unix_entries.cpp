// What an archive made on Unix holds beyond the DOS view: symbolic links,
// made by the layer's link service where they stay inside the destination,
// and folders' modes, given once the run is over.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "extract/extract.h"

namespace {

// The folders between the entry `name` (below the destination) and the
// destination: as far as its link may lead back up. Empty names and "."
// are no folders ("./docs/l" lies in docs); a name with ".." never comes
// here.
WORD FoldersAbove(const char* name) {
    WORD folders = 0;
    for (;;) {
        const char* end = std::strchr(name, '\\');
        if (end == nullptr) return folders;
        size_t length = static_cast<size_t>(end - name);
        if (length > 0 && !(length == 1 && name[0] == '.')) folders++;
        name = end + 1;
    }
}

// Folders made on Unix get their modes deepest first, so that a folder
// without write or search bits takes them away only when nothing more goes
// into it or below it.
struct FolderMode {
    std::string path;
    HostMode mode;
    size_t depth;
};
std::vector<FolderMode> folderModes;

size_t Depth(const char* path) {
    size_t depth = 0;
    for (; *path != '\0'; path++) depth += *path == '\\';
    return depth;
}

size_t DeepestFolder() {
    size_t deepest = 0;
    for (const FolderMode& folder : folderModes) deepest = std::max(deepest, folder.depth);
    return deepest;
}

}  // namespace

int16_t ExtractLinkEntry(char* path, const char* name, int16_t archive, const EntryData& entry) {
    char target[HOST_LINK_TARGET_SIZE];
    if (!ReadLinkTarget(archive, entry, target, sizeof target)) return 0;
    MakeParentFolders(path);
    if (MakeHostLink(path, target, FoldersAbove(name)) != 0) {
        entryFailure = FAIL_LINK;
        return 0;
    }
    return 1;
}

void NoteFolderMode(const char* path, HostMode mode) {
    if (mode.system == HOST_SYSTEM_UNIX) folderModes.push_back({path, mode, Depth(path)});
}

// One pass per depth rather than a sort: folders are few beside files, and
// a sort's code would cost the image more than the passes cost the run.
void ApplyFolderModes() {
    for (size_t depth = DeepestFolder() + 1; depth-- > 0;) {
        for (const FolderMode& folder : folderModes) {
            if (folder.depth == depth) SetHostMode(folder.path.c_str(), folder.mode.attributes, folder.mode.system);
        }
    }
    folderModes.clear();
}
