#include "platform/kernel/host_file_path.h"

#include <sys/stat.h>

#include <vector>

#include "platform/kernel/codepages/codepages.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/host_cache/host_cache.h"

namespace {

// One host name on the way to the file, in the form the DOS path gives it.
struct PathName {
    std::string folder;    // host path of the folder that holds it
    std::string host;      // the host name (UTF-8)
    std::string longForm;  // OEM bytes, empty when DOS cannot hold the name
    std::string dosForm;   // the long form or the 8.3 alias
    bool aliased;
};

// The host names of `host` below the root of Z:; false when it lies
// elsewhere.
bool HostNamesOnZ(const std::string& host, HostComponents* names) {
    const std::string& root = DriveAt(DRIVE_Z)->root;
    if (host.compare(0, root.size(), root) != 0 || host.size() <= root.size() || host[root.size()] != '/') {
        return false;
    }
    size_t start = root.size() + 1;
    while (start <= host.size()) {
        size_t slash = host.find('/', start);
        if (slash == std::string::npos) slash = host.size();
        if (slash > start) names->push_back(host.substr(start, slash - start));
        start = slash + 1;
    }
    return !names->empty();
}

// A name is kept as it is when it has an OEM form without a separator,
// which the path resolution finds again as typed.
std::string LongFormOf(const std::string& name) {
    std::string oem;
    if (!Utf8ToOem(name, &oem) || oem.find_first_of("\\/") != std::string::npos) return "";
    return oem;
}

bool UseAlias(PathName* name) {
    name->aliased = true;
    return ShortNameInFolder(name->folder, name->host, &name->dosForm);
}

// The names as they stand, with aliases where DOS cannot hold a name.
bool NamesOf(const HostComponents& components, std::vector<PathName>* names) {
    const Drive& drive = *DriveAt(DRIVE_Z);
    for (size_t i = 0; i < components.size(); ++i) {
        HostComponents parent(components.begin(), components.begin() + static_cast<long>(i));
        PathName name{HostPathOf(drive, parent), components[i], LongFormOf(components[i]), "", false};
        name.dosForm = name.longForm;
        if (name.longForm.empty() && !UseAlias(&name)) return false;
        names->push_back(name);
    }
    return true;
}

std::string Join(const std::vector<PathName>& names) {
    std::string dos = "Z:";
    for (const PathName& name : names) dos += "\\" + name.dosForm;
    return dos;
}

// While the path is too long, the longest name not yet aliased (an alias
// has at most 12 characters) gives way to its alias.
bool ShortenTo(size_t maxLength, std::vector<PathName>* names, std::string* dos) {
    *dos = Join(*names);
    while (dos->size() > maxLength) {
        PathName* longest = nullptr;
        for (PathName& name : *names) {
            if (!name.aliased && (longest == nullptr || name.longForm.size() > longest->longForm.size())) {
                longest = &name;
            }
        }
        if (longest == nullptr || !UseAlias(longest)) return false;
        *dos = Join(*names);
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

bool DosPathOfHostFile(const std::string& host, size_t maxLength, std::string* dos) {
    HostComponents components;
    std::vector<PathName> names;
    std::string candidate;
    if (!HostNamesOnZ(host, &components) || !NamesOf(components, &names) || !ShortenTo(maxLength, &names, &candidate)) {
        return false;
    }
    // The path must lead back to this very file, not to another one that
    // the resolution would find first.
    HostPath resolved;
    if (ResolveDosPath(candidate, &resolved) != 0 || !resolved.exists || !SameFile(resolved.host, host)) {
        return false;
    }
    *dos = candidate;
    return true;
}
