// The event trace (SFX_TRACE=FILE): one line per event, appended, UTF-8.
// The last line of a run is "exit CODE", written when the process ends.
#include "platform/kernel/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/codepages/codepages.h"

namespace {

FILE* traceFile = nullptr;
// Set at the first attempt to open, whether it succeeds or not, so SFX_TRACE is read once and not
// for each event.
bool traceOpened = false;
void (*beforeExit)() = nullptr;

// The callback runs while the file is still open, so the lines it traces come before the exit
// line.
void WriteExitLine(int status, void*) {
    if (beforeExit != nullptr) beforeExit();
    if (traceFile == nullptr) return;
    std::fprintf(traceFile, "exit %d\n", status);
    std::fclose(traceFile);
    traceFile = nullptr;
}

// Opened without waiting: a FIFO that no process reads would otherwise
// hold the run in open() for good, deaf to the stop signals. Once open,
// lines are written in the usual, waiting way.
FILE* OpenTrace(const char* path) {
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    int flags = fcntl(fd, F_GETFL);
    FILE* file = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "a") : nullptr;
    if (file == nullptr) close(fd);
    return file;
}

// The run goes on without its trace, and says why.
void RefuseTrace(const char* path, int error) {
    const char* why = error == ENXIO ? "it is a FIFO that no process is reading" : std::strerror(error);
    std::fprintf(stderr, "Warning: SFX_TRACE: no trace is written to %s: %s.\n", path, why);
}

FILE* TraceFile() {
    if (!traceOpened) {
        traceOpened = true;
        const char* path = std::getenv("SFX_TRACE");
        if (path != nullptr && path[0] != '\0') {
            traceFile = OpenTrace(path);
            // on_exit hands over the exit status, also when main returns.
            if (traceFile != nullptr) on_exit(WriteExitLine, nullptr);
            else RefuseTrace(path, errno);
        }
    }
    return traceFile;
}

}  // namespace

bool TraceEnabled() { return TraceFile() != nullptr; }

void TraceLine(const std::string& line) {
    FILE* file = TraceFile();
    if (file == nullptr) return;
    std::fputs(line.c_str(), file);
    std::fputc('\n', file);
    // Handed to the host after each line, so the events up to a crash are in the file.
    std::fflush(file);
}

std::string TraceQuoteUtf8(std::string_view utf8) {
    static const char HEX[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (char c : utf8) {
        // A plain char may be signed; the lead byte C3h would then be negative and pass for a
        // control character below 20h.
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            quoted += "\\x";
            // High digit first: the byte 1Bh becomes \x1b.
            quoted += HEX[byte >> 4];
            quoted += HEX[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::string TraceQuote(std::string_view ansiText) { return TraceQuoteUtf8(AnsiToUtf8(ansiText)); }

void TraceResetForTests() {
    if (traceFile != nullptr) std::fclose(traceFile);
    traceFile = nullptr;
    traceOpened = false;
    beforeExit = nullptr;
}

void TraceBeforeExit(void (*callback)()) {
    // Opening the trace here registers the exit handler even when no line was traced yet. Without
    // a trace file the callback is not called.
    TraceFile();
    beforeExit = callback;
}
