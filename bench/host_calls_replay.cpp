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
// Descriptors are the run's numbers: each call that may make one (openat,
// openat2, inotify_init1, dup, fcntl) records the run's number last, and later
// calls are given the descriptor made here in its place; inotify watches
// alike. Reads and writes use one buffer: their cost does not depend on the
// bytes. The list is read and every call looked up before the clock starts,
// so that what is timed is the calls and little else.
//
// Usage: host-calls-replay LIST [--differences]   (the latter names on
// standard error each call whose result differs)
// Prints: "seconds S calls C other-results D", S the wall-clock time of all
// the calls, D the calls that succeeded here and failed in the run or the
// other way round.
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
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// clang-format off
#define HOST_CALLS(X)                                                                                                \
    X(openat) X(openat2) X(close) X(read) X(write) X(pread64) X(pwrite64) X(getdents64) X(lseek)                     \
    X(fstat) X(newfstatat) X(readlinkat) X(readlink) X(mkdirat) X(mkdir) X(unlinkat) X(renameat2) X(renameat)        \
    X(symlinkat) X(statx) X(fcntl) X(utimensat) X(fsetxattr) X(setxattr) X(lsetxattr) X(fgetxattr) X(getxattr)       \
    X(lgetxattr) X(fchmod) X(fchmodat) X(inotify_init1) X(inotify_add_watch) X(inotify_rm_watch) X(flock)            \
    X(ftruncate) X(fsync) X(fdatasync) X(faccessat) X(access) X(dup) X(getcwd) X(umask)
// clang-format on

#define AS_ENUM(name) name,
enum class Name { HOST_CALLS(AS_ENUM) };
#define AS_TEXT(name) #name,
const char* const kNames[] = {HOST_CALLS(AS_TEXT)};

enum class Kind { Literal, FdPath, FdName, Null };

struct Text {
    Kind kind = Kind::Null;
    std::string bytes;  // Literal
    long long fd = -1;  // FdPath, FdName
};

struct Call {
    Name name = Name::close;
    bool succeeded = false;
    std::vector<long long> numbers;
    std::vector<Text> texts;
};

// The descriptors (and inotify watches) made here for the run's numbers;
// a number the run did not make (standard input, output and error) stands
// for itself.
class Numbers {
public:
    int Here(long long run) const {
        if (run < 0 || static_cast<size_t>(run) >= here_.size() || here_[static_cast<size_t>(run)] < 0) {
            return static_cast<int>(run);
        }
        return here_[static_cast<size_t>(run)];
    }
    void Made(long long run, long long result) {
        if (run < 0 || result < 0) return;
        if (static_cast<size_t>(run) >= here_.size()) here_.resize(static_cast<size_t>(run) + 1, -1);
        here_[static_cast<size_t>(run)] = static_cast<int>(result);
    }
    void Gone(long long run) {
        if (run >= 0 && static_cast<size_t>(run) < here_.size()) here_[static_cast<size_t>(run)] = -1;
    }

private:
    std::vector<int> here_;
};

Numbers descriptors;
Numbers watches;
std::vector<char> buffer;

int Fd(long long run) { return run == AT_FDCWD ? AT_FDCWD : descriptors.Here(run); }

// The string a text stands for here, in `out`; nullptr for no string.
const char* Resolve(const Text& text, char (&out)[32]) {
    switch (text.kind) {
        case Kind::Literal: return text.bytes.c_str();
        case Kind::FdPath: std::snprintf(out, sizeof out, "/proc/self/fd/%d", Fd(text.fd)); return out;
        case Kind::FdName: std::snprintf(out, sizeof out, "%d", Fd(text.fd)); return out;
        case Kind::Null: break;
    }
    return nullptr;
}

bool ParseText(const std::string& field, Text& text) {
    if (field == "-") return true;
    if (field[0] == '@' || field[0] == '#') {
        text.kind = field[0] == '@' ? Kind::FdPath : Kind::FdName;
        text.fd = std::strtoll(field.c_str() + 1, nullptr, 10);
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
// call takes them; a field that starts with a digit, or with '-' and more,
// is a number.
bool ParseLine(const std::string& line, Call& call) {
    std::istringstream in(line);
    std::string name, field;
    if (!(in >> name >> field)) return false;
    const char* const* found = std::find(std::begin(kNames), std::end(kNames), name);
    if (found == std::end(kNames)) {
        std::fprintf(stderr, "host-calls-replay: no way to make %s\n", name.c_str());
        return false;
    }
    call.name = static_cast<Name>(found - std::begin(kNames));
    call.succeeded = field == "1";
    while (in >> field) {
        bool number = std::isdigit(static_cast<unsigned char>(field[0])) != 0 || (field[0] == '-' && field.size() > 1);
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

int I(const Call& call, size_t i) { return static_cast<int>(N(call, i)); }

mode_t Mode(const Call& call, size_t i) { return static_cast<mode_t>(N(call, i)); }

// A size to read or write: within the buffer (the program's pieces are far
// smaller).
size_t Size(const Call& call, size_t i) { return std::min(static_cast<size_t>(N(call, i)), buffer.size()); }

const std::string& Bytes(const Call& call, size_t i) { return call.texts.at(i).bytes; }

long long Opened(long long run, long long result) {
    descriptors.Made(run, result);
    return result;
}

// Makes one call; returns its result (negative on failure).
long long Make(const Call& call) {
    char first[32], second[32];
    const char* p = call.texts.empty() ? nullptr : Resolve(call.texts[0], first);
    const char* q = call.texts.size() < 2 ? nullptr : Resolve(call.texts[1], second);
    char* data = buffer.data();
    struct stat status;
    switch (call.name) {
        case Name::openat: return Opened(N(call, 3), openat(Fd(N(call, 0)), p, I(call, 1), Mode(call, 2)));
        case Name::openat2: {
            struct open_how how = {};
            how.flags = static_cast<unsigned long long>(N(call, 1));
            how.mode = static_cast<unsigned long long>(N(call, 2));
            how.resolve = static_cast<unsigned long long>(N(call, 3));
            return Opened(N(call, 4), syscall(SYS_openat2, Fd(N(call, 0)), p, &how, sizeof how));
        }
        case Name::close: {
            int fd = Fd(N(call, 0));
            descriptors.Gone(N(call, 0));
            return close(fd);
        }
        case Name::read: return read(Fd(N(call, 0)), data, Size(call, 1));
        case Name::write: return write(Fd(N(call, 0)), data, Size(call, 1));
        case Name::pread64: return pread(Fd(N(call, 0)), data, Size(call, 1), static_cast<off_t>(N(call, 2)));
        case Name::pwrite64: return pwrite(Fd(N(call, 0)), data, Size(call, 1), static_cast<off_t>(N(call, 2)));
        case Name::getdents64: return syscall(SYS_getdents64, Fd(N(call, 0)), data, Size(call, 1));
        case Name::lseek: return lseek(Fd(N(call, 0)), static_cast<off_t>(N(call, 1)), I(call, 2));
        case Name::fstat: return fstat(Fd(N(call, 0)), &status);
        case Name::newfstatat: return fstatat(Fd(N(call, 0)), p, &status, I(call, 1));
        case Name::readlinkat: return readlinkat(Fd(N(call, 0)), p, data, Size(call, 1));
        case Name::readlink: return readlink(p, data, Size(call, 0));
        case Name::mkdirat: return mkdirat(Fd(N(call, 0)), p, Mode(call, 1));
        case Name::mkdir: return mkdir(p, Mode(call, 0));
        case Name::unlinkat: return unlinkat(Fd(N(call, 0)), p, I(call, 1));
        case Name::renameat2:
            return syscall(SYS_renameat2, Fd(N(call, 0)), p, Fd(N(call, 1)), q, static_cast<unsigned>(N(call, 2)));
        case Name::renameat: return renameat(Fd(N(call, 0)), p, Fd(N(call, 1)), q);
        case Name::symlinkat: return symlinkat(p, Fd(N(call, 0)), q);
        case Name::statx: {
            struct statx found;
            return statx(Fd(N(call, 0)), p, I(call, 1), static_cast<unsigned>(N(call, 2)), &found);
        }
        case Name::fcntl: {
            long long result = fcntl(Fd(N(call, 0)), I(call, 1), N(call, 2));
            if (I(call, 1) == F_DUPFD || I(call, 1) == F_DUPFD_CLOEXEC) descriptors.Made(N(call, 3), result);
            return result;
        }
        case Name::utimensat: {
            struct timespec times[2] = {{static_cast<time_t>(N(call, 1)), static_cast<long>(N(call, 2))},
                                        {static_cast<time_t>(N(call, 3)), static_cast<long>(N(call, 4))}};
            bool none = N(call, 6) != 0;
            // The system call itself: the C library's utimensat refuses a
            // null path, which the call takes for the descriptor's own file.
            return syscall(SYS_utimensat, Fd(N(call, 0)), p, none ? nullptr : times, I(call, 5));
        }
        case Name::fsetxattr: return fsetxattr(Fd(N(call, 0)), p, q, Bytes(call, 1).size(), I(call, 1));
        case Name::setxattr: return setxattr(p, q, Bytes(call, 2).data(), Bytes(call, 2).size(), I(call, 0));
        case Name::lsetxattr: return lsetxattr(p, q, Bytes(call, 2).data(), Bytes(call, 2).size(), I(call, 0));
        case Name::fgetxattr: return fgetxattr(Fd(N(call, 0)), p, data, Size(call, 1));
        case Name::getxattr: return getxattr(p, q, data, Size(call, 0));
        case Name::lgetxattr: return lgetxattr(p, q, data, Size(call, 0));
        case Name::fchmod: return fchmod(Fd(N(call, 0)), Mode(call, 1));
        case Name::fchmodat: return fchmodat(Fd(N(call, 0)), p, Mode(call, 1), 0);
        case Name::inotify_init1: return Opened(N(call, 1), inotify_init1(I(call, 0)));
        case Name::inotify_add_watch: {
            long long watch = inotify_add_watch(Fd(N(call, 0)), p, static_cast<uint32_t>(N(call, 1)));
            watches.Made(N(call, 2), watch);
            return watch;
        }
        case Name::inotify_rm_watch: return inotify_rm_watch(Fd(N(call, 0)), watches.Here(N(call, 1)));
        case Name::flock: return flock(Fd(N(call, 0)), I(call, 1));
        case Name::ftruncate: return ftruncate(Fd(N(call, 0)), static_cast<off_t>(N(call, 1)));
        case Name::fsync: return fsync(Fd(N(call, 0)));
        case Name::fdatasync: return fdatasync(Fd(N(call, 0)));
        case Name::faccessat: return faccessat(Fd(N(call, 0)), p, I(call, 1), 0);
        case Name::access: return access(p, I(call, 0));
        case Name::dup: return Opened(N(call, 1), dup(Fd(N(call, 0))));
        case Name::getcwd: return getcwd(data, Size(call, 0)) != nullptr ? 0 : -1;
        case Name::umask: return umask(Mode(call, 0));
    }
    return -1;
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
    // The report goes through descriptors of its own: the run may have
    // closed or replaced its standard output and error, and so does its
    // replay.
    FILE* out = fdopen(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 100), "w");
    FILE* err = fdopen(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 100), "w");
    if (out == nullptr || err == nullptr) {
        std::perror("host-calls-replay");
        return 2;
    }

    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    size_t otherResults = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        bool succeeded = Make(calls[i]) >= 0;
        if (succeeded == calls[i].succeeded) continue;
        if (tell) {
            std::fprintf(err, "line %zu: %s %s here (%s)\n", i + 1, kNames[static_cast<int>(calls[i].name)],
                         succeeded ? "succeeded" : "failed", std::strerror(errno));
        }
        ++otherResults;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    double seconds = static_cast<double>(end.tv_sec - start.tv_sec) +
                     static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
    std::fprintf(out, "seconds %.6f calls %zu other-results %zu\n", seconds, calls.size(), otherResults);
    return std::fclose(out) == 0 ? 0 : 1;
}
