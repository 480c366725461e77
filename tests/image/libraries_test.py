#!/usr/bin/env python3
"""The extractor image needs nothing of the system but the C library: its
libraries (ldd and its NEEDED entries) are the dynamic loader, libc, libm,
libdl and libpthread (apart before glibc 2.34), no symbol asks for a glibc
newer than 2.17, and it stays at most 512 KiB.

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


def main():
    build, _source, sanitized = sys.argv[1:4]
    image = os.path.join(build, "sfx-extractor")
    if sanitized in ("1", "ON", "TRUE"):
        print("skipped: the sanitizer build's image links the sanitizers' shared run time "
              "(the plain build checks the image's libraries)")
        return SKIPPED
    failures = []

    listed = subprocess.run(["ldd", image], capture_output=True, text=True, check=True).stdout
    print("ldd:\n" + listed)
    for line in listed.splitlines():
        name = os.path.basename(line.split()[0])
        if name not in ALLOWED and not name.startswith("ld-linux"):
            failures.append(f"ldd lists {name}")

    dynamic = subprocess.run(["readelf", "-d", image], capture_output=True, text=True, check=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic)
    print("NEEDED:", ", ".join(needed))
    if any(name not in ALLOWED and not name.startswith("ld-linux") for name in needed) or "libc.so.6" not in needed:
        failures.append(f"the image needs {needed}")

    symbols = subprocess.run(["objdump", "-T", image], capture_output=True, text=True, check=True).stdout
    versions = {tuple(int(part) for part in v.split(".")) for v in re.findall(r"GLIBC_(\d+(?:\.\d+)+)", symbols)}
    floor = max(versions)
    print("glibc floor:", ".".join(map(str, floor)))
    for line in symbols.splitlines():
        match = re.search(r"GLIBC_(\d+(?:\.\d+)+)", line)
        if match and tuple(int(part) for part in match.group(1).split(".")) > GLIBC_FLOOR:
            failures.append(f"needs a newer glibc: {line.split()[-1]} ({match.group(0)})")

    size = os.stat(image).st_size
    print("image size:", size, "bytes")
    if size > LARGEST_IMAGE:
        failures.append(f"the image is {size} bytes, more than {LARGEST_IMAGE}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
