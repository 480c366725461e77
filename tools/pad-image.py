#!/usr/bin/env python3
"""Pads the linked extractor program with zero bytes to the exact image size.

Usage: pad-image.py LINKED_PROGRAM OUTPUT_IMAGE SIZE

The settings block of a self-extracting file starts right behind the image,
at the offset built into the extractor, so the image must have exactly that
size. The image must also never hold the ZIP end-record signature: the
extractor searches back from the end of its file for it, through the image
when an archive has none, and would take such a copy for an archive.
"""
import os
import sys
import tempfile

END_RECORD_SIGNATURE = b"PK\x05\x06"


def fail(message):
    print(f"pad-image: error: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    if len(sys.argv) != 4:
        fail("usage: pad-image.py LINKED_PROGRAM OUTPUT_IMAGE SIZE")
    program, output, size_text = sys.argv[1:]
    size = int(size_text, 0)
    with open(program, "rb") as f:
        data = f.read()
    if len(data) > size:
        fail(f"the linked extractor {program} is {len(data)} bytes, more than the image size "
             f"SFX_IMAGE_SIZE={size}; configure with a larger -DSFX_IMAGE_SIZE")
    found = data.find(END_RECORD_SIGNATURE)
    if found >= 0:
        fail(f"the linked extractor {program} holds the ZIP end-record signature 50 4B 05 06 "
             f"at offset {found}; files without an archive would be taken for archives")
    folder = os.path.dirname(os.path.abspath(output))
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".sfx-extractor.")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
            f.write(bytes(size - len(data)))
        os.chmod(temporary, 0o755)
        os.replace(temporary, output)
    except BaseException:
        os.unlink(temporary)
        raise


if __name__ == "__main__":
    main()
