"""Mutations of a self-extracting file's archive: bits flipped in headers,
names, sizes and data, integer fields set to boundary values, names given
path tricks, and the file cut short. Each mutation is recorded as the bytes
it changed, so that a finding can be replayed and reduced."""


BOUNDARY_VALUES = [0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
                   0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF]
# Pieces written over part of a name: climbing, roots, drives, separators,
# bytes DOS names cannot hold.
NAME_TRICKS = [b"..", b"../", b"..\\", b"/", b"\\", b"\\\\", b"C:", b"C:\\", b":", b"\x00", b"\xff",
               b".", b"./", b" ", b"*", b"?", b"<>|\"", b"/..", b"\\..", b"\x82\x8a", b"\x7f", b"\x01"]


class Mutant:
    """A mutated file: its bytes and what was done to it."""

    def __init__(self, data):
        self.data = bytearray(data)
        self.changes = []
        self.cut = None

    def write(self, position, new, why):
        if position < 0 or position >= len(self.data):
            return
        new = new[:len(self.data) - position]
        old = bytes(self.data[position:position + len(new)])
        self.data[position:position + len(new)] = new
        self.changes.append({"at": position, "old": old.hex(), "new": bytes(new).hex(), "why": why})


def _mutate_field(mutant, rng, layout):
    name, position, width = rng.choice(layout.fields)
    old = int.from_bytes(mutant.data[position:position + width], "little")
    choice = rng.random()
    if choice < 0.4:
        value = rng.choice(BOUNDARY_VALUES)
    elif choice < 0.7:
        value = old + rng.choice([-1, 1, -2, 2, -30, 30, -46, 46, rng.randint(-1000, 1000)])
    elif choice < 0.85:
        value = old ^ (1 << rng.randrange(width * 8))
    else:
        value = rng.getrandbits(width * 8)
    value &= (1 << (width * 8)) - 1
    mutant.write(position, value.to_bytes(width, "little"), "%s = %#x (was %#x)" % (name, value, old))


def _mutate_name(mutant, rng, layout):
    position, length = rng.choice(layout.names)
    if length == 0:
        return
    trick = rng.choice(NAME_TRICKS)
    at = position + rng.randrange(length)
    if rng.random() < 0.3:
        at = position  # a trick at the start of the name is the likeliest to matter
    mutant.write(at, trick[:position + length - at], "name trick %r" % trick)


def _flip_bits(mutant, rng, start, length, kind):
    for _ in range(rng.choice([1, 1, 2, 4, 8])):
        at = start + rng.randrange(length)
        new = mutant.data[at] ^ (1 << rng.randrange(8)) if rng.random() < 0.7 else rng.randrange(256)
        mutant.write(at, bytes([new]), "%s byte" % kind)


def _mutate_data(mutant, rng, layout):
    if not layout.data:
        return
    start, length = rng.choice(layout.data)
    if rng.random() < 0.8:
        _flip_bits(mutant, rng, start, length, "data")
    else:
        at = start + rng.randrange(length)
        run = rng.randint(1, 64)
        mutant.write(at, bytes([rng.choice([0, 0xFF, rng.randrange(256)])]) * run, "data run of %d" % run)


def _mutate_header_bytes(mutant, rng, layout):
    name, position, width = rng.choice(layout.fields)
    _flip_bits(mutant, rng, position, width, name)


def _cut(mutant, rng, layout):
    at = rng.randrange(len(mutant.data))
    mutant.cut = at
    mutant.changes.append({"cut": at, "why": "file cut to %d bytes" % at})
    del mutant.data[at:]


KINDS = [(_mutate_field, 40), (_mutate_name, 20), (_mutate_data, 20), (_mutate_header_bytes, 15), (_cut, 5)]


def mutate(original, layout, rng):
    """A Mutant of `original` with one to four mutations."""
    mutant = Mutant(original)
    functions = [k for k, _ in KINDS]
    weights = [w for _, w in KINDS]
    for _ in range(rng.choice([1, 1, 1, 2, 2, 3, 4])):
        if mutant.cut is not None:
            break
        rng.choices(functions, weights)[0](mutant, rng, layout)
    return mutant


def replay(original, changes):
    """The bytes of a recorded mutant."""
    data = bytearray(original)
    for change in changes:
        if "cut" in change:
            del data[change["cut"]:]
        else:
            new = bytes.fromhex(change["new"])
            data[change["at"]:change["at"] + len(new)] = new
    return bytes(data)


