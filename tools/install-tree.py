#!/usr/bin/env python3
"""Installs the build's programs, pages and documents under a prefix, and
removes exactly them again.

Usage: install-tree.py install BUILD PREFIX [DESTDIR]
       install-tree.py uninstall PREFIX [DESTDIR]

`install` stages the build's install rules (cmake --install) in a scratch
folder, copies what they put there into DESTDIR/PREFIX, and writes the
manifest PREFIX/lib/quillbrook-sfx/install-manifest.txt: every file put, and
every folder that had to be made for them (the prefix itself, ".", when it
was missing). `uninstall` removes those files
and then those folders, when nothing else has been put in them since, and
last the manifest. Paths in the manifest are relative to PREFIX, so an
installed tree that moved as a whole is still removed whole."""

import os
import shutil
import subprocess
import sys
import tempfile

MANIFEST = os.path.join("lib", "quillbrook-sfx", "install-manifest.txt")


def root_of(prefix, destdir):
    """The folder that PREFIX stands for, below DESTDIR when one is given."""
    prefix = os.path.abspath(prefix)
    return os.path.join(destdir, prefix.lstrip("/")) if destdir else prefix


def read_manifest(root):
    """The files and folders of an earlier install, ([], []) without one."""
    try:
        with open(os.path.join(root, MANIFEST), encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return [], []
    # Only paths inside the prefix: a line that climbs out of it is not ours.
    inside = lambda path: not os.path.isabs(path) and ".." not in path.split("/")
    files = [line[5:] for line in lines if line.startswith("file ") and inside(line[5:])]
    folders = [line[7:] for line in lines if line.startswith("folder ") and inside(line[7:])]
    return files, folders


def make_folders(root, folder, made):
    """Makes `folder` (relative to root) and its missing parents, noting each."""
    if not folder or os.path.isdir(os.path.join(root, folder)):
        return
    make_folders(root, os.path.dirname(folder), made)
    os.mkdir(os.path.join(root, folder))
    made.append(folder)


def install(build, prefix, destdir):
    root = root_of(prefix, destdir)
    files, folders = read_manifest(root)
    if not os.path.isdir(root):
        os.makedirs(root)
        folders.append(".")
    with tempfile.TemporaryDirectory() as stage:
        subprocess.run(["cmake", "--install", build, "--prefix", prefix, "--strip"], check=True,
                       env=dict(os.environ, DESTDIR=stage), stdout=subprocess.DEVNULL)
        staged = root_of(prefix, stage)
        put = []
        for top, _, names in os.walk(staged):
            for name in sorted(names):
                relative = os.path.relpath(os.path.join(top, name), staged)
                make_folders(root, os.path.dirname(relative), folders)
                shutil.copy2(os.path.join(staged, relative), os.path.join(root, relative))
                print(f"-- Installing: {os.path.join(root, relative)}")
                put.append(relative)
    make_folders(root, os.path.dirname(MANIFEST), folders)
    files = sorted(set(files) | set(put) | {MANIFEST})
    with open(os.path.join(root, MANIFEST), "w", encoding="utf-8") as f:
        f.writelines(f"file {path}\n" for path in files)
        f.writelines(f"folder {path}\n" for path in folders)


def uninstall(prefix, destdir):
    root = root_of(prefix, destdir)
    files, folders = read_manifest(root)
    if not files:
        print(f"error: nothing to uninstall: {os.path.join(root, MANIFEST)} is missing "
              "(was it installed with this PREFIX and DESTDIR?)", file=sys.stderr)
        return 1
    # The manifest goes last, so that an uninstall stopped half way can be run again.
    for path in [p for p in files if p != MANIFEST] + [MANIFEST]:
        try:
            os.remove(os.path.join(root, path))
            print(f"-- Removing: {os.path.join(root, path)}")
        except FileNotFoundError:
            pass
    # Deepest first, the prefix itself last; a folder that holds something
    # else now stays.
    for folder in sorted(folders, key=lambda f: (f == ".", -f.count("/"))):
        try:
            os.rmdir(os.path.normpath(os.path.join(root, folder)))
        except FileNotFoundError:
            pass
        except OSError:
            print(f"-- Keeping {os.path.normpath(os.path.join(root, folder))}: it holds other files")
    return 0


def main(argv):
    if len(argv) >= 4 and argv[1] == "install":
        install(argv[2], argv[3], argv[4] if len(argv) > 4 else "")
        return 0
    if len(argv) >= 3 and argv[1] == "uninstall":
        return uninstall(argv[2], argv[3] if len(argv) > 3 else "")
    print(__doc__.split("\n\n")[1], file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
