#!/usr/bin/env python3
"""Extraction speed of our self-extracting file against four peers.

The peers are unzip, 7-Zip, bsdtar and Python's zipfile, on the same
archives, in one run.

Each archive (see extract_archives.py) is packed with sfx-pack and extracted
by our program both ways a user runs it: its command line
(`FILE --extract-to DIR`) and the whole program through the wizard, run
headless by a script as a user clicks through it (Suivant, the folder typed,
Suivant, Terminer); and the plain archive by `unzip -qo`, `7zz x -y`,
`bsdtar -xf` and `python3 -m zipfile -e`, each into a fresh empty folder of
the same file system (under /dev/shm where it exists). Every time is the
best of three wall-clock runs, process start included. With a private X
server (Xvfb) the wizard runs a third time with the window display, whose
time should stay within 10% of the headless one; `--driver` adds the
extraction driver alone, run by the extraction test window.

Ratios are the peer's time divided by ours: above 1.0 we are faster. For
each archive the ratio is that of the slower of our two ways; a line per
peer gives the worst over the archives, another the worst against the
fastest peer of each archive, another the wizard's time over the command
line's. Once per archive, outside the timed runs, every tree is compared
with unzip's. Outside the timed runs too: the host calls per file of one
whole run of the program and of unzip on the small-file archives
(strace -f -c), the program's time per small file against that of its own
host calls made directly (against_host_calls), and, under Xvfb, the time
from start to the first page shown in a window.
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
    # zipfile's own command line; it keeps neither the files' times nor
    # their modes.
    "zipfile": lambda archive, dest: [sys.executable, "-m", "zipfile", "-e", archive, dest],
}
# The tree every other is compared with.
REFERENCE = "unzip"
# Our two ways of extracting that the ratios are taken of.
OUR_WAYS = ("cmdline", "wizard")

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


def extractors(build, display, driver):
    found = [Extractor(name, command, True, ok) for name, command, ok in our_side.runners(build, display, driver)]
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
            notes = compare_with_reference(tools, timings, work)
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


def compare_with_reference(tools, timings, work):
    if REFERENCE not in timings or timings[REFERENCE].best is None:
        return ["trees not compared: no tree from " + REFERENCE]
    notes, same = [], []
    for tool in tools:
        if tool.name == REFERENCE or timings[tool.name].best is None:
            continue
        found, times_differ = same_tree.differences(os.path.join(work, tool.name), os.path.join(work, REFERENCE))
        if found:
            notes.append("%s's tree differs from %s's: %s" % (tool.name, REFERENCE, "; ".join(found)))
        else:
            same.append(tool.name + (" (%d file times differ)" % times_differ if times_differ else ""))
    if same:
        notes.insert(0, "the same tree as %s's: %s" % (REFERENCE, ", ".join(same)))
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
    parser.add_argument("--only", nargs="*", metavar="ARCHIVE", help="archives to run, of: " +
                        ", ".join(name for name, _, _, _ in extract_archives.ARCHIVES))
    parser.add_argument("--no-window", action="store_true", help="leave out the runs in a window under Xvfb")
    parser.add_argument("--driver", action="store_true", help="time the extraction driver alone too")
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
    tools = extractors(build, display, args.driver)
    ours = [t.name for t in tools if t.uses_packed]
    peers = [t.name for t in tools if not t.uses_packed]
    if not ours:
        sys.exit("extract-bench: none of our programs is built in " + build)
    base = args.work or ("/dev/shm" if os.path.isdir("/dev/shm") else cache)
    work = tempfile.mkdtemp(prefix="extract-bench-", dir=base)
    try:
        rows, calls, startups, replays = [], [], [], []
        for name, description, archive in archives:
            packed = our_side.pack(build, archive, cache)
            log("%s: %s" % (name, description))
            timings, notes = measure(archive, packed, tools, work, args.rounds, args.timeout, log)
            rows.append((name, archive, timings, notes))
            if display is not None:
                startups.append((name, first_page_time(build, display, packed, work, args.rounds, log)))
            if not args.no_host_calls and name in SMALL_FILE_ARCHIVES and host_calls.available():
                calls.append((name, archive, count_host_calls(build, archive, packed, work, args.timeout, log)))
                replays.append((name, archive, against_host_calls(build, packed, work, args.rounds, args.timeout, log)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    report(rows, ours, peers, args.rounds)
    report_host_calls(calls)
    report_against_host_calls(replays)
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
    program = dict((name, command) for name, command, _ in our_side.runners(build)).get("wizard")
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


def against_host_calls(build, packed, work, rounds, timeout, log):
    """{way: (program's best time, best time of its host calls made
    directly, calls, calls with another result, {call left out: count})}
    for each of our ways. The host calls are those of one run of the way
    under strace (host_calls.record), made again by host-calls-replay; then
    the program and the replay take turns `rounds` times, each into the same
    fresh folder, and the best of each counts."""
    replayer = os.path.join(build, "bench", "host-calls-replay")
    if not os.path.exists(replayer):
        log("  host calls made directly: no %s" % replayer)
        return {}
    found = {}
    for way, command, ok in our_side.runners(build):
        if way not in OUR_WAYS:
            continue
        dest = os.path.join(work, "replay-" + way)
        fresh_folder(dest)
        line, env = command(packed, dest)
        recorded = host_calls.record(line, env, work, timeout)
        if recorded is None:
            log("  host calls of %s: not recorded" % way)
            continue
        calls, count, left_out = recorded
        program, direct, differing = Timing(), Timing(), 0
        for _ in range(rounds):
            fresh_folder(dest)
            seconds, failure = run_timed(line, env, timeout, ok)
            if failure is not None:
                log("  %s beside its host calls: %s" % (way, failure))
                break
            program.add(seconds)
            fresh_folder(dest)
            seconds, differing = host_calls.replay(replayer, calls, timeout)
            if seconds is None:
                log("  host calls of %s made directly: %s" % (way, differing))
                break
            direct.add(seconds)
        os.remove(calls)
        shutil.rmtree(dest, ignore_errors=True)
        if program.best is not None and direct.best is not None:
            found[way] = (program.best, direct.best, count, differing, left_out)
    return found


def report_against_host_calls(replays):
    """The whole program's time per small file over the time of its own
    host calls made directly (the replay of its run), worst of the
    small-file archives and our two ways; both times are of whole runs, the
    program's with its process start (the replay's list is read before its
    clock starts)."""
    worst = Worst(highest=True)
    details = []
    for name, archive, found in replays:
        files = sum(1 for i in zipfile_entries(archive) if not i.is_dir())
        for way, (program, direct, count, differing, left_out) in sorted(found.items()):
            cost = program / direct
            worst.see(cost, name, way)
            process = sum(n for call, n in left_out.items() if call in host_calls.PROCESS_CALLS)
            others = ", ".join("%s %d" % item for item in sorted(left_out.items())
                               if item[0] not in host_calls.PROCESS_CALLS)
            details.append("  %s, %s: %.1f µs per file; its %.1f host calls per file made directly: %.1f µs"
                           " (%d of %d with another result; not made: %d of the process%s)"
                           % (name, way, program / files * 1e6, count / files, direct / files * 1e6, differing, count,
                              process, ", " + others if others else ""))
    if worst.found is None:
        return
    print("program per small file vs its host calls: %.2f (%s, %s)" % worst.found)
    for line in details:
        print(line)


def zipfile_entries(archive):
    import zipfile
    with zipfile.ZipFile(archive) as z:
        return z.infolist()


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


def worst_way(peer, timings, ways):
    """(value, text, way) of the lowest ratio of `peer` against our `ways`,
    or None."""
    found = []
    for way in ways:
        value, text = ratio(peer, timings[way])
        if value is not None:
            found.append((value, text, way))
    return min(found) if found else None


def fastest_peer(timings, peers):
    done = [(timings[p].best, p) for p in peers if timings[p].best is not None]
    return min(done)[1] if done else None


class Worst:
    """The lowest (or highest) value seen, with what it was seen on."""

    def __init__(self, highest=False):
        self.highest = highest
        self.found = None

    def see(self, value, *about):
        if value is None:
            return
        if self.found is None or (value > self.found[0] if self.highest else value < self.found[0]):
            self.found = (value,) + about


def report(rows, ours, peers, rounds):
    dropped = [n for n in ours if all(t[n].best is None and t[n].timed_out is None for _, _, t, _ in rows)]
    for name in dropped:
        reasons = sorted({t[name].failed for _, _, t, _ in rows if t[name].failed})
        print("%s: no time (%s)" % (name, "; ".join(reasons) or "not run"))
    ours = [n for n in ours if n not in dropped]
    ways = [n for n in OUR_WAYS if n in ours]
    if not ways:
        return
    print("extraction, best of %d (seconds): cmdline = FILE --extract-to DIR, wizard = the whole program headless"
          " under a script" % rounds)
    print("ratios: peer's time / ours, of the slower of %s (above 1: ours faster); wiz/cmd: wizard's time / cmdline's"
          % " and ".join(ways))
    versus = ["vs " + p for p in peers] + ["vs fastest"]
    header = "%-18s %6s %6s " % ("archive", "entries", "MB") + "".join("%8s" % n for n in ours + peers)
    header += "  " + "".join("%*s" % (max(8, len(v) + 1), v) for v in versus) + "%8s" % "wiz/cmd"
    print(header)
    slowest = {p: Worst() for p in peers + ["fastest"]}
    wizard_cost = Worst(highest=True)
    driver_alone = Worst()
    notes = []
    for name, archive, timings, row_notes in rows:
        entries, size = entries_and_size(archive)
        line = "%-18s %6d %6.0f " % (name, entries, size / 1e6)
        line += "".join("%8s" % timings[n].text() for n in ours + peers)
        texts = []
        fastest = fastest_peer(timings, peers)
        for p in peers + ["fastest"]:
            peer = p if p != "fastest" else fastest
            found = worst_way(timings[peer], timings, ways) if peer is not None else None
            texts.append(found[1] if found else "-")
            if found:
                slowest[p].see(found[0], found[1], name, found[2], peer)
        line += "  " + "".join("%*s" % (max(8, len(v) + 1), t) for v, t in zip(versus, texts))
        cost = None
        if len(ways) == 2 and timings["wizard"].best is not None and timings["cmdline"].best:
            cost = timings["wizard"].best / timings["cmdline"].best
            wizard_cost.see(cost, name)
        line += "%8s" % ("%.2f" % cost if cost is not None else "-")
        print(line)
        if "driver" in ours and REFERENCE in timings:
            value, text = ratio(timings[REFERENCE], timings["driver"])
            driver_alone.see(value, text, name)
        notes += ["  %s: %s" % (name, n) for n in row_notes]
    for note in notes:
        print(note)
    for p in peers + ["fastest"]:
        if slowest[p].found is None:
            continue
        value, text, name, way, peer = slowest[p].found
        bound = ", at most: it timed out" if text.startswith("<") else ""
        against = "the fastest peer" if p == "fastest" else p
        print("slowest extraction ratio vs %s: %.2f (%s, %s%s%s)"
              % (against, value, name, way, " against " + peer if p == "fastest" else "", bound))
    if wizard_cost.found is not None:
        print("wizard vs command line, worst: %.2f (%s)" % wizard_cost.found)
    if driver_alone.found is not None:
        value, text, name = driver_alone.found
        print("slowest extraction ratio vs %s, driver alone: %.2f (%s%s)"
              % (REFERENCE, value, name, ", at most" if text.startswith("<") else ""))
    report_window(rows, ours)


def report_window(rows, ours):
    """The whole program in a window against the same program headless."""
    if "window" not in ours or "wizard" not in ours:
        return
    costs = [(t["window"].best / t["wizard"].best, name) for name, _, t, _ in rows
             if t["window"].best is not None and t["wizard"].best]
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
