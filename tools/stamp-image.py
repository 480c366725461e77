#!/usr/bin/env python3
"""Makes a program image from the linked program (stripped in the release
build): writes the program's own size into its image size record, the offset
at which the extractor reads the settings block of a self-extracting file.

Usage: stamp-image.py PROGRAM OUTPUT_IMAGE

The image must never hold the ZIP end-record signature: the extractor searches
back from the end of its file for it, through the image when an archive has
none, and would take such a copy for an archive. The check runs on the
finished bytes, the written size included.
"""
import os
import sys
import tempfile

import image_record

END_RECORD_SIGNATURE = b"PK\x05\x06"
# The extractor seeks with signed 32-bit offsets.
MAX_IMAGE_SIZE = 2**31 - 1


def fail(message):
    print(f"stamp-image: error: {message}", file=sys.stderr)
    sys.exit(1)


def stamp(program, data):
    try:
        field = image_record.find_record(data)
    except ValueError as error:
        fail(f"{program} {error}")
    if image_record.read_size(data, field) != 0:
        fail(f"{program} is stamped already")
    if len(data) > MAX_IMAGE_SIZE:
        fail(f"{program} is {len(data)} bytes, more than a settings offset can hold")
    image_record.write_size(data, field, len(data))


def write_executable(output, data):
    folder = os.path.dirname(os.path.abspath(output))
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".sfx-extractor.")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(temporary, 0o755)
        os.replace(temporary, output)
    except BaseException:
        os.unlink(temporary)
        raise


def main():
    if len(sys.argv) != 3:
        fail("usage: stamp-image.py PROGRAM OUTPUT_IMAGE")
    program, output = sys.argv[1:]
    with open(program, "rb") as f:
        data = bytearray(f.read())
    stamp(program, data)
    found = data.find(END_RECORD_SIGNATURE)
    if found >= 0:
        fail(f"the extractor image made from {program} holds the ZIP end-record signature "
             f"50 4B 05 06 at offset {found}; files without an archive would be taken for archives")
    write_executable(output, data)


if __name__ == "__main__":
    main()
