// DialogBox and EndDialog: modal dialogs from the program's templates, with
// their own message loop.
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/trace.h"
#include "platform/resource.h"
#include "platform/user/dialog/dialog_internal.h"
#include "platform/user/dialog/dialog_template.h"
#include "platform/user/user.h"

namespace {

// Creates the dialog of a template owned by `owner`, hidden, with its
// controls; 0 when a window cannot be made.
HWND CreateFromTemplate(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC proc) {
    auto state = std::make_shared<DialogState>();
    state->proc = proc;
    state->font = CreateDialogFont(dialogTemplate);
    DialogUnits base = DialogUnitsOf(state->font);
    // The template's position is relative to the owner's client area.
    POINT origin = {DialogXToPixels(dialogTemplate.x, base), DialogYToPixels(dialogTemplate.y, base)};
    if (owner != 0) ClientToScreen(owner, &origin);
    HWND dialog = CreateDialogWindow(state, dialogTemplate.style, dialogTemplate.caption.c_str(), origin.x, origin.y,
                                     DialogXToPixels(dialogTemplate.cx, base), DialogYToPixels(dialogTemplate.cy, base),
                                     owner, instance);
    if (dialog == 0) {
        if (state->font != 0) DeleteObject(state->font);
        return 0;
    }
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        HWND control = AddDialogControl(dialog, item.className.c_str(), item.text.c_str(), item.style,
                                        DialogXToPixels(item.x, base), DialogYToPixels(item.y, base),
                                        DialogXToPixels(item.cx, base), DialogYToPixels(item.cy, base), item.id,
                                        instance);
        if (control == 0) {
            DestroyWindow(dialog);
            return 0;
        }
    }
    return dialog;
}

int16_t RunDialogBox(HINSTANCE instance, WORD templateId, HWND owner, DLGPROC proc) {
    const ResourceEntry* resource = FindModuleResource(RT_DIALOG, templateId);
    DialogTemplate dialogTemplate;
    if (resource == nullptr || !ParseDialogTemplate(resource->data, resource->size, &dialogTemplate)) return -1;
    HWND dialog = CreateFromTemplate(dialogTemplate, instance, owner, proc);
    if (dialog == 0) return -1;
    HWND firstTab = FirstTabStop(dialog);
    LRESULT wantsFocus = SendMessage(dialog, WM_INITDIALOG, firstTab, 0);
    if (!IsWindow(dialog)) return -1;
    std::vector<HWND> disable;
    HWND ownerTop = TopLevelWindowOf(owner);
    if (ownerTop != 0) disable.push_back(ownerTop);
    if (wantsFocus != 0) {
        // Shown first, so the activation does not move the focus again.
        ShowWindow(dialog, SW_SHOW);
        FocusDialogControl(dialog, firstTab, true);
    }
    return RunModalDialog(dialog, disable, ownerTop);
}

}  // namespace

int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
    uintptr_t name = reinterpret_cast<uintptr_t>(templateName);
    // Templates are named by integer ids only.
    WORD templateId = name <= 0xFFFF ? static_cast<WORD>(name) : 0;
    if (TraceEnabled()) TraceLine("dialog " + std::to_string(templateId));
    int16_t result = templateId != 0 ? RunDialogBox(instance, templateId, owner, dialogProc) : -1;
    if (TraceEnabled()) TraceLine("enddialog " + std::to_string(templateId) + " " + std::to_string(result));
    return result;
}

void EndDialog(HWND dialog, int16_t result) {
    std::shared_ptr<DialogState> state = FindDialog(dialog);
    if (!state) return;
    state->ended = true;
    state->result = result;
}

int16_t RunModalDialog(HWND dialog, const std::vector<HWND>& disable, HWND activateAfter) {
    std::shared_ptr<DialogState> state = FindDialog(dialog);
    if (!state) return -1;
    // Only windows enabled now are enabled again afterwards: a message box
    // over a dialog leaves the dialog's owner disabled.
    std::vector<HWND> disabled;
    for (HWND hwnd : disable) {
        if (hwnd != dialog && IsWindow(hwnd) && IsWindowEnabled(hwnd)) {
            EnableWindow(hwnd, FALSE);
            disabled.push_back(hwnd);
        }
    }
    if (!state->ended && !IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOW);
    bool quit = false;
    MSG msg;
    while (!state->ended && IsWindow(dialog)) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            quit = true;
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    int16_t result = state->ended ? state->result : 0;
    for (HWND hwnd : disabled) {
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
    }
    if (IsWindow(dialog)) {
        if (activateAfter != 0 && IsWindow(activateAfter)) SetActiveWindow(activateAfter);
        DestroyWindow(dialog);
    }
    // The outer loop (the program's own) must still see the quit.
    if (quit) PostQuitMessage(static_cast<int16_t>(msg.wParam));
    return result;
}
