// Finish: the program the archive names is started from the destination
// folder, and the current drive and folder are put back afterwards.
#include <cstring>

#include "platform/kernel/kernel.h"
#include "platform/shell/shell.h"
#include "archive/settings.h"
#include "wizard/wizard.h"

namespace {

// The current drive, 1 for A.
BYTE CurrentDriveNumber() {
    DOSREGS regs = {};
    regs.ax = 0x1900;
    DOS3Call(&regs, nullptr);
    return static_cast<BYTE>(LOBYTE(regs.ax) + 1);
}

// `number` 1 for A; a drive that does not exist leaves the current one.
void SelectDrive(int number) {
    DOSREGS regs = {};
    regs.ax = 0x0E00;
    regs.dx = static_cast<BYTE>(number - 1);
    DOS3Call(&regs, nullptr);
}

// "X:\" and the current folder of that drive; false when DOS cannot say.
bool GetCurrentFolder(BYTE drive, char* folder) {
    folder[0] = static_cast<char>('A' + drive - 1);
    folder[1] = ':';
    folder[2] = '\\';
    folder[3] = '\0';
    DOSREGS regs = {};
    regs.ax = 0x4700;
    regs.dx = drive;
    DOSSEGS segs = {nullptr, folder + 3};
    return DOS3Call(&regs, &segs) == 0;
}

void ChangeFolder(LPCSTR path) {
    DOSREGS regs = {};
    regs.ax = 0x3B00;
    DOSSEGS segs = {nullptr, const_cast<char*>(path)};
    DOS3Call(&regs, &segs);
}

// The drive named by the first character of a path, 1 for A: a lower-case
// letter selects the same drive as its capital.
int DriveOfPath(LPCSTR path) {
    signed char first = static_cast<signed char>(path[0]);
    if (!(first >= 'A' && first <= 'Z')) first = static_cast<signed char>(first - 32);
    return first - 64;
}

}  // namespace

int16_t LaunchProgram() {
    if (launchProgram[0] == '\0') return 1;
    BYTE savedDrive = CurrentDriveNumber();
    char savedFolder[PATH_SIZE];
    bool folderKnown = GetCurrentFolder(savedDrive, savedFolder);
    SelectDrive(DriveOfPath(destPath));
    // DOS takes the folder in the OEM character set; ShellExecute, like
    // every Windows call, takes it as typed.
    char folder[PATH_SIZE];
    AnsiToOem(destPath, folder);
    ChangeFolder(folder);
    HINSTANCE started = ShellExecute(hwndMain, "open", launchProgram, "", destPath, SW_SHOWNORMAL);
    SelectDrive(savedDrive);
    if (folderKnown) ChangeFolder(savedFolder);
    // ShellExecute's values up to 32 are its errors.
    return started > 32 ? 1 : 0;
}
