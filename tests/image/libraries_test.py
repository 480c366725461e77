#!/usr/bin/env python3
"""The extractor images need nothing of the system but the C library: their
NEEDED entries (and, for the image of this machine, ldd) name only the
dynamic loader, libc, libm, libdl and libpthread (apart before glibc 2.34),
no symbol asks for a glibc newer than 2.17, and each stays at most 512 KiB.
Both images are checked: sfx-extractor, and sfx-extractor-aarch64, which
the build makes beside it.

    libraries_test.py BUILD_DIR SOURCE_DIR SANITIZED
"""
import os
import re
import subprocess
import sys

SKIPPED = 77
GLIBC_FLOOR = (2, 17)
LARGEST_IMAGE = 512 * 1024
ALLOWED = {"linux-vdso.so.1", "libc.so.6", "libm.so.6", "libdl.so.2", "libpthread.so.0"}
IMAGES = (("sfx-extractor", True), ("sfx-extractor-aarch64", False))


def allowed(name):
    return name in ALLOWED or name.startswith("ld-linux")


def version(text):
    return tuple(int(part) for part in text.split("."))


def check(image, native):
    """The failures of one image; prints what it found."""
    failures = []
    print(f"{os.path.basename(image)}:")
    if native:
        listed = subprocess.run(["ldd", image], capture_output=True, text=True, check=True).stdout
        print("  ldd:", ", ".join(line.split()[0] for line in listed.splitlines() if line.strip()))
        for line in listed.splitlines():
            name = os.path.basename(line.split()[0])
            if not allowed(name):
                failures.append(f"ldd lists {name} for {image}")

    dynamic = subprocess.run(["readelf", "-d", image], capture_output=True, text=True, check=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic)
    print("  NEEDED:", ", ".join(needed))
    if any(not allowed(name) for name in needed) or "libc.so.6" not in needed:
        failures.append(f"{image} needs {needed}")

    symbols = subprocess.run(["objdump", "-T", image], capture_output=True, text=True, check=True).stdout
    versions = [version(v) for v in re.findall(r"GLIBC_(\d+(?:\.\d+)+)", symbols)]
    print("  highest symbol version: GLIBC_" + ".".join(map(str, max(versions))))
    for line in symbols.splitlines():
        match = re.search(r"GLIBC_(\d+(?:\.\d+)+)", line)
        if match and version(match.group(1)) > GLIBC_FLOOR:
            failures.append(f"{image} needs a newer glibc: {line.split()[-1]} ({match.group(0)})")

    size = os.stat(image).st_size
    print("  size:", size, "bytes")
    if size > LARGEST_IMAGE:
        failures.append(f"{image} is {size} bytes, more than {LARGEST_IMAGE}")
    return failures


def main():
    build, _source, sanitized = sys.argv[1:4]
    if sanitized in ("1", "ON", "TRUE"):
        print("skipped: the sanitizer build's image links the sanitizers' shared run time "
              "(the plain build checks the images' libraries)")
        return SKIPPED
    failures = []
    for name, native in IMAGES:
        image = os.path.join(build, name)
        if not os.path.isfile(image):
            failures.append(f"no image {image}: the build makes it")
            continue
        failures.extend(check(image, native))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
