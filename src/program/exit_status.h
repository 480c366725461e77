// The exit statuses of the command-line modes, the same for every mode
// (the wizard keeps its own: 1 once it has run its course, 4 when a stop
// signal closed it).
#pragma once

#include <cstdint>

constexpr int16_t EXIT_ALL_DONE = 0;
// One or more entries failed, were skipped after failing, or are damaged.
constexpr int16_t EXIT_ENTRIES_FAILED = 1;
constexpr int16_t EXIT_WRONG_USAGE = 2;
// The program's own file holds no ZIP catalogue that can be read.
constexpr int16_t EXIT_NO_ARCHIVE = 3;
// SIGINT, SIGTERM or SIGHUP stopped the run.
constexpr int16_t EXIT_STOPPED = 4;
