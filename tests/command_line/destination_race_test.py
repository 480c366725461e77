#!/usr/bin/env python3
"""The destination changing under a run: while the packed file extracts an
archive of a few thousand entries through the command line (--extract-to)
and through the wizard (headless, scripted), another process moves the
destination's parent, the destination and the folders the extraction made,
in a loop: renamed aside with a symbolic link to a folder outside put in
their place, or exchanged with such a link (renameat2 RENAME_EXCHANGE), and
put back a moment later.

Whatever it does, no file outside the scratch tree changes (the folder the
links lead to holds a file at every name the archive has, each checksummed
before and after), the run neither crashes nor draws a sanitizer report, and
every entry the run does not name as failed (a line on the command line, a
retry box in the wizard) is whole in the destination once the tree is put
back. The figures (runs, swaps, files checked) are printed at the end.

Usage: destination_race_test.py BUILD_DIR [RUNS]"""

import ctypes
import hashlib
import multiprocessing
import os
import platform
import random
import re
import shutil
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from packed import Scratch  # noqa: E402

FOLDERS = 4
FILES_PER_FOLDER = 500
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 50

RENAME_EXCHANGE = 2
AT_FDCWD = -100
# renameat2 by its number where the C library has no wrapper (before 2.28).
RENAMEAT2_NUMBERS = {"x86_64": 316, "aarch64": 276, "i686": 353, "i386": 353}


def exchanger():
    libc = ctypes.CDLL(None, use_errno=True)
    call = getattr(libc, "renameat2", None)
    if call is not None:
        return lambda a, b: call(AT_FDCWD, a.encode(), AT_FDCWD, b.encode(), RENAME_EXCHANGE) == 0
    number = RENAMEAT2_NUMBERS.get(platform.machine())
    if number is None:
        return None
    return lambda a, b: libc.syscall(number, AT_FDCWD, a.encode(), AT_FDCWD, b.encode(), RENAME_EXCHANGE) == 0


def entry_names():
    for folder in range(FOLDERS):
        for number in range(FILES_PER_FOLDER):
            yield "sub/f%d/e%04d.txt" % (folder, number)


def content(name):
    return ("%s\n" % name).encode() * (1 + len(name) % 7)


def make_archive(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("sub/", b"")
        for folder in range(FOLDERS):
            z.writestr("sub/f%d/" % folder, b"")
        for name in entry_names():
            z.writestr(name, content(name))


def fingerprint(root):
    """Every file, folder and link below `root` with its checksum or target."""
    found = {}
    for top, folders, files in os.walk(root):
        for name in folders + files:
            full = os.path.join(top, name)
            relative = os.path.relpath(full, root)
            if os.path.islink(full):
                found[relative] = "link " + os.readlink(full)
            elif os.path.isdir(full):
                found[relative] = "folder"
            else:
                with open(full, "rb") as f:
                    found[relative] = hashlib.sha256(f.read()).hexdigest()
    return found


def merge(source, target):
    """Puts what the run made in `source` (a folder moved aside, while it
    made a new one at the old place) back under `target`, until the run
    puts nothing more into it."""
    for _ in range(10000):
        for name in os.listdir(source):
            moved, there = os.path.join(source, name), os.path.join(target, name)
            try:
                if os.path.isdir(there) and not os.path.islink(there) and os.path.isdir(moved):
                    merge(moved, there)
                elif not os.path.lexists(there):
                    os.rename(moved, there)
            except FileNotFoundError:
                pass  # the run removed what it left of a failed entry
            except OSError:
                pass  # the run made a folder of that name meanwhile: gone into next time
        try:
            os.rmdir(source)
            return
        except FileNotFoundError:
            return
        except OSError:
            time.sleep(0.0001)  # the run put more into it meanwhile


def move_once(exchange, target, outside, rng):
    """One swap of `target` for a link to `outside`, undone before it
    returns; False when the target is not there (yet)."""
    aside, link = target + ".aside", target + ".link"
    if not os.path.isdir(target) or os.path.islink(target):
        return False
    if rng.random() < 0.5:
        os.symlink(outside, link)
        if not exchange(target, link):
            unlink_if_there(link)
            return False
        time.sleep(0.00002)
        exchange(link, target)
        unlink_if_there(link)
        return True
    try:
        os.rename(target, aside)
    except OSError:
        return False
    try:
        os.symlink(outside, target)
    except FileExistsError:  # the run made the folder again in between
        merge(aside, target)
        return True
    time.sleep(0.00002)
    exchange(aside, target)  # the folder back, the link aside, with no moment between
    unlink_if_there(aside)
    return True


def unlink_if_there(path):
    if os.path.islink(path):
        os.unlink(path)


def mover(box, outside_box, pause, started, stop, swaps):
    """The other process: swaps folders at random until told to stop,
    `pause` seconds apart."""
    exchange = exchanger()
    rng = random.Random(os.getpid())
    dest = os.path.join(box, "parent", "dest")
    relatives = ["parent", "parent/dest", "parent/dest/sub"] + ["parent/dest/sub/f%d" % i for i in range(FOLDERS)]
    started.wait()
    # From the moment the run holds the destination: once it makes its
    # first folder there.
    while not stop.is_set() and not os.path.isdir(os.path.join(dest, "sub")):
        time.sleep(0.0001)
    while not stop.is_set():
        relative = rng.choice(relatives)
        if os.path.isdir(dest) and move_once(exchange, os.path.join(box, relative), os.path.join(outside_box,
                                                                                                  relative), rng):
            swaps.value += 1
        time.sleep(pause)


def failed_on_command_line(stderr):
    """The entries a command-line run named as failed, and its counts."""
    failed = set()
    for line in stderr.splitlines():
        match = re.match(r"(sub/[^:]*): ", line)
        if match:
            failed.add(match.group(1).rstrip("/"))
    summary = re.search(r"(\d+) of (\d+) entries extracted", stderr)
    return failed, summary


def failed_in_wizard(trace, dos_dest):
    """The entries the wizard's retry boxes named."""
    failed = set()
    prefix = dos_dest.replace("\\", "\\\\") + "\\\\"
    for line in trace.splitlines():
        if not line.startswith("messagebox"):
            continue
        at = line.find(prefix)
        if at >= 0:
            name = re.match(r"[^\"\\ ]*(\\\\[^\"\\ ]+)*", line[at + len(prefix):]).group(0)
            failed.add(name.replace("\\\\", "/"))
    return failed


def sanitizer_report(text):
    return "Sanitizer" in text or "runtime error:" in text


class Figures:
    def __init__(self):
        self.runs = {"command line": 0, "wizard": 0}
        self.seconds = {"command line": 0.0, "wizard": 0.0}
        self.swaps = 0
        self.checked = 0
        self.failed = 0
        self.moved = 0
        self.outside = 0


def sanitized(build):
    """Whether `build` is a sanitizer build, whose runs are many times slower."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            return "SFX_SANITIZE:BOOL=ON" in f.read()
    except OSError:
        return False


def run_once(scratch, packed, mode, box, outside_root, outside_before, pause, figures, problems):
    outside_box = os.path.join(outside_root, "box")
    dest = os.path.join(box, "parent", "dest")
    if os.path.exists(dest):
        shutil.rmtree(dest)
    os.makedirs(dest)
    started, stop = multiprocessing.Event(), multiprocessing.Event()
    swaps = multiprocessing.Value("l", 0, lock=False)
    helper = multiprocessing.Process(target=mover, args=(box, outside_box, pause, started, stop, swaps))
    helper.start()
    started.set()
    began = time.monotonic()
    if mode == "command line":
        result = scratch.run(packed, "--extract-to", dest, "--overwrite=always", timeout=600)
        stderr = result.stderr.decode("utf-8", "replace")
        output = stderr
        failed, summary = failed_on_command_line(stderr)
        if result.returncode not in (0, 1) or summary is None:
            problems.append("%s: status %d\n%s" % (mode, result.returncode, stderr[-2000:]))
        elif int(summary.group(2)) - int(summary.group(1)) != len(failed):
            problems.append("%s: the count says %s, %d named as failed" % (mode, summary.group(0), len(failed)))
        # A file whose folder moved before it was closed is named for that,
        # never as a write the disk refused.
        if "disk full" in stderr:
            problems.append("%s: a moved folder reported as a full disk\n%s" % (mode, stderr[-2000:]))
        figures.moved += stderr.count("its folder was moved or replaced during the extraction")
    else:
        dos_dest = "Z:" + dest.replace("/", "\\")
        script = scratch.file("race.script")
        with open(script, "w") as f:
            f.write("wait 101\nclick 101\nwait 103\ntext 103 %s\nclick 101\n" % dos_dest)
            f.write("answer no\n" * (FOLDERS * FILES_PER_FOLDER + 10))
        trace_path = scratch.file("race.trace")
        if os.path.exists(trace_path):
            os.unlink(trace_path)
        result = scratch.run(packed, timeout=600, SFX_DISPLAY="headless", SFX_SCRIPT=script, SFX_TRACE=trace_path)
        trace = ""
        if os.path.exists(trace_path):
            with open(trace_path, encoding="utf-8", errors="replace") as f:
                trace = f.read()
        output = result.stderr.decode("utf-8", "replace") + trace
        failed = failed_in_wizard(trace, dos_dest)
        # The script keeps answers for more boxes than came: the run ends
        # at the last page, where none is left to answer.
        finished = 'create 102 BUTTON "Terminer"' in trace and "(answer no): no such visible" in trace
        if result.returncode != 3 or not finished:
            problems.append("%s: status %d\n%s" % (mode, result.returncode, output[-2000:]))
    figures.seconds[mode] += time.monotonic() - began
    stop.set()
    helper.join()
    figures.swaps += swaps.value
    figures.runs[mode] += 1
    if sanitizer_report(output):
        problems.append("%s: a sanitizer report\n%s" % (mode, output[-4000:]))
    outside_after = fingerprint(outside_root)
    if outside_after != outside_before:
        changed = sorted(k for k in set(outside_before) | set(outside_after)
                         if outside_before.get(k) != outside_after.get(k))
        figures.outside += len(changed)
        problems.append("%s: changed outside the scratch tree: %s" % (mode, changed[:10]))
    strays = [name for name in os.listdir(box) if name != "parent"] + \
             [name for name in os.listdir(os.path.join(box, "parent")) if name != "dest"] + \
             [os.path.relpath(os.path.join(top, name), box) for top, folders, _ in os.walk(dest)
              for name in folders if name.endswith((".aside", ".link"))]
    if strays:
        problems.append("%s: left beside the destination: %s" % (mode, strays))
    figures.failed += len(failed)
    for name in entry_names():
        if name in failed:
            continue
        figures.checked += 1
        path = os.path.join(dest, name)
        try:
            with open(path, "rb") as f:
                whole = f.read() == content(name)
        except OSError:
            whole = False
        if not whole:
            found = [os.path.relpath(os.path.join(top, base), scratch.path)
                     for top, _, files in os.walk(scratch.path) for base in files if base == os.path.basename(name)]
            problems.append("%s: %s reported extracted, not whole in the destination (%d named as failed; "
                            "files of that name: %s)" % (mode, name, len(failed), found[:8]))
            break


def main():
    build = sys.argv[1]
    if exchanger() is None:
        print("skipped: no renameat2 here")
        return 0
    scratch = Scratch(build)
    outside_root = tempfile.mkdtemp(prefix="sfx-race-outside-")
    try:
        box = scratch.file("box")
        outside_box = os.path.join(outside_root, "box")
        # A file at every name the archive has, below each folder a link
        # may stand for.
        for name in entry_names():
            path = os.path.join(outside_box, "parent", "dest", name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(b"outside\n")
        os.makedirs(os.path.join(box, "parent"))
        archive = scratch.file("race.zip")
        make_archive(archive)
        packed = scratch.pack(archive)
        outside_before = fingerprint(outside_root)
        figures, problems = Figures(), []
        # Every swap makes the run look at the folders again: a sanitizer
        # build's runs, slower, get about as many swaps as the others.
        pause = 0.004 if sanitized(build) else 0.0002
        began = time.monotonic()
        for run in range(RUNS):
            for mode in ("command line", "wizard"):
                run_once(scratch, packed, mode, box, outside_root, outside_before, pause, figures, problems)
        if fingerprint(outside_root) != outside_before:
            problems.append("the tree outside changed")
        print("runs: %d command line (%.1f s), %d wizard (%.1f s); swaps: %d; entries checked whole: %d; "
              "named as failed: %d (%d as moved); files outside checked: %d, changed: %d; %.1f s in all"
              % (figures.runs["command line"], figures.seconds["command line"], figures.runs["wizard"],
                 figures.seconds["wizard"], figures.swaps, figures.checked, figures.failed, figures.moved,
                 len(outside_before), figures.outside, time.monotonic() - began))
        for problem in problems[:20]:
            print("FAIL:", problem[-3000:])
        return 1 if problems else 0
    finally:
        scratch.remove()
        shutil.rmtree(outside_root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
