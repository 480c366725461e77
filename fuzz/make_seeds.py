#!/usr/bin/env python3
"""Writes small valid raw deflate streams into the fuzzing corpus as seeds."""
import os
import random
import sys
import zlib

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "inflate")
os.makedirs(out, exist_ok=True)
rng = random.Random(1951)
words = b"the quick brown fox jumps over a lazy dog while zlib and deflate sing ".split()
texts = [b"", b"a", b"abcabcabcabcabcabc", bytes(300), bytes(range(256)) * 3]
texts.append(b" ".join(rng.choice(words) for _ in range(400)))
texts.append(bytes(rng.randrange(256) for _ in range(700)))
texts.append(b"x" * 40000)
strategies = [zlib.Z_DEFAULT_STRATEGY, zlib.Z_FILTERED, zlib.Z_HUFFMAN_ONLY, zlib.Z_RLE, zlib.Z_FIXED]
n = 0
for ti, text in enumerate(texts):
    for level in (0, 1, 6, 9):
        for strategy in strategies:
            c = zlib.compressobj(level, zlib.DEFLATED, -15, 8, strategy)
            data = c.compress(text) + c.flush()
            if len(data) > 4096:
                continue
            with open(os.path.join(out, f"seed-{ti}-{level}-{strategy}"), "wb") as f:
                f.write(data)
            n += 1
print(f"{n} seeds in {out}")
