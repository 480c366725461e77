/*
 * Turns each pattern into a match rule once, in the constructor, so that Excludes only has to run
 * fnmatch over the rules until one matches.
 */
#include "exclude.h"

#include <fnmatch.h>

#include <string_view>

ExcludePatterns::ExcludePatterns(const std::vector<std::string>& patterns) {
    for (std::string_view text : patterns) {
        Pattern pattern;
        // The trailing slash is noted and dropped before the search for '/', so "build/" becomes
        // "build" and is still matched by last part, while "/build" counts as a whole path
        // although its slash goes too.
        pattern.foldersOnly = text.size() > 1 && text.ends_with('/');
        while (text.size() > 1 && text.ends_with('/')) text.remove_suffix(1);
        // A leading "./" or "/" stands for the packed folder itself.
        pattern.wholePath = text.find('/') != std::string_view::npos;
        while (text.starts_with("./")) text.remove_prefix(2);
        while (text.starts_with("/")) text.remove_prefix(1);
        pattern.text = text;
        patterns_.push_back(pattern);
    }
}

bool ExcludePatterns::Excludes(const std::string& relative, bool folder) const {
    size_t slash = relative.rfind('/');
    std::string lastPart = slash == std::string::npos ? relative : relative.substr(slash + 1);
    for (const Pattern& pattern : patterns_) {
        if (pattern.foldersOnly && !folder) {
            continue;
        }
        const std::string& subject = pattern.wholePath ? relative : lastPart;
        if (fnmatch(pattern.text.c_str(), subject.c_str(), pattern.wholePath ? FNM_PATHNAME : 0) == 0) {
            return true;
        }
    }
    return false;
}
