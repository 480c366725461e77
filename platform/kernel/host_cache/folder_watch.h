// Notices of changes to the folders the layer holds open: one inotify
// instance watches each of them, and each notice is counted as it comes (in
// a completion ring the host keeps in shared memory, else by a signal), so
// that asking whether anything changed costs no host call while nothing did.
// A change made by this process shows before the call that made it returns
// (the count is made on the way back from it); one made by another
// process shows a moment later. The notices of names the layer adds itself
// are expected: they are read in batches, and dropped, since the layer's
// index has those names already.
#pragma once

#include <cstdint>
#include <string>

// Watches the folder open as `fd` (a descriptor of the folder itself, even
// an O_PATH one). The watch's number, or -1 when the folder cannot be
// watched (no notices on this system, no /proc, too many watches): the
// caller then looks at the folder itself each time.
int WatchFolder(int fd);
// Whether folders can be watched here at all.
bool CanWatchFolders();
// Whether the watches made so far still tell of changes (not in a child
// made by fork, nor once they are forgotten).
bool FolderWatchesLive();
// One holder of the watch lets go of it.
void UnwatchFolder(int watch);
// The layer has just added `name` to the folder of that watch, and told its
// index: the notice of it need not be read at once, and is dropped.
void ExpectOwnNotice(int watch, const std::string& name);
// Whether notices other than those expected may have come since they were
// last taken, or enough expected ones to read them.
bool FolderNoticesPending();
// What one notice says: the watch, what happened (inotify's mask bits) and
// the name it happened to in the folder ("" when it happened to the folder
// itself). A watch of -1 says notices were lost.
typedef void (*FolderNoticeFn)(int watch, uint32_t mask, const char* name);
// Hands every notice that came to `seen`, in order.
void TakeFolderNotices(FolderNoticeFn seen);
// Ends every watch (tests, and a layer that forgets its folders).
void ForgetFolderWatches();
// Tests: ends every watch, and has the next ones counted by signals alone,
// or again by a ring where the system has one.
void NoticeFolderChangesBySignalsOnly(bool only);
