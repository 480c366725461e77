/*
 * Turns a failed write to standard output into a message and a failing exit status.
 */
#include "program/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "program/command_line.h"
#include "program/console_texts.h"
#include "program/exit_status.h"

int16_t FinishStandardOutput(int16_t status) {
    errno = 0;
    bool flushed = std::fflush(stdout) == 0;
    // ferror also catches an earlier failed write, which a flush with nothing left to write does
    // not report.
    if (flushed && !std::ferror(stdout)) return status;
    if (!flushed && errno != 0) {
        std::fprintf(stderr, Say("%s: standard output cannot be written: %s\n"), ProgramName().c_str(),
                     Say(std::strerror(errno)));
    } else {
        std::fprintf(stderr, Say("%s: standard output cannot be written\n"), ProgramName().c_str());
    }
    // A status that already tells of a failure is kept.
    return status != EXIT_ALL_DONE ? status : EXIT_ENTRIES_FAILED;
}
