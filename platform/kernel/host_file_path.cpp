#include "platform/kernel/host_file_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/kernel/codepages.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/short_names.h"

namespace {

// One host name on the way to the file, in the two forms DOS may use.
struct PathName {
    std::string longForm;   // OEM bytes, empty when DOS cannot hold the name
    std::string shortForm;  // the 8.3 alias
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

bool NamesOf(const HostComponents& components, std::vector<PathName>* names) {
    const Drive& drive = *DriveAt(DRIVE_Z);
    for (size_t i = 0; i < components.size(); ++i) {
        HostComponents parent(components.begin(), components.begin() + static_cast<long>(i));
        PathName name;
        name.longForm = LongFormOf(components[i]);
        if (!ShortNameInFolder(HostPathOf(drive, parent), components[i], &name.shortForm)) return false;
        names->push_back(name);
    }
    return true;
}

std::string Join(const std::vector<PathName>& names, const std::vector<bool>& useShort) {
    std::string dos = "Z:";
    for (size_t i = 0; i < names.size(); ++i) {
        dos += '\\';
        dos += useShort[i] ? names[i].shortForm : names[i].longForm;
    }
    return dos;
}

// Gives the aliases where they are needed, then, while the path is too
// long, to the name whose alias saves the most.
std::string ShortestNeededPath(const std::vector<PathName>& names, size_t maxLength) {
    std::vector<bool> useShort(names.size());
    for (size_t i = 0; i < names.size(); ++i) useShort[i] = names[i].longForm.empty();
    std::string dos = Join(names, useShort);
    while (dos.size() > maxLength) {
        size_t best = names.size();
        size_t bestSaving = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            size_t longSize = names[i].longForm.size();
            size_t saving = useShort[i] ? 0 : longSize - std::min(longSize, names[i].shortForm.size());
            if (saving > bestSaving) {
                best = i;
                bestSaving = saving;
            }
        }
        if (best == names.size()) break;
        useShort[best] = true;
        dos = Join(names, useShort);
    }
    return dos;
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
    if (!HostNamesOnZ(host, &components) || !NamesOf(components, &names)) return false;
    std::string candidate = ShortestNeededPath(names, maxLength);
    if (candidate.size() > maxLength) return false;
    // The path must lead back to this very file, not to another one that
    // the resolution would find first.
    HostPath resolved;
    if (ResolveDosPath(candidate, &resolved) != 0 || !resolved.exists || !SameFile(resolved.host, host)) {
        return false;
    }
    *dos = candidate;
    return true;
}
