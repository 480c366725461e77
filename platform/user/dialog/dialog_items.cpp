// The calls that reach a dialog's controls by their id.
#include "platform/user/user.h"

// Both text calls go through SendDlgItemMessage, which looks the control up by id and answers 0
// when there is none.
LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    if (control == 0) return 0;
    return SendMessage(control, message, wParam, lParam);
}

void SetDlgItemText(HWND dialog, int16_t id, LPCSTR text) {
    SendDlgItemMessage(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

int16_t GetDlgItemText(HWND dialog, int16_t id, LPSTR buffer, int16_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    // Terminated before the send, so a missing control leaves the caller an empty string and a
    // length of 0.
    buffer[0] = '\0';
    return static_cast<int16_t>(
        SendDlgItemMessage(dialog, id, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}
