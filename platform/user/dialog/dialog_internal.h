// Inside the layer: the dialog manager shared by DialogBox and MessageBox.
#pragma once

#include <memory>
#include <vector>

#include "platform/types.h"
#include "platform/user/dialog/dialog_template.h"

// What the dialog class keeps for each dialog window.
struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = 0;           // the dialog font (deleted with the dialog), 0 = system font
    std::vector<HWND> items;  // the controls in template order, the tab order
    int16_t defaultId = 0;    // the default push button's id, 0 when none
    HWND focus = 0;           // the control that had the focus last
    bool ended = false;
    int16_t result = 0;
};

// The state of a dialog window, or nullptr for any other window.
std::shared_ptr<DialogState> FindDialog(HWND hwnd);

// Dialog base units of a font (0: the system font): the average width of
// "A".."Z" "a".."z" and the font's height, as Windows computes them.
struct DialogUnits {
    int16_t baseX;
    int16_t baseY;
};
DialogUnits DialogUnitsOf(HFONT font);
int16_t DialogXToPixels(int16_t units, const DialogUnits& base);
int16_t DialogYToPixels(int16_t units, const DialogUnits& base);

// The font a template asks for with DS_SETFONT, 0 without it.
HFONT CreateDialogFont(const DialogTemplate& dialogTemplate);

// Creates a hidden dialog window of the dialog class with `state`, whose
// client area is `width` by `height` pixels at screen position (x, y).
HWND CreateDialogWindow(const std::shared_ptr<DialogState>& state, DWORD style, LPCSTR caption, int16_t x, int16_t y,
                        int16_t width, int16_t height, HWND owner, HINSTANCE instance);
// Adds a control to a dialog (in tab order) with the dialog's font.
HWND AddDialogControl(HWND dialog, LPCSTR className, LPCSTR text, DWORD style, int16_t x, int16_t y, int16_t width,
                      int16_t height, int16_t id, HINSTANCE instance);

// Gives the focus to a control of the dialog; an edit gets all its text
// selected, as when tabbing into it.
void FocusDialogControl(HWND dialog, HWND control, bool selectAll);
// The first visible, enabled WS_TABSTOP control, 0 when none.
HWND FirstTabStop(HWND dialog);

// Shows the dialog, disables `disable`, runs the modal loop until
// EndDialog, enables them again, reactivates `activateAfter`, destroys the
// dialog and returns the EndDialog value (0 when the loop ended on a quit
// message, which is posted again for the loops further out).
int16_t RunModalDialog(HWND dialog, const std::vector<HWND>& disable, HWND activateAfter);

// The top-level window of a window (itself when it is one).
HWND TopLevelWindowOf(HWND hwnd);
