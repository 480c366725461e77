"""A private X desktop for window tests: Xvfb on a free display number, the
openbox window manager, real input through xdotool and screenshots through
xwd, read here without any imaging library."""

import os
import shutil
import struct
import subprocess
import tempfile
import time
import zlib


class Picture:
    """Pixels as 0xRRGGBB integers, row by row."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def crop(self, x, y, width, height):
        rows = []
        for row in range(y, y + height):
            rows.extend(self.pixels[row * self.width + x: row * self.width + x + width])
        return Picture(width, height, rows)


def read_png(path):
    """An 8-bit RGB or RGBA PNG without interlacing (what the layer writes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(path + ": only 8-bit RGB(A) PNG files are read here")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    pixels = []
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 0xFF
        for x in range(width):
            r, g, b = line[x * channels:x * channels + 3]
            pixels.append((r << 16) | (g << 8) | b)
        previous = line
    return Picture(width, height, pixels)


def write_png(picture, path):
    """An 8-bit RGB PNG of a picture, to look at when a comparison fails."""
    rows = b""
    for y in range(picture.height):
        row = picture.pixels[y * picture.width:(y + 1) * picture.width]
        rows += b"\0" + b"".join(struct.pack(">I", p)[1:] for p in row)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def read_xwd(data):
    """A ZPixmap XWD dump of a TrueColor screen with 24 or 32 bits a pixel."""
    fields = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format = fields[0], fields[1], fields[2]
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("only ZPixmap XWD dumps with 24 or 32 bits a pixel are read here")
    size = bits_per_pixel // 8
    start = header_size + ncolors * 12

    def shift_of(mask):
        return (mask & -mask).bit_length() - 1

    rs, gs, bs = shift_of(red_mask), shift_of(green_mask), shift_of(blue_mask)
    order = "little" if byte_order == 0 else "big"
    pixels = []
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * size]
        for x in range(0, width * size, size):
            value = int.from_bytes(row[x:x + size], order)
            pixels.append(((value & red_mask) >> rs) << 16 | ((value & green_mask) >> gs) << 8
                          | ((value & blue_mask) >> bs))
    return Picture(width, height, pixels)


def title_pattern(title):
    """A match of a whole title as an extended regular expression. xdotool
    compares the window's WM_NAME bytes, which SDL writes in UTF-8 or
    Latin-1 depending on the locale: a letter beyond ASCII matches anything."""

    def part(c):
        if ord(c) > 127:
            return ".*"
        return "\\" + c if c in ".^$*+?()[]{}|\\" else c

    return "^" + "".join(part(c) for c in title) + "$"


def differing_pixels(a, b):
    """Positions where two pictures of one size differ."""
    assert (a.width, a.height) == (b.width, b.height), ((a.width, a.height), (b.width, b.height))
    return [(i % a.width, i // a.width) for i, (p, q) in enumerate(zip(a.pixels, b.pixels)) if p != q]


class Desktop:
    """Xvfb with openbox on a display number the X server picks itself."""

    def __init__(self, width=800, height=600, dpi=96):
        self.size = (width, height)
        self.dpi = dpi
        self.processes = []
        self.mapped = set()
        self.home = None

    def __enter__(self):
        # A desktop that fails to start is taken down at once, not left
        # running after the test.
        try:
            self.start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def start(self):
        read_end, write_end = os.pipe()
        width, height = self.size
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height), "-dpi",
             str(self.dpi), "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(server)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.home = tempfile.mkdtemp(prefix="xdesktop-")
        wm_env = dict(self.env, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=wm_env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.wait_for_window_manager()

    def wait_for_window_manager(self):
        """Openbox names itself on the root window before its event loop
        runs, and the events it has read by then wait in its queue until
        another one comes: a program that maps its window at that moment
        waits for good (SDL waits for the window to be shown). The desktop
        is ready once openbox has answered from its loop: it has taken two
        desktops and then one (which shows nothing on the screen, unlike a
        move to another desktop), each change asked again until done."""
        self.wait_for(lambda: "window id" in self.run_tool(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]),
                      "the window manager")

        def has(count):
            if self.xdotool("get_num_desktops").strip() == str(count):
                return True
            self.xdotool("set_num_desktops", count)
            return False

        for wanted in (2, 1):
            self.wait_for(lambda: has(wanted), "the window manager to have %d desktops" % wanted)

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.home is not None:
            shutil.rmtree(self.home, ignore_errors=True)

    def run_tool(self, command):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=30)
        return result.stdout

    # Generous waits: the window tests run beside the rest of the suite, and
    # a loaded machine can take many seconds to start a program and map its
    # window. A wait that succeeds returns as soon as its condition holds.
    def wait_for(self, condition, what, timeout=60.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what)

    def xdotool(self, *args):
        return self.run_tool(["xdotool"] + [str(a) for a in args])

    def window(self, title, timeout=60.0):
        """The X window id of the visible window with exactly this title."""
        pattern = title_pattern(title)

        def found():
            ids = self.xdotool("search", "--onlyvisible", "--name", pattern).split()
            return ids[0] if ids else None

        return self.wait_for(found, "a window titled " + repr(title), timeout)

    def active(self, window, timeout=60.0):
        """The window, once the window manager has given it the keyboard:
        it shows a window before it gives it the focus, and keys pressed in
        between go elsewhere."""
        self.wait_for(lambda: self.xdotool("getactivewindow").strip() == window,
                      "the window " + window + " to have the keyboard", timeout)
        return window

    def gone(self, title, timeout=60.0):
        pattern = title_pattern(title)
        self.wait_for(lambda: not self.xdotool("search", "--onlyvisible", "--name", pattern).split(),
                      "the window " + repr(title) + " to go", timeout)

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        values = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y, "click", "1")

    def drag(self, start, end):
        self.xdotool("mousemove", "--sync", start[0], start[1], "mousedown", "1")
        steps = 8
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.xdotool("mousemove", "--sync", x, y)
            time.sleep(0.02)
        self.xdotool("mouseup", "1")

    def key(self, *names):
        self.xdotool("key", "--delay", "30", *names)

    def type(self, text):
        self.map_keys(text)
        self.xdotool("type", "--delay", "30", text)

    def map_keys(self, text):
        """Gives each Latin-1 letter of `text` beyond ASCII a key of its own
        for good. Left to itself, xdotool maps such a letter on a spare key
        for one press and takes the key back at once, and a program that
        reads its keyboard map late (a busy machine) finds nothing there."""
        letters = sorted({c for c in text if 127 < ord(c) < 256} - self.mapped)
        for c in letters:
            keycode = 255 - len(self.mapped)
            lower, upper = c.lower(), c.upper()
            self.run_tool(["xmodmap", "-e", "keycode %d = 0x%x 0x%x" % (keycode, ord(lower), ord(upper))])
            self.mapped.add(c)

    def screenshot(self):
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True, timeout=30).stdout
        return read_xwd(data)

    def screenshot_showing(self, shows, timeout=60.0):
        """A screenshot for which `shows` holds, or the last one taken if
        none did within the timeout. A loaded machine can leave a program
        unscheduled for longer than any pause between two shots, so a
        screen that stood still for a moment proves nothing: the test
        waits for the picture it expects."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.screenshot()
            if shows(shot) or time.monotonic() >= deadline:
                return shot
            time.sleep(0.1)
