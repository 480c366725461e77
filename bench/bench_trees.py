"""The benchmark trees of the packing benchmark, made once under a folder:

  flat      16,000 small text files in one folder
  nested    16,000 small text files in 160 folders
  bigtext   one 100 MB text file
  mixed     real files of this machine: /usr/include/linux, /usr/share/doc
            and a few programs of /usr/bin

The texts are French-looking words from a fixed seed, so every run and
every machine gets the same flat, nested and bigtext trees.

    bench_trees.py FOLDER    makes the trees in FOLDER unless they are there
"""
import os
import random
import shutil
import sys

WORDS = ("le la les un une des et ou mais donc car ni que qui quoi dont archive fichier dossier "
         "extraction programme fenêtre bouton suivant précédent annuler terminer données texte "
         "page ligne colonne valeur nombre taille date heure attribut lecture écriture disque "
         "renard brun saute par-dessus chien paresseux matin soir été hiver printemps automne").split()


def text(rng, size):
    out = []
    length = 0
    while length < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 14)))
        line = line[0].upper() + line[1:] + (". " if rng.random() < 0.7 else ", ") + str(rng.randint(0, 9999)) + "\n"
        out.append(line)
        length += len(line.encode())
    return "".join(out).encode()[:size]


def small_files(root, folders, count, rng):
    for i in range(count):
        folder = os.path.join(root, f"dossier{i % folders:03d}") if folders > 1 else root
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"fichier{i:05d}.txt"), "wb") as f:
            f.write(text(rng, rng.randint(100, 4000)))


def big_text(root, rng):
    os.makedirs(root)
    block = b"".join(text(rng, 1 << 20) for _ in range(8))
    with open(os.path.join(root, "grand.txt"), "wb") as f:
        written = 0
        while written < 100_000_000:
            # Blocks in a shuffled order, so that the file does not repeat at
            # short distances.
            piece = bytearray(block)
            rng.shuffle(lines := piece.split(b"\n"))
            data = b"\n".join(lines)[: 100_000_000 - written]
            f.write(data)
            written += len(data)


def mixed(root):
    os.makedirs(root)
    for source in ("/usr/include/linux", "/usr/share/doc"):
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(root, os.path.basename(source)), symlinks=False,
                            ignore_dangling_symlinks=True,
                            ignore=lambda folder, names: [n for n in names
                                                          if not (os.path.isfile(os.path.join(folder, n))
                                                                  or os.path.isdir(os.path.join(folder, n)))])
    # DOS names do not tell upper and lower case apart: of two such names
    # (index.html and Index.html) the second is left out.
    seen = set()
    for top, folders, files in os.walk(root):
        folders.sort()
        for name in sorted(files):
            key = os.path.join(top, name).upper()
            if key in seen:
                os.remove(os.path.join(top, name))
            seen.add(key)
    os.makedirs(os.path.join(root, "bin"))
    for program in ("cmake", "python3", "gdb", "7zz", "zip"):
        path = shutil.which(program)
        if path:
            shutil.copy(os.path.realpath(path), os.path.join(root, "bin", program))


def make_trees(base):
    stamp = os.path.join(base, ".complete")
    if os.path.exists(stamp):
        return
    shutil.rmtree(base, ignore_errors=True)
    os.makedirs(base)
    print("making the benchmark trees in", base, file=sys.stderr)
    small_files(os.path.join(base, "flat"), 1, 16000, random.Random(1))
    small_files(os.path.join(base, "nested"), 160, 16000, random.Random(2))
    big_text(os.path.join(base, "bigtext"), random.Random(3))
    mixed(os.path.join(base, "mixed"))
    open(stamp, "w").close()


if __name__ == "__main__":
    make_trees(sys.argv[1])
