#!/usr/bin/env python3
"""Packing speed and size of `sfx-pack FOLDER` against `zip -r -9` and
`7zz a -tzip -mx=9` on the same trees, in one run.

The trees are bench_trees.py's, made once under BUILD/bench/pack-trees.
zip and sfx-pack pack each tree --runs times (the best time counts), 7zz
once (it takes minutes on the large text); the archive size of sfx-pack
leaves out the extractor image and the settings block in front. The last
line compares the slowest tree: zip's time divided by ours.
"""
import argparse
import os
import subprocess
import tempfile
import time

from bench_trees import make_trees


def timed(command, cwd):
    start = time.monotonic()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    base = os.path.join(build, "bench", "pack-trees")
    make_trees(base)
    pack = os.path.join(build, "sfx-pack")
    prefix = os.path.getsize(os.path.join(build, "sfx-extractor")) + 5  # the flag byte and four empty texts
    ratios = []
    with tempfile.TemporaryDirectory() as scratch:
        print(f"{'tree':8} {'tool':12} {'seconds':>8} {'bytes':>12}")
        for tree in ("flat", "nested", "bigtext", "mixed"):
            folder = os.path.join(base, tree)
            out = os.path.join(scratch, tree)
            tools = {
                "zip -9": (["zip", "-q", "-r", "-9", out + ".zip", "."], out + ".zip", 0),
                "7zz -mx=9": (["7zz", "a", "-tzip", "-mx=9", "-bd", "-bso0", "-bsp0", out + ".7z.zip", "."],
                              out + ".7z.zip", 0),
                "sfx-pack": ([pack, "--quiet", folder, out + ".exe"], out + ".exe", prefix),
            }
            results = {}
            for tool, (command, output, front) in tools.items():
                best = None
                for _ in range(1 if tool.startswith("7zz") else args.runs):
                    if os.path.exists(output):
                        os.remove(output)
                    seconds = timed(command, folder)
                    best = seconds if best is None else min(best, seconds)
                results[tool] = (best, os.path.getsize(output) - front)
                print(f"{tree:8} {tool:12} {best:8.2f} {results[tool][1]:12d}", flush=True)
            ratio = results["zip -9"][0] / results["sfx-pack"][0]
            smaller = results["sfx-pack"][1] <= results["zip -9"][1]
            print(f"{tree:8} sfx-pack vs zip -9: {ratio:.2f} times as fast, archive "
                  f"{'no larger' if smaller else 'LARGER'} ({results['sfx-pack'][1] / results['zip -9'][1]:.4f})")
            ratios.append(ratio)
    print(f"slowest pack ratio vs zip -9: {min(ratios):.2f}")


if __name__ == "__main__":
    main()
