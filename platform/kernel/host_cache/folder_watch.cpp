#include "platform/kernel/host_cache/folder_watch.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "platform/kernel/host_cache/notice_ring.h"

namespace {

// What changes the names in a folder or the folder's own place; a file's
// contents, times and attributes are not watched.
constexpr uint32_t WATCHED = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                             IN_ONLYDIR;

int notices = -1;       // the inotify instance
bool unusable = false;  // it could not be made here: never tried again
// Holders of each watch: two held paths can lead to one folder.
std::unordered_map<int, int> holders;

// Each notice queued wakes the instance once, and the wake-ups are counted:
// while every one is a notice of a name the layer itself added (already in
// its index), nothing needs reading. A completion ring counts them where the
// system has one; else each raises a real-time signal, and SIGIO comes
// instead when the system could not queue the signal.
bool signalsOnly = false;  // tests: the signals even where a ring would do
int noticeSignal = -1;
volatile sig_atomic_t raised = 0;       // notices signalled since they were last taken
volatile sig_atomic_t unsignalled = 0;  // some notice came without its signal
bool startPending = false;              // whatever came before the first look

// The layer's own additions whose notices are still to be read, oldest
// first; they are read in batches, well before the instance's queue fills.
#define OWN_NOTICES_HELD 256
struct OwnNotice {
    int watch;
    std::string name;
};
OwnNotice own[OWN_NOTICES_HELD];
int ownCount = 0;    // expected since the last take
int ownMatched = 0;  // of those, recognised in this take

void NoticeArrived(int) { raised = raised + 1; }
void NoticeUnsignalled(int) { unsignalled = 1; }

// A child made by fork shares the instance but gets none of its signals nor
// its ring's counts: it leaves the notices to its parent and looks at
// folders itself.
void InChildAfterFork() {
    EndReadinessRing();
    if (notices >= 0) close(notices);
    notices = -1;
    unusable = true;
    raised = 0;
    ownCount = 0;
}

bool Started(int fd) {
    static bool forkHandled = false;
    if (!forkHandled) pthread_atfork(nullptr, nullptr, InChildAfterFork);
    forkHandled = true;
    notices = fd;
    startPending = true;
    return true;
}

bool Start() {
    if (notices >= 0) return true;
    if (unusable) return false;
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        unusable = true;
        return false;
    }
    if (!signalsOnly && StartReadinessRing(fd)) return Started(fd);
    noticeSignal = SIGRTMIN + 2;
    struct sigaction action = {};
    action.sa_handler = NoticeArrived;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction fallback = action;
    fallback.sa_handler = NoticeUnsignalled;
    int flags = fcntl(fd, F_GETFL);
    if (sigaction(noticeSignal, &action, nullptr) != 0 || sigaction(SIGIO, &fallback, nullptr) != 0 ||
        fcntl(fd, F_SETOWN, getpid()) != 0 || fcntl(fd, F_SETSIG, noticeSignal) != 0 || flags < 0 ||
        fcntl(fd, F_SETFL, flags | O_ASYNC | O_NONBLOCK) != 0) {
        close(fd);
        unusable = true;
        return false;
    }
    return Started(fd);
}

// Whether the notice is the oldest of the layer's own still to be read.
bool IsOwnNotice(const struct inotify_event& event) {
    if (ownMatched >= ownCount || (event.mask & IN_CREATE) == 0 || event.len == 0) return false;
    const OwnNotice& next = own[ownMatched];
    if (next.watch != event.wd || next.name != event.name) return false;
    ++ownMatched;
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

namespace {

void ReadNotices(FolderNoticeFn seen) {
    alignas(struct inotify_event) static char buffer[16384];
    bool handedOn = false;
    for (;;) {
        ssize_t got = read(notices, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        // A read that left room took every notice there was; one that comes
        // later raises the signal again.
        bool more = static_cast<size_t>(got) + sizeof(struct inotify_event) + NAME_MAX + 1 > sizeof buffer;
        for (ssize_t at = 0; at < got;) {
            const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                handedOn = true;
                seen(-1, event->mask, "");
                continue;
            }
            // Notices are taken in order: once one has been handed on, an
            // own one after it may undo what it said (a name removed, then
            // added again by the layer), so it is handed on too.
            if (!handedOn && IsOwnNotice(*event)) continue;
            handedOn = true;
            // A watch the system ended (its folder gone) has no holder to let go.
            if (event->mask & IN_IGNORED) holders.erase(event->wd);
            seen(event->wd, event->mask, event->len > 0 ? event->name : "");
        }
        if (!more) return;
    }
}

}  // namespace

void ExpectOwnNotice(int watch, const std::string& name) {
    if (notices < 0 || watch < 0 || ownCount >= OWN_NOTICES_HELD) return;  // a full list is read first
    own[ownCount].watch = watch;
    own[ownCount].name = name;
    ++ownCount;
}

namespace {

// The ring's wake-ups since the last look, counted as the signals are.
void CountRingWakeUps() {
    bool lost = false;
    raised = raised + TakeReadinessCount(&lost);
    if (lost) unsignalled = 1;
}

}  // namespace

bool FolderNoticesPending() {
    if (ReadinessRingLive()) CountRingWakeUps();
    return raised != ownCount || unsignalled || startPending || ownCount >= OWN_NOTICES_HELD;
}

void TakeFolderNotices(FolderNoticeFn seen) {
    // Taken down first: a notice that comes while these are read raises
    // them again. The layer's own notices among those read are recognised
    // in order; any not met by the end never came.
    if (ReadinessRingLive()) CountRingWakeUps();
    raised = 0;
    unsignalled = 0;
    startPending = false;
    ownMatched = 0;
    if (notices >= 0) ReadNotices(seen);
    ownCount = 0;
}

void ForgetFolderWatches() {
    EndReadinessRing();
    if (notices >= 0) close(notices);
    notices = -1;
    holders.clear();
    raised = 0;
    unsignalled = 0;
    startPending = false;
    ownCount = 0;
}

void NoticeFolderChangesBySignalsOnly(bool only) {
    ForgetFolderWatches();
    signalsOnly = only;
}
