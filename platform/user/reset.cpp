// Starting afresh between the tests of one program.
#include "platform/display/display.h"
#include "platform/gdi/syscolors.h"
#include "platform/kernel/stop_signals.h"
#include "platform/kernel/trace.h"
#include "platform/user/layer.h"
#include "platform/user/queue.h"
#include "platform/user/script.h"
#include "platform/user/window.h"

// Runs the reset of each part in turn, from the windows and their queue through input and script
// to display, GDI and trace.
void UserResetForTests() {
    WindowTablesResetForTests();
    QueueResetForTests();
    FocusResetForTests();
    InputResetForTests();
    ScriptResetForTests();
    // TakeStopSignals compares the signal count with the number already taken, so the two are
    // reset together.
    StopSignalsResetForTests();
    StopRequestResetForTests();
    UserForgetCursor();
    UserForgetPresented();
    DisplayResetForTests();
    GdiResetForTests();
    TraceResetForTests();
}
