#!/usr/bin/env python3
"""A packed file runs where it is sent: in a root that holds nothing but the
C library's parts (the dynamic loader, libc, libm, libdl, libpthread) copied
from this machine, entered with `unshare -r chroot`, the packed sample goes
headless through every page to Finish under the demo's script (the cancel
confirmation and the overwrite question included), at 96 and at 120 dots per
inch. Its files land whole with
their dates, and its snapshots are byte for byte those of a run on this
machine, and of one whose fontconfig finds no font at all. At 144 dots per
inch, which the image carries no fonts for, both the bare root (no FreeType)
and fontconfig without fonts give the nearest carried fonts, the same
pictures, and say so.

    bare_root_test.py BUILD_DIR SOURCE_DIR SANITIZED

Exits with 77 (skipped), saying why, where user namespaces are not allowed.
"""
import calendar
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIPPED = 77
PAGES = ["welcome", "folder", "extract", "cancel", "overwrite", "done"]
DESTINATION = ("QUILLBRK", "DEMO")
OLDER_FILE = ("QUILLBRK", "DEMO", "DOCS", "NOTES", "VERSIONS.TXT")
PATH = "/usr/sbin:/usr/bin:/sbin:/bin"
CARRIED_DPI = (96, 120)


def namespaces_refused():
    """Why `unshare -r chroot` cannot run here, or None."""
    if shutil.which("unshare") is None or shutil.which("chroot") is None:
        return "unshare or chroot (util-linux, coreutils) is not installed"
    trial = subprocess.run(["unshare", "-r", "true"], capture_output=True, text=True)
    if trial.returncode != 0:
        return "user namespaces are not allowed here: " + trial.stderr.strip()
    return None


def host_libraries(image):
    """The host's files of the libraries the image is linked with, by ldd: the loader first."""
    files = []
    for line in subprocess.run(["ldd", image], capture_output=True, text=True, check=True).stdout.splitlines():
        parts = line.split()
        if "=>" in parts and parts[parts.index("=>") + 1].startswith("/"):
            files.append(parts[parts.index("=>") + 1])
        elif parts[0].startswith("/") and "ld-linux" in parts[0]:
            files.insert(0, parts[0])
    if not files or "ld-linux" not in files[0]:
        raise SystemExit(f"ldd lists no loader for {image}")
    return files


def make_root(root, image, packed):
    """The C library's parts at their places on this machine, the packed file, /tmp."""
    for source in host_libraries(image):
        target = root + source
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(os.path.realpath(source), target)
    os.makedirs(os.path.join(root, "tmp"))
    shutil.copy2(packed, os.path.join(root, "setup.exe"))


def prepare_drive(drive):
    older = os.path.join(drive, *OLDER_FILE)
    os.makedirs(os.path.dirname(older))
    with open(older, "wb") as f:
        f.write(b"Version 2.01 : premi\xe8re diffusion.\r\n")


def environment(dpi, drive, script, trace, extra=None):
    env = {"PATH": PATH, "TZ": "UTC", "SFX_DISPLAY": "headless", "SFX_SCREEN": "800x600", "SFX_DPI": str(dpi),
           "SFX_DRIVE_C": drive, "SFX_SCRIPT": script, "SFX_TRACE": trace}
    env.update(extra or {})
    return env


def run(command, cwd, env, what, carried):
    """Runs the packed file; `carried`: whether its fonts are all carried ones."""
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=120)
    failures = []
    if result.returncode != 1:
        failures.append(f"{what}: ended with status {result.returncode} instead of 1\n{result.stderr}")
    if carried and "font" in result.stderr:
        failures.append(f"{what}: drew from other fonts than its own:\n{result.stderr}")
    if not carried and "nearest built-in font" not in result.stderr:
        failures.append(f"{what}: does not say that the nearest built-in font stands in:\n{result.stderr}")
    return failures


def check_files(drive, archive, what):
    """Every entry of the archive in the destination, whole, with its date."""
    return check_tree(os.path.join(drive, *DESTINATION), archive, what)


def check_tree(destination, archive, what):
    """Every entry in `destination`, whole, with its date, and nothing else."""
    failures = []
    expected = set()
    with zipfile.ZipFile(archive) as z:
        for info in z.infolist():
            path = os.path.join(destination, *info.filename.rstrip("/").split("/"))
            expected.add(os.path.normpath(path))
            if info.is_dir():
                if not os.path.isdir(path):
                    failures.append(f"{what}: no folder {info.filename}")
                continue
            if not os.path.isfile(path):
                failures.append(f"{what}: no file {info.filename}")
                continue
            with open(path, "rb") as f:
                if f.read() != z.read(info):
                    failures.append(f"{what}: {info.filename} is not whole")
            if int(os.stat(path).st_mtime) != calendar.timegm(info.date_time + (0, 0, 0)):
                failures.append(f"{what}: {info.filename} has not its date {info.date_time}")
    for top, folders, files in os.walk(destination):
        for name in folders + files:
            if os.path.normpath(os.path.join(top, name)) not in expected:
                failures.append(f"{what}: {os.path.join(top, name)} is not in the archive")
    return failures


def snapshots(folder):
    pictures = {}
    for page in PAGES:
        path = os.path.join(folder, page + ".png")
        if os.path.isfile(path):
            with open(path, "rb") as f:
                pictures[page] = f.read()
    return pictures


def compare(reference, other, what):
    failures = []
    for page in PAGES:
        if page not in reference:
            failures.append(f"{what}: no {page} snapshot in the run compared with")
        elif page not in other:
            failures.append(f"{what}: no {page} snapshot")
        elif other[page] != reference[page]:
            failures.append(f"{what}: the {page} snapshot differs from the run compared with")
    return failures


def run_at(dpi, work, packed, image, script):
    """The runs at one resolution; the failures."""
    carried = dpi in CARRIED_DPI
    failures = []
    runs = {}

    def host_run(name, extra=None):
        folder = os.path.join(work, f"{name}-{dpi}")
        drive = os.path.join(folder, "C")
        prepare_drive(drive)
        env = environment(dpi, drive, script, os.path.join(folder, "trace.txt"), extra)
        env["XDG_RUNTIME_DIR"] = folder
        failures.extend(run([packed], folder, env, f"{name} run at {dpi} dpi", carried or name == "normal"))
        failures.extend(check_files(drive, packed, f"{name} run at {dpi} dpi"))
        runs[name] = snapshots(folder)

    if carried:
        host_run("normal")
    empty = os.path.join(work, f"no-fonts-{dpi}")
    os.makedirs(empty)
    configuration = os.path.join(work, f"fonts-{dpi}.conf")
    with open(configuration, "w") as f:
        f.write(f"<?xml version=\"1.0\"?>\n<fontconfig><dir>{empty}</dir><cachedir>{empty}</cachedir></fontconfig>\n")
    host_run("no-fonts", {"FONTCONFIG_FILE": configuration})

    root = os.path.join(work, f"root-{dpi}")
    os.makedirs(root)
    make_root(root, image, packed)
    prepare_drive(os.path.join(root, "C"))
    shutil.copy2(script, os.path.join(root, "demo.script"))
    env = environment(dpi, "/C", "/demo.script", "/trace.txt")
    failures.extend(run(["unshare", "-r", "chroot", root, "/setup.exe"], work, env, f"bare root run at {dpi} dpi",
                        carried))
    failures.extend(check_files(os.path.join(root, "C"), packed, f"bare root run at {dpi} dpi"))
    runs["bare root"] = snapshots(root)

    reference = runs["normal"] if carried else runs["no-fonts"]
    if carried:
        failures.extend(compare(reference, runs["no-fonts"], f"with no fonts at {dpi} dpi"))
    failures.extend(compare(reference, runs["bare root"], f"in the bare root at {dpi} dpi"))
    return failures


def main():
    build, source, sanitized = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    if sanitized in ("1", "ON", "TRUE"):
        print("skipped: the sanitizer build's image needs the sanitizers' shared run time and /proc, "
              "which a bare root has not (the plain build runs it there)")
        return SKIPPED
    why = namespaces_refused()
    if why is not None:
        print("skipped:", why)
        return SKIPPED
    image = os.path.join(build, "sfx-extractor")
    failures = []
    with tempfile.TemporaryDirectory(prefix="bare-root-") as work:
        packed = os.path.join(work, "demo.exe")
        subprocess.run([os.path.join(build, "sfx-pack"), "--quiet", "--confirm-overwrite",
                        "--title", "Extraction des fichiers de l'archive", "--folder", "C:\\QUILLBRK\\DEMO",
                        "--description-file", os.path.join(source, "samples", "description.txt"),
                        os.path.join(source, "samples", "demo"), packed], check=True)
        script = os.path.join(source, "tools", "demo.script")
        for dpi in CARRIED_DPI + (144,):
            failures.extend(run_at(dpi, work, packed, image, script))
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("the packed file ran in a root with only the C library, at 96, 120 and 144 dpi, "
              "and its pictures are those of this machine's runs")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
