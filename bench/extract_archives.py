"""The archives of the extraction benchmark, made by Info-ZIP zip from trees
generated here, and kept in a cache folder so that later runs reuse them.

Every generated tree is the same on every run (fixed pseudo-random seeds and
fixed file times). The mixed tree copies real files from /usr/lib and
/usr/share, and the software tree whole folders of this machine (its
documents, its C headers and a Python library), so they are the same from
run to run on one machine.
"""

import glob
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


# Copies (source, relative path) pairs under root, with the folders in
# `folders` made even when empty, every time set to one fixed stamp.
# shutil.copy keeps the source's mode, shutil.copyfile makes the default.
def _copy_real_files(root, selection, folders=(), copy=shutil.copyfile):
    stamp = _fixed_timestamp()
    for relative in folders:
        os.makedirs(os.path.join(root, relative), exist_ok=True)
    for path, relative in selection:
        target = os.path.join(root, relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        copy(path, target)
        os.utime(target, (stamp, stamp))
    _stamp_folders(root, stamp)


def _zip(tree, archive, options):
    partial = archive + ".partial"
    if os.path.exists(partial):
        os.remove(partial)
    subprocess.run(["zip", "-q", "-r", *options, os.path.abspath(partial), "."], cwd=tree, check=True)
    os.replace(partial, archive)


# The software tree: folders of this machine copied whole, each below a
# chain of long folder names, as a program's release tree lays out its
# documents, headers and libraries: thousands of folders, some ten deep, and
# files of every kind and size (text, headers, sources, compiled modules,
# pictures, files already compressed). Each source is walked in sorted order
# and taken up to SOFTWARE_SOURCE_CAP bytes, so that one machine gives the
# same tree on every run.
SOFTWARE_TOP = "logiciel-de-demonstration-quillbrook-2.03"
SOFTWARE_SOURCE_CAP = 140 * 1000 * 1000
# Room left in a 259-character DOS path for the destination folder of the
# wizard's runs (Z:\dev\shm\extract-bench-XXXXXXXX\wizard, 41 characters).
SOFTWARE_PATH_CAP = 200


def _python_library():
    """The newest /usr/lib/python3.N of the machine, or None."""
    found = []
    for path in glob.glob("/usr/lib/python3.*"):
        number = re.fullmatch(r"/usr/lib/python3\.(\d+)", path)
        if number and os.path.isdir(path) and not os.path.islink(path):
            found.append((int(number.group(1)), path))
    return max(found)[1] if found else None


def _software_sources():
    """(host folder or None, what it is, its place in the tree)."""
    python = _python_library()
    modules = "bibliotheques-et-modules-python/"
    return [
        ("/usr/share/doc", "documents of the installed packages", "documentation-des-paquets-installes/usr-share-doc"),
        ("/usr/include", "C headers", "en-tetes-pour-le-developpement-en-c/usr-include"),
        (python, "Python library (/usr/lib/python3.N)", modules + os.path.basename(python or "python3")),
        ("/usr/lib/python3/dist-packages", "Python packages", modules + "dist-packages"),
    ]


class _Spellings:
    """Relative paths taken so far, by their upper-case form: DOS names do
    not tell upper and lower case apart, so of two names that differ only
    in case (xt_CONNMARK.h and xt_connmark.h) the second is left out."""

    def __init__(self):
        self.spelled = {}

    def take(self, relative):
        parts = relative.split(os.sep)
        prefixes = [os.sep.join(parts[:n]) for n in range(1, len(parts) + 1)]
        if any(self.spelled.get(p.upper(), p) != p for p in prefixes):
            return False
        for p in prefixes:
            self.spelled[p.upper()] = p
        return True


def _software_selection(log):
    """The folders and the files of the software tree, as lists of relative
    paths and of (host path, relative path)."""
    folders, files, left_out = [], [], 0
    spellings = _Spellings()
    for source, what, place in _software_sources():
        if source is None or not os.path.isdir(source):
            log("  software tree: no %s on this machine (%s): left out" % (what, source or "none found"))
            continue
        taken, full = 0, False
        for top, subfolders, names in os.walk(source):
            here = os.path.join(SOFTWARE_TOP, place, os.path.relpath(top, source))
            here = os.path.normpath(here)
            kept = []
            for name in sorted(subfolders):
                relative = os.path.join(here, name)
                if (_safe_component(name) and not os.path.islink(os.path.join(top, name))
                        and len(relative) <= SOFTWARE_PATH_CAP and spellings.take(relative)):
                    kept.append(name)
                    folders.append(relative)
                else:
                    left_out += 1
            subfolders[:] = kept
            for name in sorted(names):
                path, relative = os.path.join(top, name), os.path.join(here, name)
                try:
                    size = os.lstat(path).st_size
                except OSError:
                    continue
                if (not _safe_component(name) or not os.path.isfile(path) or os.path.islink(path)
                        or not os.access(path, os.R_OK) or len(relative) > SOFTWARE_PATH_CAP
                        or not spellings.take(relative)):
                    left_out += 1
                    continue
                if taken + size > SOFTWARE_SOURCE_CAP:
                    full = True
                    break
                files.append((path, relative))
                taken += size
            if full:
                break
        log("  software tree: %s from %s, %.1f MB%s" % (what, source, taken / 1e6, " (cut there)" if full else ""))
    if left_out:
        log("  software tree: %d links, unreadable files and names DOS takes otherwise left out" % left_out)
    return folders, files


def _software(root, log):
    folders, files = _software_selection(log)
    _copy_real_files(root, files, folders, copy=shutil.copy)
    return bool(files)


def _one_folder(root, log):
    _write_tree(root, _small_files(lambda i: ""))


def _many_folders(root, log):
    per_folder = SMALL_FILE_COUNT // FOLDER_COUNT
    _write_tree(root, _small_files(lambda i: "dossier-%03d" % (i // per_folder)))


def _big_text_tree(root, log):
    path = os.path.join(root, "texte.txt")
    _big_text(path, BIG_TEXT_SIZE)
    stamp = _fixed_timestamp()
    os.utime(path, (stamp, stamp))


def _mixed(root, log):
    _copy_real_files(root, _mixed_selection(MIXED_TREE_SIZE))


# Zip's options for the generated trees: no extra fields. The software
# tree is zipped as a user zips a folder, with zip's extra fields (times in
# Unix form, owner).
PLAIN = ["-X"]

# (name, description, tree, zip's options); archives of one tree follow each
# other.
ARCHIVES = [
    ("small-one-folder", "16,000 small files in one folder", "one-folder", PLAIN),
    ("small-160-folders", "the same files in 160 folders", "160-folders", PLAIN),
    ("text-deflated", "one 100 MB text file, deflated", "text", PLAIN),
    ("text-stored", "the same file, stored", "text", PLAIN + ["-0"]),
    ("mixed-real", "a mixed tree of real files from /usr", "mixed", PLAIN),
    ("software-stored", "a software tree of this machine's folders, zip -r -0", "software", ["-0"]),
    ("software-6", "the same tree, zip -r -6", "software", ["-6"]),
]
TREES = {"one-folder": _one_folder, "160-folders": _many_folders, "text": _big_text_tree, "mixed": _mixed,
         "software": _software}


def make_archives(cache, names=None, log=print):
    """Makes the archives that are missing in `cache`; returns a list of
    (name, description, archive path) of those there are."""
    os.makedirs(cache, exist_ok=True)
    made, tree, tree_name, tree_empty = [], None, None, False
    for name, description, wanted_tree, options in ARCHIVES:
        if names and name not in names:
            continue
        archive = os.path.join(cache, name + ".zip")
        if not os.path.exists(archive):
            log("making %s (%s)" % (archive, description))
            if tree_name != wanted_tree:
                _drop(tree)
                tree, tree_name = os.path.join(cache, "tree-" + wanted_tree), wanted_tree
                shutil.rmtree(tree, ignore_errors=True)
                os.makedirs(tree)
                tree_empty = TREES[wanted_tree](tree, log) is False
            if tree_empty:
                log("%s: skipped, as this machine has none of the folders its tree is made of" % name)
                continue
            _zip(tree, archive, options)
        made.append((name, description, archive))
    _drop(tree)
    return made


def _drop(tree):
    if tree is not None:
        shutil.rmtree(tree, ignore_errors=True)
