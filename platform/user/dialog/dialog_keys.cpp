// IsDialogMessage: the keyboard of a dialog. Tab and Shift+Tab move the
// focus between the WS_TABSTOP controls in template order, Enter presses
// the default push button (the focused push button, else the dialog's
// default, else IDOK), Escape sends IDCANCEL, and the underlined letter of
// a push button presses it when the focused control takes no characters.
#include "platform/user/controls/control_draw.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/user.h"

namespace {

// Whether `hwnd` is the dialog or one of its child windows.
bool BelongsTo(HWND dialog, HWND hwnd) {
    while (hwnd != 0) {
        if (hwnd == dialog) return true;
        if ((GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) == 0) return false;
        hwnd = GetParent(hwnd);
    }
    return false;
}

bool CanTakeFocus(HWND item) {
    return IsWindow(item) && (GetWindowLong(item, GWL_STYLE) & WS_TABSTOP) != 0 && IsWindowVisible(item) &&
           IsWindowEnabled(item);
}

void MoveFocus(HWND dialog, const DialogState& state, bool backwards) {
    const std::vector<HWND>& items = state.items;
    if (items.empty()) return;
    int count = static_cast<int>(items.size());
    int current = -1;
    HWND focus = GetFocus();
    for (int i = 0; i < count; ++i) {
        if (items[static_cast<size_t>(i)] == focus) current = i;
    }
    int step = backwards ? -1 : 1;
    int start = current >= 0 ? current : (backwards ? 0 : count - 1);
    for (int n = 1; n <= count; ++n) {
        int index = ((start + step * n) % count + count) % count;
        HWND item = items[static_cast<size_t>(index)];
        if (CanTakeFocus(item)) {
            FocusDialogControl(dialog, item, true);
            return;
        }
    }
}

void SendCommand(HWND dialog, int16_t id) {
    HWND control = GetDlgItem(dialog, id);
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, BN_CLICKED));
}

void PressDefault(HWND dialog, const DialogState& state) {
    HWND focus = GetFocus();
    if (focus != 0 && GetParent(focus) == dialog &&
        (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
        SendCommand(dialog, GetDlgCtrlID(focus));
        return;
    }
    int16_t id = state.defaultId != 0 ? state.defaultId : IDOK;
    HWND button = GetDlgItem(dialog, id);
    if (button != 0 && !IsWindowEnabled(button)) return;
    SendCommand(dialog, id);
}

std::string TextOf(HWND hwnd) {
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

// Presses the push button whose underlined letter is `ch`; false when none.
bool PressMnemonic(HWND dialog, const DialogState& state, char ch) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    for (HWND item : state.items) {
        if (!IsWindow(item) || !IsWindowVisible(item) || !IsWindowEnabled(item)) continue;
        if ((SendMessage(item, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) continue;
        if (MnemonicOf(TextOf(item)) != ch) continue;
        SetFocus(item);
        SendCommand(dialog, GetDlgCtrlID(item));
        return true;
    }
    return false;
}

}  // namespace

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    std::shared_ptr<DialogState> state = FindDialog(dialog);
    if (!state || msg == nullptr || !BelongsTo(dialog, msg->hwnd)) return FALSE;
    bool keyMessage = msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyMessage) return FALSE;
    LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (code & DLGC_WANTALLKEYS) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) return FALSE;
                MoveFocus(dialog, *state, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
                return TRUE;
            case VK_RETURN: PressDefault(dialog, *state); return TRUE;
            case VK_ESCAPE: SendCommand(dialog, IDCANCEL); return TRUE;
            default: return FALSE;
        }
    }
    // The characters of Tab, Enter and Escape were handled as keys.
    if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B) return msg->message == WM_CHAR;
    if (msg->message == WM_SYSCHAR || (code & DLGC_WANTCHARS) == 0)
        return PressMnemonic(dialog, *state, static_cast<char>(msg->wParam)) ? TRUE : FALSE;
    return FALSE;
}
