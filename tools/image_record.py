"""The marked record in which the extractor image carries its own size.

src/archive/image_size.h lays it out: the marker, NUL-padded to 24 bytes,
then the size as a little-endian 32-bit integer, 0 until the build writes it.
"""
import struct

MARKER = b"Quillbrook image size".ljust(24, b"\0")
SIZE_FORMAT = "<i"
SIZE_BYTES = struct.calcsize(SIZE_FORMAT)


def find_record(data):
    """The offset of the size field of the one record in `data`.

    Raises ValueError when there is no record or more than one."""
    at = data.find(MARKER)
    if at < 0:
        raise ValueError("holds no image size record")
    if data.find(MARKER, at + 1) >= 0:
        raise ValueError("holds more than one image size record")
    field = at + len(MARKER)
    if field + SIZE_BYTES > len(data):
        raise ValueError("ends inside its image size record")
    return field


def read_size(data, field):
    return struct.unpack_from(SIZE_FORMAT, data, field)[0]


def write_size(data, field, size):
    struct.pack_into(SIZE_FORMAT, data, field, size)
