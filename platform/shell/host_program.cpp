// Telling programs from documents by their first bytes.
#include "platform/shell/host_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Linux reads at most this much of a "#!" line, too.
constexpr size_t HEAD_SIZE = 256;

std::string ReadHead(const std::string& host) {
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    char buffer[HEAD_SIZE];
    ssize_t got = read(fd, buffer, sizeof buffer);
    close(fd);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// "#!INTERPRETER [ARGUMENT]": the argument is the rest of the line, one
// word as the kernel takes it. A CR LF line end (a script written on DOS)
// ends the line as well.
bool ParseInterpreterLine(const std::string& head, std::vector<std::string>* command) {
    size_t end = head.find('\n');
    if (end == std::string::npos) {
        if (head.size() >= HEAD_SIZE) return false;  // no line end where the kernel looks
        end = head.size();
    }
    std::string line = head.substr(2, end - 2);
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) start++;
    size_t stop = start;
    while (stop < line.size() && !IsBlank(line[stop])) stop++;
    std::string interpreter = line.substr(start, stop - start);
    if (interpreter.empty() || interpreter[0] != '/') return false;
    size_t argumentStart = stop;
    while (argumentStart < line.size() && IsBlank(line[argumentStart])) argumentStart++;
    size_t argumentEnd = line.size();
    while (argumentEnd > argumentStart && IsBlank(line[argumentEnd - 1])) argumentEnd--;
    command->push_back(interpreter);
    if (argumentEnd > argumentStart) command->push_back(line.substr(argumentStart, argumentEnd - argumentStart));
    return true;
}

bool AddOwnersRunBit(const std::string& host) {
    struct stat info;
    if (stat(host.c_str(), &info) != 0) return false;
    return chmod(host.c_str(), (info.st_mode & 07777) | S_IXUSR) == 0 && access(host.c_str(), X_OK) == 0;
}

}  // namespace

HostFileKind CommandForHostFile(const std::string& host, std::vector<std::string>* command) {
    command->clear();
    struct stat info;
    if (stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return HostFileKind::Document;
    if (access(host.c_str(), X_OK) == 0) {
        command->push_back(host);
        return HostFileKind::Program;
    }
    std::string head = ReadHead(host);
    if (head.compare(0, 4,
                     "\x7F"
                     "ELF") == 0) {
        if (!AddOwnersRunBit(host)) return HostFileKind::Unusable;
        command->push_back(host);
        return HostFileKind::Program;
    }
    if (head.compare(0, 2, "#!") == 0) {
        if (!ParseInterpreterLine(head, command)) return HostFileKind::Unusable;
        command->push_back(host);
        return HostFileKind::Program;
    }
    return HostFileKind::Document;
}
