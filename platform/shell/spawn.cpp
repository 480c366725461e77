// Double fork: the middle process starts the program and ends at once, so the
// program is adopted by init and reaped there. A close-on-exec pipe carries
// the error of a failed chdir or execv back; end of file on it means the
// program is running.
#include "platform/shell/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// What came back on the error pipe: 0 at its end (the program runs).
int ReadStartError(int pipeEnd) {
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(pipeEnd, &error, sizeof(error));
    } while (got < 0 && errno == EINTR);
    close(pipeEnd);
    return got == static_cast<ssize_t>(sizeof(error)) ? error : 0;
}

// In the new process: only async-signal-safe calls from here on.
[[noreturn]] void StartProgram(const char* program, char* const* argv, const char* folder, int errorPipe) {
    // Files the program has open (the archive, outputs) stay with us.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != errorPipe) fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    // A closed pipe is a death to the program, as the host's programs expect,
    // whatever we do about it ourselves.
    signal(SIGPIPE, SIG_DFL);
    int error = 0;
    if (folder[0] != '\0' && chdir(folder) != 0) {
        error = errno;
    } else {
        execv(program, argv);
        error = errno;
    }
    ssize_t ignored = write(errorPipe, &error, sizeof(error));
    (void)ignored;
    _exit(127);
}

}  // namespace

int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& workingFolder) {
    std::vector<char*> argv = ArgumentVector(arguments);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return errno;
    pid_t middle = fork();
    if (middle < 0) {
        int error = errno;
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return error;
    }
    if (middle == 0) {
        close(pipeEnds[0]);
        pid_t programPid = fork();
        if (programPid == 0) StartProgram(program.c_str(), argv.data(), workingFolder.c_str(), pipeEnds[1]);
        if (programPid < 0) {
            int error = errno;
            ssize_t ignored = write(pipeEnds[1], &error, sizeof(error));
            (void)ignored;
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    return ReadStartError(pipeEnds[0]);
}

int SpawnAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder, int* startError) {
    std::vector<char*> argv = ArgumentVector(arguments);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        *startError = errno;
        return -1;
    }
    pid_t child = fork();
    if (child == 0) StartProgram(program.c_str(), argv.data(), workingFolder.c_str(), pipeEnds[1]);
    close(pipeEnds[1]);
    if (child < 0) {
        *startError = errno;
        close(pipeEnds[0]);
        return -1;
    }
    int error = ReadStartError(pipeEnds[0]);
    int status = 0;
    // A stop signal that reaches us too does not end the wait: the program
    // takes its own, and what it ends with is told.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (error != 0) {
        *startError = error;
        return -1;
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
