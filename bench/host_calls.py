"""Host calls (system calls) per extracted file, counted by `strace -f -c`
over one whole run: ours (the packed program, start-up and wizard included)
against a peer's on the same archive, each into a fresh folder."""

import os
import re
import shutil
import subprocess
import tempfile

# The summary's last line: "100.00    0.123456     1   453168   1234 total"
# (the errors column is empty when no call failed).
_TOTAL = re.compile(r"^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?total\s*$")
# One call's line: "% time  seconds  usecs/call  calls  [errors]  syscall".
_CALL = re.compile(r"^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?([a-z_0-9]+)\s*$")


def available():
    return shutil.which("strace") is not None


def _summary(path):
    """(total calls, {call: count}) from a `strace -c` summary file."""
    total, calls = None, {}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            found = _TOTAL.match(line)
            if found:
                total = int(found.group(1))
                continue
            found = _CALL.match(line)
            if found:
                calls[found.group(2)] = int(found.group(1))
    return total, calls


def count(command, env, work, timeout):
    """(total calls, {call: count}) of one run of `command` with its
    children, or None when it could not be counted."""
    handle, summary = tempfile.mkstemp(prefix="strace-", suffix=".txt", dir=work)
    os.close(handle)
    try:
        done = subprocess.run(["strace", "-f", "-c", "-o", summary, "--"] + command, env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout)
        total, calls = _summary(summary)
    except (subprocess.TimeoutExpired, OSError):
        return None
    finally:
        os.remove(summary)
    if done.returncode < 0 or total is None:
        return None
    return total, calls


def commonest(calls, entries, how_many=6):
    """The calls made most often, per file, as text."""
    ranked = sorted(calls.items(), key=lambda item: -item[1])[:how_many]
    return ", ".join("%s %.1f" % (name, n / entries) for name, n in ranked)


# The replay of a run's host calls: every file, folder and descriptor call
# of the run (the loader's, the program's own and its wizard's, those of
# every entry), recorded by strace and made again directly, in the same
# order, with the same names, flags, sizes and offsets, by host-calls-replay,
# so that the program's time can be set against the time of the very calls
# it made. Calls about memory, signals and the process (PROCESS_CALLS) and
# any other the replay does not know are left out and counted.

# strace's options: every call of every thread, flags and constants as raw
# numbers, strings whole; the buffers of reads and writes as addresses.
_TRACE_OPTIONS = ["-f", "-qq", "-X", "raw", "-s", "65536",
                  "-e", "raw=read,write,pread64,pwrite64,getdents64"]
_LINE = re.compile(r"^(\d+)\s+([a-z_0-9]+)\((.*)$")
_RESULT = re.compile(r"^\s*=\s*(-?\d+|0x[0-9a-f]+)")

# The argument each call's list line takes, in order: n a number, d a
# descriptor (a number), s a string, and r for the run's descriptor (or
# inotify watch) it made, put last. Anything else of the call is left out.
_SHAPES = {
    "openat": "dsnn", "openat2": "ds{flags,mode,resolve}", "close": "d", "read": "dxn", "write": "dxn",
    "pread64": "dxnn", "pwrite64": "dxnn", "getdents64": "dxn", "lseek": "dnn", "fstat": "d",
    "newfstatat": "dsxn", "readlinkat": "dsxn", "readlink": "sxn", "mkdirat": "dsn", "mkdir": "sn",
    "unlinkat": "dsn", "renameat2": "dsdsn", "renameat": "dsds", "symlinkat": "sds", "statx": "dsnnx",
    "fcntl": "dnn", "utimensat": "ds[t]n", "fsetxattr": "dssxn",
    "setxattr": "sssxn", "lsetxattr": "sssxn", "fgetxattr": "dsxn", "getxattr": "ssxn", "lgetxattr": "ssxn",
    "fchmod": "dn", "fchmodat": "dsn", "inotify_init1": "n", "inotify_add_watch": "dsn",
    "inotify_rm_watch": "dn", "flock": "dn", "ftruncate": "dn", "fsync": "d", "fdatasync": "d",
    "faccessat": "dsn", "access": "sn", "dup": "d", "getcwd": "xn", "umask": "n",
}
# Calls of the process itself, which the replay leaves out.
PROCESS_CALLS = {"execve", "brk", "mmap", "munmap", "mprotect", "mremap", "madvise", "arch_prctl",
                 "set_tid_address", "set_robust_list", "rseq", "prlimit64", "getrandom", "rt_sigaction",
                 "rt_sigprocmask", "sigaltstack", "rt_sigreturn", "geteuid", "getuid", "getegid", "getgid",
                 "getpid", "gettid", "getppid", "futex", "exit_group", "clock_gettime", "clock_nanosleep",
                 "sched_getaffinity", "uname", "io_uring_setup", "io_uring_enter", "io_uring_register"}
# Calls whose result is a descriptor or a watch the later calls name.
_MAKERS = {"openat", "openat2", "inotify_init1", "dup", "fcntl", "inotify_add_watch"}
_ESCAPES = {"n": 10, "t": 9, "r": 13, "v": 11, "f": 12, "a": 7, "b": 8, "\\": 92, '"': 34}


def _split(text):
    """The arguments of a call (the text after its opening parenthesis) and
    what follows the closing one; strings stay in their quotes, comments go."""
    args, current, depth, i = [], "", 0, 0
    while i < len(text):
        c = text[i]
        if c == '"':
            end = i + 1
            while text[end] != '"':
                end += 2 if text[end] == "\\" else 1
            current += text[i:end + 1]
            i = end + 1
            continue
        if text.startswith("/*", i):
            i = text.index("*/", i) + 2
            continue
        if c in "{[(":
            depth += 1
        elif c in "}])":
            if depth == 0:
                args.append(current.strip())
                return [a for a in args if a], text[i + 1:]
            depth -= 1
        elif c == "," and depth == 0:
            args.append(current.strip())
            current = ""
            i += 1
            continue
        current += c
        i += 1
    raise ValueError("no closing parenthesis")


def _string(token):
    """The bytes of a quoted strace string."""
    if token == "NULL":
        return None
    body = token[1:token.rindex('"')]
    out, i = bytearray(), 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
        elif body[i + 1] in _ESCAPES:
            out.append(_ESCAPES[body[i + 1]])
            i += 2
        elif body[i + 1] == "x":
            out.append(int(body[i + 2:i + 4], 16))
            i += 4
        else:
            digits = re.match(r"[0-7]{1,3}", body[i + 1:]).group(0)
            out.append(int(digits, 8))
            i += 1 + len(digits)
    return bytes(out)


def _number(token):
    token = token.strip()
    if token == "NULL":
        return 0
    if token.startswith(("0x", "-0x")):
        return int(token, 16)
    if len(token) > 1 and token.startswith("0"):
        return int(token, 8)
    return int(token)


class _Replay:
    """Turns strace lines into the replay's list lines, knowing which of the
    run's descriptors are /proc/self/fd (whose names are descriptors)."""

    def __init__(self):
        self.proc_fd_folders = set()
        self.lines = []
        self.left_out = {}

    def text(self, token, folder=None):
        value = _string(token)
        if value is None:
            return "-"
        if folder in self.proc_fd_folders and value.isdigit():
            return "#" + value.decode()
        found = re.fullmatch(rb"/proc/self/fd/(\d+)", value)
        if found:
            return "@" + found.group(1).decode()
        return "x" + value.hex()

    def add(self, name, args, result):
        shape = _SHAPES.get(name)
        if shape is None:
            self.left_out[name] = self.left_out.get(name, 0) + 1
            return
        fields, folder, no_times, i = [], None, False, 0
        for kind in re.findall(r"\{[a-z,]+\}|\[t\]|[dsnx]", shape):
            arg = args[i] if i < len(args) else "0"
            i += 1
            if kind == "d":
                folder = _number(arg)
                fields.append(str(folder))
            elif kind == "n":
                fields.append(str(_number(arg)))
            elif kind == "s":
                fields.append(self.text(arg, folder))
            elif kind == "[t]":
                times = re.findall(r"tv_sec=(-?\d+), tv_nsec=(-?\d+)", arg)
                no_times = arg == "NULL"
                fields += [n for pair in times for n in pair] if len(times) == 2 else ["0"] * 4
            elif kind.startswith("{"):
                members = dict(re.findall(r"([a-z]+)=([0-9a-fx]+)", arg))
                fields += [str(_number(members.get(key, "0"))) for key in kind[1:-1].split(",")]
        if name == "utimensat":
            fields.append("1" if no_times else "0")
        if name in _MAKERS:
            fields.append(str(result))
        if name in ("openat", "openat2") and result >= 0 and _string(args[1]) == b"/proc/self/fd":
            self.proc_fd_folders.add(result)
        elif name == "close" and fields[0].isdigit():
            self.proc_fd_folders.discard(int(fields[0]))
        self.lines.append(" ".join([name, "1" if result >= 0 else "0"] + fields))


def _replay_list(trace):
    """(list lines, {call left out: count}) of an strace output."""
    replay = _Replay()
    with open(trace, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            found = _LINE.match(line)
            if not found or "<unfinished" in line:
                if found:
                    replay.left_out["unfinished"] = replay.left_out.get("unfinished", 0) + 1
                continue
            name = found.group(2)
            args, rest = _split(found.group(3))
            result = _RESULT.match(rest)
            if result is None:
                continue
            try:
                replay.add(name, args, _number(result.group(1)))
            except (ValueError, IndexError, AttributeError):
                # A form of the call the list cannot give (fcntl with a
                # structure): counted among those left out.
                replay.left_out[name + " (other form)"] = replay.left_out.get(name + " (other form)", 0) + 1
    return replay.lines, replay.left_out


def record(command, env, work, timeout):
    """The replay list of one run of `command` with its children, as a file
    in `work`: (path, calls listed, {call left out: count}), or None."""
    handle, trace = tempfile.mkstemp(prefix="strace-", suffix=".txt", dir=work)
    os.close(handle)
    try:
        done = subprocess.run(["strace", *_TRACE_OPTIONS, "-o", trace, "--"] + command, env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout)
        if done.returncode < 0:
            return None
        lines, left_out = _replay_list(trace)
    except (subprocess.TimeoutExpired, OSError, ValueError, IndexError, AttributeError):
        return None
    finally:
        os.remove(trace)
    path = os.path.join(work, "host-calls.list")
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")
    return path, len(lines), left_out


def replay(program, calls, timeout):
    """(seconds, calls whose result differs from the run's) of one replay,
    or (None, what went wrong)."""
    try:
        done = subprocess.run([program, calls], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, "timed out"
    fields = done.stdout.decode().split()
    if done.returncode != 0 or len(fields) != 6:
        return None, done.stderr.decode("utf-8", "replace").strip() or "status %d" % done.returncode
    return float(fields[1]), int(fields[5])
