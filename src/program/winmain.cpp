// The program's entry function: everything the wizard takes for granted is
// made here, in this order, then the message loop runs until the wizard
// window is gone.
#include "platform/kernel/kernel.h"
#include "platform/kernel/stop_signals.h"
#include "platform/user/user.h"
#include "program/command_line.h"
#include "program/exit_status.h"
#include "program/program_start.h"
#include "archive/settings.h"
#include "wizard/wizard.h"

// With options, the command-line mode's exit status. Else 0 when the
// program ends at once (a second copy, or no window), 4 when a stop signal
// closed the wizard, and 1 once it has run its course.
// Nothing is shown and nothing is checked beyond that: an archive that
// cannot be read makes an empty wizard, not a message.
int16_t WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int16_t) {
    hInst = instance;
    longNameSupport = LongNamesAvailable();
    GetModuleFileName(hInst, programPath, PATH_SIZE);
    // Options run a mode without a window, which never opens the display.
    if (__argc > 1) return RunCommandLine();
    SetNoDesktopAdvice(NoDesktopAdvice().c_str());
    MakeDrawingObjects();
    if (!ClaimOnlyCopy() || RegisterWizardClass() == 0) return 0;
    OpenArchive();
    MakeTitleFont();
    if (CreateWizardWindow() == 0) return 0;
    CreateWelcomePage();
    ProposeFolder();
    RunMessageLoop();
    CleanUp();
    // A stop signal closed the wizard: the run was stopped, not finished.
    return StopSignal() != 0 ? EXIT_STOPPED : 1;
}
