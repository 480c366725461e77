#include "platform/kernel/resolution_memo.h"

#include <sys/stat.h>

namespace {

struct Remembered {
    DosPath parsed;
    std::string root;  // the drive's host folder then
    HostPath resolved;
};

Remembered memo[REMEMBERED_RESOLUTIONS];
size_t filled = 0;
size_t next = 0;  // the slot the next answer takes

bool SamePath(const DosPath& a, const DosPath& b) { return a.drive == b.drive && a.components == b.components; }

// Whether every folder on the way is as it was: one look at each, or
// none at a folder whose changes the layer is told of.
bool FoldersUnchanged(const std::string& root, const HostPath& resolved) {
    std::string dir = root;
    for (size_t i = 0; i < resolved.components.size(); ++i) {
        FolderStamp now;
        if (!SeeFolder(dir, &now) || !SameFolderStamp(now, resolved.folders[i])) return false;
        dir = HostChild(dir, resolved.components[i]);
    }
    return true;
}

std::string RootOf(int drive) {
    const Drive* mapped = DriveAt(drive);
    return mapped != nullptr && mapped->mapped ? HostPathOf(*mapped, {}) : "";
}

}  // namespace

void RememberResolution(const DosPath& parsed, const HostPath& resolved) {
    Remembered& slot = memo[next];
    slot.parsed = parsed;
    slot.root = RootOf(parsed.drive);
    slot.resolved = resolved;
    slot.resolved.statusKnown = false;
    next = (next + 1) % REMEMBERED_RESOLUTIONS;
    if (filled < REMEMBERED_RESOLUTIONS) ++filled;
}

bool RecallResolution(const DosPath& parsed, HostPath* out) {
    for (size_t i = 0; i < filled; ++i) {
        Remembered& slot = memo[i];
        if (!SamePath(slot.parsed, parsed)) continue;
        std::string root = RootOf(parsed.drive);
        if (root.empty() || root != slot.root || !FoldersUnchanged(root, slot.resolved)) {
            slot.parsed.drive = -1;  // outdated: never matches again
            return false;
        }
        *out = slot.resolved;
        return true;
    }
    return false;
}

void ForgetResolutions() {
    for (Remembered& slot : memo) slot = Remembered{};
    filled = 0;
    next = 0;
}
