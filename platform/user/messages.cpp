// The message queue and dispatch: SendMessage runs the window procedure at
// once (nested calls allowed), PostMessage and input events queue, GetMessage
// waits and PeekMessage never waits. When nothing is posted, a window that
// needs painting gets WM_PAINT.
#include <chrono>
#include <deque>

#include "platform/user/queue.h"
#include "platform/user/window.h"

namespace {

struct QueueEntry {
    bool isInput = false;
    MSG msg = {};
    InputEvent input;
};

std::deque<QueueEntry>& Queue() {
    static std::deque<QueueEntry> queue;
    return queue;
}

int procDepth = 0;

// The quit request. PostQuitMessage sets it rather than queueing a message,
// so it comes after everything posted before and after it. A WM_QUIT that is
// taken while a window procedure runs (a message pump in a handler, a modal
// loop) is set aside and armed again the next time the program asks for a
// message with no window procedure running: the program's own loop always
// sees it, and every nested retriever sees each quit at most once.
bool quitPending = false;
bool quitSetAside = false;
int16_t quitCode = 0;

bool MatchesFilter(const MSG& msg, HWND hwnd, UINT first, UINT last) {
    if (hwnd != 0) {
        Window* w = FindWindowEntry(msg.hwnd);
        if (w == nullptr || !IsSelfOrDescendant(w, hwnd)) return false;
    }
    if (first == 0 && last == 0) return true;
    return msg.message >= first && msg.message <= last;
}

void Stamp(MSG* msg) {
    msg->time = GetTickCount();
    msg->pt = CursorPosition();
}

// The first matching queued message. Raw input events on the way are turned
// into messages in place, or dropped when no window takes them.
bool TakeQueued(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove) {
    auto& queue = Queue();
    for (size_t i = 0; i < queue.size();) {
        if (queue[i].isInput) {
            InputEvent event = queue[i].input;
            MSG made = {};
            // Converting may send messages, which may queue or take more.
            bool taken = MessageFromInput(event, &made);
            if (i >= queue.size() || !queue[i].isInput) continue;
            if (!taken) {
                queue.erase(queue.begin() + static_cast<long>(i));
                continue;
            }
            Stamp(&made);
            queue[i].isInput = false;
            queue[i].msg = made;
        }
        if (MatchesFilter(queue[i].msg, hwnd, first, last)) {
            *msg = queue[i].msg;
            if (remove) queue.erase(queue.begin() + static_cast<long>(i));
            return true;
        }
        i++;
    }
    return false;
}

bool TakeQuit(MSG* msg, bool remove) {
    if (!quitPending) return false;
    *msg = {};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(quitCode);
    Stamp(msg);
    if (remove) {
        quitPending = false;
        if (procDepth > 0) quitSetAside = true;
    }
    return true;
}

bool TakePaint(MSG* msg, HWND hwnd) {
    HWND target = FindWindowToPaint();
    if (target == 0) return false;
    Window* w = FindWindowEntry(target);
    if (hwnd != 0 && !IsSelfOrDescendant(w, hwnd)) return false;
    *msg = {};
    msg->hwnd = target;
    msg->message = WM_PAINT;
    Stamp(msg);
    return true;
}

// A window procedure that pumps messages while it works (the extraction
// writing file after file, each naming itself on the status line) gets its
// windows painted at the display's pace, not once for each change: the
// changes in between would never be seen. Waiting for input paints all.
bool MayPaintNow(bool wait) { return wait || procDepth == 0 || PresentDue(); }

bool Retrieve(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove, bool wait) {
    if (procDepth == 0 && quitSetAside) {
        quitSetAside = false;
        quitPending = true;
    }
    for (;;) {
        TakeStopSignals();
        if (TakeQueued(msg, hwnd, first, last, remove)) return true;
        if (TakeQuit(msg, remove)) return true;
        if ((first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last)) {
            if (MayPaintNow(wait) && TakePaint(msg, hwnd)) return true;
        }
        if (!WaitForInput(wait) && !wait) return false;
    }
}

}  // namespace

void QueueInputEvent(const InputEvent& event) {
    QueueEntry entry;
    entry.isInput = true;
    entry.input = event;
    Queue().push_back(entry);
}

int WindowProcDepth() { return procDepth; }

LRESULT RunWindowProc(WNDPROCFN proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    procDepth++;
    LRESULT result = proc(hwnd, message, wParam, lParam);
    procDepth--;
    return result;
}

LRESULT CallWindowProcOf(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (w->proc == nullptr) return DefWindowProc(w->handle, message, wParam, lParam);
    return RunWindowProc(w->proc, w->handle, message, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowEntry(hwnd);
    if (w == nullptr) return 0;
    if (message == WM_SETTEXT && w->created && IsChildWindow(w)) {
        TraceChildText(w, reinterpret_cast<LPCSTR>(lParam));
    }
    return CallWindowProcOf(w, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd != 0 && FindWindowEntry(hwnd) == nullptr) return FALSE;
    QueueEntry entry;
    entry.msg.hwnd = hwnd;
    entry.msg.message = message;
    entry.msg.wParam = wParam;
    entry.msg.lParam = lParam;
    Stamp(&entry.msg);
    Queue().push_back(entry);
    return TRUE;
}

void PostQuitMessage(int16_t exitCode) {
    quitPending = true;
    quitCode = exitCode;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    Retrieve(msg, hwnd, first, last, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    return Retrieve(msg, hwnd, first, last, (remove & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

// The character message comes next, ahead of everything queued since.
BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    BYTE character = CharacterOfKey(msg->wParam, GetKeyState(VK_SHIFT) < 0);
    if (character == 0) return FALSE;
    QueueEntry entry;
    entry.msg = *msg;
    entry.msg.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    entry.msg.wParam = character;
    Queue().push_front(entry);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr) return 0;
    Window* w = FindWindowEntry(msg->hwnd);
    if (w == nullptr) return 0;
    return CallWindowProcOf(w, msg->message, msg->wParam, msg->lParam);
}

DWORD GetTickCount() {
    static const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void QueueResetForTests() {
    Queue().clear();
    quitPending = false;
    quitSetAside = false;
    quitCode = 0;
}
