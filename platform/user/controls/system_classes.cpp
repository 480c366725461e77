// The classes every program finds registered: "BUTTON", "EDIT", "STATIC"
// and the dialog class.
#include "platform/user/controls/system_classes.h"

#include "platform/user/layer.h"
#include "platform/user/user.h"

void RegisterSystemClass(LPCSTR className, WNDPROCFN procedure) {
    WNDCLASS windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hCursor = LoadCursor(0, IDC_ARROW);
    windowClass.lpszClassName = className;
    RegisterClass(&windowClass);
}

void RegisterSystemClasses() {
    RegisterButtonClass();
    RegisterEditClass();
    RegisterStaticClass();
    RegisterDialogClass();
}
