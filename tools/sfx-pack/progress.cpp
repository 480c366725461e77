#include "progress.h"

#include <cstdio>

namespace {

constexpr auto INTERVAL = std::chrono::milliseconds(200);

double Megabytes(uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

}  // namespace

Progress::Progress(bool shown, size_t totalFiles, uint64_t totalBytes)
    : shown_(shown), totalFiles_(totalFiles), totalBytes_(totalBytes) {}

Progress::~Progress() { End(); }

void Progress::Add(size_t files, uint64_t bytes) {
    files_ += files;
    bytes_ += bytes;
    auto now = std::chrono::steady_clock::now();
    if (shown_ && now - lastShown_ >= INTERVAL) {
        lastShown_ = now;
        Show();
    }
}

void Progress::Show() {
    // A total of zero bytes counts as 100%, which avoids a division by zero.
    int percent = totalBytes_ == 0 ? 100 : static_cast<int>(bytes_ * 100 / totalBytes_);
    std::fprintf(stderr, "\rsfx-pack: %zu of %zu files and folders, %.1f of %.1f MB (%d%%)  ", files_, totalFiles_,
                 Megabytes(bytes_), Megabytes(totalBytes_), percent);
    std::fflush(stderr);
    lineWritten_ = true;
}

void Progress::End() {
    if (lineWritten_) {
        // Back to the start of the line, which is cleared to its end.
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        // A second End then writes nothing.
        lineWritten_ = false;
    }
}
