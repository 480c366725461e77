"""Compares two extracted trees: the same folders and files, the same bytes
in every file, and the same modification times (to the two seconds of a DOS
time)."""

import filecmp
import os


def _listing(root):
    folders, files = set(), {}
    for top, subfolders, names in os.walk(root):
        relative_top = os.path.relpath(top, root)
        for name in subfolders:
            folders.add(os.path.normpath(os.path.join(relative_top, name)))
        for name in names:
            files[os.path.normpath(os.path.join(relative_top, name))] = os.path.join(top, name)
    return folders, files


def differences(ours, theirs, limit=5):
    """Returns (list of content differences, count of files whose times
    differ); an empty list means the trees hold the same things."""
    our_folders, our_files = _listing(ours)
    their_folders, their_files = _listing(theirs)
    found = []
    for path in sorted(their_folders - our_folders):
        found.append("folder missing: " + path)
    for path in sorted(our_folders - their_folders):
        found.append("extra folder: " + path)
    for path in sorted(their_files.keys() - our_files.keys()):
        found.append("file missing: " + path)
    for path in sorted(our_files.keys() - their_files.keys()):
        found.append("extra file: " + path)
    times_differ = 0
    for path in sorted(our_files.keys() & their_files.keys()):
        mine, other = our_files[path], their_files[path]
        if not filecmp.cmp(mine, other, shallow=False):
            found.append("content differs: " + path)
        elif abs(os.stat(mine).st_mtime - os.stat(other).st_mtime) > 2:
            times_differ += 1
    if len(found) > limit:
        found = found[:limit] + ["... %d more" % (len(found) - limit)]
    return found, times_differ
