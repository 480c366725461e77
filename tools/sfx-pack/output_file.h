// The output of the folder form, written in place as it is made: a
// temporary file beside the final name that becomes the final file only when
// everything was written, and is removed otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file in the folder of `path`.
    bool Create(const std::string& path, std::string* error);
    // Appends at the end (small pieces are gathered into larger writes).
    bool Write(std::string_view data, std::string* error);
    // Overwrites bytes already written, at `offset`.
    bool WriteAt(uint64_t offset, std::string_view data, std::string* error);
    // Drops everything from `offset` on; writing goes on from there.
    bool CutBack(uint64_t offset, std::string* error);
    uint64_t Size() const { return written_ + gathered_.size(); }
    // Gives the file its run bit and its final name.
    bool Commit(std::string* error);

private:
    std::string Failure(const char* what) const;
    bool WriteOut(uint64_t offset, std::string_view data, std::string* error);
    bool Flush(std::string* error);

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    // Bytes on disk, and bytes gathered behind them.
    uint64_t written_ = 0;
    std::string gathered_;
};
