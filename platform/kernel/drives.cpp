// The drive table. Drives are configured from the environment once, on first
// use: SFX_DRIVE_<letter> gives a drive's host folder, C: defaults to $HOME
// and Z: is the host root, the current drive at start, with the host's
// working folder as its current folder.
#include "platform/kernel/drives.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/kernel/kernel.h"

namespace {

Drive drives[DRIVE_COUNT];
int currentDrive = DRIVE_Z;
bool configured = false;

std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

HostComponents SplitHostPath(const std::string& path) {
    HostComponents parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

void MapDrive(int drive, const char* folder) {
    if (folder == nullptr || folder[0] != '/') return;  // only absolute host folders
    drives[drive].mapped = true;
    drives[drive].root = WithoutTrailingSlashes(folder);
}

// Z:'s current folder is the working folder when it lies below Z:'s root.
void StartInWorkingFolder() {
    Drive& z = drives[DRIVE_Z];
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer) == nullptr) return;
    std::string cwd = buffer;
    if (z.root.empty()) {
        z.current = SplitHostPath(cwd);
    } else if (cwd.compare(0, z.root.size(), z.root) == 0 &&
               (cwd.size() == z.root.size() || cwd[z.root.size()] == '/')) {
        z.current = SplitHostPath(cwd.substr(z.root.size()));
    }
}

void Configure() {
    configured = true;
    for (Drive& drive : drives) drive = Drive{};
    MapDrive(2, std::getenv("HOME"));
    drives[DRIVE_Z].mapped = true;  // the host root, unless remapped below
    for (int drive = 0; drive < DRIVE_COUNT; ++drive) {
        std::string name = "SFX_DRIVE_";
        name += static_cast<char>('A' + drive);
        MapDrive(drive, std::getenv(name.c_str()));
    }
    currentDrive = DRIVE_Z;
    StartInWorkingFolder();
}

}  // namespace

Drive* DriveAt(int drive) {
    if (!configured) Configure();
    if (drive < 0 || drive >= DRIVE_COUNT) return nullptr;
    return &drives[drive];
}

int CurrentDrive() {
    if (!configured) Configure();
    return currentDrive;
}

void SelectCurrentDrive(int drive) {
    if (!configured) Configure();
    currentDrive = drive;
}

std::string HostPathOf(const Drive& drive, const HostComponents& components) {
    std::string path = drive.root;
    for (const std::string& part : components) {
        path += '/';
        path += part;
    }
    return path.empty() ? "/" : path;
}

BOOL MapFreeDrive(const char* hostFolder, LPSTR root) {
    if (!configured) Configure();
    if (hostFolder == nullptr || hostFolder[0] != '/') return FALSE;
    for (int drive = 3; drive < DRIVE_Z; ++drive) {
        if (drives[drive].mapped) continue;
        MapDrive(drive, hostFolder);
        root[0] = static_cast<char>('A' + drive);
        root[1] = ':';
        root[2] = '\\';
        root[3] = '\0';
        return TRUE;
    }
    return FALSE;
}

void ForgetDriveTable() { configured = false; }
