"""Unix modes and symbolic links, from the packed folder or an input ZIP to
the extracted tree: a program, a script, texts of every usual mode, a
folder of its own mode and links inside, packed by sfx-pack (with and
without --follow-links) and by zip -ry, bsdtar, 7zz and Python's zipfile,
extracted by --extract-to, the wizard (headless) and by unzip, 7zz and
bsdtar, under umask 022 and 077. Then the hostile links: none may leave
anything outside a scratch tree."""

import os
import stat
import subprocess
import sys
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from packed import Scratch, reset_stop_signals, tree_listing  # noqa: E402

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"

FILES = {  # name: (mode, content)
    "bin/prog": (0o755, None),  # a copy of true
    # Started on Finish too: it says where it ran in $REPORT.
    "bin/run.sh": (0o700, b"#!/bin/sh\necho ran from \"$(pwd)\"\n[ -z \"$REPORT\" ] || pwd > \"$REPORT\"\n"),
    "text.txt": (0o644, b"text\n"),
    "lecture seule.txt": (0o444, b"read only\n"),
    "lib/libfoo.so.1": (0o600, b"library\n"),
}
FOLDERS = {"bin": 0o755, "lib": 0o755, "share": 0o750}
LINKS = {"lib/libfoo.so": "libfoo.so.1", "libs": "lib", "share/texte": "../text.txt"}
# Links the extraction refuses, and sfx-pack refuses to pack (one at a time).
LEADING_OUT = {"up.txt": "../outside.txt", "absolu.txt": "/etc/hostname"}
DANGLING = {"absent.txt": "nowhere.txt"}


def make_tree(root, links=LINKS):
    for name, (mode, content) in FILES.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if content is None:
            with open("/bin/true", "rb") as f:
                content = f.read()
        with open(path, "wb") as f:
            f.write(content)
        os.chmod(path, mode)
    for name, target in links.items():
        os.makedirs(os.path.dirname(os.path.join(root, name)) or root, exist_ok=True)
        os.symlink(target, os.path.join(root, name))
    for name, mode in FOLDERS.items():
        os.makedirs(os.path.join(root, name), exist_ok=True)
        os.chmod(os.path.join(root, name), mode)
    return root


def listing(root):
    """name: ("link", target) or (kind, permission bits), for everything below root."""
    found = {}
    for top, folders, files in os.walk(root):
        for name in folders + files:
            path = os.path.join(top, name)
            relative = os.path.relpath(path, root)
            info = os.lstat(path)
            if stat.S_ISLNK(info.st_mode):
                found[relative] = ("link", os.readlink(path))
            else:
                found[relative] = ("folder" if stat.S_ISDIR(info.st_mode) else "file", stat.S_IMODE(info.st_mode))
    return found


def expected(umask, links=LINKS, followed=False):
    """What our extraction makes of the tree: modes under the umask, the
    links as links (or, followed, as what they lead to)."""
    wanted = {name: ("file", mode & ~umask) for name, (mode, _) in FILES.items()}
    wanted.update({name: ("folder", mode & ~umask) for name, mode in FOLDERS.items()})
    for name, target in links.items():
        if not followed:
            wanted[name] = ("link", target)
            continue
        source = os.path.normpath(os.path.join(os.path.dirname(name), target))
        wanted[name] = wanted[source]
        for inner, value in list(wanted.items()):
            if inner.startswith(source + "/"):
                wanted[name + inner[len(source):]] = value
    return wanted


def wait_for_report(path):
    """What the program started on Finish wrote (it runs detached)."""
    for _ in range(6000):
        if os.path.exists(path) and os.path.getsize(path) > 0:
            break
        time.sleep(0.01)
    with open(path) as f:
        return f.read()


class UnixModesTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch(BUILD)
        self.addCleanup(self.scratch.remove)
        os.chmod(self.scratch.path, 0o755)  # unzip and the others reach it under umask 077 too

    def pack_folder(self, tree, *options):
        packed = self.scratch.file("packed-%d.run" % (self.scratch.count + 1))
        self.scratch.count += 1
        run = subprocess.run([os.path.join(BUILD, "sfx-pack"), "--quiet", "--folder", "C:\\DEST", "--launch",
                              "bin\\run.sh", *options, tree,
                              packed], capture_output=True)
        return packed, run

    def extract(self, packed, how, dest, umask, answers=""):
        """Extracts `packed` into the fresh folder `dest` under `umask`; the
        exit status."""
        os.makedirs(os.path.dirname(dest), exist_ok=True)

        def child():
            reset_stop_signals()
            os.umask(umask)

        env = self.scratch.environment()
        if how == "wizard":
            # The folder page proposes C:\DEST, which is `dest`.
            drive = os.path.dirname(dest)
            script = os.path.join(drive, "script")
            with open(script, "w") as f:
                f.write("click 101\nclick 101\n" + answers + "wait 102 Terminer\nclick 102\n")
            env.update(SFX_DISPLAY="headless", SFX_SCRIPT=script, SFX_DRIVE_C=drive,
                       REPORT=os.path.join(drive, "report"))
            command = [packed]
        elif how == "extract-to":
            command = [packed, "--extract-to", dest, "--quiet"]
        else:
            os.makedirs(dest)
            command = {"unzip": ["unzip", "-qo", packed, "-d", dest],
                       "7zz": ["7zz", "x", "-y", "-bso0", "-bsp0", "-o" + dest, packed],
                       "bsdtar": ["bsdtar", "-xf", packed, "-C", dest]}[how]
        run = subprocess.run(command, env=env, cwd=self.scratch.path, stdin=subprocess.DEVNULL,
                             capture_output=True, preexec_fn=child, timeout=300)
        return run

    def assert_ours(self, dest, wanted, label):
        self.assertEqual(listing(dest), wanted, label)
        run = subprocess.run([os.path.join(dest, "bin", "run.sh")], capture_output=True, cwd=dest)
        self.assertEqual(run.stdout, b"ran from %s\n" % dest.encode(), label)

    def assert_peer(self, how, dest, wanted, umask, label):
        """Other tools keep the modes, under the umask or not as is their way."""
        found = listing(dest)
        self.assertEqual(sorted(found), sorted(wanted), label)
        for name, (kind, value) in wanted.items():
            if kind == "link":
                # 7zz makes no link whose target climbs (its own caution).
                if how != "7zz" or not value.startswith(".."):
                    self.assertEqual(found[name], (kind, value), label + " " + name)
            else:
                self.assertIn(found[name], [(kind, value), (kind, value & ~umask)], label + " " + name)

    def test_a_packed_folder_keeps_its_modes_and_links_for_every_extractor(self):
        tree = make_tree(self.scratch.file("tree"))
        for followed in (False, True):
            packed, run = self.pack_folder(tree, *(["--follow-links"] if followed else []))
            self.assertEqual(run.returncode, 0, run.stderr)
            with zipfile.ZipFile(packed) as z:
                self.assertEqual({info.create_system for info in z.infolist()}, {3})
            for umask in (0o022, 0o077):
                wanted = expected(umask, followed=followed)
                recorded = expected(0, followed=followed)
                for how in ("extract-to", "wizard", "unzip", "7zz", "bsdtar"):
                    label = "%s, umask %03o%s" % (how, umask, ", links followed" if followed else "")
                    dest = self.scratch.file("out-%s-%03o-%d/DEST" % (how, umask, followed))
                    run = self.extract(packed, how, dest, umask)
                    if how in ("extract-to", "wizard"):
                        self.assertEqual(run.returncode, 0 if how == "extract-to" else 1, label + str(run.stderr))
                        self.assert_ours(dest, wanted, label)
                        if how == "wizard":
                            self.assertEqual(wait_for_report(os.path.join(os.path.dirname(dest), "report")),
                                             dest + "\n", label)
                    elif b"Cannot open the file as archive" not in run.stdout + run.stderr:
                        # (7zz takes the sanitizer build's large image for no archive.)
                        self.assert_peer(how, dest, recorded, umask, label)

    def test_links_that_lead_out_or_nowhere_are_not_packed_unless_followed_inside(self):
        for name, target in {**LEADING_OUT, **DANGLING}.items():
            tree = make_tree(self.scratch.file("tree-" + name), {name: target})
            packed, run = self.pack_folder(tree)
            self.assertEqual(run.returncode, 1, name)
            self.assertIn(("%s is a symbolic link (to %s)" % (os.path.join(tree, name), target)).encode(), run.stderr)
            self.assertFalse(os.path.exists(packed))
            packed, run = self.pack_folder(tree, "--follow-links")
            self.assertEqual(run.returncode, 1, name)
        # Followed, an absolute link into the folder is packed as what it leads to.
        tree = make_tree(self.scratch.file("tree-inside"), {})
        os.symlink(os.path.join(tree, "text.txt"), os.path.join(tree, "absolu.txt"))
        packed, run = self.pack_folder(tree, "--follow-links")
        self.assertEqual(run.returncode, 0, run.stderr)
        with zipfile.ZipFile(packed) as z:
            self.assertEqual(z.read("absolu.txt"), b"text\n")

    def zip_inputs(self, tree):
        """The tree with its links (and the ones the extraction refuses), as
        each tool archives it."""
        made = {}
        made["zip-ry"] = self.scratch.file("zip-ry.zip")
        subprocess.run(["zip", "-qry", made["zip-ry"], "."], cwd=tree, check=True)
        made["bsdtar"] = self.scratch.file("bsdtar.zip")
        subprocess.run(["bsdtar", "--format", "zip", "-cf", made["bsdtar"], "."], cwd=tree, check=True)
        made["7zz"] = self.scratch.file("7zz.zip")
        subprocess.run(["7zz", "a", "-tzip", "-snl", "-bso0", "-bsp0", made["7zz"], "."], cwd=tree, check=True)
        return made

    def test_input_zips_keep_their_modes_and_only_links_that_stay_inside(self):
        links = {**LINKS, **LEADING_OUT, **DANGLING}
        tree = make_tree(self.scratch.file("tree"), links)
        for tool, zip_path in self.zip_inputs(tree).items():
            packed = self.scratch.pack(zip_path, "--folder", "C:\\DEST")
            for umask in (0o022, 0o077):
                wanted = expected(umask, {**LINKS, **DANGLING})
                for how in ("extract-to", "wizard"):
                    label = "%s, %s, umask %03o" % (tool, how, umask)
                    dest = self.scratch.file("out-%s-%s-%03o/DEST" % (tool, how, umask))
                    run = self.extract(packed, how, dest, umask, answers="answer no\nanswer no\n")
                    self.assertEqual(run.returncode, 1, label)
                    found = listing(dest)
                    found.pop(".", None)
                    self.assertEqual(found, wanted, label)
                    if how == "extract-to":
                        refused = sorted(os.path.normpath(line.split(": ")[0]) for line in run.stderr.decode().splitlines()
                                         if "symbolic link" in line)
                        self.assertEqual(refused, sorted(LEADING_OUT), label + run.stderr.decode())
            run = self.scratch.run(packed, "--list")
            shown = run.stdout.replace(b"   ./", b"   ")  # bsdtar's names start with ./
            for name, target in links.items():
                self.assertIn(("   %s -> %s\n" % (name, target)).encode(), shown, tool)
            run = self.scratch.run(packed, "--test")
            self.assertEqual(run.returncode, 0, tool + run.stdout.decode())

    def test_modes_set_by_hand_keep_only_rwx_and_dos_made_entries_ignore_them(self):
        zip_path = self.scratch.file("hand.zip")
        entries = [  # name, made by, external attributes, mode wanted under umask 022
            ("setuid", 3, 0o104755 << 16, 0o755),
            ("setgid-sticky", 3, 0o103775 << 16, 0o755),
            ("read-only by dos", 3, (0o100664 << 16) | 0x01, 0o444),
            ("no type bits", 3, 0o640 << 16, 0o640),
            ("made by dos", 0, (0o100755 << 16) | 0x20, 0o644),
            ("made by dos, read-only", 0, (0o100777 << 16) | 0x21, 0o444),
            ("link made by dos", 0, 0o120777 << 16, 0o644),
        ]
        with zipfile.ZipFile(zip_path, "w") as z:
            for name, system, attributes, _ in entries:
                info = zipfile.ZipInfo(name, (2024, 1, 2, 3, 4, 6))
                info.create_system = system
                info.external_attr = attributes
                z.writestr(info, b"text")
        packed = self.scratch.pack(zip_path)
        dest = self.scratch.file("hand")
        run = self.extract(packed, "extract-to", dest, 0o022)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(listing(dest), {name: ("file", mode) for name, _, _, mode in entries})

    def hostile(self, entries, refused):
        """Packs the links and files `entries` (name, link target or None,
        content) and extracts them into a destination inside a scratch tree
        with a file beside it: nothing may change outside the destination,
        and the entries `refused` are named as failed."""
        zip_path = self.scratch.file("hostile-%d.zip" % self.scratch.count)
        with zipfile.ZipFile(zip_path, "w") as z:
            for name, target, content in entries:
                info = zipfile.ZipInfo(name, (2024, 1, 2, 3, 4, 6))
                info.create_system = 3
                info.external_attr = ((0o120777 if target is not None else 0o100644) << 16)
                z.writestr(info, target.encode() if target is not None else content)
        # Made to clash (a link, then an entry below it): sfx-pack packs
        # such names only when told to.
        packed = self.scratch.pack(zip_path, "--allow-duplicates")
        outer = self.scratch.file("outer-%d" % self.scratch.count)
        os.makedirs(os.path.join(outer, "x"))
        with open(os.path.join(outer, "beside.txt"), "w") as f:
            f.write("beside\n")
        before = tree_listing(self.scratch.path)
        dest = os.path.join(outer, "dest")
        run = self.extract(packed, "extract-to", dest, 0o022)
        failed = sorted(line.split(": ")[0] for line in run.stderr.decode().splitlines() if ": " in line
                        and "extracted" not in line)
        self.assertEqual(failed, sorted(refused), run.stderr)
        self.assertEqual(run.returncode, 1 if refused else 0, run.stderr)
        after = [name for name in tree_listing(self.scratch.path) if not name.startswith(os.path.relpath(dest, self.scratch.path))]
        self.assertEqual(after, before)
        with open(os.path.join(outer, "beside.txt")) as f:
            self.assertEqual(f.read(), "beside\n")
        return listing(dest)

    def test_no_entry_goes_through_a_link_nor_out_of_the_destination(self):
        # A link, then an entry below it: the link stays, the entry fails.
        found = self.hostile([("d", ".", None), ("d/f", None, b"through")], ["d/f"])
        self.assertEqual(found, {"d": ("link", ".")})
        found = self.hostile([("d", "../x", None), ("d/f", None, b"f")], ["d"])
        self.assertEqual(found, {"d": ("folder", 0o755), "d/f": ("file", 0o644)})
        found = self.hostile([("sub/d", "../x", None), ("sub/d/f", None, b"through")], ["sub/d/f"])
        self.assertEqual(found["sub/d"], ("link", "../x"))
        self.assertNotIn("x", found)
        # A link named "..", or climbing out through a link made before.
        self.hostile([("..", ".", None)], ["..", ])
        found = self.hostile([("l", ".", None), ("m", "l/../beside.txt", None)], ["m"])
        self.assertEqual(found, {"l": ("link", ".")})
        # Out and back in: allowed only while no step climbs above the destination.
        found = self.hostile([("a/b/f.txt", None, b"f"), ("a/l", "b/../b/f.txt", None),
                              ("a/m", "../a/b/f.txt", None), ("a/n", "../../dest/a/b/f.txt", None)], ["a/n"])
        self.assertEqual((found["a/l"], found["a/m"]), (("link", "b/../b/f.txt"), ("link", "../a/b/f.txt")))
        self.assertNotIn("a/n", found)
        # A target longer than the host takes.
        self.hostile([("long", "a/" * 2100, None)], ["long"])


if __name__ == "__main__":
    unittest.main()
