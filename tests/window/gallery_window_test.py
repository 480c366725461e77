"""The layer gallery in a real X server with the window display, driven by
real mouse and key presses (xdotool): the native window shows what the
headless screen shows, the caption drags it, the border does not resize
it, a message box opens above it and Alt+F4 ends the program.

    gallery_window_test.py BUILD_DIR"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xdesktop import Desktop, differing_pixels, read_png  # noqa: E402

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"
GALLERY = os.path.join(BUILD, "layer-gallery")
TITLE = "Galerie des contr\u00f4les"
QUESTION_TITLE = "Erreur lors de l'extraction"
CAPTION = 21  # frame line and caption bar above the client area


def headless_snapshot(folder, script_lines):
    script = os.path.join(folder, "headless.script")
    with open(script, "w") as f:
        f.write("\n".join(script_lines) + "\n")
    env = dict(os.environ, SFX_DISPLAY="headless", SFX_SCREEN="800x600", SFX_DPI="96", SFX_SCRIPT=script)
    subprocess.run([GALLERY], env=env, check=True, timeout=60, cwd=folder)


class GalleryInAWindow(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="gallery-window-")
        self.trace = os.path.join(self.folder, "trace.txt")

    def start(self, desktop):
        env = dict(desktop.env, SFX_DISPLAY="window", SFX_DPI="96", SFX_TRACE=self.trace)
        env.pop("SFX_SCRIPT", None)
        self.program = subprocess.Popen([GALLERY], env=env, cwd=self.folder)
        self.addCleanup(self.stop)
        return desktop.window(TITLE)

    def stop(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()

    def trace_lines(self):
        with open(self.trace, encoding="utf-8") as f:
            return f.read().splitlines()

    def assert_shows(self, desktop, picture, corner):
        """The screen shows `picture` with its top left corner at `corner`,
        once the program has drawn it."""
        x, y = corner

        def differing_in(shot):
            return differing_pixels(shot.crop(x, y, picture.width, picture.height), picture)

        self.assertEqual(differing_in(desktop.screenshot_showing(lambda shot: not differing_in(shot))), [])

    def test_the_window_shows_the_headless_picture_and_moves_by_its_caption(self):
        reference_path = os.path.join(self.folder, "headless.png")
        headless_snapshot(self.folder, ["snapshot " + reference_path, "key Alt+F4"])
        reference = read_png(reference_path)
        with Desktop(800, 600) as desktop:
            window = self.start(desktop)
            x, y, width, height = desktop.geometry(window)
            self.assertEqual((width, height), (584, 370))
            self.assertEqual((x, y), ((800 - 584) // 2, (600 - 370) // 2))  # where the layer put it
            self.assert_shows(desktop, reference.crop(x, y, width, height), (x, y))

            # The caption drags the native window, and the layer follows.
            desktop.drag((x + width // 2, y + 10), (x + width // 2 + 60, y + 10 + 40))
            desktop.wait_for(lambda: desktop.geometry(window)[:2] == (x + 60, y + 40), "the window to move")
            self.assert_shows(desktop, reference.crop(x, y, width, height), (x + 60, y + 40))

            # The border does not resize the window.
            x, y = x + 60, y + 40
            desktop.drag((x + width - 1, y + height - 1), (x + width + 50, y + height + 50))
            desktop.drag((x, y + height // 2), (x - 30, y + height // 2))
            self.assertEqual(desktop.geometry(window)[2:], (width, height))

            desktop.key("alt+F4")
            self.assertEqual(self.program.wait(timeout=60), 0)
        self.assertEqual(self.trace_lines()[-1], "exit 0")

    def test_a_message_box_opens_above_and_answers_to_keys_and_clicks(self):
        with Desktop(800, 600) as desktop:
            window = self.start(desktop)
            x, y, _, _ = desktop.geometry(window)
            question = (x + 1 + 16 + 50, y + CAPTION + 290 + 14)
            desktop.click(*question)
            box = desktop.window(QUESTION_TITLE)
            bx, by, bwidth, bheight = desktop.geometry(box)
            # The box is modal: a click on the gallery leaves it up and on top.
            desktop.click(x + 300, y + CAPTION + 20)
            desktop.active(box)  # the box keeps the keyboard
            self.assertEqual(desktop.geometry(box), (bx, by, bwidth, bheight))
            desktop.key("Escape")  # Cancel
            desktop.gone(QUESTION_TITLE)
            desktop.click(*question)
            desktop.active(desktop.window(QUESTION_TITLE))
            desktop.key("Tab", "space")  # the second button: No
            desktop.gone(QUESTION_TITLE)
            desktop.active(window)  # back to the gallery
            desktop.key("alt+F4")
            self.assertEqual(self.program.wait(timeout=60), 0)
        lines = self.trace_lines()
        answers = [line for line in lines if line.startswith("answer ")]
        self.assertEqual(answers, ["answer cancel", "answer no"], lines)
        self.assertEqual(lines[-1], "exit 0")


if __name__ == "__main__":
    unittest.main()
