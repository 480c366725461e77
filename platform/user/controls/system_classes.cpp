// The classes every program finds registered: "BUTTON", "EDIT", "STATIC"
// and the dialog class.
#include "platform/user/controls/system_classes.h"

#include "platform/user/layer.h"

void RegisterSystemClasses() {
    RegisterButtonClass();
    RegisterEditClass();
    RegisterStaticClass();
    RegisterDialogClass();
}
