// A stop asked from outside the program (SIGINT, SIGTERM, SIGHUP; see
// platform/kernel/stop_signals.h) is taken as the user closing the
// program's windows: nobody is there to answer a modal box that is up, so
// each ends as Escape would end it (or with IDCANCEL where Escape does
// nothing), and every window that no other owns gets WM_CLOSE, which the
// program answers as it answers its close button. The program's own loop
// then ends as it always does.
//
// Trace: `signal NAME` when the first stop signal is taken.
#include <vector>

#include "platform/kernel/stop_signals.h"
#include "platform/kernel/trace.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/queue.h"
#include "platform/user/window.h"

namespace {

int signalsTaken = 0;

void EndModalBox(HWND box) {
    SendMessage(box, WM_COMMAND, IDCANCEL, 0);
    std::shared_ptr<DialogState> state = FindDialog(box);
    if (state && !state->ended) EndDialog(box, IDCANCEL);
}

}  // namespace

void TakeStopSignals() {
    int count = StopSignalCount();
    if (count == signalsTaken) return;
    if (signalsTaken == 0 && TraceEnabled()) TraceLine(std::string("signal ") + StopSignalName(StopSignal()));
    signalsTaken = count;
    // Closing may destroy windows and change the order: work on a copy.
    std::vector<HWND> windows = TopLevelOrder();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (FindDialog(*it)) EndModalBox(*it);
    }
    for (HWND hwnd : windows) {
        Window* w = FindWindowEntry(hwnd);
        if (w != nullptr && w->owner == 0) PostMessage(hwnd, WM_CLOSE, 0, 0);
    }
}

void StopRequestResetForTests() { signalsTaken = 0; }
