// Makes a recorded list of host calls directly, one after the other, and
// prints how long they took: the cost of a run's host calls without the
// program that made them.
//
// The list is written by host_calls.py from an strace of one run of the
// program, one call a line: its name, 1 if it succeeded in the run (else 0),
// then its arguments, numbers in decimal and strings as
//   x<hex bytes>   the bytes themselves (x alone: the empty string)
//   @N             /proc/self/fd/ and the descriptor that stands for the
//                  run's descriptor N here
//   #N             that descriptor's number alone (a name in /proc/self/fd)
//   -              no string (a null pointer)
// Descriptors are the run's numbers: each call that made one (openat,
// openat2, inotify_init1, dup) records the run's number last, and later
// calls are given the descriptor made here in its place. Reads and writes
// use one buffer of the largest size asked for: their cost does not depend on
// the bytes.
//
// Usage: host-calls-replay LIST [--differences]   (the latter names on
// standard error each call whose result differs)
// Prints: "seconds S calls C other-results D", S the wall-clock time of all
// the calls (reading the list excluded), D the calls that succeeded here and
// failed in the run or the other way round.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Kind { Literal, FdPath, FdName, Null };

struct Text {
    Kind kind = Kind::Null;
    std::string bytes;  // Literal
    long fd = -1;       // FdPath, FdName
};

struct Call {
    std::string name;
    bool succeeded = false;
    std::vector<long long> numbers;
    std::vector<Text> texts;
};

// The run's descriptors and the ones that stand for them here; a
// descriptor the run did not make (standard input, output and error) is
// itself.
std::map<long, int> descriptors;
std::map<long, int> watches;
std::vector<char> buffer;

int Here(long long fd) {
    if (fd == AT_FDCWD) return AT_FDCWD;
    auto found = descriptors.find(static_cast<long>(fd));
    return found != descriptors.end() ? found->second : static_cast<int>(fd);
}

void Made(long long runFd, long long result) {
    if (runFd >= 0 && result >= 0) descriptors[static_cast<long>(runFd)] = static_cast<int>(result);
}

// The string a text stands for here, in `out`; nullptr for no string.
const char* Resolve(const Text& text, std::string& out) {
    switch (text.kind) {
        case Kind::Literal:
            return text.bytes.c_str();
        case Kind::FdPath:
            out = "/proc/self/fd/" + std::to_string(Here(text.fd));
            return out.c_str();
        case Kind::FdName:
            out = std::to_string(Here(text.fd));
            return out.c_str();
        case Kind::Null:
            break;
    }
    return nullptr;
}

bool ParseText(const std::string& field, Text& text) {
    if (field == "-") return true;
    if (field[0] == '@' || field[0] == '#') {
        text.kind = field[0] == '@' ? Kind::FdPath : Kind::FdName;
        text.fd = std::strtol(field.c_str() + 1, nullptr, 10);
        return true;
    }
    if (field[0] != 'x' || field.size() % 2 != 1) return false;
    text.kind = Kind::Literal;
    for (size_t i = 1; i + 1 < field.size(); i += 2) {
        text.bytes += static_cast<char>(std::strtol(field.substr(i, 2).c_str(), nullptr, 16));
    }
    return true;
}

// The list's line: name, success, then numbers and texts in the order the
// call takes them; a field that starts with a digit or '-' followed by a
// digit is a number.
bool ParseLine(const std::string& line, Call& call) {
    std::istringstream in(line);
    std::string field;
    if (!(in >> call.name >> field)) return false;
    call.succeeded = field == "1";
    while (in >> field) {
        bool number = std::isdigit(static_cast<unsigned char>(field[0])) ||
                      (field[0] == '-' && field.size() > 1);
        if (number) {
            call.numbers.push_back(std::strtoll(field.c_str(), nullptr, 10));
        } else {
            Text text;
            if (!ParseText(field, text)) return false;
            call.texts.push_back(text);
        }
    }
    return true;
}

long long N(const Call& call, size_t i) { return i < call.numbers.size() ? call.numbers[i] : 0; }

unsigned U(const Call& call, size_t i) { return static_cast<unsigned>(N(call, i)); }

// A size to read or write: within the buffer (the program's pieces are far
// smaller).
size_t Size(const Call& call, size_t i) { return std::min(static_cast<size_t>(N(call, i)), buffer.size()); }

// Makes one call; returns its result (negative on failure).
long long Make(const Call& call) {
    std::string a, b;
    const std::string& name = call.name;
    const char* p = call.texts.empty() ? nullptr : Resolve(call.texts[0], a);
    const char* q = call.texts.size() < 2 ? nullptr : Resolve(call.texts[1], b);
    char* data = buffer.data();
    if (name == "openat") {
        long long fd = openat(Here(N(call, 0)), p, static_cast<int>(N(call, 1)), static_cast<mode_t>(N(call, 2)));
        Made(N(call, 3), fd);
        return fd;
    }
    if (name == "openat2") {
        struct open_how how = {};
        how.flags = static_cast<unsigned long long>(N(call, 1));
        how.mode = static_cast<unsigned long long>(N(call, 2));
        how.resolve = static_cast<unsigned long long>(N(call, 3));
        long long fd = syscall(SYS_openat2, Here(N(call, 0)), p, &how, sizeof how);
        Made(N(call, 4), fd);
        return fd;
    }
    if (name == "close") {
        int fd = Here(N(call, 0));
        descriptors.erase(static_cast<long>(N(call, 0)));
        return close(fd);
    }
    if (name == "read") return read(Here(N(call, 0)), data, Size(call, 1));
    if (name == "write") return write(Here(N(call, 0)), data, Size(call, 1));
    if (name == "pread64") return pread(Here(N(call, 0)), data, Size(call, 1), static_cast<off_t>(N(call, 2)));
    if (name == "pwrite64") return pwrite(Here(N(call, 0)), data, Size(call, 1), static_cast<off_t>(N(call, 2)));
    if (name == "getdents64") return syscall(SYS_getdents64, Here(N(call, 0)), data, Size(call, 1));
    if (name == "lseek") return lseek(Here(N(call, 0)), static_cast<off_t>(N(call, 1)), static_cast<int>(N(call, 2)));
    struct stat status;
    if (name == "fstat") return fstat(Here(N(call, 0)), &status);
    if (name == "newfstatat") return fstatat(Here(N(call, 0)), p, &status, static_cast<int>(N(call, 1)));
    if (name == "readlinkat") return readlinkat(Here(N(call, 0)), p, data, Size(call, 1));
    if (name == "readlink") return readlink(p, data, Size(call, 0));
    if (name == "mkdirat") return mkdirat(Here(N(call, 0)), p, static_cast<mode_t>(N(call, 1)));
    if (name == "mkdir") return mkdir(p, static_cast<mode_t>(N(call, 0)));
    if (name == "unlinkat") return unlinkat(Here(N(call, 0)), p, static_cast<int>(N(call, 1)));
    if (name == "renameat2") {
        return syscall(SYS_renameat2, Here(N(call, 0)), p, Here(N(call, 1)), q, U(call, 2));
    }
    if (name == "utimensat") {
        struct timespec times[2] = {{static_cast<time_t>(N(call, 1)), static_cast<long>(N(call, 2))},
                                    {static_cast<time_t>(N(call, 3)), static_cast<long>(N(call, 4))}};
        bool none = N(call, 6) != 0;
        // The system call itself: the C library's utimensat refuses a null
        // path, which the call takes to mean the descriptor's own file.
        return syscall(SYS_utimensat, Here(N(call, 0)), p, none ? nullptr : times, static_cast<int>(N(call, 5)));
    }
    if (name == "fsetxattr") {
        return fsetxattr(Here(N(call, 0)), p, q, call.texts[1].bytes.size(), static_cast<int>(N(call, 1)));
    }
    if (name == "setxattr") return setxattr(p, q, call.texts[2].bytes.c_str(), call.texts[2].bytes.size(),
                                            static_cast<int>(N(call, 0)));
    if (name == "lsetxattr") return lsetxattr(p, q, call.texts[2].bytes.c_str(), call.texts[2].bytes.size(),
                                              static_cast<int>(N(call, 0)));
    if (name == "fgetxattr") return fgetxattr(Here(N(call, 0)), p, data, Size(call, 1));
    if (name == "getxattr") return getxattr(p, q, data, Size(call, 0));
    if (name == "lgetxattr") return lgetxattr(p, q, data, Size(call, 0));
    if (name == "fchmod") return fchmod(Here(N(call, 0)), static_cast<mode_t>(N(call, 1)));
    if (name == "fchmodat") return fchmodat(Here(N(call, 0)), p, static_cast<mode_t>(N(call, 1)), 0);
    if (name == "inotify_init1") {
        long long fd = inotify_init1(static_cast<int>(N(call, 0)));
        Made(N(call, 1), fd);
        return fd;
    }
    if (name == "inotify_add_watch") {
        long long watch = inotify_add_watch(Here(N(call, 0)), p, U(call, 1));
        if (watch >= 0 && N(call, 2) >= 0) watches[static_cast<long>(N(call, 2))] = static_cast<int>(watch);
        return watch;
    }
    if (name == "inotify_rm_watch") {
        auto found = watches.find(static_cast<long>(N(call, 1)));
        int watch = found != watches.end() ? found->second : static_cast<int>(N(call, 1));
        return inotify_rm_watch(Here(N(call, 0)), watch);
    }
    if (name == "flock") return flock(Here(N(call, 0)), static_cast<int>(N(call, 1)));
    if (name == "ftruncate") return ftruncate(Here(N(call, 0)), static_cast<off_t>(N(call, 1)));
    if (name == "fsync") return fsync(Here(N(call, 0)));
    if (name == "fdatasync") return fdatasync(Here(N(call, 0)));
    if (name == "faccessat") return faccessat(Here(N(call, 0)), p, static_cast<int>(N(call, 1)), 0);
    if (name == "access") return access(p, static_cast<int>(N(call, 0)));
    if (name == "dup") {
        long long fd = dup(Here(N(call, 0)));
        Made(N(call, 1), fd);
        return fd;
    }
    if (name == "getcwd") return getcwd(data, Size(call, 0)) != nullptr ? 0 : -1;
    if (name == "umask") return umask(static_cast<mode_t>(N(call, 0)));
    std::fprintf(stderr, "host-calls-replay: no way to make %s\n", name.c_str());
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    bool tell = argc == 3 && std::strcmp(argv[2], "--differences") == 0;
    if (argc != 2 && !tell) {
        std::fprintf(stderr, "usage: host-calls-replay LIST [--differences]\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "host-calls-replay: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<Call> calls;
    std::string line;
    while (std::getline(list, line)) {
        Call call;
        if (!ParseLine(line, call)) {
            std::fprintf(stderr, "host-calls-replay: cannot read the line \"%s\"\n", line.c_str());
            return 2;
        }
        calls.push_back(std::move(call));
    }
    buffer.assign(1 << 20, 'a');

    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    size_t otherResults = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        bool succeeded = Make(calls[i]) >= 0;
        if (succeeded == calls[i].succeeded) continue;
        if (tell) std::fprintf(stderr, "line %zu: %s %s here (%s)\n", i + 1, calls[i].name.c_str(),
                               succeeded ? "succeeded" : "failed", std::strerror(errno));
        ++otherResults;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    double seconds = static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
    std::printf("seconds %.6f calls %zu other-results %zu\n", seconds, calls.size(), otherResults);
    return 0;
}
