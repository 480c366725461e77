/*
 * Joins a folder and a name by a slash: "/" and "a" give "/a".
 */
#include "platform/kernel/host_cache/host_paths.h"

std::string HostChild(const std::string& dir, const std::string& name) {
    std::string path;
    path.reserve(dir.size() + 1 + name.size());
    if (dir != "/") path = dir;
    path += '/';
    path += name;
    return path;
}
