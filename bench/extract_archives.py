"""The archives of the extraction benchmark, made by Info-ZIP zip from trees
generated here, and kept in a cache folder so that later runs reuse them.

Every generated tree is the same on every run (fixed pseudo-random seeds and
fixed file times). The mixed tree copies real files from /usr/lib and
/usr/share, so it is the same from run to run on one machine.
"""

import hashlib
import os
import random
import re
import shutil
import subprocess

# 1 June 2024, 12:00:00 local time: every generated file gets this time, so
# that zip writes the same bytes on every run.
FIXED_TIME = (2024, 6, 1, 12, 0, 0)

SMALL_FILE_COUNT = 16000
FOLDER_COUNT = 160
BIG_TEXT_SIZE = 100 * 1000 * 1000
MIXED_TREE_SIZE = 300 * 1000 * 1000
MIXED_FILE_CAP = 40 * 1000 * 1000
# Room left for the destination folder in a 259-character DOS path.
MIXED_PATH_CAP = 150


def _fixed_timestamp():
    import time
    return time.mktime(FIXED_TIME + (0, 0, -1))


def _vocabulary(rng, size=3000):
    """Pseudo-French words with Zipf-like weights, so the text compresses
    about as well as prose does."""
    letters = "eeeeaaaiiinnnsssrrrtttuuullloooddcmpvgfbhqjxyzéèàç"
    words = ["".join(rng.choice(letters) for _ in range(rng.randint(1, 11))) for _ in range(size)]
    cumulative, total = [], 0.0
    for rank in range(size):
        total += 1.0 / (rank + 1)
        cumulative.append(total)
    return words, cumulative


def _text(rng, words, weights, size):
    """`size` bytes of UTF-8 text in lines of about 70 characters."""
    out = bytearray()
    while len(out) < size:
        line_words = rng.choices(words, cum_weights=weights, k=12)
        line = " ".join(line_words).capitalize() + ".\n"
        out += line.encode("utf-8")
    return bytes(out[:size])


def _big_text(path, size):
    rng = random.Random(1951)
    words, weights = _vocabulary(rng)
    block = 1 << 20
    with open(path, "wb") as f:
        written = 0
        while written < size:
            chunk = _text_block(rng, words, weights, min(block, size - written))
            f.write(chunk)
            written += len(chunk)


def _text_block(rng, words, weights, size):
    # One call to choices per block: far faster than line by line.
    chosen = rng.choices(words, cum_weights=weights, k=size // 5 + 64)
    lines = []
    for start in range(0, len(chosen) - 12, 12):
        lines.append(" ".join(chosen[start:start + 12]))
    data = (".\n".join(lines) + ".\n").encode("utf-8")
    while len(data) < size:
        data += data
    return data[:size]


def _small_files(folder_of_index):
    """The small files: `folder_of_index(i)` is the folder (relative) of file
    i, "" for the top."""
    rng = random.Random(1989)
    words, weights = _vocabulary(rng)
    for i in range(SMALL_FILE_COUNT):
        size = int(rng.lognormvariate(7.2, 0.9))
        size = max(40, min(size, 40000))
        name = "fichier-%05d.txt" % (i + 1)
        yield os.path.join(folder_of_index(i), name), _text(rng, words, weights, size)


def _write_tree(root, files):
    stamp = _fixed_timestamp()
    folders = set()
    for relative, data in files:
        path = os.path.join(root, relative)
        parent = os.path.dirname(path)
        if parent not in folders:
            os.makedirs(parent, exist_ok=True)
            folders.add(parent)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (stamp, stamp))
    _stamp_folders(root, stamp)


def _stamp_folders(root, stamp):
    for top, subfolders, _ in os.walk(root):
        for name in subfolders:
            os.utime(os.path.join(top, name), (stamp, stamp))


# A name that DOS and every extractor takes the same way: plain ASCII
# letters, digits and a few marks, not a device name, not starting or ending
# with a dot.
_SAFE_NAME = re.compile(r"^[A-Za-z0-9_+-][A-Za-z0-9._+-]*$")
_DEVICE_NAMES = {"con", "prn", "aux", "nul", "clock$"} | {"com%d" % i for i in range(1, 10)} | {"lpt%d" % i for i in range(1, 10)}


def _safe_component(name):
    if not _SAFE_NAME.match(name) or name.endswith("."):
        return False
    return name.split(".")[0].lower() not in _DEVICE_NAMES


def _real_files():
    """Regular files of /usr/lib and /usr/share with safe names, as
    (host path, relative path, size), in an order that mixes kinds of file
    but is the same on every run."""
    found = []
    for base, prefix in (("/usr/lib", "lib"), ("/usr/share", "share")):
        for top, subfolders, files in os.walk(base):
            subfolders[:] = sorted(d for d in subfolders if _safe_component(d))
            for name in sorted(files):
                path = os.path.join(top, name)
                if not _safe_component(name) or os.path.islink(path):
                    continue
                relative = os.path.join(prefix, os.path.relpath(path, base))
                if len(relative) > MIXED_PATH_CAP:
                    continue
                try:
                    size = os.path.getsize(path)
                except OSError:
                    continue
                if size <= MIXED_FILE_CAP and os.access(path, os.R_OK):
                    found.append((path, relative, size))
    found.sort(key=lambda item: hashlib.sha1(item[1].encode()).digest())
    return found


def _mixed_selection(total):
    """Real files adding up to `total` bytes, no two of which differ only in
    the case of a letter (DOS names ignore case)."""
    chosen, taken, spelled = [], 0, {}
    for path, relative, size in _real_files():
        if taken >= total:
            break
        parts = relative.split(os.sep)
        prefixes = [os.sep.join(parts[:n]) for n in range(1, len(parts) + 1)]
        if any(spelled.get(p.lower(), p) != p for p in prefixes) or relative.lower() in spelled:
            continue
        for p in prefixes:
            spelled[p.lower()] = p
        chosen.append((path, relative))
        taken += size
    return chosen


def _copy_real_files(root, selection):
    stamp = _fixed_timestamp()
    for path, relative in selection:
        target = os.path.join(root, relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(path, target)
        os.utime(target, (stamp, stamp))
    _stamp_folders(root, stamp)


def _zip(tree, archive, stored=False):
    partial = archive + ".partial"
    if os.path.exists(partial):
        os.remove(partial)
    level = ["-0"] if stored else []
    subprocess.run(["zip", "-q", "-r", "-X", *level, os.path.abspath(partial), "."], cwd=tree, check=True)
    os.replace(partial, archive)


def _one_folder(root):
    _write_tree(root, _small_files(lambda i: ""))


def _many_folders(root):
    per_folder = SMALL_FILE_COUNT // FOLDER_COUNT
    _write_tree(root, _small_files(lambda i: "dossier-%03d" % (i // per_folder)))


def _big_text_tree(root):
    os.makedirs(root)
    path = os.path.join(root, "texte.txt")
    _big_text(path, BIG_TEXT_SIZE)
    stamp = _fixed_timestamp()
    os.utime(path, (stamp, stamp))


def _mixed(root):
    _copy_real_files(root, _mixed_selection(MIXED_TREE_SIZE))


# (name, description, tree, stored?); archives of one tree follow each other.
ARCHIVES = [
    ("small-one-folder", "16,000 small files in one folder", "one-folder", False),
    ("small-160-folders", "the same files in 160 folders", "160-folders", False),
    ("text-deflated", "one 100 MB text file, deflated", "text", False),
    ("text-stored", "the same file, stored", "text", True),
    ("mixed-real", "a mixed tree of real files from /usr", "mixed", False),
]
TREES = {"one-folder": _one_folder, "160-folders": _many_folders, "text": _big_text_tree, "mixed": _mixed}


def make_archives(cache, names=None, log=print):
    """Makes the archives that are missing in `cache`; returns a list of
    (name, description, archive path)."""
    os.makedirs(cache, exist_ok=True)
    made, tree, tree_name = [], None, None
    for name, description, wanted_tree, stored in ARCHIVES:
        if names and name not in names:
            continue
        archive = os.path.join(cache, name + ".zip")
        if not os.path.exists(archive):
            log("making %s (%s)" % (archive, description))
            if tree_name != wanted_tree:
                _drop(tree)
                tree, tree_name = os.path.join(cache, "tree-" + wanted_tree), wanted_tree
                shutil.rmtree(tree, ignore_errors=True)
                TREES[wanted_tree](tree)
            _zip(tree, archive, stored)
        made.append((name, description, archive))
    _drop(tree)
    return made


def _drop(tree):
    if tree is not None:
        shutil.rmtree(tree, ignore_errors=True)
