// The check of the destination folder on the folder page's Next.
#include <cstring>

#include "extract/extract.h"
#include "platform/kernel/kernel.h"
#include "wizard/wizard.h"

namespace {

// The transfer area of the file-status query.
DOSFINDDATA fileStatus;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:\" or "\" alone. A root is no entry of any folder, so the file-status
// query never finds it.
bool IsDriveRoot(LPCSTR path) {
    if (IsSeparator(path[0]) && path[1] == '\0') return true;
    return IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]) && path[3] == '\0';
}

// Whether the drive of a root exists: DOS knows its current folder.
bool RootExists(LPCSTR path) {
    char folder[PATH_SIZE];
    DOSREGS regs = {};
    regs.ax = 0x4700;
    regs.dx = IsSeparator(path[0]) ? 0 : static_cast<WORD>((path[0] & ~0x20) - 'A' + 1);
    DOSSEGS segs = {nullptr, folder};
    return DOS3Call(&regs, &segs) == 0;
}

// DOS find-first on the path itself, folders included.
bool FindsFolder(LPCSTR path) {
    DOSREGS regs = {};
    regs.ax = 0x1A00;
    DOSSEGS segs = {nullptr, &fileStatus};
    DOS3Call(&regs, &segs);
    regs = {};
    regs.ax = 0x4E00;
    regs.cx = _A_SUBDIR | _A_HIDDEN | _A_SYSTEM | _A_RDONLY;
    segs = {nullptr, const_cast<char*>(path)};
    if (DOS3Call(&regs, &segs) != 0) return false;
    return (fileStatus.attrib & _A_SUBDIR) != 0;
}

}  // namespace

int16_t IsExistingFolder(LPCSTR path) {
    if (std::strpbrk(path, "?*") != nullptr) return 0;
    if (IsDriveRoot(path)) return RootExists(path) ? 1 : 0;
    return FindsFolder(path) ? 1 : 0;
}

// A folder that already exists cannot be created, and is as good. The DOS
// services read names in the OEM character set; the typed folder is in the
// Windows one.
int16_t AcceptFolder() {
    char folder[PATH_SIZE];
    AnsiToOem(destPath, folder);
    return MakeFolderTree(folder) != 0 || IsExistingFolder(folder) != 0 ? 1 : 0;
}
