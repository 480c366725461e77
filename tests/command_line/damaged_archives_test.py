"""The packed file's command line on archives it must not take as they
come: entries of methods it cannot decode, encrypted ones, one whose data
gives far more than its recorded size (each named on its line, nothing
written for it, status 1); central directories whose end record miscounts
them or whose records share data (every entry read, or none and status 3);
folders that cannot be made (a line each, status 1); and too few file
descriptors to open its own file (named as such).

Archives are made by 7zz, Info-ZIP zip and Python's zipfile; those that
sfx-pack would refuse or convert are put behind its image and settings
block with their offsets shifted, and directories are patched after packing.

    damaged_archives_test.py BUILD_DIR"""

import os
import resource
import struct
import subprocess
import sys
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from packed import Scratch, reset_stop_signals, tree_listing, write  # noqa: E402

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"
TEXT = b"".join(b"ligne %06d du fichier de test\n" % i for i in range(20000))
NO_ARCHIVE = b"no ZIP archive can be read in this file"


def read(path):
    with open(path, "rb") as f:
        return bytearray(f.read())


def save(path, data):
    with open(path, "wb") as f:
        f.write(data)


def end_record(data):
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    return end, count, size, offset


def central_headers(data):
    end, _, size, offset = end_record(data)
    headers, pos = [], offset
    while pos < offset + size:
        n, m, k = struct.unpack_from("<HHH", data, pos + 28)
        headers.append(bytearray(data[pos:pos + 46 + n + m + k]))
        pos += 46 + n + m + k
    return headers


def rewrite_directory(path, headers, count):
    """The packed file with its central directory made of `headers`, its end
    record counting `count` of them."""
    data = read(path)
    end, _, _, offset = end_record(data)
    body = b"".join(headers)
    record = bytearray(data[end:end + 22])
    struct.pack_into("<HHII", record, 8, count & 0xFFFF, count & 0xFFFF, len(body), offset)
    save(path, bytes(data[:offset]) + body + bytes(record))


class DamagedArchivesTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch(BUILD)
        self.addCleanup(self.scratch.remove)
        self.tree = os.path.join(self.scratch.path, "tree")
        write(os.path.join(self.tree, "bon.txt"), b"un fichier sain\n")
        write(os.path.join(self.tree, "texte.txt"), TEXT)

    def packed_as_is(self, zip_path):
        """The archive behind sfx-pack's image and settings, byte for byte but
        for its offsets."""
        empty = self.scratch.file("empty")
        os.makedirs(empty, exist_ok=True)
        packed = self.scratch.pack(empty)
        prefix = read(packed)[:-22]  # the empty archive's end record
        data = read(zip_path)
        end, _, size, offset = end_record(data)
        pos = offset
        while pos < offset + size:
            struct.pack_into("<I", data, pos + 42, struct.unpack_from("<I", data, pos + 42)[0] + len(prefix))
            n, m, k = struct.unpack_from("<HHH", data, pos + 28)
            pos += 46 + n + m + k
        struct.pack_into("<I", data, end + 16, offset + len(prefix))
        save(packed, bytes(prefix) + bytes(data))
        return packed

    def seven_zip(self, method):
        path = self.scratch.file(method + ".zip")
        subprocess.run(["7zz", "a", "-tzip", "-mm=" + method, "-bso0", "-bsp0", path, "bon.txt", "texte.txt"],
                       cwd=self.tree, check=True)
        return path

    def encrypted(self):
        path = self.scratch.file("encrypted.zip")
        subprocess.run(["zip", "-q", "-X", path, "bon.txt"], cwd=self.tree, check=True)
        subprocess.run(["zip", "-q", "-X", "-P", "motdepasse", path, "texte.txt"], cwd=self.tree, check=True)
        return path

    def extract(self, packed, name):
        folder = self.scratch.file(name)
        return self.scratch.run(packed, "--extract-to", folder), folder

    # ---- entries refused by name ----------------------------------------------

    def test_an_entry_the_extractor_cannot_decode_is_named_and_nothing_is_written_for_it(self):
        def inflated_size(zip_path):
            # A stream of 600 kB whose central record says 1,000 bytes.
            with zipfile.ZipFile(zip_path, "w", zipfile.ZIP_DEFLATED) as z:
                z.write(os.path.join(self.tree, "bon.txt"), "bon.txt")
                z.write(os.path.join(self.tree, "texte.txt"), "texte.txt")
            packed = self.scratch.pack(zip_path)
            headers = central_headers(read(packed))
            struct.pack_into("<I", headers[1], 24, 1000)
            rewrite_directory(packed, headers, len(headers))
            return packed

        cases = [
            ("Deflate64", lambda: self.packed_as_is(self.seven_zip("Deflate64")),
             b"method 9 (Deflate64) is not supported"),
            ("BZIP2", lambda: self.packed_as_is(self.seven_zip("BZip2")), b"method 12 (BZIP2) is not supported"),
            ("encrypted", lambda: self.packed_as_is(self.encrypted()), b"it is encrypted"),
            ("more than its size", lambda: inflated_size(self.scratch.file("longer.zip")),
             b"does not give the size the archive records"),
        ]
        for label, make, reason in cases:
            with self.subTest(label):
                packed = make()
                run, folder = self.extract(packed, label)
                self.assertEqual(run.returncode, 1, run.stderr)
                lines = run.stderr.splitlines()
                self.assertIn(b"texte.txt: ", b"\n".join(lines))
                named = [line for line in lines if line.startswith(b"texte.txt: ")]
                self.assertEqual(len(named), 1, run.stderr)
                self.assertIn(reason, named[0])
                self.assertIn(b"1 of 2 entries extracted", run.stderr)
                self.assertEqual(tree_listing(folder), ["bon.txt"])

                test = self.scratch.run(packed, "--test")
                self.assertEqual(test.returncode, 1, test.stdout)
                self.assertIn(b"texte.txt: ", test.stdout)
                self.assertIn(reason, test.stdout)

    # ---- central directories ----------------------------------------------------

    def test_every_entry_of_the_directory_or_none(self):
        zip_path = self.scratch.file("sample.zip")
        subprocess.run(["zip", "-q", "-r", "-X", zip_path, "."], cwd=self.tree, check=True)
        for name in ("a", "b", "c"):
            with zipfile.ZipFile(zip_path, "a") as z:
                z.writestr(name + ".txt", name.encode() * 100)
        cases = [
            ("count too low", lambda h: (h, 2), 0),
            ("count of zero, as 65,536 entries wrap it", lambda h: (h, 0), 0),
            ("records sharing one entry's data", lambda h: ([h[1]] * 50, 50), 3),
            ("data running into the directory",
             lambda h: (h[:-1] + [h[-1][:20] + struct.pack("<I", struct.unpack_from("<I", h[-1], 20)[0] + 40)
                                  + h[-1][24:]], len(h)), 3),
        ]
        for label, patch, status in cases:
            with self.subTest(label):
                packed = self.scratch.pack(zip_path)
                headers, count = patch(central_headers(read(packed)))
                rewrite_directory(packed, headers, count)
                run, folder = self.extract(packed, label)
                self.assertEqual(run.returncode, status, run.stderr)
                if status == 0:
                    self.assertIn(b"5 of 5 entries extracted", run.stderr)
                    self.assertEqual(tree_listing(folder), ["a.txt", "b.txt", "bon.txt", "c.txt", "texte.txt"])
                else:
                    self.assertIn(NO_ARCHIVE, run.stderr)
                    self.assertFalse(os.path.exists(folder))

    # ---- folders and descriptors -----------------------------------------------

    def test_folders_that_cannot_be_made_are_failures(self):
        if subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode != 0:
            self.skipTest("unshare -rm is not allowed here (no user namespaces): no read-only disk to mount")
        zip_path = self.scratch.file("folders.zip")
        with zipfile.ZipFile(zip_path, "w") as z:
            z.writestr("docs/", b"")
            z.writestr("docs/notes/", b"")
        packed = self.scratch.pack(zip_path)
        disk = self.scratch.file("disk")
        os.makedirs(disk)
        script = 'mount -t tmpfs -o ro tmpfs "$1" && exec "$2" --extract-to "$1"'
        run = subprocess.run(["unshare", "-rm", "sh", "-c", script, "sh", disk, packed],
                             env=self.scratch.environment(), capture_output=True, timeout=120)
        self.assertEqual(run.returncode, 1, run.stderr)
        failures = [line for line in run.stderr.splitlines() if b"the folder cannot be made" in line]
        self.assertEqual([line.split(b":")[0] for line in failures], [b"docs", b"docs/notes"], run.stderr)
        self.assertIn(b"0 of 2 entries extracted", run.stderr)

    def test_too_few_file_descriptors_are_named_as_such(self):
        packed = self.scratch.pack(self.seven_zip("Deflate"))

        def few_descriptors():
            reset_stop_signals()
            resource.setrlimit(resource.RLIMIT_NOFILE, (5, 5))

        run = subprocess.run([packed, "--list"], env=self.scratch.environment(), cwd=self.scratch.path,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=60, preexec_fn=few_descriptors)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(b"too many files are open", run.stderr)
        self.assertNotIn(NO_ARCHIVE, run.stderr)


if __name__ == "__main__":
    unittest.main()
