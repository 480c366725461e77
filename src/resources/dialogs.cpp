// The program's two dialog templates. Controls are listed in template
// order, which is also the tab order; coordinates are dialog units of the
// dialog font, 8-point "MS Sans Serif".
#include "resources/dialogs.h"

#include "resources/dialog_template.h"
#include "resources/resource_ids.h"
#include "resources/strings.h"

namespace {

constexpr DWORD DIALOG_STYLE = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD PUSH = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD DEFAULT_PUSH = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD TEXT = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr DWORD ICON = WS_CHILD | WS_VISIBLE | SS_ICON;

// IDD_CANCELCONFIRM: "Interrompre l'extraction", 228 by 103.
constexpr DialogItemTable cancelConfirmItems[] = {
    //           id            text / icon             style          x    y    cx   cy
    DialogButton(IDC_CONTINUE, STR_CONTINUE, DEFAULT_PUSH, 50, 80, 50, 14),
    DialogButton(IDC_ABORT, STR_ABORT, PUSH, 133, 80, 50, 14),
    DialogIcon(-1, IDI_PROGRAM, ICON, 11, 10, 18, 20),
    DialogStatic(-1, STR_CANCEL_HEADING, TEXT, 45, 16, 173, 14),
    DialogStatic(-1, STR_CANCEL_EXPLANATION, TEXT, 12, 45, 210, 30),
};
constexpr DialogTable cancelConfirmSpec = {DIALOG_STYLE,      0, 0, 228, 103, STR_CANCEL_CAPTION, 8, STR_DIALOG_FONT,
                                           cancelConfirmItems};
constexpr auto cancelConfirmBytes = DIALOG_TEMPLATE_BYTES(cancelConfirmSpec);

// IDD_OVERWRITE: empty caption, 227 by 62. The question is set when the
// dialog opens. The yes button stands one unit lower than the others.
constexpr DialogItemTable overwriteItems[] = {
    //           id             text           style          x    y   cx   cy
    DialogButton(IDC_OW_YES, STR_OW_YES, DEFAULT_PUSH, 8, 46, 50, 14),
    DialogButton(IDC_OW_YESALL, STR_OW_YESALL, PUSH, 85, 45, 50, 14),
    DialogStatic(IDC_OW_TEXT, "", TEXT, 8, 7, 210, 30),
    DialogButton(IDC_OW_NO, STR_OW_NO, PUSH, 162, 45, 50, 14),
};
constexpr DialogTable overwriteSpec = {DIALOG_STYLE, 0, 0, 227, 62, "", 8, STR_DIALOG_FONT, overwriteItems};
constexpr auto overwriteBytes = DIALOG_TEMPLATE_BYTES(overwriteSpec);

}  // namespace

const BYTE* const cancelConfirmTemplate = cancelConfirmBytes.data();
const uint32_t cancelConfirmTemplateSize = cancelConfirmBytes.size();
const BYTE* const overwriteTemplate = overwriteBytes.data();
const uint32_t overwriteTemplateSize = overwriteBytes.size();
