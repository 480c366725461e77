#!/usr/bin/env python3
"""The 64-bit ARM image works as this machine's does: the sample packed with
`sfx-pack --arch aarch64`, run under qemu-user on the cross compiler's C
library (-L), and on that of a Debian 11 arm64 root (glibc 2.31, unpacked
once by `debootstrap --foreign` and kept in the build folder), goes headless
through every page to Finish at 96 and 120 dots per inch with snapshots
byte for byte those of the x86-64 packed file, and its --extract-to gives
every file whole with its date.

    aarch64_test.py BUILD_DIR SOURCE_DIR SANITIZED

Exits with 77 (skipped), saying why, without qemu-user or the cross
compiler's C library, or, once the runs on that have passed, where the
arm64 root cannot be made.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bare_root_test as bare  # noqa: E402
import old_system_test as old  # noqa: E402

SKIPPED = 77
SYSROOT = "/usr/aarch64-linux-gnu"
DPIS = (96, 120)


def emulator():
    """The qemu-user command for 64-bit ARM programs, or None."""
    return next((name for name in ("qemu-aarch64", "qemu-aarch64-static") if shutil.which(name)), None)


def pack(build, source, machine, output):
    subprocess.run([os.path.join(build, "sfx-pack"), "--quiet", "--arch", machine, "--confirm-overwrite",
                    "--title", "Extraction des fichiers de l'archive", "--folder", "C:\\QUILLBRK\\DEMO",
                    "--description-file", os.path.join(source, "samples", "description.txt"),
                    os.path.join(source, "samples", "demo"), output], check=True)


def pages(work, command, script, dpi, what):
    """Every page under the demo's script; the snapshots and the failures."""
    folder = os.path.join(work, re.sub(r"\W+", "-", what) + f"-{dpi}")
    drive = os.path.join(folder, "C")
    bare.prepare_drive(drive)
    env = bare.environment(dpi, drive, script, os.path.join(folder, "trace.txt"))
    env["XDG_RUNTIME_DIR"] = folder
    label = f"{what} at {dpi} dpi"
    failures = bare.run(command, folder, env, label, True)
    failures.extend(bare.check_files(drive, command[-1], label))
    return bare.snapshots(folder), failures


def main():
    build, source, sanitized = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    if sanitized in ("1", "ON", "TRUE"):
        print("skipped: the sanitizer build makes no 64-bit ARM image")
        return SKIPPED
    qemu = emulator()
    if qemu is None:
        print("skipped: qemu-user is not installed (tools/install-deps.sh installs it)")
        return SKIPPED
    if not os.path.exists(os.path.join(SYSROOT, "lib", "ld-linux-aarch64.so.1")):
        print(f"skipped: no 64-bit ARM C library in {SYSROOT} (g++-aarch64-linux-gnu brings it)")
        return SKIPPED
    failures = []
    with tempfile.TemporaryDirectory(prefix="aarch64-") as work:
        native, arm = os.path.join(work, "setup.exe"), os.path.join(work, "setup-aarch64.exe")
        pack(build, source, "x86-64", native)
        pack(build, source, "aarch64", arm)
        script = os.path.join(source, "tools", "demo.script")
        references = {}
        for dpi in DPIS:
            references[dpi], native_failures = pages(work, [native], script, dpi, "the x86-64 file")
            failures.extend(native_failures)
        failures.extend(emulated_runs(work, [qemu, "-L", SYSROOT, arm], script, references,
                                      f"under {qemu} on {SYSROOT}"))
        root, why = old.make_root(build, "arm64")
        if root is not None:
            failures.extend(emulated_runs(work, [qemu, "-L", root, arm], script, references,
                                          f"under {qemu} in the {old.RELEASE} arm64 root"))
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print(f"the aarch64 packed file ran under {qemu} at {' and '.join(map(str, DPIS))} dpi with the x86-64 "
          "file's pictures, and extracted every file, on the cross compiler's C library" +
          (f" and in the {old.RELEASE} arm64 root" if root is not None else ""))
    if root is None:
        print("skipped: not run in a Debian arm64 root:", why)
        return SKIPPED
    return 0


def emulated_runs(work, emulated, script, references, what):
    """Every page at each resolution, --version and --extract-to under qemu-user; the failures."""
    failures = []
    key = re.sub(r"\W+", "-", what)
    for dpi in DPIS:
        pictures, arm_failures = pages(work, emulated, script, dpi, f"the aarch64 file {what}")
        failures.extend(arm_failures)
        failures.extend(bare.compare(references[dpi], pictures, f"the aarch64 file {what} at {dpi} dpi"))
    env = {"PATH": bare.PATH, "TZ": "UTC"}
    version = subprocess.run(emulated + ["--version"], capture_output=True, text=True, env=env)
    if version.stdout != "Quillbrook 2.03 (Linux, aarch64)\n":
        failures.append(f"the aarch64 file's --version {what} says {version.stdout!r}")
    destination = os.path.join(work, f"extracted-{key}")
    result = subprocess.run(emulated + ["--extract-to", destination], capture_output=True, text=True, env=env,
                            timeout=120)
    if result.returncode != 0:
        failures.append(f"--extract-to {what} ended with status {result.returncode}\n{result.stderr}")
    failures.extend(bare.check_tree(destination, emulated[-1], f"--extract-to {what}"))
    return failures


if __name__ == "__main__":
    sys.exit(main())
