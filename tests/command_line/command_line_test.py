"""The packed file's command-line modes, run as their users run them: archives
made by Info-ZIP zip, 7zz and Python's zipfile, packed with sfx-pack, then
extracted (--extract-to, under each --overwrite answer, onto a disk too small,
stopped by Ctrl+C, with --launch), listed (--list, against what zipfile
lists) and tested (--test, with a byte changed in a stored and in a deflated
entry); wrong command lines and the wizard without a desktop.

    command_line_test.py BUILD_DIR"""

import os
import pty
import re
import signal
import subprocess
import sys
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from packed import (TOOLS, Scratch, is_read_only, make_big_zip, make_sample_tree, make_zip,  # noqa: E402
                    recorded_read_only,
                    tree_listing, wait_for_growth, write)

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"
OLD_TIME = time.mktime((2001, 2, 3, 4, 5, 6, 0, 0, -1))


def zip_time(info):
    return time.mktime(info.date_time + (0, 0, -1))


def file_entries(zip_path):
    with zipfile.ZipFile(zip_path) as z:
        return [info for info in z.infolist() if not info.is_dir()]


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch(BUILD)
        self.addCleanup(self.scratch.remove)
        self.tree = make_sample_tree(self.scratch.path)

    def packed_archive(self, tool, *options):
        """A packed archive of the sample tree. It is also the reference that
        zipfile reads: sfx-pack has written every name in code page 437, which
        zipfile reads as it is, where it would take the Info-ZIP archive's
        unflagged UTF-8 names for code page 437."""
        return self.scratch.pack(make_zip(tool, self.tree, self.scratch.file(tool + ".zip")), *options)

    def assert_extracted(self, zip_path, folder):
        """Every entry below `folder`: the folders, the files' bytes, dates and
        read-only attribute as the archive records them."""
        with zipfile.ZipFile(zip_path) as z:
            infos = z.infolist()
            expected = sorted(info.filename for info in infos)
            # Folders the tools leave out still come with their files.
            for info in infos:
                parts = info.filename.rstrip("/").split("/")[:-1]
                expected += ["/".join(parts[:i + 1]) + "/" for i in range(len(parts))]
            self.assertEqual(tree_listing(folder), sorted(set(expected)))
            for info in infos:
                if info.is_dir():
                    continue
                path = os.path.join(folder, info.filename)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), z.read(info), info.filename)
                self.assertEqual(os.stat(path).st_mtime, zip_time(info), info.filename)
                self.assertEqual(is_read_only(path), recorded_read_only(info), info.filename)

    # ---- --extract-to ---------------------------------------------------------

    def test_a_fresh_folder_gets_every_entry_from_each_tool(self):
        for tool in TOOLS:
            with self.subTest(tool=tool):
                packed = zip_path = self.packed_archive(tool)
                run = self.scratch.run(packed, "--extract-to", "out-" + tool + "/new/deeper")
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assert_extracted(zip_path, self.scratch.file("out-" + tool + "/new/deeper"))
                self.assertIn(b"entries extracted", run.stderr)

    def test_a_dos_folder_with_accented_letters_is_that_folder_on_drive_c(self):
        packed = zip_path = self.packed_archive("info-zip")
        run = self.scratch.run(packed, "--extract-to=C:\\OUT\\\u00e9t\u00e9 \u00e0 c\u00f4t\u00e9", "--quiet")
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assert_extracted(zip_path, os.path.join(self.scratch.drive_c, "OUT", "\u00e9t\u00e9 \u00e0 c\u00f4t\u00e9"))

    def test_an_entry_that_would_climb_out_is_passed_over_and_named(self):
        zip_path = self.scratch.file("climbs.zip")
        with zipfile.ZipFile(zip_path, "w") as z:
            z.writestr("inside.txt", b"in\n")
            z.writestr("../outside.txt", b"out\n")
            z.writestr("docs/../../up.txt", b"up\n")
            z.writestr("last.txt", b"last\n")
        packed = self.scratch.pack(zip_path)
        run = self.scratch.run(packed, "--extract-to", "dest/inner")
        self.assertEqual(run.returncode, 1, run.stderr)
        passed = [line.split(": ")[0] for line in run.stderr.decode().splitlines() if "passed over" in line]
        self.assertEqual(passed, ["../outside.txt", "docs/../../up.txt"])
        self.assertEqual(tree_listing(self.scratch.file("dest")), ["inner/", "inner/inside.txt", "inner/last.txt"])
        self.assertFalse(os.path.exists(self.scratch.file("outside.txt")) or os.path.exists(self.scratch.file("up.txt")))

    def put_older_copies(self, zip_path, folder):
        """An older copy of every file: other bytes, an old date, read-only."""
        for info in file_entries(zip_path):
            write(os.path.join(folder, info.filename), b"old copy\n", when=OLD_TIME, mode=0o444)

    def assert_older_copies(self, zip_path, folder, kept):
        with zipfile.ZipFile(zip_path) as z:
            for info in file_entries(zip_path):
                path = os.path.join(folder, info.filename)
                with open(path, "rb") as f:
                    data = f.read()
                if info.filename in kept:
                    self.assertEqual((data, os.stat(path).st_mtime, is_read_only(path)), (b"old copy\n", OLD_TIME, True),
                                     info.filename)
                else:
                    self.assertEqual(data, z.read(info), info.filename)
                    self.assertEqual(os.stat(path).st_mtime, zip_time(info), info.filename)
                    self.assertEqual(is_read_only(path), recorded_read_only(info), info.filename)

    def test_older_copies_under_each_overwrite_answer(self):
        for tool in TOOLS:
            packed = zip_path = self.packed_archive(tool)
            names = [info.filename for info in file_entries(zip_path)]
            cases = [
                ("never", ["--overwrite=never"], set(names)),
                ("no answer and no terminal", [], set(names)),
                ("always", ["--overwrite=always"], set()),
            ]
            for case, options, kept in cases:
                with self.subTest(tool=tool, case=case):
                    folder = self.scratch.file("%s-%s" % (tool, case.replace(" ", "-")))
                    self.put_older_copies(zip_path, folder)
                    run = self.scratch.run(packed, "--extract-to", folder, *options)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    self.assert_older_copies(zip_path, folder, kept)
                    if kept:
                        self.assertIn(b"%d existing files kept" % len(kept), run.stderr)

    def test_ask_takes_the_answers_typed_at_the_terminal(self):
        packed = zip_path = self.packed_archive("7zz", "--confirm-overwrite")
        names = [info.filename for info in file_entries(zip_path)]
        folder = self.scratch.file("asked")
        self.put_older_copies(zip_path, folder)
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        # Yes, no, then all: the first replaced, the second kept, the rest
        # replaced without another question. Standard input is a terminal
        # and the archive asks, so ask is the default.
        os.write(master, b"y\nn\nA\n")
        run = self.scratch.run(packed, "--extract-to", folder, stdin=slave)
        os.close(slave)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr.count(b"? [y]es, [n]o, [A]ll, [N]one: "), 3, run.stderr)
        self.assertIn(b"replace " + names[1].encode() + b"?", run.stderr)
        self.assert_older_copies(zip_path, folder, {names[1]})

    # (entry, host names in its folder that differ only in case, the one it
    # replaces: spelt as it is, else the first in byte order)
    CASE_VARIANTS = [
        ("exact/readme", ["README", "readme"], "readme"),
        ("other/ReadMe", ["README", "readme"], "README"),
        ("upper/A.TXT", ["a.TXT", "A.txt"], "A.txt"),
        ("long/notes longues.txt", ["Notes Longues.txt", "NOTES LONGUES.TXT"], "NOTES LONGUES.TXT"),
    ]

    def test_names_that_differ_only_in_case_lose_nothing_under_each_answer(self):
        zip_path = self.scratch.file("variants.zip")
        with zipfile.ZipFile(zip_path, "w") as z:
            for entry, _, _ in self.CASE_VARIANTS:
                z.writestr(entry, b"from the archive\n")
        packed = self.scratch.pack(zip_path)
        count = len(self.CASE_VARIANTS)
        answers = [("always", "--overwrite=always", b"", True, 0),
                   ("never", "--overwrite=never", b"", False, 0),
                   ("ask yes", "--overwrite=ask", b"y\n" * count, True, count),
                   ("ask no", "--overwrite=ask", b"n\n" * count, False, count),
                   ("ask all", "--overwrite=ask", b"A\n", True, 1),
                   ("ask none", "--overwrite=ask", b"N\n", False, 1)]
        for case, option, typed, replaced, questions in answers:
            with self.subTest(case=case):
                folder = self.scratch.file("variants-" + case.replace(" ", "-"))
                expected = {}
                for entry, names, chosen in self.CASE_VARIANTS:
                    sub = os.path.dirname(entry)
                    for name in names:
                        write(os.path.join(folder, sub, name), b"the user's " + name.encode() + b"\n")
                        expected[sub + "/" + name] = b"the user's " + name.encode() + b"\n"
                    if replaced:
                        expected[sub + "/" + chosen] = b"from the archive\n"
                with open(self.scratch.file("answers"), "wb") as f:
                    f.write(typed)
                with open(self.scratch.file("answers"), "rb") as answers_typed:
                    run = self.scratch.run(packed, "--extract-to", folder, option, stdin=answers_typed)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr.count(b"? [y]es, [n]o, [A]ll, [N]one: "), questions, run.stderr)
                found = {}
                for name in tree_listing(folder):
                    if not name.endswith("/"):
                        with open(os.path.join(folder, name), "rb") as f:
                            found[name] = f.read()
                self.assertEqual(found, expected)

    def test_never_keeps_whatever_stands_at_the_name_links_included(self):
        zip_path = self.scratch.file("links.zip")
        with zipfile.ZipFile(zip_path, "w") as z:
            for name in ("dangling.txt", "to-a-file.txt", "plain.txt"):
                z.writestr(name, b"from the archive\n")
        packed = self.scratch.pack(zip_path)
        for option, kept in (("--overwrite=never", True), ("--overwrite=always", False)):
            with self.subTest(option=option):
                folder = self.scratch.file("links" + option)
                write(self.scratch.file("target.txt"), b"outside\n")
                write(os.path.join(folder, "plain.txt"), b"the user's\n")
                os.symlink(self.scratch.file("nowhere.txt"), os.path.join(folder, "dangling.txt"))
                os.symlink(self.scratch.file("target.txt"), os.path.join(folder, "to-a-file.txt"))
                run = self.scratch.run(packed, "--extract-to", folder, option)
                self.assertEqual(run.returncode, 0, run.stderr)
                for name in ("dangling.txt", "to-a-file.txt"):
                    self.assertEqual(os.path.islink(os.path.join(folder, name)), kept, name)
                with open(os.path.join(folder, "plain.txt"), "rb") as f:
                    self.assertEqual(f.read(), b"the user's\n" if kept else b"from the archive\n")
                if kept:
                    self.assertIn(b"3 existing files kept", run.stderr)
                self.assertFalse(os.path.lexists(self.scratch.file("nowhere.txt")))
                with open(self.scratch.file("target.txt"), "rb") as f:
                    self.assertEqual(f.read(), b"outside\n")

    def test_a_name_holding_a_control_character_is_refused_and_named(self):
        zip_path = self.scratch.file("controls.zip")
        names = ["esc\x1b[31m.txt", "cr\r.txt", "lf\nnext.txt", "folder\x07/in.txt"]
        with zipfile.ZipFile(zip_path, "w") as z:
            for name in names + ["plain.txt"]:
                z.writestr(name, b"data\n")
        packed = self.scratch.pack(zip_path)
        run = self.scratch.run(packed, "--extract-to", "dest")
        self.assertEqual(run.returncode, 1, run.stderr)
        refused = [line.split(": ")[0] for line in run.stderr.decode().splitlines()
                   if line.endswith("which DOS file names cannot hold")]
        self.assertEqual(refused, ["esc\\x1B[31m.txt", "cr\\x0D.txt", "lf\\x0Anext.txt", "folder\\x07/in.txt"])
        self.assertIn(b"1 of 5 entries extracted to dest; 4 failed.", run.stderr)
        self.assertEqual(tree_listing(self.scratch.file("dest")), ["plain.txt"])

    def test_a_disk_too_small_fails_the_entry_that_does_not_fit_and_goes_on(self):
        if subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode != 0:
            self.skipTest("unshare -rm is not allowed here (no user namespaces): no small disk to mount")
        zip_path = self.scratch.file("disk.zip")
        with zipfile.ZipFile(zip_path, "w") as z:
            z.writestr("first.txt", b"fits\n")
            z.writestr("huge.bin", os.urandom(3 << 20), zipfile.ZIP_STORED)
            z.writestr("packed.txt", b"deflated and large " * 200000, zipfile.ZIP_DEFLATED)
            z.writestr("last.txt", b"fits too\n")
        packed = self.scratch.pack(zip_path)
        disk, copy = self.scratch.file("disk"), self.scratch.file("copy")
        os.makedirs(disk)
        # The small disk lives as long as the namespace: its tree is copied out.
        script = 'mount -t tmpfs -o size=1m tmpfs "$1" && "$2" --extract-to "$1"; status=$?; cp -a "$1" "$3"; exit $status'
        run = subprocess.run(["unshare", "-rm", "sh", "-c", script, "sh", disk, packed, copy],
                             env=self.scratch.environment(), capture_output=True, timeout=120)
        self.assertEqual(run.returncode, 1, run.stderr)
        failures = [line for line in run.stderr.decode().splitlines() if "disk full" in line]
        self.assertEqual(len(failures), 2, run.stderr)
        self.assertTrue(failures[0].startswith("huge.bin: ") and failures[1].startswith("packed.txt: "), failures)
        # Nothing half written stays under an entry's name.
        self.assertEqual(tree_listing(copy), ["first.txt", "last.txt"])

    def test_ctrl_c_in_the_middle_of_a_large_entry_removes_it_and_stops(self):
        packed = self.scratch.pack(make_big_zip(self.scratch.file("big.zip"), 80))
        folder = self.scratch.file("stopped")
        program = self.scratch.start(packed, "--extract-to", folder)
        size = wait_for_growth(os.path.join(folder, "BIG.TXT"), program)
        self.assertIsNotNone(size, "the large entry was not being written")
        program.send_signal(signal.SIGINT)
        _, err = program.communicate(timeout=120)
        self.assertEqual(program.returncode, 4, err)
        self.assertIn(b"Stopped by SIGINT: 1 of 3 entries extracted", err)
        # The entry in hand stopped where it was, its file removed; the next
        # one never began.
        self.assertEqual(tree_listing(folder), ["a.txt"])

    def test_launch_waits_for_the_program_and_ends_with_its_status(self):
        write(os.path.join(self.tree, "start.sh"),
              b'#!/bin/sh\npwd > started.txt\nfor a in "$@"; do echo "[$a]"; done\nexit 7\n')
        packed = self.packed_archive("zipfile", "--launch", "start.sh")
        cases = [("not launched", [], 0, b""), ("launched", ["--launch"], 7, b""),
                 ("with arguments", ["--launch", "--", "a", "b c", "-x"], 7, b"[a]\n[b c]\n[-x]\n")]
        for case, options, status, output in cases:
            with self.subTest(case=case):
                folder = self.scratch.file(case.replace(" ", "-"))
                run = self.scratch.run(packed, "--extract-to", folder, "-q", *options)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertEqual(run.stdout, output)
                marker = os.path.join(folder, "started.txt")
                # Waited for: the program has run when the packed file ends.
                self.assertEqual(os.path.exists(marker), status == 7)
                if status == 7:
                    with open(marker) as f:
                        self.assertEqual(f.read().strip(), os.path.realpath(folder))

    def test_launch_names_a_program_that_cannot_start(self):
        cases = [("no such program", "absent.sh", None), ("no interpreter", "bad.sh", b"#!/nowhere/sh\nexit 0\n"),
                 ("no interpreter named", "plain.sh", b"echo no first line\n")]
        for case, name, data in cases:
            with self.subTest(case=case):
                tree = self.scratch.file("launch-" + name)
                write(os.path.join(tree, "x.txt"), b"x\n")
                if data is not None:
                    write(os.path.join(tree, name), data)
                packed = self.scratch.pack(tree, "--launch", name)
                run = self.scratch.run(packed, "-d", self.scratch.file("out-" + name), "-q", "--launch")
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(b"--launch: " + name.encode() + b" cannot be started: ", run.stderr)

    # ---- --list and --test ----------------------------------------------------

    def test_list_shows_the_settings_and_what_zipfile_lists(self):
        options = ["--title", "D\u00e9mo d'\u00e9t\u00e9", "--folder", "C:\\QUILLBRK\\D\u00c9MO", "--launch", "LISEZMOI.TXT"]
        for tool in TOOLS:
            with self.subTest(tool=tool):
                packed = zip_path = self.packed_archive(tool, *options)
                run = self.scratch.run(packed, "--list")
                self.assertEqual(run.returncode, 0, run.stderr)
                lines = run.stdout.decode().splitlines()
                self.assertIn("Title:    D\u00e9mo d'\u00e9t\u00e9", lines)
                self.assertIn("Folder:   C:\\QUILLBRK\\D\u00c9MO", lines)
                self.assertIn("Program:  LISEZMOI.TXT", lines)
                rows = lines[lines.index("---------  ---------- -----   ----") + 1:]
                footer = rows.index("---------                     -------")
                listed = [re.match(r"^ *(\d+)  (\S+ \S+)   (.*)$", row).groups() for row in rows[:footer]]
                with zipfile.ZipFile(zip_path) as z:
                    infos = z.infolist()
                expected = [(str(i.file_size), "%04d-%02d-%02d %02d:%02d" % i.date_time[:5], i.filename) for i in infos]
                self.assertEqual(listed, expected)
                total = sum(i.file_size for i in infos)
                self.assertEqual(rows[footer + 1].split(), [str(total), str(len(infos)), "files"])

    def test_list_shows_the_target_of_a_deflated_link(self):
        zip_path = self.scratch.file("link.zip")
        target = "cible/" + "a" * 50
        with zipfile.ZipFile(zip_path, "w", zipfile.ZIP_DEFLATED) as z:
            link = zipfile.ZipInfo("lien", (2023, 6, 15, 9, 41, 30))
            link.create_system, link.external_attr = 3, 0o120777 << 16
            z.writestr(link, target, zipfile.ZIP_DEFLATED)
            z.writestr("cible/" + "a" * 50, b"x")
        run = self.scratch.run(self.scratch.pack(zip_path), "--list")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn(("   lien -> " + target).encode(), run.stdout)

    def damaged_archive(self, *damaged):
        """A zipfile archive with a stored and a deflated entry among sound
        ones, with one byte changed inside the data of each entry named."""
        zip_path = self.scratch.file("damaged-%d.zip" % len(os.listdir(self.scratch.path)))
        with zipfile.ZipFile(zip_path, "w") as z:
            z.writestr("sound.txt", b"nothing wrong here\n" * 100, zipfile.ZIP_DEFLATED)
            z.writestr("stored.bin", bytes(range(256)) * 64, zipfile.ZIP_STORED)
            z.writestr("docs/", b"")
            z.writestr("docs/deflated.txt", b"a deflated text, long enough to matter\n" * 2000, zipfile.ZIP_DEFLATED)
        with zipfile.ZipFile(zip_path) as z:
            places = {}
            for info in z.infolist():
                with open(zip_path, "rb") as f:
                    f.seek(info.header_offset + 26)
                    name_length, extra_length = int.from_bytes(f.read(2), "little"), int.from_bytes(f.read(2), "little")
                places[info.filename] = info.header_offset + 30 + name_length + extra_length + info.compress_size // 2
        data = bytearray(open(zip_path, "rb").read())
        for name in damaged:
            data[places[name]] ^= 0x55
        with open(zip_path, "wb") as f:
            f.write(data)
        return self.scratch.pack(zip_path)

    def test_test_finds_a_changed_byte_in_a_stored_and_in_a_deflated_entry_and_writes_nothing(self):
        cases = [((), 0), (("stored.bin",), 1), (("docs/deflated.txt",), 1), (("stored.bin", "docs/deflated.txt"), 1)]
        for damaged, status in cases:
            with self.subTest(damaged=damaged):
                packed = self.damaged_archive(*damaged)
                before = tree_listing(self.scratch.path)
                run = self.scratch.run(packed, "--test")
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                named = [line.split(": ")[0] for line in run.stdout.decode().splitlines() if ": " in line]
                self.assertEqual(named, list(damaged))
                summary = run.stdout.decode().splitlines()[-1]
                self.assertTrue(summary.startswith("No errors") if not damaged else "are damaged" in summary, summary)
                self.assertEqual(tree_listing(self.scratch.path), before)

    def test_test_passes_each_tool_s_archive(self):
        for tool in TOOLS:
            with self.subTest(tool=tool):
                packed = self.packed_archive(tool)
                run = self.scratch.run(packed, "--test")
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    # ---- Usage, statuses and the wizard's message -----------------------------

    def test_wrong_command_lines_end_with_the_usage_and_status_2(self):
        packed = self.packed_archive("zipfile")
        cases = [["--bogus"], ["--extract-to"], ["--extract-to="], ["--launch"], ["--list", "--test"],
                 ["--extract-to", "x", "--overwrite=maybe"], ["--overwrite=always"], ["setup.txt"],
                 ["--extract-to", "x", "--list"], ["-d"], ["-z"], ["-lz"], ["-l", "-o"], ["-t", "-n"], ["-dx", "-t"],
                 ["-x", "a"], ["-q"], ["--", "-l"], ["-l", "--launch"]]
        for args in cases:
            with self.subTest(args=args):
                run = self.scratch.run(packed, *args)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertIn(b"Usage: ", run.stderr)
                self.assertIn(b"--help", run.stderr)
                self.assertEqual(run.stdout, b"")
                self.assertFalse(os.path.exists(self.scratch.file("x")))

    def test_help_and_version(self):
        packed = self.packed_archive("zipfile")
        for option in ("--help", "-h", "-qh"):
            run = self.scratch.run(packed, option)
            self.assertEqual(run.returncode, 0)
            for text in (b"-d DIR, --extract-to DIR, --target DIR", b"-o, --overwrite=always", b"-n, --overwrite=never",
                         b"--overwrite=ask", b"--launch", b"-q, --quiet", b"-l, --list", b"-t, --test", b"-x NAME...",
                         b"  --  ", b"-h, --help", b"-V, --version", b"Exit status:", b"  4  stopped"):
                self.assertIn(text, run.stdout)
        for option in ("--version", "-V", "-lV"):
            run = self.scratch.run(packed, option)
            self.assertEqual((run.returncode, run.stdout), (0, b"Quillbrook 2.03 (Linux, x86-64)\n"))

    def test_a_file_without_an_archive_ends_with_status_3(self):
        image = os.path.join(BUILD, "sfx-extractor")
        for mode in (["--list"], ["--test"], ["--extract-to", "out"]):
            with self.subTest(mode=mode):
                run = self.scratch.run(image, *mode)
                self.assertEqual(run.returncode, 3, run.stderr)
                self.assertIn(b"no ZIP archive", run.stderr)
        self.assertFalse(os.path.exists(self.scratch.file("out")))

    def test_the_wizard_without_a_desktop_names_the_ways_out(self):
        packed = self.packed_archive("zipfile")
        run = self.scratch.run(packed, SFX_DISPLAY="headless")
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertIn(b"no desktop", run.stderr)
        self.assertIn(packed.encode() + b" --extract-to DIR", run.stderr)
        self.assertIn(b"unzip", run.stderr)


class FormsAndSelectionTest(unittest.TestCase):
    """The short forms, bundling, "--", entry names and -x as unzip users
    type them, destinations whatever their characters, write errors on
    standard output, and the command line's two languages."""

    def setUp(self):
        self.scratch = Scratch(BUILD)
        self.addCleanup(self.scratch.remove)
        self.tree = make_sample_tree(self.scratch.path)
        self.zip_path = make_zip("zipfile", self.tree, self.scratch.file("sample.zip"))
        self.packed = self.scratch.pack(self.zip_path)
        with zipfile.ZipFile(self.zip_path) as z:
            self.names = [info.filename for info in z.infolist()]

    def listed(self, *args):
        run = self.scratch.run(self.packed, "-l", *args)
        lines = run.stdout.decode().splitlines()
        rows = lines[lines.index("---------  ---------- -----   ----") + 1:]
        footer = rows.index("---------                     -------")
        return run, [re.match(r"^ *\d+  \S+ \S+   (.*)$", row).group(1) for row in rows[:footer]]

    def test_every_form_of_each_mode(self):
        folder = self.scratch.file("forms")
        for args in (["--extract-to", folder], ["--extract-to=" + folder], ["--target", folder],
                     ["--target=" + folder], ["-d", folder], ["-d" + folder], ["-qd", folder], ["-q", "-d", folder]):
            with self.subTest(args=args):
                run = self.scratch.run(self.packed, *args)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr == b"", "-q" in args or "-qd" in args, run.stderr)
                self.assertEqual(sorted(n.rstrip("/") for n in tree_listing(folder)), sorted(n.rstrip("/") for n in self.names))
        for short, long in (["-l"], ["--list"]), (["-t"], ["--test"]), (["-tq"], ["--test", "--quiet"]):
            with self.subTest(short=short):
                a, b = self.scratch.run(self.packed, *short), self.scratch.run(self.packed, *long)
                self.assertEqual((a.returncode, a.stdout, a.stderr), (b.returncode, b.stdout, b.stderr))

    def test_o_and_n_replace_or_keep_and_bundle(self):
        file = [n for n in self.names if n.endswith("lisezmoi.txt")][0]
        with zipfile.ZipFile(self.zip_path) as z:
            fresh = z.read(file)
        for options, replaced in ((["-o"], True), (["-n"], False), (["-qo"], True), (["-oq"], True), (["-on"], False),
                                  (["-n", "-o"], True)):
            with self.subTest(options=options):
                folder = self.scratch.file("ow" + "".join(options))
                write(os.path.join(folder, file), b"old copy\n", when=OLD_TIME, mode=0o444)
                run = self.scratch.run(self.packed, "-d", folder, *options)
                self.assertEqual(run.returncode, 0, run.stderr)
                with open(os.path.join(folder, file), "rb") as f:
                    self.assertEqual(f.read(), fresh if replaced else b"old copy\n")

    def test_names_and_exclusions_choose_as_unzip_does(self):
        def files(predicate):
            return [n for n in self.names if predicate(n)]
        cases = [
            (["docs"], files(lambda n: n.startswith("docs/"))),
            (["docs/"], files(lambda n: n.startswith("docs/"))),
            (["*.txt"], files(lambda n: n.endswith(".txt"))),
            (["docs/?t?.txt"], ["docs/\u00e9t\u00e9.txt"]),
            (["[lv]*"], files(lambda n: n[0] in "lv")),
            (["[!lv]*.txt"], files(lambda n: n[0] not in "lv" and n.endswith(".txt"))),
            (["d?cs/notes"], files(lambda n: n.startswith("docs/notes/"))),
            (["-x", "docs"], files(lambda n: not n.startswith("docs/"))),
            (["docs", "-x", "*fix*", "*guide*"], files(lambda n: n.startswith("docs/") and "fix" not in n and "guide" not in n)),
            (["--", "vide.txt"], ["vide.txt"]),
        ]
        for names, expected in cases:
            with self.subTest(names=names):
                self.assertTrue(expected)
                run, listed = self.listed(*names)
                self.assertEqual((run.returncode, run.stderr), (0, b""))
                self.assertEqual(listed, expected)
                folder = self.scratch.file("chosen-%d" % len(os.listdir(self.scratch.path)))
                run = self.scratch.run(self.packed, "-qd", folder, *names)
                self.assertEqual((run.returncode, run.stderr), (0, b""))
                got = [n for n in tree_listing(folder) if not n.endswith("/")]
                self.assertEqual(got, sorted(n for n in expected if not n.endswith("/")))
                run = self.scratch.run(self.packed, "-t", *names)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertIn(b"No errors in the %d entries" % len(expected), run.stdout)

    def test_a_name_that_matches_nothing_is_named_and_makes_the_status_1(self):
        for mode in (["-l"], ["-t"], ["-qd", self.scratch.file("unmatched")]):
            with self.subTest(mode=mode):
                run = self.scratch.run(self.packed, *mode, "lisezmoi.txt", "nothing*", "-x", "absent")
                self.assertEqual(run.returncode, 1, run.stderr)
                named = [line for line in run.stderr.decode().splitlines() if "no entry of the archive matches" in line]
                self.assertEqual([line.split(": ")[0] for line in named], ["nothing*", "absent"])
        self.assertEqual(tree_listing(self.scratch.file("unmatched")), ["lisezmoi.txt"])

    def test_any_host_folder_is_a_destination(self):
        for name in ("\u0152uvres", "\u7530\u4e2d", "with spaces", "new\nline", "\u0152uvres/\u7530\u4e2d/deep er"):
            for absolute in (False, True):
                with self.subTest(name=name, absolute=absolute):
                    path = self.scratch.file(("abs-" if absolute else "rel-") + name)
                    given = path if absolute else os.path.relpath(path, self.scratch.path)
                    run = self.scratch.run(self.packed, "-qd", given)
                    self.assertEqual((run.returncode, run.stderr), (0, b""))
                    with open(os.path.join(path, "docs", "notes", "fix\u00e9.txt"), "rb") as f:
                        self.assertEqual(f.read(), b"read only\n")
        # A file where the folder would be.
        write(self.scratch.file("a-file"), b"x")
        run = self.scratch.run(self.packed, "-d", "a-file/below")
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn(b"cannot be made", run.stderr)

    def test_standard_output_that_cannot_be_written_is_an_error(self):
        pack = os.path.join(BUILD, "sfx-pack")
        commands = [[self.packed, "--help"], [self.packed, "-V"], [self.packed, "-l"], [self.packed, "-t"],
                    [pack, "--help"], [pack, "--version"]]
        for command in commands:
            for target in ("/dev/full", "closed pipe"):
                with self.subTest(command=command[1:], target=target):
                    if target == "/dev/full":
                        out = open("/dev/full", "wb")
                    else:
                        read_end, write_end = os.pipe()
                        os.close(read_end)
                        out = os.fdopen(write_end, "wb")
                    with out:
                        run = subprocess.run(command, env=self.scratch.environment(), cwd=self.scratch.path,
                                             stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE, timeout=60)
                    self.assertEqual(run.returncode, 1, run.stderr)
                    self.assertIn(b"standard output cannot be written", run.stderr)

    def test_french_where_the_locale_names_it_english_elsewhere(self):
        cases = [({"LANG": "fr_FR.UTF-8"}, True), ({"LANG": "C"}, False), ({"LANG": "fr_FR.UTF-8", "LC_ALL": "C"}, False),
                 ({"LANG": "C", "LC_MESSAGES": "fr_CA.UTF-8"}, True), ({"LANG": "fr"}, True), ({"LANG": "fry_NL"}, False)]
        for env, french in cases:
            with self.subTest(env=env):
                env = dict({"LC_ALL": "", "LC_MESSAGES": ""}, **env)
                help_text = self.scratch.run(self.packed, "--help", **env).stdout
                self.assertIn("Codes de sortie :".encode() if french else b"Exit status:", help_text)
                wrong = self.scratch.run(self.packed, "--bogus", **env)
                self.assertEqual(wrong.returncode, 2)
                self.assertIn("option inconnue \u00ab --bogus \u00bb".encode() if french else b"unknown option '--bogus'",
                              wrong.stderr)
                run = self.scratch.run(self.packed, "-d", self.scratch.file("lang"), "-o", **env)
                summary = "entr\u00e9es sur %d extraites dans" % len(self.names) if french else "of %d entries extracted to" % len(self.names)
                self.assertIn(summary.encode(), run.stderr)
                listing = self.scratch.run(self.packed, "-l", "nothing", **env)
                self.assertIn("aucune entr\u00e9e de l'archive ne correspond".encode() if french else b"no entry of the archive matches",
                              listing.stderr)
                self.assertIn(b"  Taille      Date    Heure   Nom" if french else b"  Length      Date    Time    Name", listing.stdout)

    def test_either_language_s_answers_at_the_terminal(self):
        packed = self.scratch.pack(self.zip_path, "--confirm-overwrite")
        files = [n for n in self.names if not n.endswith("/")]
        cases = [(b"o\nn\nT\n", {"LANG": "fr_FR.UTF-8"}, {files[1]}, "? [o]ui, [n]on, [T]ous, [a]ucun : "),
                 (b"y\na\n", {"LANG": "C"}, set(files[1:]), "? [y]es, [n]o, [A]ll, [N]one: "),
                 (b"oui\nnon\nA\n", {"LANG": "C"}, {files[1]}, "? [y]es, [n]o, [A]ll, [N]one: ")]
        for typed, env, kept, prompt in cases:
            with self.subTest(typed=typed):
                folder = self.scratch.file("answers-%d" % len(os.listdir(self.scratch.path)))
                for name in files:
                    write(os.path.join(folder, name), b"old copy\n")
                master, slave = pty.openpty()
                os.write(master, typed)
                run = self.scratch.run(packed, "-d", folder, stdin=slave, **env)
                os.close(slave)
                os.close(master)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertIn(prompt.encode(), run.stderr)
                with zipfile.ZipFile(self.zip_path) as z:
                    for name in files:
                        with open(os.path.join(folder, name), "rb") as f:
                            self.assertEqual(f.read(), b"old copy\n" if name in kept else z.read(name), name)


if __name__ == "__main__":
    unittest.main()
