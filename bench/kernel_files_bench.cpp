// Cost per file of the calls the extraction driver makes for every entry,
// through the layer and as the same host calls made directly, with many
// files in one folder.
//
// Through the layer, per file, as the driver makes them with the long-name
// services (Windows 95): make folder (7139h) on each parent prefix (existing
// folders, so the calls fail), _lcreat on the ANSI form of the name, _lwrite
// in pieces, _lclose, the short path name (7160h), open by that short path,
// set date and time, close, set attributes. On the host: mkdir on each
// parent, open, write, close, open, futimens, close, chmod and setxattr.
//
// Files are made in a scattered order (fixed), as Info-ZIP's zip stores a
// folder listed by a file system that hashes its names: each new name lands
// anywhere among those already there.
//
// Usage: kernel-files-bench [COUNT...]   (default: 1000 16000)
// Files are written under /dev/shm where it exists, else under TMPDIR.
// Times are processor time (program and host kernel) per file.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

namespace {

#define FILE_SIZE 6000
#define PIECE_SIZE 5000  // the stored copy's buffer
#define BATCH 200

const WORD kDate = ((2024 - 1980) << 9) | (5 << 5) | 17;
const WORD kTime = (10 << 11) | (30 << 5) | 0;

char content[FILE_SIZE];
std::vector<int> order;  // order[i]: the number of the i-th file made

// "Fichier numéro 00001 du rapport.txt" in OEM bytes, as stored in a ZIP
// written on DOS, or an 8.3 name.
std::string EntryName(bool longNames, int number) {
    char name[64];
    if (longNames) {
        std::snprintf(name, sizeof name, "Fichier num\x82ro %05d du rapport.txt", number);
    } else {
        std::snprintf(name, sizeof name, "RAP%05d.TXT", number);
    }
    return name;
}

WORD CallWithPath(WORD ax, const char* path, WORD cx = 0) {
    DOSREGS regs = {};
    regs.ax = ax;
    regs.cx = cx;
    DOSSEGS segs = {nullptr, const_cast<char*>(path)};
    return DOS3Call(&regs, &segs);
}

void MakeParentFolders(std::string path) {
    for (size_t i = 3; i < path.size(); ++i) {
        if (path[i] != '\\') continue;
        path[i] = '\0';
        CallWithPath(0x7139, path.c_str());
        path[i] = '\\';
    }
}

void ShortPath(const char* path, char* out) {
    DOSREGS regs = {};
    regs.ax = 0x7160;
    regs.cx = 0x0001;
    DOSSEGS segs = {out, const_cast<char*>(path)};
    out[0] = '\0';
    DOS3Call(&regs, &segs);
}

void SetDateTime(const char* path) {
    DOSREGS regs = {};
    regs.ax = 0x3D00;
    DOSSEGS segs = {nullptr, const_cast<char*>(path)};
    if (DOS3Call(&regs, &segs)) return;
    WORD handle = regs.ax;
    regs = {};
    regs.ax = 0x5701;
    regs.bx = handle;
    regs.cx = kTime;
    regs.dx = kDate;
    DOS3Call(&regs, nullptr);
    regs = {};
    regs.ax = 0x3E00;
    regs.bx = handle;
    DOS3Call(&regs, nullptr);
}

// Files `first` to `last` of a run, through the layer.
bool ThroughLayer(const std::string& folder, bool longNames, int first, int last) {
    for (int i = first; i <= last; ++i) {
        std::string path = folder + "\\" + EntryName(longNames, order[i]);
        MakeParentFolders(path);
        std::string ansi = path;
        OemToAnsi(ansi.c_str(), ansi.data());
        HFILE file = _lcreat(ansi.c_str(), 0);
        if (file == HFILE_ERROR) return false;
        for (size_t done = 0; done < FILE_SIZE; done += PIECE_SIZE) {
            _lwrite(file, content + done, static_cast<UINT>(std::min<size_t>(PIECE_SIZE, FILE_SIZE - done)));
        }
        if (_lclose(file) != 0) return false;
        char shortPath[260];
        ShortPath(path.c_str(), shortPath);
        SetDateTime(shortPath);
        CallWithPath(0x4301, path.c_str(), _A_ARCH);
    }
    return true;
}

std::string HostName(bool longNames, int number) {
    if (!longNames) return EntryName(false, number);
    char name[64];
    std::snprintf(name, sizeof name, "Fichier numéro %05d du rapport.txt", number);
    return name;
}

// The same files made with the host calls.
bool Direct(const std::string& folder, bool longNames, int first, int last) {
    std::string parent = folder.substr(0, folder.rfind('/'));
    struct timespec times[2] = {{0, UTIME_OMIT}, {1715934600, 0}};
    for (int i = first; i <= last; ++i) {
        std::string path = folder + "/" + HostName(longNames, order[i]);
        mkdir(parent.c_str(), 0777);
        mkdir(folder.c_str(), 0777);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        for (size_t done = 0; done < FILE_SIZE; done += PIECE_SIZE) {
            if (write(fd, content + done, std::min<size_t>(PIECE_SIZE, FILE_SIZE - done)) < 0) return false;
        }
        if (close(fd) != 0) return false;
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        futimens(fd, times);
        close(fd);
        chmod(path.c_str(), 0644);
        setxattr(path.c_str(), "user.DOSATTRIB", "0x20", 4, 0);
    }
    return true;
}

// The time this thread spent, in the program and in the host's kernel for
// it: on a busy machine the time waited for a processor would blur the
// comparison.
double CpuSeconds() {
    struct timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(bool (*run)(const std::string&, bool, int, int), const std::string& folder, bool longNames, int first,
               int last) {
    double start = CpuSeconds();
    if (!run(folder, longNames, first, last)) {
        std::fprintf(stderr, "kernel-files-bench: writing %s failed\n", folder.c_str());
        std::exit(1);
    }
    return CpuSeconds() - start;
}

std::string ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : (tmp != nullptr ? tmp : "/tmp");
    std::string pattern = base + "/kernel-files-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {1000, 16000};
    for (size_t i = 0; i < sizeof content; ++i) content[i] = static_cast<char>('a' + i % 26);

    std::string scratch = ScratchFolder();
    setenv("SFX_DRIVE_C", scratch.c_str(), 1);  // before the layer's first call
    int largest = *std::max_element(counts.begin(), counts.end());
    double worst = 0;
    int run = 0;
    for (int count : counts) {
        for (bool longNames : {true, false}) {
            ++run;
            std::string name = "RUN" + std::to_string(run);
            order.resize(static_cast<size_t>(count) + 1);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin() + 1, order.end(), std::mt19937(static_cast<unsigned>(count)));
            std::filesystem::create_directories(scratch + "/DEST/" + name);
            std::filesystem::create_directories(scratch + "/host/DEST/" + name);
            // In turns of a few hundred files, so that both see the same
            // folder sizes and the same load on the machine.
            double layer = 0;
            double host = 0;
            for (int first = 1; first <= count; first += BATCH) {
                int last = std::min(count, first + BATCH - 1);
                layer += Seconds(ThroughLayer, "C:\\DEST\\" + name, longNames, first, last);
                host += Seconds(Direct, scratch + "/host/DEST/" + name, longNames, first, last);
            }
            double ratio = layer / host;
            std::printf("%-9s %6d files in one folder: layer %8.1f µs per file, host %6.1f µs per file, ratio %.2f\n",
                        longNames ? "long" : "8.3", count, layer / count * 1e6, host / count * 1e6, ratio);
            std::fflush(stdout);
            if (count == largest) worst = std::max(worst, ratio);
            std::filesystem::remove_all(scratch + "/DEST/" + name);
            std::filesystem::remove_all(scratch + "/host/DEST/" + name);
        }
    }
    std::filesystem::remove_all(scratch);
    std::printf("layer cost per file vs host: %.2f\n", worst);
    return 0;
}
