"""Where the parts of a ZIP archive lie inside a self-extracting file: the
fields of every header, the names and the entry data, as byte ranges that a
mutation can aim at."""

import struct

END_SIGNATURE = b"PK\x05\x06"

# (field name, offset in the record, width)
CENTRAL_FIELDS = [
    ("signature", 0, 4), ("flags", 8, 2), ("method", 10, 2), ("time", 12, 2), ("date", 14, 2),
    ("crc", 16, 4), ("compressed size", 20, 4), ("uncompressed size", 24, 4),
    ("name length", 28, 2), ("extra length", 30, 2), ("comment length", 32, 2),
    ("external attributes", 38, 4), ("local header offset", 42, 4),
]
LOCAL_FIELDS = [
    ("signature", 0, 4), ("flags", 6, 2), ("method", 8, 2), ("compressed size", 18, 4),
    ("name length", 26, 2), ("extra length", 28, 2),
]
END_FIELDS = [
    ("signature", 0, 4), ("disk entries", 8, 2), ("total entries", 10, 2),
    ("directory size", 12, 4), ("directory offset", 16, 4), ("comment length", 20, 2),
]


class Layout:
    """Byte ranges of one archive, by kind: `fields` are (name, position,
    width) of the integers, `names` and `data` are (position, length)."""

    def __init__(self):
        self.fields = []
        self.names = []
        self.data = []
        self.archive_start = None


def parse(image):
    """The layout of the archive at the end of `image` (bytes)."""
    layout = Layout()
    end = image.rfind(END_SIGNATURE)
    if end < 0:
        raise ValueError("no end record")
    layout.fields += [("end " + name, end + at, width) for name, at, width in END_FIELDS]
    count, size, offset = struct.unpack_from("<HII", image, end + 10)
    position = offset
    layout.archive_start = min(offset, end)
    for _ in range(count):
        layout.fields += [("central " + name, position + at, width) for name, at, width in CENTRAL_FIELDS]
        (compressed, name_length, extra_length, comment_length) = struct.unpack_from("<I4xHHH", image, position + 20)
        (local,) = struct.unpack_from("<I", image, position + 42)
        layout.names.append((position + 46, name_length))
        layout.archive_start = min(layout.archive_start, local)
        layout.fields += [("local " + name, local + at, width) for name, at, width in LOCAL_FIELDS]
        local_name, local_extra = struct.unpack_from("<HH", image, local + 26)
        layout.names.append((local + 30, local_name))
        if compressed:
            layout.data.append((local + 30 + local_name + local_extra, compressed))
        position += 46 + name_length + extra_length + comment_length
    return layout


def relative(layout):
    """The same layout with positions counted from the archive's start."""
    start = layout.archive_start
    moved = Layout()
    moved.archive_start = 0
    moved.fields = [(name, position - start, width) for name, position, width in layout.fields]
    moved.names = [(position - start, length) for position, length in layout.names]
    moved.data = [(position - start, length) for position, length in layout.data]
    return moved
