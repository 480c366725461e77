// Folder creation: the parents of an output path, and a folder with all its
// missing parents. Every failure is ignored here; whoever uses the folder
// later finds out.
#include <cstring>

#include "extract/extract.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The drive and the folder part of `path` (up to its last separator) in
// `parent` (PATH_SIZE bytes), without that last separator. A trailing slash
// goes like a trailing backslash: kept, C:\a/ would be its own parent and
// the chain would never end.
void ParentOf(const char* path, char* parent) {
    size_t length = strnlen(path, PATH_SIZE - 1);
    size_t drive = length >= 2 && path[1] == ':' ? 2 : 0;
    size_t end = length;
    while (end > drive && !IsSeparator(path[end - 1])) end--;
    if (end > 0 && IsSeparator(path[end - 1])) end--;
    std::memcpy(parent, path, end);
    parent[end] = '\0';
}

}  // namespace

// The first three characters (a drive and its root, C:\) are never looked
// at; each prefix that ends at a backslash is made, shortest first.
void MakeParentFolders(char* path) {
    if (std::strlen(path) < 3) return;
    for (char* p = path + 3; *p != '\0'; p++) {
        if (*p != '\\') continue;
        *p = '\0';
        MakeFolder(path);
        *p = '\\';
    }
}

void MakeFolderChain(const char* path) { MakeFolderTree(path); }

// C:\ and C: end the recursion: they are roots, made by nobody. A folder
// that was already there answers 0, as one that could not be made.
int16_t MakeFolderTree(const char* path) {
    if (std::strlen(path) < 4) return 0;
    char parent[PATH_SIZE];
    ParentOf(path, parent);
    MakeFolderTree(parent);
    return MakeFolder(path) >= 0 ? 1 : 0;
}
