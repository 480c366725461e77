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
