/*
 * Keeps at most one open descriptor and offers it again only while the path and its folder's stamp
 * both match. It is owned here until EndRecentFile closes it or TakeRecentFile passes it on.
 */
#include "platform/kernel/recent_file.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace {

RecentFile recent;

FolderStamp StampOfFolderOf(const std::string& host) {
    size_t slash = host.rfind('/');
    std::string dir = slash == 0 || slash == std::string::npos ? std::string("/") : host.substr(0, slash);
    FolderStamp stamp;
    if (!SeeFolder(dir, &stamp)) stamp = FolderStamp{};
    return stamp;
}

}  // namespace

void KeepRecentFile(int fd, const std::string& host, const struct stat& status, int stored) {
    // A static is initialised once, so the exit handler is registered on the first call alone.
    static bool endedAtExit = std::atexit(EndRecentFile) == 0;
    (void)endedAtExit;
    EndRecentFile();
    recent.folder = StampOfFolderOf(host);
    // Without a stamp, later changes to the folder could not be noticed.
    if (!recent.folder.known) {
        close(fd);
        return;
    }
    recent.fd = fd;
    recent.host = host;
    recent.status = status;
    recent.stored = stored;
}

RecentFile* RecentFileAt(const HostPath& path) {
    if (recent.fd < 0 || !path.exists || path.host != recent.host) return nullptr;
    if (!SameFolderStamp(StampOfFolderOf(path.host), recent.folder)) {
        EndRecentFile();
        return nullptr;
    }
    return &recent;
}

// The empty value left behind has fd -1, so EndRecentFile will not close the descriptor handed
// over.
RecentFile TakeRecentFile() { return std::exchange(recent, RecentFile{}); }

void EndRecentFile() {
    if (recent.fd >= 0) close(recent.fd);
    recent = RecentFile{};
}
