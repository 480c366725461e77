#!/usr/bin/env python3
"""Mutation run of the extraction: real archives (made by Info-ZIP zip,
7-Zip and Python's zipfile) are packed with sfx-pack, then their headers,
names, sizes and data are mutated and each mutant is run by the sanitizer
build, headless, with every retry box answered No.

Each run happens in a private box folder; the destination lies a few folders
deep inside it. A run is a finding when it crashes, hangs (timeout), prints a
sanitizer report, ends with an unexpected status, or leaves anything in the
box outside the destination folder. Findings are written to the output
folder as the seed's name and the bytes changed (replayable with --replay).

Usage: extract_mutation.py [--build build-asan] [--seconds 1200] [--jobs N]
"""

import argparse
import json
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mutation_seeds  # noqa: E402
import mutation_target  # noqa: E402
import mutations  # noqa: E402
import zip_layout  # noqa: E402

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehaviorSanitizer")


def classify(result, box, stderr, target):
    """The finding kind of one run, or None."""
    if result == "timeout":
        return "hang"
    if any(mark in stderr for mark in SANITIZER_MARKS):
        return "sanitizer"
    if result < 0:
        return "crash (signal %d)" % -result
    if result not in target.expected_statuses:
        return "status %d" % result
    if mutation_target.outside_destination(box):
        return "file outside the destination"
    return None


def run_one(target, seed, mutant, box, timeout):
    mutation_target.prepare_box(box)
    program = mutation_target.write_program(box, seed.head, mutant.data)
    command, env, cwd = target.command(program, box)
    try:
        done = subprocess.run(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=timeout)
        result, stderr = done.returncode, done.stderr.decode("utf-8", "replace")
    except subprocess.TimeoutExpired as expired:
        result, stderr = "timeout", (expired.stderr or b"").decode("utf-8", "replace")
    return result, stderr


def save_finding(out, kind, seed, mutant, stderr, box):
    folder = tempfile.mkdtemp(prefix=kind.split()[0] + "-", dir=out)
    with open(os.path.join(folder, "finding.json"), "w") as f:
        json.dump({"kind": kind, "seed": seed.name, "changes": mutant.changes}, f, indent=1)
    with open(os.path.join(folder, "stderr.txt"), "w") as f:
        f.write(stderr[-20000:])
    with open(os.path.join(folder, "box.txt"), "w") as f:
        f.write("\n".join(mutation_target.listing(box)) + "\n")
    return folder


# The seeds, set before the workers are forked (they are tens of megabytes
# each, the extractor image included, so they are not sent to each worker).
SEEDS = []


def worker(arguments):
    index, target, deadline, timeout, work, out = arguments
    seeds = SEEDS
    rng = random.Random(1000 + index)
    box = os.path.join(work, "box-%d" % index)
    stats = {"runs": 0, "statuses": {}, "findings": [], "per seed": {}, "with retry box": 0, "retry boxes": 0}
    while time.time() < deadline:
        seed = rng.choice(seeds)
        mutant = mutations.mutate(seed.data, seed.layout, rng)
        result, stderr = run_one(target, seed, mutant, box, timeout)
        stats["runs"] += 1
        stats["per seed"][seed.name] = stats["per seed"].get(seed.name, 0) + 1
        key = str(result)
        stats["statuses"][key] = stats["statuses"].get(key, 0) + 1
        boxes = mutation_target.retry_boxes(box)
        stats["with retry box"] += boxes > 0
        stats["retry boxes"] += boxes
        kind = classify(result, box, stderr, target)
        if kind is not None:
            folder = save_finding(out, kind, seed, mutant, stderr, box)
            stats["findings"].append((kind, folder))
    shutil.rmtree(box, ignore_errors=True)
    return stats


def merge(all_stats):
    total = {"runs": 0, "statuses": {}, "findings": [], "per seed": {}, "with retry box": 0, "retry boxes": 0}
    for stats in all_stats:
        for field in ("runs", "with retry box", "retry boxes"):
            total[field] += stats[field]
        total["findings"] += stats["findings"]
        for field in ("statuses", "per seed"):
            for key, count in stats[field].items():
                total[field][key] = total[field].get(key, 0) + count
    return total


def replay(args, target, seeds):
    with open(args.replay) as f:
        finding = json.load(f)
    seed = next(s for s in seeds if s.name == finding["seed"])
    mutant = mutations.Mutant(mutations.replay(seed.data, finding["changes"]))
    box = tempfile.mkdtemp(prefix="replay-", dir=args.work)
    result, stderr = run_one(target, seed, mutant, box, args.timeout)
    print("status:", result, "finding:", classify(result, box, stderr, target))
    print(stderr[-4000:])
    print("\n".join(mutation_target.listing(box)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-asan")
    parser.add_argument("--seconds", type=float, default=1200)
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--timeout", type=float, default=60, help="seconds before a run counts as a hang")
    parser.add_argument("--target", choices=mutation_target.TARGETS, help="default: the whole program when built")
    parser.add_argument("--out", help="folder for findings (default BUILD/mutation)")
    parser.add_argument("--work", default="/dev/shm" if os.path.isdir("/dev/shm") else None)
    parser.add_argument("--replay", help="a finding.json to run again")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    out = os.path.abspath(args.out or os.path.join(build, "mutation"))
    os.makedirs(out, exist_ok=True)
    target = mutation_target.choose(build, args.target)
    work = tempfile.mkdtemp(prefix="extract-mutation-", dir=args.work)
    args.work = work
    try:
        seeds = mutation_seeds.make(build, os.path.join(work, "seeds"))
        SEEDS[:] = seeds
        if args.replay:
            return replay(args, target, seeds)
        started = time.time()
        deadline = started + args.seconds
        jobs = [(i, target, deadline, args.timeout, work, out) for i in range(args.jobs)]
        with multiprocessing.get_context("fork").Pool(args.jobs) as pool:
            stats = merge(pool.map(worker, jobs))
        leftovers = mutation_target.listing(work, skip=["seeds"])
        report(stats, target, seeds, time.time() - started, args.jobs, leftovers)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def report(stats, target, seeds, seconds, jobs, leftovers):
    print("mutation run of %s: %.0f s on %d workers, %d runs (%.1f a second)"
          % (target.name, seconds, jobs, stats["runs"], stats["runs"] / seconds))
    print("seeds: " + ", ".join("%s (%d bytes of archive, %d runs)" % (s.name, len(s.data),
                                                                    stats["per seed"].get(s.name, 0)) for s in seeds))
    print("runs with a retry box (answered No): %d, %d boxes in all" % (stats["with retry box"], stats["retry boxes"]))
    print("exit statuses: " + ", ".join("%s: %d" % item for item in sorted(stats["statuses"].items())))
    print("left in the work folder after the run: %s" % (", ".join(leftovers) if leftovers else "nothing"))
    print("findings: %d" % len(stats["findings"]))
    for kind, folder in stats["findings"]:
        print("  %s: %s" % (kind, folder))


if __name__ == "__main__":
    main()
