#!/usr/bin/env python3
"""Writes a C++ definition of the image size record that holds the size
stamped into a finished extractor image.

Usage: image-size-source.py IMAGE OUTPUT.cpp

Programs other than the image that run the extractor's code (the tests) link
it, so that they read the self-extracting files made with that image at the
same settings offset as the image does.
"""
import sys

import image_record


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: image-size-source.py IMAGE OUTPUT.cpp")
    image, output = sys.argv[1:]
    with open(image, "rb") as f:
        data = f.read()
    try:
        size = image_record.read_size(data, image_record.find_record(data))
    except ValueError as error:
        sys.exit(f"image-size-source: error: {image} {error}")
    source = (f"// Made by tools/image-size-source.py from {image}.\n"
              f'#include "archive/image_size.h"\n\n'
              f"const volatile ImageSizeRecord imageSizeRecord = MarkedImageSizeRecord({size});\n")
    with open(output, "w") as f:
        f.write(source)


if __name__ == "__main__":
    main()
