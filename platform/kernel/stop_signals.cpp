// The stop signals are only counted: everything else a handler could do
// (writing, freeing, exiting) is unsafe in the middle of the program's own
// work, which looks at the count where it can stop cleanly.
#include "platform/kernel/stop_signals.h"

#include <csignal>

namespace {

volatile sig_atomic_t firstSignal = 0;
volatile sig_atomic_t signalCount = 0;

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

void CountStopSignal(int signal) {
    if (firstSignal == 0) firstSignal = signal;
    signalCount = signalCount + 1;
}

}  // namespace

void CatchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = CountStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted file calls go on: a write must not fail because Ctrl+C
    // was pressed, the program decides when to stop.
    action.sa_flags = SA_RESTART;
    for (int signal : STOP_SIGNALS) {
        // A signal ignored from the start stays ignored: nohup and the
        // shell's background jobs ask for that.
        struct sigaction before = {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

int StopSignal() { return firstSignal; }

int StopSignalCount() { return signalCount; }

const char* StopSignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

void StopSignalsResetForTests() {
    firstSignal = 0;
    signalCount = 0;
}
