#!/usr/bin/env python3
"""make install on a fresh copy of the source tree (what git tracks, and new
files it does not ignore; no build folder) into a prefix that already holds
other files, then make uninstall: the prefix is left as it was. In between,
the installed programs, pages and completion are used as a user would: the
installed sfx-pack packs a folder with the image installed beside it, man
renders both pages without a warning, and bash-completion finds sfx-pack's
completion, which offers its options. The fresh copy's `make help` lists
every target of its Makefile.

    install_test.py SOURCE_DIR

Exits with 77 (skipped), saying why, when the source is not a git tree.
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "."
SKIPPED = 77


def fresh_copy(target):
    """The source tree as a clone of it would hold it, with the changes not
    yet committed."""
    listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, check=True).stdout
    for name in filter(None, listed.decode().split("\0")):
        source = os.path.join(SOURCE, name)
        if not os.path.lexists(source):
            continue  # removed but not yet committed
        os.makedirs(os.path.join(target, os.path.dirname(name)), exist_ok=True)
        shutil.copy2(source, os.path.join(target, name), follow_symlinks=False)


def tree_state(root):
    """Every path below root with its kind, mode and, for a file, its bytes' digest."""
    state = {}
    for top, folders, files in os.walk(root):
        for name in folders + files:
            path = os.path.join(top, name)
            info = os.lstat(path)
            digest = "folder"
            if name in files:
                with open(path, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
            state[os.path.relpath(path, root)] = (info.st_mode, digest)
    return state


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="sfx-install-")
        cls.source = os.path.join(cls.scratch, "source")
        cls.prefix = os.path.join(cls.scratch, "prefix")
        fresh_copy(cls.source)
        # What was there before: a program, a manual page and a document
        # folder of someone else's, in folders the install also uses.
        for name, text in (("bin/other-tool", "#!/bin/sh\n"), ("share/man/man1/other-tool.1", ".TH OTHER 1\n"),
                           ("share/doc/other-tool/README", "other\n")):
            os.makedirs(os.path.dirname(os.path.join(cls.prefix, name)), exist_ok=True)
            with open(os.path.join(cls.prefix, name), "w") as f:
                f.write(text)
        cls.before = tree_state(cls.prefix)
        cls.install = cls.make("install")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    @classmethod
    def make(cls, target):
        return subprocess.run(["make", "-C", cls.source, target, "PREFIX=" + cls.prefix, "JOBS=2"],
                              capture_output=True, text=True)

    def installed(self, name):
        return os.path.join(self.prefix, name)

    def test_a_fresh_copy_builds_and_installs_only_the_program(self):
        self.assertEqual(self.install.returncode, 0, self.install.stdout[-3000:] + self.install.stderr)
        for name in ("bin/sfx-pack", "lib/quillbrook-sfx/sfx-extractor", "share/man/man1/sfx-pack.1",
                     "share/man/man1/sfx-extractor.1", "share/bash-completion/completions/sfx-pack",
                     "share/doc/quillbrook-sfx/README.md"):
            self.assertTrue(os.path.isfile(self.installed(name)), name)
        # The build that install made has no tests in it.
        with open(os.path.join(self.source, "build", "CMakeCache.txt")) as f:
            self.assertIn("SFX_TESTS:BOOL=OFF", f.read())
        self.assertFalse(os.path.exists(os.path.join(self.source, "build", "tests")))

    def test_b_the_installed_sfx_pack_finds_the_installed_image(self):
        out = os.path.join(self.scratch, "demo.exe")
        run = subprocess.run([self.installed("bin/sfx-pack"), "--quiet", "--folder", "C:\\DEMO",
                              os.path.join(self.source, "samples", "demo"), out], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        listed = subprocess.run([out, "--list"], capture_output=True, text=True)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertIn("LISEZMOI.TXT", listed.stdout)

    def test_c_man_renders_both_pages_without_warnings(self):
        version = subprocess.run([self.installed("bin/sfx-pack"), "--version"], capture_output=True,
                                 text=True).stdout.split()[-1]
        for page, option in (("sfx-pack", "--transliterate"), ("sfx-extractor", "--extract-to")):
            with self.subTest(page=page):
                path = self.installed(f"share/man/man1/{page}.1")
                run = subprocess.run(["man", "--warnings", "-l", path], capture_output=True, text=True,
                                     env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_STDERR="1"))
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stderr, "")
                self.assertIn(page.upper() + "(1)", run.stdout)
                self.assertIn(option, run.stdout)
                self.assertIn("SEE ALSO", run.stdout)
                # The footer names the page and the program's version.
                self.assertIn(f"{page} {version}", run.stdout.rstrip().splitlines()[-1])
        # Found by name, as a user looks it up.
        run = subprocess.run(["man", "-w", "sfx-pack"], capture_output=True, text=True,
                             env=dict(os.environ, MANPATH=self.installed("share/man")))
        self.assertEqual(run.stdout.strip(), self.installed("share/man/man1/sfx-pack.1"))

    def complete(self, *words):
        """What bash-completion offers for the last of `words` on sfx-pack's
        command line, with the installed tree's share folder among the
        places it looks (as /usr/local/share is by default)."""
        script = f"""
            source /usr/share/bash-completion/bash_completion
            __load_completion sfx-pack || exit 9
            COMP_WORDS=(sfx-pack {" ".join(words)}); COMP_CWORD={len(words)}
            COMP_LINE="${{COMP_WORDS[*]}}"; COMP_POINT=${{#COMP_LINE}}
            $(complete -p sfx-pack | sed -E 's/.* -F ([^ ]+) .*/\\1/') sfx-pack "${{COMP_WORDS[-1]}}" "${{COMP_WORDS[-2]}}"
            printf '%s\\n' "${{COMPREPLY[@]}}"
        """
        env = dict(os.environ, PATH=self.installed("bin") + ":" + os.environ["PATH"],
                   XDG_DATA_DIRS=self.installed("share"), HOME=self.scratch)
        run = subprocess.run(["bash", "-c", script], capture_output=True, text=True, env=env, cwd=self.scratch)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run.stdout.split()

    def test_d_completion_offers_sfx_packs_options(self):
        if not os.path.exists("/usr/share/bash-completion/bash_completion"):
            self.skipTest("bash-completion is not installed")
        offered = self.complete("--")
        for option in ("--folder", "--launch", "--title", "--description-file", "--confirm-overwrite",
                       "--transliterate", "--level", "--exclude", "--follow-links", "--quiet", "--help", "--arch"):
            self.assertIn(option, offered)
        self.assertEqual(self.complete("--fo"), ["--folder", "--follow-links"])
        self.assertEqual(self.complete("--level", "1"), ["1", "10", "11", "12"])
        self.assertEqual(self.complete("--arch", "a"), ["aarch64"])
        with open(os.path.join(self.scratch, "image-copy"), "wb"):
            pass
        self.assertIn("image-copy", self.complete("--image", "image-"))

    def test_e_make_help_lists_every_target(self):
        with open(os.path.join(self.source, "Makefile")) as f:
            targets = {m.group(1) for m in re.finditer(r"^([a-z][a-z-]*):(?!=)", f.read(), re.M)}
        listed = subprocess.run(["make", "-s", "-C", self.source, "help"], capture_output=True, text=True).stdout
        lines = {line.split()[0]: line for line in listed.splitlines() if line.strip()}
        for target in sorted(targets):
            self.assertIn(target, lines, "make help does not list " + target)
            self.assertGreater(len(lines[target].split()), 1, target + " has no text in make help")

    def test_z_uninstall_leaves_the_prefix_as_it_was(self):
        run = self.make("uninstall")
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(tree_state(self.prefix), self.before)
        # Once more: nothing left to remove, and it says so.
        again = self.make("uninstall")
        self.assertNotEqual(again.returncode, 0)
        self.assertIn("nothing to uninstall", again.stderr)


if __name__ == "__main__":
    if subprocess.run(["git", "-C", SOURCE, "rev-parse"], capture_output=True).returncode != 0:
        print(f"{SOURCE} is not a git tree: no fresh copy can be made of it")
        sys.exit(SKIPPED)
    unittest.main()
