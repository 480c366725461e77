// The dialog class: the window procedure every dialog runs (it calls the
// dialog procedure first and does the default dialog handling when that
// answers FALSE), the dialog's controls and its default push button.
//
// The 3.1 look has white dialogs: the background and the WM_CTLCOLOR
// answer for the controls are COLOR_WINDOW.
#include <map>

#include "platform/gdi/gdi.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/controls/system_classes.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/user.h"

namespace {

#define DC_HASDEFID 0x534B
#define CTLCOLOR_DLG 4

std::map<HWND, std::shared_ptr<DialogState>> dialogs;

bool IsPushButton(HWND control) {
    LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Shows `target` (a push button of the dialog, or 0) with the thick default
// frame and every other push button without it.
void ShowDefaultLook(const DialogState& state, HWND target) {
    for (HWND item : state.items) {
        if (!IsWindow(item)) continue;
        LRESULT code = SendMessage(item, WM_GETDLGCODE, 0, 0);
        bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
        bool isPush = isDefault || (code & DLGC_UNDEFPUSHBUTTON) != 0;
        if (!isPush || isDefault == (item == target)) continue;
        SendMessage(item, BM_SETSTYLE, item == target ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

void RestoreFocus(HWND dialog, DialogState& state) {
    HWND target = state.focus != 0 && IsWindow(state.focus) ? state.focus : FirstTabStop(dialog);
    if (target != 0) SetFocus(target);
}

LRESULT DefaultDialogHandling(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<DialogState> state = FindDialog(hwnd);
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(static_cast<HDC>(wParam), &client, SystemColourBrush(COLOR_WINDOW));
            return 1;
        }
        case WM_CTLCOLOR:
            SetTextColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(static_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            return SystemColourBrush(COLOR_WINDOW);
        case WM_CLOSE:
            // Closing a dialog is its Cancel.
            SendMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(hwnd, IDCANCEL), BN_CLICKED));
            return 0;
        case WM_SETFOCUS:
            if (state) RestoreFocus(hwnd, *state);
            return 0;
        case DM_GETDEFID:
            if (state && state->defaultId != 0) return MAKELONG(state->defaultId, DC_HASDEFID);
            return 0;
        case DM_SETDEFID:
            if (state) {
                state->defaultId = static_cast<int16_t>(wParam);
                HWND focus = GetFocus();
                if (focus == 0 || GetParent(focus) != hwnd || !IsPushButton(focus))
                    ShowDefaultLook(*state, state->defaultId != 0 ? GetDlgItem(hwnd, state->defaultId) : 0);
            }
            return TRUE;
        case WM_NCDESTROY:
            if (state && state->font != 0) DeleteObject(state->font);
            dialogs.erase(hwnd);
            break;
        default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const CREATESTRUCT* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (create != nullptr && create->lpCreateParams != nullptr)
            dialogs[hwnd] = *static_cast<std::shared_ptr<DialogState>*>(create->lpCreateParams);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    std::shared_ptr<DialogState> state = FindDialog(hwnd);
    if (state && state->proc != nullptr && message != WM_NCDESTROY) {
        BOOL answer = state->proc(hwnd, message, wParam, lParam);
        // Messages whose answer is a value rather than "handled".
        if (message == WM_CTLCOLOR && answer != 0) return static_cast<WORD>(answer);
        if (message == WM_INITDIALOG) return answer;
        if (answer != 0) return answer;
    }
    return DefaultDialogHandling(hwnd, message, wParam, lParam);
}

}  // namespace

std::shared_ptr<DialogState> FindDialog(HWND hwnd) {
    auto found = dialogs.find(hwnd);
    return found != dialogs.end() ? found->second : nullptr;
}

void RegisterDialogClass() { RegisterSystemClass(DIALOG_CLASS_NAME, DialogClassProc); }

HWND CreateDialogWindow(const std::shared_ptr<DialogState>& state, DWORD style, LPCSTR caption, int16_t x, int16_t y,
                        int16_t width, int16_t height, HWND owner, HINSTANCE instance) {
    std::shared_ptr<DialogState> handOver = state;
    HWND hwnd = CreateWindow(DIALOG_CLASS_NAME, caption, style & ~WS_VISIBLE, x, y, width, height, owner, 0, instance,
                             &handOver);
    if (hwnd == 0) return 0;
    // Grow the window so that its client area gets the asked size, whatever
    // the frame and caption take.
    RECT window;
    RECT client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    int16_t frameX = static_cast<int16_t>((window.right - window.left) - (client.right - client.left));
    int16_t frameY = static_cast<int16_t>((window.bottom - window.top) - (client.bottom - client.top));
    MoveWindow(hwnd, x, y, static_cast<int16_t>(width + frameX), static_cast<int16_t>(height + frameY), FALSE);
    return hwnd;
}

HWND AddDialogControl(HWND dialog, LPCSTR className, LPCSTR text, DWORD style, int16_t x, int16_t y, int16_t width,
                      int16_t height, int16_t id, HINSTANCE instance) {
    std::shared_ptr<DialogState> state = FindDialog(dialog);
    HWND control = CreateWindow(className, text, style | WS_CHILD, x, y, width, height, dialog, static_cast<HMENU>(id),
                                instance, nullptr);
    if (control == 0 || !state) return control;
    state->items.push_back(control);
    if (state->font != 0) SendMessage(control, WM_SETFONT, state->font, FALSE);
    if (state->defaultId == 0 && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0)
        state->defaultId = id;
    return control;
}

HWND FirstTabStop(HWND dialog) {
    std::shared_ptr<DialogState> state = FindDialog(dialog);
    if (!state) return 0;
    // The control's own styles: the dialog itself may still be hidden.
    for (HWND item : state->items) {
        if (!IsWindow(item)) continue;
        LONG style = GetWindowLong(item, GWL_STYLE);
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return item;
    }
    return 0;
}

void FocusDialogControl(HWND, HWND control, bool selectAll) {
    if (control == 0) return;
    SetFocus(control);
    if (selectAll && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, -1));
}

void ControlGotFocus(HWND control) {
    HWND dialog = GetParent(control);
    std::shared_ptr<DialogState> state = FindDialog(dialog);
    if (!state) return;
    state->focus = control;
    // The focused push button is the default one while it has the focus;
    // elsewhere the dialog's own default button shows as such.
    HWND original = state->defaultId != 0 ? GetDlgItem(dialog, state->defaultId) : 0;
    ShowDefaultLook(*state, IsPushButton(control) ? control : original);
}

HWND TopLevelWindowOf(HWND hwnd) {
    while (hwnd != 0 && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) != 0) hwnd = GetParent(hwnd);
    return hwnd;
}
