#!/usr/bin/env python3
"""A packed file runs on an older system: in a Debian 11 (bullseye, glibc
2.31) minbase root, made once with debootstrap and kept in the build folder
(roots/bullseye), entered with `unshare -r chroot`, the packed sample goes
headless through every page to Finish at 96 and 120 dots per inch, with
snapshots byte for byte those of a run on this machine; then --extract-to,
--list and --test, the files whole with their dates.

The same runs again under a seccomp filter (refuse-calls) that answers every
system call Linux brought after 3.10 with ENOSYS, as that kernel would, and
once with EPERM, as a container's filter does: the same files and pictures.
The test prints the calls refused and, from strace, those of them the
packed file asked for and was refused.

    old_system_test.py BUILD_DIR SOURCE_DIR SANITIZED

Exits with 77 (skipped), saying why, where the root cannot be made (no
debootstrap, no root rights, Debian's archive out of reach) or entered (no
user namespaces).
"""
import fcntl
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bare_root_test as bare  # noqa: E402

SKIPPED = 77
RELEASE = "bullseye"
DPIS = (96, 120)
# The refusals tried, beside the plain run.
FILTERS = ("ENOSYS", "EPERM")


def debian_archive():
    """The Debian archive this machine's apt uses, or None (debootstrap's own default)."""
    uris = []
    for path in ["/etc/apt/sources.list"] + glob.glob("/etc/apt/sources.list.d/*"):
        if not (path.endswith(".list") or path.endswith(".sources")) or not os.path.isfile(path):
            continue
        with open(path, errors="replace") as f:
            for line in f:
                match = re.match(r"\s*(?:deb\s+(?:\[[^\]]*\]\s+)?|URIs:\s*)(\S+)", line)
                if match:
                    uris.extend(match.group(1).split())
    for uri in uris:
        if uri.rstrip("/").endswith("/debian"):
            return uri
    return None


def make_root(build, foreign_machine=None):
    """The kept bullseye root, made on first use: (path, None) or (None, why not). With a foreign
    machine (arm64), only unpacked (debootstrap --foreign): enough for qemu-user's -L."""
    if shutil.which("debootstrap") is None:
        return None, "debootstrap is not installed (tools/install-deps.sh installs it)"
    if os.geteuid() != 0:
        return None, "debootstrap needs root rights to make the root"
    roots = os.path.join(build, "roots")
    os.makedirs(roots, exist_ok=True)
    name = RELEASE + (f"-{foreign_machine}" if foreign_machine else "")
    root = os.path.join(roots, name)
    with open(os.path.join(roots, name + ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        made = os.path.join(root, ".made-by-debootstrap")
        if os.path.exists(made):
            return root, None
        shutil.rmtree(root, ignore_errors=True)
        command = ["debootstrap", "--variant=minbase", RELEASE, root]
        if foreign_machine:
            command[1:1] = ["--foreign", f"--arch={foreign_machine}"]
        archive = debian_archive()
        if archive:
            command.append(archive)
        print("making the root:", " ".join(command), flush=True)
        result = subprocess.run(command, capture_output=True, text=True, timeout=900)
        if result.returncode != 0:
            shutil.rmtree(root, ignore_errors=True)
            last = (result.stdout + result.stderr).strip().splitlines()[-3:]
            return None, f"debootstrap could not make a {name} root: " + " / ".join(last)
        open(made, "w").close()
    return root, None


def refused_calls(build):
    """[(name, Linux version)] that refuse-calls refuses."""
    listed = subprocess.run([os.path.join(build, "tests", "refuse-calls"), "--list"], capture_output=True,
                            text=True, check=True).stdout
    return [tuple(line.split()) for line in listed.splitlines()]


class Runner:
    """Runs the packed file inside the root, under a filter or none, traced by strace where it is."""

    def __init__(self, build, root, inside):
        self.build, self.root, self.inside = build, root, inside
        self.asked = {}

    def command(self, refusal, cwd, arguments, trace):
        inner = ["unshare", "-r", "chroot", self.root, "/bin/sh", "-c", 'cd "$0" && exec "$@"', cwd,
                 self.inside + "/setup.exe"] + arguments
        if refusal:
            inner = [os.path.join(self.build, "tests", "refuse-calls"), refusal] + inner
        if trace and shutil.which("strace"):
            inner = ["strace", "-f", "-qq", "-o", trace] + inner
        return inner

    def note_calls(self, refusal, trace, new_calls):
        """The new calls the packed file's processes asked for in a traced run, and how each was answered
        (unshare, chroot and the shell that start it are not counted)."""
        if not os.path.isfile(trace):
            return
        packed = set()
        with open(trace, errors="replace") as f:
            for line in f:
                match = re.match(r"(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)\s*(\w*)", line)
                if not match:
                    continue
                pid, call, arguments, result, error = match.groups()
                if call == "execve":
                    if arguments.startswith(f'"{self.inside}/setup.exe"') and result == "0":
                        packed.add(pid)
                    else:
                        packed.discard(pid)
                elif pid in packed and call in ("clone", "clone3", "fork", "vfork") and result.isdigit():
                    packed.add(result)
                elif pid in packed and call in new_calls:
                    self.asked.setdefault(refusal or "none", {}).setdefault(call, set()).add(error or "allowed")


def host_pages(work, packed, script, dpi):
    """The snapshots of a run on this machine at DPI, and its failures."""
    folder = os.path.join(work, f"host-{dpi}")
    drive = os.path.join(folder, "C")
    bare.prepare_drive(drive)
    env = bare.environment(dpi, drive, script, os.path.join(folder, "trace.txt"))
    env["XDG_RUNTIME_DIR"] = folder
    failures = bare.run([packed], folder, env, f"run on this machine at {dpi} dpi", True)
    failures.extend(bare.check_files(drive, packed, f"run on this machine at {dpi} dpi"))
    return bare.snapshots(folder), failures


def root_runs(runner, refusal, packed, references, listing, new_calls):
    """Every page at each resolution, then --extract-to, --list and --test, in the root; the failures."""
    label = f"in the {RELEASE} root" + (f", new calls answered {refusal}" if refusal else "")
    key = refusal or "plain"
    failures = []
    outside = runner.root + runner.inside
    for dpi in DPIS:
        folder = f"{runner.inside}/{key}-{dpi}"
        bare.prepare_drive(runner.root + folder + "/C")
        trace = os.path.join(outside, f"strace-{key}-{dpi}.txt")
        env = bare.environment(dpi, folder + "/C", runner.inside + "/demo.script", folder + "/trace.txt")
        what = f"{label} at {dpi} dpi"
        failures.extend(bare.run(runner.command(refusal, folder, [], trace), outside, env, what, True))
        failures.extend(bare.check_files(runner.root + folder + "/C", packed, what))
        failures.extend(bare.compare(references[dpi], bare.snapshots(runner.root + folder), what))
        runner.note_calls(refusal, trace, new_calls)

    env = {"PATH": bare.PATH, "TZ": "UTC"}
    destination = f"{runner.inside}/{key}-extracted"
    trace = os.path.join(outside, f"strace-{key}-extract.txt")
    for arguments, name in (([f"--extract-to={destination}"], "--extract-to"), (["--list"], "--list"),
                            (["--test"], "--test")):
        result = subprocess.run(runner.command(refusal, "/", arguments, trace if name == "--extract-to" else None),
                                cwd=outside, env=env, capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            failures.append(f"{label}: {name} ended with status {result.returncode}\n{result.stderr}")
        if name == "--list" and result.stdout != listing:
            failures.append(f"{label}: --list says\n{result.stdout}instead of\n{listing}")
    runner.note_calls(refusal, trace, new_calls)
    failures.extend(bare.check_tree(runner.root + destination, packed, f"{label}: --extract-to"))
    return failures


def main():
    build, source, sanitized = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    if sanitized in ("1", "ON", "TRUE"):
        print("skipped: the sanitizer build's image needs the sanitizers' run time, which the root has not "
              "(the plain build runs it there)")
        return SKIPPED
    why = bare.namespaces_refused()
    if why is None:
        root, why = make_root(build)
    if why is not None:
        print("skipped:", why)
        return SKIPPED

    new_calls = dict(refused_calls(build))
    print(f"calls refused (newer than Linux 3.10), {len(new_calls)}:",
          ", ".join(f"{name} ({since})" for name, since in new_calls.items()))
    failures = []
    with tempfile.TemporaryDirectory(prefix="old-system-") as work, \
            tempfile.TemporaryDirectory(prefix="run-", dir=os.path.join(root, "tmp")) as outside:
        packed = os.path.join(work, "setup.exe")
        subprocess.run([os.path.join(build, "sfx-pack"), "--quiet", "--confirm-overwrite",
                        "--title", "Extraction des fichiers de l'archive", "--folder", "C:\\QUILLBRK\\DEMO",
                        "--description-file", os.path.join(source, "samples", "description.txt"),
                        os.path.join(source, "samples", "demo"), packed], check=True)
        script = os.path.join(source, "tools", "demo.script")
        references = {}
        for dpi in DPIS:
            references[dpi], host_failures = host_pages(work, packed, script, dpi)
            failures.extend(host_failures)
        inside = "/tmp/" + os.path.basename(outside)
        shutil.copy2(packed, os.path.join(outside, "setup.exe"))
        shutil.copy2(script, os.path.join(outside, "demo.script"))
        listing = subprocess.run([packed, "--list"], capture_output=True, text=True, check=True,
                                 env={"PATH": bare.PATH, "TZ": "UTC"}).stdout.replace(packed, inside + "/setup.exe")

        runner = Runner(build, root, inside)
        for refusal in (None,) + FILTERS:
            failures.extend(root_runs(runner, refusal, packed, references, listing, new_calls))

    for refusal, calls in runner.asked.items():
        print(f"newer calls the packed file made, filter {refusal}:",
              ", ".join(f"{name} ({'/'.join(sorted(answers))})" for name, answers in sorted(calls.items())) or
              "none")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"the packed file ran in a {RELEASE} root, plain and with the newer calls refused "
              f"({', '.join(FILTERS)}), at {' and '.join(map(str, DPIS))} dpi, with this machine's pictures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
