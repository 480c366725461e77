#!/usr/bin/env python3
"""Extraction speed of our self-extracting file against unzip, 7-Zip and
bsdtar on the same archives, in one run.

Each archive (see extract_archives.py) is packed with sfx-pack and extracted
by our side, and the plain archive by `unzip -qo`, `7zz x -y` and
`bsdtar -xf`, each into a fresh empty folder of the same file system (under
/dev/shm where it exists); every time is the best of three wall-clock runs,
process start included. Our side is measured twice where it can be: the
extraction driver alone, run by the extraction test window, and the whole
program, run headless by a script through the wizard's pages, and the same
again with the window display on a private X server (Xvfb) when there is
one, whose time should stay within 10% of the headless one.

Ratios are the peer's time divided by ours: above 1.0 we are faster. Once
per archive, outside the timed runs, our trees are compared with unzip's.
Outside the timed runs too: the host calls per file of one whole run of the
program and of unzip on the small-file archives (strace -f -c), and, under
Xvfb, the time from start to the first page shown in a window.
"""

import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import extract_archives  # noqa: E402
import host_calls  # noqa: E402
import our_side  # noqa: E402
import same_tree  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
import xdesktop  # noqa: E402

PEERS = {
    "unzip": lambda archive, dest: ["unzip", "-qo", archive, "-d", dest],
    "7zz": lambda archive, dest: ["7zz", "x", "-y", "-o" + dest, archive],
    "bsdtar": lambda archive, dest: ["bsdtar", "-xf", archive, "-C", dest],
}

# The archives of many small files, where the cost of each file shows: their
# host calls per file are counted for our whole program and for unzip.
SMALL_FILE_ARCHIVES = ("small-one-folder", "small-160-folders")


class Timing:
    """Best time of one extractor on one archive; None while it has not
    succeeded. `timed_out` and `failed` say why a time is missing."""

    def __init__(self):
        self.best = None
        self.timed_out = None
        self.failed = None

    def add(self, seconds):
        self.best = seconds if self.best is None else min(self.best, seconds)

    def gave_up(self):
        return self.timed_out is not None or self.failed is not None

    def text(self):
        if self.timed_out is not None:
            return ">%d" % self.timed_out
        if self.failed is not None:
            return "failed"
        return "%.3f" % self.best


def run_timed(command, env, timeout, ok_statuses):
    """Returns (seconds, None) or (None, reason)."""
    start = time.perf_counter()
    try:
        done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, "timeout"
    seconds = time.perf_counter() - start
    if done.returncode not in ok_statuses:
        tail = done.stderr.decode("utf-8", "replace").strip().splitlines()[-3:]
        return None, "status %d %s" % (done.returncode, " / ".join(tail))
    return seconds, None


def fresh_folder(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


class Extractor:
    """One way of extracting: a name, a function giving the command and
    environment for (archive or packed file, destination), and the exit
    statuses of a run that went well."""

    def __init__(self, name, command, uses_packed, ok_statuses=(0,)):
        self.name = name
        self.command = command
        self.uses_packed = uses_packed
        self.ok_statuses = ok_statuses


def extractors(build, display):
    found = [Extractor(name, command, True, ok) for name, command, ok in our_side.runners(build, display)]
    for name, make in PEERS.items():
        if shutil.which(make("a", "b")[0]):
            found.append(Extractor(name, lambda archive, dest, make=make: (make(archive, dest), None), False))
    return found


def measure(archive, packed, tools, work, rounds, timeout, log):
    """Times every tool on one archive; returns (timings, tree notes)."""
    timings = {tool.name: Timing() for tool in tools}
    notes = []
    for round_number in range(rounds):
        # Each round starts with a different tool, so that no tool always
        # runs right after the same other one.
        order = tools[round_number % len(tools):] + tools[:round_number % len(tools)]
        for tool in order:
            timing = timings[tool.name]
            if timing.gave_up():
                continue
            dest = os.path.join(work, tool.name)
            fresh_folder(dest)
            command, env = tool.command(packed if tool.uses_packed else archive, dest)
            seconds, failure = run_timed(command, env, timeout, tool.ok_statuses)
            if failure == "timeout":
                timing.timed_out = timeout
                log("  %s: timed out after %d s" % (tool.name, timeout))
            elif failure is not None:
                timing.failed = failure
                log("  %s: %s" % (tool.name, failure))
            else:
                timing.add(seconds)
        if round_number == 0:
            drop_empty_runs(tools, timings, work, archive)
            notes = compare_with_unzip(tools, timings, work)
        for tool in tools:
            shutil.rmtree(os.path.join(work, tool.name), ignore_errors=True)
    return timings, notes


def drop_empty_runs(tools, timings, work, archive):
    """A program of ours that left the destination empty did not extract
    (the interim entry function only prints the catalogue)."""
    if entries_and_size(archive)[0] == 0:
        return
    for tool in tools:
        timing = timings[tool.name]
        if tool.uses_packed and timing.best is not None and not os.listdir(os.path.join(work, tool.name)):
            timing.best, timing.failed = None, "extracted nothing"


def compare_with_unzip(tools, timings, work):
    if "unzip" not in timings or timings["unzip"].best is None:
        return ["not compared: no tree from unzip"]
    notes = []
    for tool in tools:
        if not tool.uses_packed or timings[tool.name].best is None:
            continue
        found, times_differ = same_tree.differences(os.path.join(work, tool.name), os.path.join(work, "unzip"))
        if found:
            notes.append("%s's tree differs from unzip's: %s" % (tool.name, "; ".join(found)))
        else:
            notes.append("%s's tree = unzip's" % tool.name + (" (%d file times differ)" % times_differ if times_differ else ""))
    return notes


def ratio(peer, ours):
    """(value, text) of peer time / our time; an upper bound when we timed
    out, None when either side has no time."""
    if peer.best is None:
        return None, "-"
    if ours.timed_out is not None:
        value = peer.best / ours.timed_out
        return value, "<%.2f" % value
    if ours.best is None:
        return None, "-"
    value = peer.best / ours.best
    return value, "%.2f" % value


def entries_and_size(archive):
    import zipfile
    with zipfile.ZipFile(archive) as z:
        infos = z.infolist()
        return len(infos), sum(i.file_size for i in infos)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="build folder with sfx-pack and the programs")
    parser.add_argument("--cache", help="folder of the generated archives (default BUILD/bench/extract-data)")
    parser.add_argument("--work", help="folder for the extractions (default: a fresh folder in /dev/shm)")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--timeout", type=int, default=600, help="seconds before one extraction is given up")
    parser.add_argument("--only", nargs="*", help="archive names to run")
    parser.add_argument("--no-window", action="store_true", help="leave out the runs in a window under Xvfb")
    parser.add_argument("--no-host-calls", action="store_true",
                        help="leave out counting the host calls per file with strace")
    args = parser.parse_args()
    with contextlib.ExitStack() as stack:
        display = None
        if not args.no_window and shutil.which("Xvfb") and shutil.which("openbox"):
            display = stack.enter_context(xdesktop.Desktop(1024, 768)).display
        run(args, display)


def run(args, display):

    build = os.path.abspath(args.build)
    cache = os.path.abspath(args.cache or os.path.join(build, "bench", "extract-data"))
    log = lambda text: print(text, file=sys.stderr, flush=True)  # noqa: E731
    archives = extract_archives.make_archives(cache, args.only, log)
    tools = extractors(build, display)
    ours = [t.name for t in tools if t.uses_packed]
    peers = [t.name for t in tools if not t.uses_packed]
    if not ours:
        sys.exit("extract-bench: none of our programs is built in " + build)
    base = args.work or ("/dev/shm" if os.path.isdir("/dev/shm") else cache)
    work = tempfile.mkdtemp(prefix="extract-bench-", dir=base)
    try:
        rows, calls, startups = [], [], []
        for name, description, archive in archives:
            packed = our_side.pack(build, archive, cache)
            log("%s: %s" % (name, description))
            timings, notes = measure(archive, packed, tools, work, args.rounds, args.timeout, log)
            rows.append((name, archive, timings, notes))
            if display is not None:
                startups.append((name, first_page_time(build, display, packed, work, args.rounds, log)))
            if not args.no_host_calls and name in SMALL_FILE_ARCHIVES and host_calls.available():
                calls.append((name, archive, count_host_calls(build, archive, packed, work, args.timeout, log)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    report(rows, ours, peers, args.rounds)
    report_host_calls(calls)
    report_startup(startups, args.rounds)


def first_page_time(build, display, packed, work, rounds, log):
    """Best time from start to the first page shown in a window, or None."""
    program, command, ok = our_side.first_page_in_window(build, display)
    if not os.path.exists(program):
        return None
    timing = Timing()
    dest = os.path.join(work, "first-page")
    for _ in range(rounds):
        fresh_folder(dest)
        line, env = command(packed, dest)
        seconds, failure = run_timed(line, env, 60, ok)
        if failure is not None:
            log("  first page in a window: %s" % failure)
            return None
        timing.add(seconds)
    shutil.rmtree(dest, ignore_errors=True)
    return timing.best


def count_host_calls(build, archive, packed, work, timeout, log):
    """{"ours": counts, "unzip": counts} for one run of each, counts being
    (total, {call: number}) or None."""
    found = {}
    program = dict((name, command) for name, command, _ in our_side.runners(build)).get("program")
    sides = [("unzip", lambda dest: (PEERS["unzip"](archive, dest), None))]
    if program is not None:
        sides.insert(0, ("ours", lambda dest: program(packed, dest)))
    for side, command in sides:
        dest = os.path.join(work, "calls-" + side)
        fresh_folder(dest)
        line, env = command(dest)
        found[side] = host_calls.count(line, env, work, timeout)
        if found[side] is None:
            log("  host calls of %s: not counted" % side)
        shutil.rmtree(dest, ignore_errors=True)
    return found


def report_host_calls(calls):
    for name, archive, found in calls:
        entries = entries_and_size(archive)[0]
        ours, unzip = found.get("ours"), found.get("unzip")
        if ours is None or unzip is None or entries == 0:
            continue
        print("host calls per file: ours %.1f, unzip %.1f (%s, strace -f -c of the whole run)"
              % (ours[0] / entries, unzip[0] / entries, name))
        print("  ours:  " + host_calls.commonest(ours[1], entries))
        print("  unzip: " + host_calls.commonest(unzip[1], entries))


def report_startup(startups, rounds):
    times = [(seconds, name) for name, seconds in startups if seconds is not None]
    if not times:
        return
    print("start-up to the first page in a window, best of %d (the run ends there): %s" %
          (rounds, ", ".join("%s %.3f s" % (name, seconds) for seconds, name in times)))
    worst, name = max(times)
    print("start-up to the first page in a window: worst %.3f s (%s), goal at most 0.25" % (worst, name))


def report(rows, ours, peers, rounds):
    dropped = [n for n in ours if all(t[n].best is None and t[n].timed_out is None for _, _, t, _ in rows)]
    for name in dropped:
        reasons = sorted({t[name].failed for _, _, t, _ in rows if t[name].failed})
        print("%s: no time (%s)" % (name, "; ".join(reasons) or "not run"))
    ours = [n for n in ours if n not in dropped]
    if not ours:
        return
    # The ratios are those of the most complete of our runs: the whole
    # program when it is there.
    main_side = ours[-1]
    print("extraction, best of %d (seconds; ratio = peer's time / %s's)" % (rounds, main_side))
    header = "%-18s %7s %8s  " % ("archive", "entries", "MB") + " ".join("%8s" % n for n in ours + peers)
    header += "  " + " ".join("%10s" % ("vs " + p) for p in peers)
    if len(ours) > 1:
        header += "  %16s" % (ours[0] + " vs unzip")
    print(header)
    slowest = {p: None for p in peers}
    slowest_first = None
    notes = []
    for name, archive, timings, row_notes in rows:
        entries, size = entries_and_size(archive)
        line = "%-18s %7d %8.1f  " % (name, entries, size / 1e6)
        line += " ".join("%8s" % timings[n].text() for n in ours + peers)
        texts = []
        for p in peers:
            value, text = ratio(timings[p], timings[main_side])
            texts.append("%10s" % text)
            if value is not None and (slowest[p] is None or value < slowest[p][0]):
                slowest[p] = (value, text, name)
        line += "  " + " ".join(texts)
        if len(ours) > 1 and "unzip" in timings:
            value, text = ratio(timings["unzip"], timings[ours[0]])
            line += "  %16s" % text
            if value is not None and (slowest_first is None or value < slowest_first[0]):
                slowest_first = (value, text, name)
        print(line)
        notes += ["  %s: %s" % (name, n) for n in row_notes]
    for note in notes:
        print(note)
    for p in peers:
        if slowest[p] is not None:
            value, text, name = slowest[p]
            bound = " (at most: %s timed out on %s)" % (main_side, name) if text.startswith("<") else ""
            print("slowest extraction ratio vs %s: %.2f%s" % (p, value, bound))
    if slowest_first is not None:
        value, text, name = slowest_first
        print("slowest extraction ratio vs unzip, %s alone: %.2f%s" % (ours[0], value, " (at most)" if text.startswith("<") else ""))
    report_window(rows, ours)


def report_window(rows, ours):
    """The whole program in a window against the same program headless."""
    if "window" not in ours or "program" not in ours:
        return
    costs = [(t["window"].best / t["program"].best, name) for name, _, t, _ in rows
             if t["window"].best is not None and t["program"].best]
    if costs:
        print("window display under Xvfb / headless, whole program: " +
              ", ".join("%s %.2f" % (name, cost) for cost, name in costs))
        # The goal is for the many-file archives, where the window's cost per
        # file shows; on a single large file the few hundredths of a second of
        # showing the window is most of the difference.
        small = [(cost, name) for cost, name in costs if name in SMALL_FILE_ARCHIVES]
        if small:
            worst, name = max(small)
            print("window display under Xvfb / headless, small-file archives: worst %.2f (%s), goal at most 1.10" %
                  (worst, name))
        worst, name = max(costs)
        print("window display under Xvfb / headless, whole program: worst %.2f (%s)" % (worst, name))


if __name__ == "__main__":
    main()
