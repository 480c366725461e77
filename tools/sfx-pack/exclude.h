// The --exclude patterns of the folder form: shell patterns (fnmatch). A
// pattern without '/' is matched against the last part of every path (so
// '*.o' leaves out object files in every folder); one with '/' inside
// against the whole path relative to the packed folder, where '*' does not
// cross a '/'. A pattern that ends in '/' matches folders only. A folder
// left out takes its contents with it.
#pragma once

#include <string>
#include <vector>

class ExcludePatterns {
public:
    explicit ExcludePatterns(const std::vector<std::string>& patterns);
    // `relative` has no trailing '/'.
    bool Excludes(const std::string& relative, bool folder) const;

private:
    struct Pattern {
        std::string text;
        bool wholePath;
        bool foldersOnly;
    };
    std::vector<Pattern> patterns_;
};
