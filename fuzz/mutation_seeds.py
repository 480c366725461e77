"""The seeds of the mutation run: one small tree zipped by the real tools
(Info-ZIP zip deflated and stored, 7-Zip, Python's zipfile) and packed with
the build's sfx-pack. Files get fixed times, so every run makes the same
seeds with the same tools."""

import os
import random
import subprocess
import zipfile

import zip_layout

FIXED_TIME = (2024, 6, 1, 12, 0, 0)


class Seed:
    """A packed seed: `head` is everything before the archive (image and
    settings), `data` the archive and `layout` its parts, counted from the
    archive's start."""

    def __init__(self, name, packed):
        with open(packed, "rb") as f:
            image = f.read()
        layout = zip_layout.parse(image)
        self.name = name
        self.head = image[:layout.archive_start]
        self.data = image[layout.archive_start:]
        self.layout = zip_layout.relative(layout)


def _tree(root):
    import time
    rng = random.Random(2024)
    files = {
        "LISEZMOI.TXT": b"Bonjour, voici une petite archive.\r\n",
        "docs/long.txt": b"".join(b"Ligne %d : le renard brun saute par-dessus le chien.\n" % i for i in range(400)),
        "docs/notes/court.txt": b"x",
        "docs/notes/vide.txt": b"",
        "bin/hasard.bin": bytes(rng.randrange(256) for _ in range(3000)),
        "bin/zeros.bin": bytes(5000),
        "Résumé du projet.txt": b"Quelques mots.\n" * 20,
    }
    stamp = time.mktime(FIXED_TIME + (0, 0, -1))
    for name, data in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    for top, folders, names in os.walk(root):
        for name in folders + names:
            os.utime(os.path.join(top, name), (stamp, stamp))


def _python_zip(tree, archive):
    with zipfile.ZipFile(archive, "w") as z:
        for top, folders, names in sorted(os.walk(tree)):
            folders.sort()
            relative = os.path.relpath(top, tree)
            if relative != ".":
                info = zipfile.ZipInfo(relative + "/", FIXED_TIME)
                info.external_attr = 0x10
                z.writestr(info, b"")
            for i, name in enumerate(sorted(names)):
                method = zipfile.ZIP_STORED if i % 2 else zipfile.ZIP_DEFLATED
                z.write(os.path.join(top, name), os.path.relpath(os.path.join(top, name), tree), method)


ARCHIVERS = {
    "infozip-deflated": lambda tree, out: ["zip", "-q", "-r", "-X", out, "."],
    "infozip-stored": lambda tree, out: ["zip", "-q", "-r", "-X", "-0", out, "."],
    "7zz": lambda tree, out: ["7zz", "a", "-tzip", "-bd", "-bso0", "-bsp0", out, "."],
    "python-zipfile": None,
}


def make(build, folder):
    tree = os.path.join(folder, "tree")
    _tree(tree)
    seeds = []
    for name, command in ARCHIVERS.items():
        archive = os.path.join(folder, name + ".zip")
        if command is None:
            _python_zip(tree, archive)
        else:
            subprocess.run(command(tree, archive), cwd=tree, check=True)
        packed = os.path.join(folder, name + ".exe")
        subprocess.run([os.path.join(build, "sfx-pack"), archive, packed], check=True)
        seed = Seed(name, packed)
        if seeds and seeds[0].head == seed.head:
            seed.head = seeds[0].head  # one object, so a box writes it once
        seeds.append(seed)
    return seeds
