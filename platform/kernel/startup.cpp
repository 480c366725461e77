// The program's entry point: the host's main hands over to WinMain, as the
// Windows loader would, and WinMain's result becomes the exit status.
#include <csignal>
#include <string>

#include "platform/kernel/drives.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/out_of_memory.h"
#include "platform/kernel/stop_signals.h"

int main(int argc, char** argv) {
    HandleOutOfMemory();
    KernelSetProgramArguments(argc, argv);
    // A write past the file size limit (ulimit -f) fails as on a full disk
    // and the program says so, rather than dying of the host's signal.
    std::signal(SIGXFSZ, SIG_IGN);
    CatchStopSignals();
    // WinMain gets the command tail: the arguments after the program name.
    static std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(1, 0, commandLine.data(), SW_SHOW);
}
