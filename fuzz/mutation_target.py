"""What the mutation run executes, and the box folder it runs in.

A box holds the mutated program, the script, and a run folder made afresh
for every run: a home folder (drive C:), the current folder and the
destination a few folders down, so that a name that climbs out of the
destination still lands inside the box, where the check after the run
finds it.
"""

import os
import shutil

DEST_PARTS = ["run", "a", "b", "c", "d", "dest"]
BOX_FILES = {"program.exe", "script.txt", "trace.txt"}
# home is drive C:; runtime holds the lock file that keeps a second copy of
# the program from running.
BOX_FOLDERS = {"run/home", "run/cwd", "run/runtime"}


def dos_path(host_path):
    return "Z:" + os.path.abspath(host_path).replace("/", "\\")


def destination(box):
    return os.path.join(box, *DEST_PARTS)


def prepare_box(box):
    """A fresh run folder. The destination exists, as it does once the
    wizard's folder page has made it."""
    shutil.rmtree(os.path.join(box, "run"), ignore_errors=True)
    if os.path.exists(os.path.join(box, "trace.txt")):
        os.remove(os.path.join(box, "trace.txt"))  # the layer appends to it
    for folder in BOX_FOLDERS:
        os.makedirs(os.path.join(box, folder))
    os.makedirs(destination(box))


_heads_written = {}


def write_program(box, head, archive):
    """The program file of the box; the head (tens of megabytes) is written
    only once, each run puts its archive behind it."""
    path = os.path.join(box, "program.exe")
    if _heads_written.get(path) is not head:
        with open(path, "wb") as f:
            f.write(head)
        os.chmod(path, 0o755)
        _heads_written[path] = head
    with open(path, "r+b") as f:
        f.truncate(len(head))
        f.seek(len(head))
        f.write(archive)
    return path


def listing(root, skip=()):
    """Every path below `root`, relative, folders with a trailing slash."""
    found = []
    for top, folders, files in os.walk(root):
        folders[:] = sorted(f for f in folders if os.path.relpath(os.path.join(top, f), root) not in skip)
        for name in folders:
            found.append(os.path.relpath(os.path.join(top, name), root) + "/")
        for name in sorted(files):
            found.append(os.path.relpath(os.path.join(top, name), root))
    return found


def outside_destination(box):
    """The paths in the box that neither belong to it nor lie inside the
    destination folder."""
    allowed = set(BOX_FILES) | {f + "/" for f in BOX_FOLDERS}
    allowed |= {"/".join(DEST_PARTS[:n]) + "/" for n in range(1, len(DEST_PARTS) + 1)}
    inside = os.path.join(*DEST_PARTS) + "/"
    return [p for p in listing(box) if p not in allowed and not p.startswith(inside) and not p.startswith("run/runtime/")]


def _environment(box):
    env = dict(os.environ)
    home = os.path.join(box, "run", "home")
    env.update({"SFX_DISPLAY": "headless", "SFX_SCRIPT": os.path.join(box, "script.txt"),
                "HOME": home, "SFX_DRIVE_C": home, "XDG_RUNTIME_DIR": os.path.join(box, "run", "runtime"),
                "TEMP": dos_path(destination(box)),
                "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=0:exitcode=86",
                "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1"})
    env["SFX_TRACE"] = os.path.join(box, "trace.txt")
    return env


def retry_boxes(box):
    """How many retry boxes the run showed, from its trace."""
    try:
        with open(os.path.join(box, "trace.txt"), encoding="utf-8", errors="replace") as f:
            return sum(1 for line in f if line.startswith('messagebox "Erreur lors de l'))
    except OSError:
        return 0


def _write_script(box, lines):
    with open(os.path.join(box, "script.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


# Enough No answers for every retry box of a mutant: the program waits for
# a box that never comes only at the end, and then the run ends with status
# 3, as every scripted run that ends without Finish does.
NO_ANSWERS = ["answer no"] * 200


class ProgramTarget:
    """The whole program: Next, the destination typed, Next, then No to
    every retry box."""

    name = "the whole program"
    # 1: the wizard ran its course; 3: the script ended the run (see
    # NO_ANSWERS).
    expected_statuses = {1, 3}

    def command(self, program, box):
        _write_script(box, ["click 101", "text 103 " + dos_path(destination(box)), "click 101"] + NO_ANSWERS)
        return [program], _environment(box), os.path.join(box, "run", "cwd")


class DriverTarget:
    """The extraction driver alone, run by the test window program."""

    name = "the extraction driver"
    # 0: every entry processed; 3 as above.
    expected_statuses = {0, 3}

    def __init__(self, build):
        self.app = os.path.join(build, "tests", "extract-driver-app")

    def command(self, program, box):
        _write_script(box, NO_ANSWERS)
        return [self.app, program, dos_path(destination(box))], _environment(box), os.path.join(box, "run", "cwd")


TARGETS = {"program": ProgramTarget, "driver": DriverTarget}


def choose(build, name):
    if name == "driver":
        return DriverTarget(build)
    return ProgramTarget()
