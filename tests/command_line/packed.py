"""Packed files for the tests of the command-line modes and the stop
signals: sample trees, ZIP archives of them made by Info-ZIP zip, 7zz and
Python's zipfile, packed with sfx-pack, and runs of the packed file in a
scratch folder of its own."""

import os
import random
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import zipfile

TOOLS = ("info-zip", "7zz", "zipfile")
# Even seconds: DOS keeps times in two-second steps.
SAMPLE_TIME = time.mktime((2023, 6, 15, 9, 41, 30, 0, 0, -1))


def write(path, data, when=SAMPLE_TIME, mode=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (when, when))
    if mode is not None:
        os.chmod(path, mode)


def make_sample_tree(folder):
    """Text files in two folders, one of them read-only, and one large enough
    to be deflated in many windows; accented names too."""
    tree = os.path.join(folder, "tree")
    rng = random.Random(7)
    write(os.path.join(tree, "lisezmoi.txt"), b"Bienvenue.\r\n" * 20)
    write(os.path.join(tree, "docs", "guide.txt"), bytes(rng.choice(b"abcdef \n") for _ in range(300000)))
    write(os.path.join(tree, "docs", "\u00e9t\u00e9.txt"), b"summer\n", when=SAMPLE_TIME - 86400)
    write(os.path.join(tree, "docs", "notes", "fix\u00e9.txt"), b"read only\n", mode=0o444)
    write(os.path.join(tree, "vide.txt"), b"")
    for top in (os.path.join(tree, "docs", "notes"), os.path.join(tree, "docs")):
        os.utime(top, (SAMPLE_TIME, SAMPLE_TIME))
    return tree


def make_zip(tool, tree, path):
    """An archive of the tree's contents, folders included, as the tool makes it."""
    if tool == "info-zip":
        subprocess.run(["zip", "-q", "-r", "-X", path, "."], cwd=tree, check=True)
    elif tool == "7zz":
        subprocess.run(["7zz", "a", "-tzip", "-bso0", "-bsp0", path, "."], cwd=tree, check=True)
    else:
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
            for top, folders, files in os.walk(tree):
                folders.sort()
                for name in sorted(folders) + sorted(files):
                    full = os.path.join(top, name)
                    z.write(full, os.path.relpath(full, tree))
    return path


def make_big_zip(path, megabytes):
    """a.txt, then BIG.TXT of about `megabytes` MB of deflated text (long to
    decode), then z.txt."""
    rng = random.Random(3)
    words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(4000)]
    block = b" ".join(rng.choice(words) for _ in range(50000)) + b"\n"
    big = block * (megabytes * 1000000 // len(block) + 1)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.writestr(zipfile.ZipInfo("a.txt", (2023, 6, 15, 9, 41, 30)), b"first\n")
        z.writestr(zipfile.ZipInfo("BIG.TXT", (2023, 6, 15, 9, 41, 30)), big, zipfile.ZIP_DEFLATED)
        z.writestr(zipfile.ZipInfo("z.txt", (2023, 6, 15, 9, 41, 30)), b"last\n")
    return path


def reset_stop_signals():
    """In the child: the stop signals as a terminal's foreground job has
    them, also when the tests run in a background job that ignores SIGINT."""
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


class Scratch:
    """A folder of its own for each test: drive C:, the lock, the archives."""

    def __init__(self, build):
        self.build = build
        self.path = tempfile.mkdtemp(prefix="sfx-cli-")
        self.drive_c = os.path.join(self.path, "C")
        os.makedirs(self.drive_c)
        self.count = 0

    def remove(self):
        for top, folders, files in os.walk(self.path):
            for name in folders + files:
                full = os.path.join(top, name)
                if not os.path.islink(full):
                    os.chmod(full, 0o755 if os.path.isdir(full) else 0o644)
        shutil.rmtree(self.path, ignore_errors=True)

    def file(self, name):
        return os.path.join(self.path, name)

    def pack(self, zip_path, *options):
        self.count += 1
        packed = self.file("packed%d.exe" % self.count)
        subprocess.run([os.path.join(self.build, "sfx-pack"), "--quiet", *options, zip_path, packed], check=True)
        return packed

    def environment(self, **extra):
        env = dict(os.environ, SFX_DRIVE_C=self.drive_c, XDG_RUNTIME_DIR=self.path)
        for name in ("TEMP", "SFX_SCRIPT", "SFX_TRACE", "SFX_DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        # A display that cannot be opened: the command-line modes never try.
        env["DISPLAY"] = ":9999"
        env.update(extra)
        return env

    def run(self, packed, *args, stdin=subprocess.DEVNULL, timeout=300, **extra):
        return subprocess.run([packed, *args], env=self.environment(**extra), cwd=self.path, stdin=stdin,
                              capture_output=True, timeout=timeout, preexec_fn=reset_stop_signals)

    def start(self, packed, *args, **extra):
        return subprocess.Popen([packed, *args], env=self.environment(**extra), cwd=self.path,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                preexec_fn=reset_stop_signals)


def wait_for_growth(path, process, timeout=60):
    """Waits until `path` exists with some bytes, while `process` runs; its
    size then, or None when the process ended first."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and process.poll() is None:
        try:
            size = os.stat(path).st_size
            if size > 0:
                return size
        except FileNotFoundError:
            pass
        time.sleep(0.002)
    return None


def tree_listing(folder):
    """Every file and folder below `folder`, relative, '/' after folders."""
    found = []
    for top, folders, files in os.walk(folder):
        for name in folders:
            found.append(os.path.relpath(os.path.join(top, name), folder) + "/")
        for name in files:
            found.append(os.path.relpath(os.path.join(top, name), folder))
    return sorted(found)


def is_read_only(path):
    return os.stat(path).st_mode & (stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH) == 0


def umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def recorded_read_only(info):
    """Whether the extracted file of a ZIP entry has no write bit: its DOS
    read-only attribute, or, for an entry made on Unix, a mode whose write
    bits the umask leaves none of."""
    mode = info.external_attr >> 16 if info.create_system == 3 else 0
    return bool(info.external_attr & 1) or (mode != 0 and mode & 0o222 & ~umask() == 0)
