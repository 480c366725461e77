// Progress of the folder form on standard error: files and bytes done, on
// one line rewritten in place a few times a second. Shown only when
// standard error is a terminal and --quiet was not given.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

class Progress {
public:
    Progress(bool shown, size_t totalFiles, uint64_t totalBytes);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // One more file or folder done, or only more bytes of the current file.
    void Add(size_t files, uint64_t bytes);
    // Clears the line.
    void End();

private:
    void Show();

    bool shown_;
    bool lineWritten_ = false;
    size_t totalFiles_;
    uint64_t totalBytes_;
    size_t files_ = 0;
    uint64_t bytes_ = 0;
    std::chrono::steady_clock::time_point lastShown_{};
};
