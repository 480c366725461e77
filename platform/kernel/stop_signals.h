// Not in Windows: the host's requests that the program stop. SIGINT (Ctrl+C
// at a terminal), SIGTERM (kill, a logout) and SIGHUP (the terminal gone)
// would otherwise end the process in the middle of whatever it writes. The
// start-up catches them and only counts them here; USER turns them into the
// closing of the program's windows, and a program that runs without
// windows looks at the count itself.
#pragma once

// Catches SIGINT, SIGTERM and SIGHUP from now on (the program's start-up
// does so before WinMain).
void CatchStopSignals();

// The first stop signal that arrived (SIGINT, SIGTERM or SIGHUP), 0 while
// none has.
int StopSignal();
// How many have arrived: a second one says the user will not wait.
int StopSignalCount();
// "SIGINT", "SIGTERM" or "SIGHUP".
const char* StopSignalName(int signal);

// Forgets the signals that arrived. Tests only.
void StopSignalsResetForTests();
