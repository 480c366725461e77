/*
 * Keeps a single progress line on standard error, driven by file-scope state that a start call
 * resets. Updates redraw it no more than once per interval, and a clear wipes it so that other
 * output can follow.
 */
#include "program/progress_line.h"

#include <chrono>
#include <cstdio>

#include "program/console_texts.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto INTERVAL = std::chrono::milliseconds(200);

bool lineShown;
bool lineWritten;
const char* lineVerb;
int32_t filesInAll;
uint64_t bytesInAll;
Clock::time_point lastShown;

double Megabytes(uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

}  // namespace

void StartProgressLine(bool shown, const char* verb, int32_t totalFiles, uint64_t totalBytes) {
    lineShown = shown;
    lineWritten = false;
    lineVerb = Say(verb);
    filesInAll = totalFiles;
    bytesInAll = totalBytes;
    // The clock's epoch stands for "never shown", so the next update need not wait out the
    // interval.
    lastShown = Clock::time_point();
}

void UpdateProgressLine(int32_t files, uint64_t bytes) {
    Clock::time_point now = Clock::now();
    if (!lineShown || now - lastShown < INTERVAL) return;
    lastShown = now;
    // An empty total counts as complete, which also avoids dividing by zero. Fractions are
    // dropped: 199 of 200 bytes gives 99.
    int percent = bytesInAll == 0 ? 100 : static_cast<int>(bytes * 100 / bytesInAll);
    // The two trailing blanks cover what a slightly longer earlier line left behind.
    std::fprintf(stderr, Say("\r%d of %d files %s, %.1f of %.1f MB (%d%%)  "), files, filesInAll, lineVerb,
                 Megabytes(bytes), Megabytes(bytesInAll), percent);
    std::fflush(stderr);
    lineWritten = true;
}

void ClearProgressLine() {
    if (!lineWritten) return;
    // Back to the start of the line, which is cleared to its end.
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    lineWritten = false;
    lastShown = Clock::time_point();
}
