#include "platform/kernel/folder_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unordered_map>

namespace {

// What changes the names in a folder or the folder's own place; a file's
// contents, times and attributes are not watched.
constexpr uint32_t WATCHED = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                             IN_ONLYDIR;

int notices = -1;      // the inotify instance
bool unusable = false;  // it could not be made here: never tried again
volatile sig_atomic_t pending = 0;
// Holders of each watch: two held paths can lead to one folder.
std::unordered_map<int, int> holders;

void NoticeArrived(int) { pending = 1; }

// A child made by fork shares the instance but gets none of its signals: it
// leaves the notices to its parent and looks at folders itself.
void InChildAfterFork() {
    if (notices >= 0) close(notices);
    notices = -1;
    unusable = true;
    pending = 0;
}

bool Start() {
    if (notices >= 0) return true;
    if (unusable) return false;
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        unusable = true;
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = NoticeArrived;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    int flags = fcntl(fd, F_GETFL);
    if (sigaction(SIGIO, &action, nullptr) != 0 || fcntl(fd, F_SETOWN, getpid()) != 0 || flags < 0 ||
        fcntl(fd, F_SETFL, flags | O_ASYNC | O_NONBLOCK) != 0) {
        close(fd);
        unusable = true;
        return false;
    }
    static bool forkHandled = false;
    if (!forkHandled) pthread_atfork(nullptr, nullptr, InChildAfterFork);
    forkHandled = true;
    notices = fd;
    pending = 1;  // whatever came before the first look is taken then
    return true;
}

}  // namespace

int WatchFolder(int fd) {
    if (fd < 0 || !Start()) return -1;
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    int watch = inotify_add_watch(notices, path, WATCHED);
    if (watch < 0) return -1;
    holders[watch]++;
    return watch;
}

bool CanWatchFolders() { return Start(); }

bool FolderWatchesLive() { return notices >= 0; }

void UnwatchFolder(int watch) {
    auto found = holders.find(watch);
    if (found == holders.end() || --found->second > 0) return;
    holders.erase(found);
    if (notices >= 0) inotify_rm_watch(notices, watch);
}

bool FolderNoticesPending() { return pending != 0; }

void TakeFolderNotices(FolderNoticeFn seen) {
    if (notices < 0) {
        pending = 0;
        return;
    }
    // Taken down first: a notice that comes while these are read raises it again.
    pending = 0;
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        ssize_t got = read(notices, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        // A read that left room took every notice there was; one that comes
        // later raises the flag again.
        bool more = static_cast<size_t>(got) + sizeof(struct inotify_event) + NAME_MAX + 1 > sizeof buffer;
        for (ssize_t at = 0; at < got;) {
            const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                seen(-1, event->mask, "");
                continue;
            }
            // A watch the system ended (its folder gone) has no holder to let go.
            if (event->mask & IN_IGNORED) holders.erase(event->wd);
            seen(event->wd, event->mask, event->len > 0 ? event->name : "");
        }
        if (!more) return;
    }
}

void ForgetFolderWatches() {
    if (notices >= 0) close(notices);
    notices = -1;
    holders.clear();
    pending = 0;
}
