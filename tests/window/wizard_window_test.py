"""The packed sample in a real X server with the window display, driven by
real clicks and key presses from xdotool (not by the script): all four
pages, a folder typed with accented letters, the cancel confirmation opened
during the extraction and answered; the files land on disk, and the X
screen shows what the headless screen shows on the same pages. Alt+F4 on
the welcome page ends the program.

    wizard_window_test.py BUILD_DIR"""

import os
import random
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xdesktop import Desktop, Picture, differing_pixels, read_png, write_png  # noqa: E402

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"
SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TITLE = "Archive auto-d\u00e9compactable Quillbrook (v 2.03)"
CONFIRMATION = "Interrompre l'extraction"
# xdotool types a letter it has no key for on a key of its own, which gives
# the letter's lower case: the accented letters are lower-case ones.
TYPED_FOLDER = "C:\\QUILLBRK\\\u00e9t\u00e9 \u00e0 c\u00f4t\u00e9"

# The wizard's client area at 96 dots per inch: dialog units are 8 by 16
# pixels for 4 by 8 units; the thick frame is 4 pixels and the caption 20.
FRAME, CAPTION = 4, 20


def dlu_x(x):
    return x * 2


def dlu_y(y):
    return y * 2


def button_centre(left_dlu):
    """A point inside one of the page buttons (Back 76, Next 131, Cancel 186)."""
    return FRAME + dlu_x(left_dlu) + dlu_x(50) // 2, FRAME + CAPTION + dlu_y(133) + dlu_y(14) // 2


ENTRIES = 12000

FOLDER_EDIT = (FRAME + dlu_x(10) + dlu_x(220) // 2, FRAME + CAPTION + dlu_y(46) + dlu_y(13) // 2)


def doubled(picture):
    """The picture with each pixel made a square of two by two."""
    pixels = []
    for row in range(picture.height):
        line = []
        for pixel in picture.pixels[row * picture.width:(row + 1) * picture.width]:
            line += [pixel, pixel]
        pixels += line + line
    return Picture(picture.width * 2, picture.height * 2, pixels)


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def make_archive(folder):
    """The sample's files and many small ones, so that the extraction lasts
    long enough for a click during it (each entry is shown as it is copied)."""
    path = os.path.join(folder, "sample.zip")
    with zipfile.ZipFile(path, "w") as z:
        for top, folders, files in os.walk(os.path.join(SOURCE, "samples", "demo")):
            folders.sort()
            for name in sorted(files):
                full = os.path.join(top, name)
                z.write(full, os.path.relpath(full, os.path.join(SOURCE, "samples", "demo")), zipfile.ZIP_DEFLATED)
        rng = random.Random(11)
        for number in range(ENTRIES):
            info = zipfile.ZipInfo("DONNEES/F%05d.TXT" % number, (2024, 3, 14, 10, 30, 0))
            z.writestr(info, rng.randbytes(rng.randrange(64, 2048)), zipfile.ZIP_DEFLATED)
    packed = os.path.join(folder, "sample.exe")
    subprocess.run([os.path.join(BUILD, "sfx-pack"), "--folder", "C:\\QUILLBRK\\DEMO", "--title",
                    "Extraction des fichiers de l'archive", path, packed], check=True, stdout=subprocess.DEVNULL)
    return path, packed


class WizardInAWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="wizard-window-")
        cls.zip, cls.packed = make_archive(cls.folder)

    def environment(self, name, **extra):
        drive = os.path.join(self.folder, name, "C")
        os.makedirs(drive)
        env = dict(os.environ, SFX_DRIVE_C=drive, SFX_DPI="96", SFX_SCREEN="800x600",
                   SFX_TRACE=os.path.join(self.folder, name, "trace.txt"))
        env.pop("TEMP", None)
        env.update(extra)
        return env, drive

    def headless(self, name, lines):
        script = os.path.join(self.folder, name + ".script")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        env, drive = self.environment(name, SFX_DISPLAY="headless", SFX_SCRIPT=script)
        status = subprocess.run([self.packed], env=env, cwd=self.folder, timeout=120).returncode
        return status, drive

    def in_window(self, desktop, name):
        env, drive = self.environment(name)
        env.update(DISPLAY=desktop.display, SFX_DISPLAY="window")
        program = subprocess.Popen([self.packed], env=env, cwd=self.folder)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait()))
        return program, drive, env["SFX_TRACE"]

    def assert_same_window(self, desktop, reference, geometry, page, tolerance=0):
        """The window at `geometry` on the screen, once drawn, as on the
        headless screen to within `tolerance` pixels."""
        x, y, width, height = geometry
        expected = reference.crop(x, y, width, height)

        def differing_in(shot):
            return differing_pixels(shot.crop(x, y, width, height), expected)

        shot = desktop.screenshot_showing(lambda shot: len(differing_in(shot)) <= tolerance)
        seen, differing = shot.crop(x, y, width, height), differing_in(shot)
        if len(differing) > tolerance:
            write_png(seen, os.path.join(self.folder, page + "-window.png"))
            write_png(expected, os.path.join(self.folder, page + "-headless.png"))
        self.assertLessEqual(len(differing), tolerance, "%s: %d pixels differ, first %s; pictures in %s"
                             % (page, len(differing), differing[:5], self.folder))

    def test_four_pages_a_typed_folder_and_the_cancel_confirmation_by_real_input(self):
        pages = ("welcome", "folder", "cancel", "done")
        shots = {page: os.path.join(self.folder, "headless-" + page + ".png") for page in pages}
        headless_status, headless_drive = self.headless("headless", [
            "wait 101", "snapshot " + shots["welcome"], "click 101",
            "wait 103", "text 103 " + TYPED_FOLDER, "snapshot " + shots["folder"], "click 101",
            "wait 106", "click 102 Annuler", "wait 109", "snapshot " + shots["cancel"], "click 109",
            "wait 102 Terminer", "snapshot " + shots["done"], "click 102 Terminer"])
        with Desktop(800, 600) as desktop:
            program, drive, trace = self.in_window(desktop, "window")
            window = desktop.window(TITLE)
            geometry = desktop.geometry(window)
            x, y = geometry[:2]
            self.assert_same_window(desktop, read_png(shots["welcome"]), geometry, "welcome")

            desktop.click(x + button_centre(131)[0], y + button_centre(131)[1])  # Suivant
            desktop.click(x + FOLDER_EDIT[0], y + FOLDER_EDIT[1])
            desktop.key("End", *["BackSpace"] * 40)
            desktop.type(TYPED_FOLDER)
            # The headless script's "text" leaves the caret at the end too;
            # the caret may be drawn or not at the moment of the shot.
            self.assert_same_window(desktop, read_png(shots["folder"]), geometry, "folder",
                                    tolerance=2 * (dlu_y(13) - 4))

            # Suivant, and at once Annuler, which the program takes while
            # the extraction runs.
            next_button = (x + button_centre(131)[0], y + button_centre(131)[1])
            cancel = (x + button_centre(186)[0], y + button_centre(186)[1])
            desktop.xdotool("mousemove", "--sync", *next_button, "click", "1", "mousemove", *cancel, "click", "1")
            confirmation = desktop.active(desktop.window(CONFIRMATION))
            # On top of the wizard, and drawn as on the headless screen.
            self.assert_same_window(desktop, read_png(shots["cancel"]),
                                    desktop.geometry(confirmation), "cancel")
            desktop.key("Return")  # Continuer, the default button
            desktop.gone(CONFIRMATION)

            desktop.wait_for(lambda: 'create 102 BUTTON "Terminer"' in read_text(trace), "the last page", timeout=120)
            self.assert_same_window(desktop, read_png(shots["done"]), geometry, "done")
            desktop.click(*cancel)  # Terminer
            self.assertEqual(program.wait(timeout=30), headless_status)

        with open(trace, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertIn('window "%s"' % CONFIRMATION, lines)
        self.assertEqual(lines[-1], "exit %d" % headless_status)
        # The typed folder: where the headless run with the same letters put
        # the files.
        landed = self.find_extracted(drive)
        self.assertEqual(os.path.basename(landed), os.path.basename(self.find_extracted(headless_drive)))
        with zipfile.ZipFile(self.zip) as z:
            for name in z.namelist():
                with z.open(name) as f:
                    expected = f.read()
                with open(self.host_name(landed, name), "rb") as f:
                    self.assertEqual(f.read(), expected, name)

    def find_extracted(self, drive):
        """The host folder the typed DOS folder became (one below QUILLBRK)."""
        top = os.path.join(drive, "QUILLBRK")
        folders = [os.path.join(top, name) for name in os.listdir(top)]
        self.assertEqual(len(folders), 1, folders)
        return folders[0]

    @staticmethod
    def host_name(folder, name):
        """A ZIP name below `folder`, matching each part without regard to case."""
        path = folder
        for part in name.split("/"):
            matches = [entry for entry in os.listdir(path) if entry.upper() == part.upper()]
            path = os.path.join(path, matches[0] if matches else part)
        return path

    def test_a_192_dpi_desktop_shows_the_96_dpi_picture_doubled_and_maps_the_mouse_back(self):
        shot_path = os.path.join(self.folder, "headless-welcome-96.png")
        self.headless("doubled-headless", ["wait 101", "snapshot " + shot_path])
        headless = read_png(shot_path)
        # The layer draws at 96 dpi (SFX_DPI) on a screen of half the
        # desktop's size; the desktop shows it at twice that.
        with Desktop(1600, 1200, dpi=192) as desktop:
            program, _, trace = self.in_window(desktop, "doubled")
            window = desktop.window(TITLE)
            x, y, width, height = desktop.geometry(window)
            self.assertEqual((x % 2, y % 2, width % 2, height % 2), (0, 0, 0, 0))
            expected = doubled(headless.crop(x // 2, y // 2, width // 2, height // 2))
            shot = desktop.screenshot_showing(
                lambda shot: not differing_pixels(shot.crop(x, y, width, height), expected))
            differing = differing_pixels(shot.crop(x, y, width, height), expected)
            if differing:
                write_png(shot.crop(x, y, width, height), os.path.join(self.folder, "doubled-window.png"))
                write_png(expected, os.path.join(self.folder, "doubled-headless.png"))
            self.assertEqual(len(differing), 0, "%d pixels differ, first %s; pictures in %s"
                             % (len(differing), differing[:5], self.folder))
            # Suivant, clicked at the middle of its doubled picture.
            centre = button_centre(131)
            desktop.click(x + 2 * centre[0], y + 2 * centre[1])
            desktop.wait_for(lambda: 'create 100 BUTTON "<- Pr\u00e9c\u00e9dent"' in read_text(trace), "the folder page")
            desktop.key("alt+F4")
            self.assertEqual(program.wait(timeout=30), 1)

    def test_alt_f4_on_the_welcome_page_ends_the_program(self):
        headless_status, _ = self.headless("alt-f4-headless", ["wait 101", "key Alt+F4"])
        with Desktop(800, 600) as desktop:
            program, drive, trace = self.in_window(desktop, "alt-f4")
            desktop.active(desktop.window(TITLE))
            desktop.key("alt+F4")
            self.assertEqual(program.wait(timeout=30), headless_status)
        self.assertEqual(os.listdir(drive), [])  # nothing extracted


if __name__ == "__main__":
    unittest.main()
