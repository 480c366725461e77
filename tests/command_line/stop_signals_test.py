"""SIGINT, SIGTERM and SIGHUP act as closing the window does, on either
display: in the middle of a large entry the entry in hand stops at once,
its file removed, and the run ends with status 4, nothing after it
extracted; on the welcome page and
with the overwrite question up (which ends as nobody answered it: the file
stays) the program ends at once, also status 4. The window runs go to a
private Xvfb (tests/window/xdesktop.py).

    stop_signals_test.py BUILD_DIR"""

import os
import shutil
import signal
import subprocess
import sys
import unittest
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "window"))
from packed import Scratch, make_big_zip, reset_stop_signals, tree_listing, wait_for_growth, write  # noqa: E402
from xdesktop import Desktop  # noqa: E402

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"
TITLE = "Archive auto-d\u00e9compactable Quillbrook (v 2.03)"
# Next (Suivant) on the wizard at 96 dots per inch: frame 4 and caption 20
# pixels, the button 131 dialog units from the left and 133 from the top.
NEXT_BUTTON = (4 + 2 * 131 + 50, 4 + 20 + 2 * 133 + 14)
TO_THE_END = ["click 101", "click 101", "wait 102 Terminer", "click 102"]
WINDOW_TOOLS = ("Xvfb", "openbox", "xdotool", "xprop")


class StopSignalsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = Scratch(BUILD)
        cls.zip = make_big_zip(cls.scratch.file("big.zip"), 80)
        cls.packed = cls.scratch.pack(cls.zip, "--folder", "C:\\OUT")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.remove()

    def start(self, name, script=None, desktop=None, packed=None):
        """The wizard on the display given (headless without a desktop), with
        drive C: of its own; the script, the trace and the drive's folder."""
        folder = self.scratch.file(name)
        drive = os.path.join(folder, "C")
        os.makedirs(drive)
        env = self.scratch.environment(SFX_DRIVE_C=drive, SFX_TRACE=os.path.join(folder, "trace.txt"),
                                       SFX_DISPLAY="window" if desktop else "headless", SFX_DPI="96")
        if desktop:
            env["DISPLAY"] = desktop.display
        if script is not None:
            env["SFX_SCRIPT"] = os.path.join(folder, "script")
            with open(env["SFX_SCRIPT"], "w") as f:
                f.write("\n".join(script) + "\n")
        with open(os.path.join(folder, "stderr"), "wb") as err:
            program = subprocess.Popen([packed or self.packed], env=env, cwd=folder, stdout=subprocess.DEVNULL,
                                       stderr=err, preexec_fn=reset_stop_signals)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait()))
        return program, drive, env["SFX_TRACE"]

    def messages(self, trace):
        with open(os.path.join(os.path.dirname(trace), "stderr"), errors="replace") as f:
            return f.read()

    def trace(self, path):
        with open(path, encoding="utf-8") as f:
            return f.read().splitlines()

    def stop_in_the_large_entry(self, name, number, desktop=None):
        # The signal must come while the large entry is written. On a busy
        # machine this test may not look in time and find the run already
        # over; that run proves nothing either way, and the test starts
        # another.
        for attempt in range(1, 4):
            program, drive, trace = self.start("%s-%d" % (name, attempt), TO_THE_END, desktop)
            big = os.path.join(drive, "OUT", "BIG.TXT")
            if wait_for_growth(big, program) is not None:
                break
            program.wait(timeout=120)
        else:
            self.fail("the large entry was never seen being written (last status %s): %s"
                      % (program.returncode, self.messages(trace)))
        program.send_signal(number)
        self.assertEqual(program.wait(timeout=120), 4, self.messages(trace))
        lines = self.trace(trace)
        self.assertIn("signal " + signal.Signals(number).name, lines)
        self.assertIn('settext 106 " Copie annul\u00e9e"', lines)
        self.assertEqual(lines[-1], "exit 4")
        # The entry in hand stopped where it was, its file removed; the one
        # after it never began.
        self.assertEqual(tree_listing(os.path.join(drive, "OUT")), ["a.txt"])
        return drive

    def test_headless_in_the_middle_of_a_large_entry(self):
        for number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=number.name):
                self.stop_in_the_large_entry("headless-" + number.name, number)

    def test_the_lock_is_released_when_a_signal_stops_the_wizard(self):
        self.stop_in_the_large_entry("lock-first", signal.SIGTERM)
        program, _, trace = self.start("lock-second", ["wait 101", "key Alt+F4"])
        # Not the second copy's status 0: the first copy's lock was let go.
        self.assertEqual(program.wait(timeout=60), 1, self.messages(trace))
        self.assertIn('window "%s"' % TITLE, self.trace(trace))

    def test_a_trace_fifo_that_nobody_reads_is_refused_and_the_run_goes_on(self):
        folder = self.scratch.file("fifo-trace")
        os.makedirs(os.path.join(folder, "C"))
        fifo = os.path.join(folder, "trace.fifo")
        os.mkfifo(fifo)
        with open(os.path.join(folder, "script"), "w") as f:
            f.write("wait 101\nkey Alt+F4\n")
        env = self.scratch.environment(SFX_DRIVE_C=os.path.join(folder, "C"), SFX_TRACE=fifo,
                                       SFX_DISPLAY="headless", SFX_SCRIPT=os.path.join(folder, "script"))
        program = subprocess.Popen([self.packed], env=env, cwd=folder, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, preexec_fn=reset_stop_signals)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait()))
        try:
            _, err = program.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            self.fail("the run waits in the open of a FIFO that nobody reads")
        self.assertEqual(program.returncode, 1, err)
        self.assertIn(b"Warning: SFX_TRACE: no trace is written to %s: it is a FIFO that no process is reading."
                      % fifo.encode(), err)

    def need_window_tools(self):
        missing = [tool for tool in WINDOW_TOOLS if shutil.which(tool) is None]
        if missing:
            self.skipTest("no private X desktop: %s missing (make deps installs them)" % ", ".join(missing))

    def test_window_in_the_middle_of_a_large_entry(self):
        self.need_window_tools()
        with Desktop(800, 600) as desktop:
            for number in (signal.SIGINT, signal.SIGTERM):
                with self.subTest(signal=number.name):
                    self.stop_in_the_large_entry("window-" + number.name, number, desktop)

    def test_window_on_the_welcome_page_and_with_the_overwrite_question_up(self):
        self.need_window_tools()
        zip_path = self.scratch.file("small.zip")
        with zipfile.ZipFile(zip_path, "w") as z:
            z.writestr("first.txt", b"new first\n")
            z.writestr("second.txt", b"new second\n")
        asking = self.scratch.pack(zip_path, "--folder", "C:\\OUT", "--confirm-overwrite")
        with Desktop(800, 600) as desktop:
            for number in (signal.SIGTERM, signal.SIGHUP):
                with self.subTest(page="welcome", signal=number.name):
                    program, drive, trace = self.start("welcome-" + number.name, desktop=desktop, packed=asking)
                    desktop.window(TITLE)
                    program.send_signal(number)
                    self.assertEqual(program.wait(timeout=30), 4)
                    self.assertEqual(os.listdir(drive), [])

            with self.subTest(page="overwrite question", signal="SIGINT"):
                program, drive, trace = self.start("question", desktop=desktop, packed=asking)
                write(os.path.join(drive, "OUT", "first.txt"), b"old first\n")
                x, y = desktop.geometry(desktop.window(TITLE))[:2]
                desktop.click(x + NEXT_BUTTON[0], y + NEXT_BUTTON[1])
                desktop.wait_for(lambda: 'create 103 EDIT "C:\\\\OUT"' in self.trace(trace), "the folder page")
                desktop.click(x + NEXT_BUTTON[0], y + NEXT_BUTTON[1])
                desktop.wait_for(lambda: "dialog 108" in self.trace(trace), "the overwrite question")
                program.send_signal(signal.SIGINT)
                self.assertEqual(program.wait(timeout=30), 4)
                lines = self.trace(trace)
                self.assertIn("enddialog 108 2", lines)  # ended as cancelled: the file stays
                self.assertEqual(tree_listing(os.path.join(drive, "OUT")), ["first.txt"])
                with open(os.path.join(drive, "OUT", "first.txt"), "rb") as f:
                    self.assertEqual(f.read(), b"old first\n")


if __name__ == "__main__":
    unittest.main()
