/*
 * Keeps one removal, the latest noted, and compares later creations with it by host folder, then
 * by typed name. A creation in another folder leaves it pending; the first in its own folder uses
 * it up, whether or not the path is changed.
 */
#include "platform/kernel/removed_name.h"

namespace {

struct Removal {
    bool pending = false;
    std::string folder;  // host folder it was removed from
    std::string typed;   // the last name of the DOS path, as given (OEM)
    std::string host;    // the host name removed
};

Removal removal;

std::string_view LastName(std::string_view oem) {
    // A colon separates too, so the last name of `C:A.TXT` is `A.TXT`.
    size_t separator = oem.find_last_of("\\/:");
    return separator == std::string_view::npos ? oem : oem.substr(separator + 1);
}

std::string FolderOf(const std::string& host) {
    size_t slash = host.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : host.substr(0, slash);
}

}  // namespace

void NoteRemovedByName(std::string_view oem, const HostPath& host) {
    if (host.components.empty()) return;
    removal.pending = true;
    removal.folder = FolderOf(host.host);
    removal.typed = LastName(oem);
    removal.host = host.components.back();
}

void CreateWhereRemoved(std::string_view oem, HostPath* path) {
    if (!removal.pending || path->components.empty()) return;
    std::string folder = FolderOf(path->host);
    if (folder != removal.folder) return;
    removal.pending = false;
    // Typed names are compared byte for byte: other letter case leaves the path as resolved.
    if (path->components.back() == removal.host || LastName(oem) != removal.typed) return;
    path->components.back() = removal.host;
    path->host = HostChild(folder, removal.host);
    path->exists = false;
    path->statusKnown = false;
}
