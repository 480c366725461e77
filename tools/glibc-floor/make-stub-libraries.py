#!/usr/bin/env python3
"""Makes the libraries that the extractor image links against in place of the
build machine's C library, so that it runs on every glibc from a floor on.

    make-stub-libraries.py CC FLOOR OUT_DIR

A stub has the real library's name (its soname) and its functions and data,
each at the newest version no newer than FLOOR, and nothing else: the linker
binds every call to a version the oldest supported glibc has, and a call with
no such version (one that glibc brought later) fails the link, naming it.
The real libraries are found by asking CC, the compiler of the image.

Before glibc 2.34 the threads and the dynamic loading functions lived in
libpthread.so.0 and libdl.so.2; newer glibc keeps them in libc.so.6 at their
old versions. Their stubs are named after the old libraries, so that the
image asks for those where it uses them: a newer glibc still has both
names. The C library's own pieces that are linked in (libc_nonshared.a) come
from the real library; the stubs' libc.so is a linker script that names them.
"""
import os
import re
import subprocess
import sys

# The loader's name on each machine, as the compiler's libc.so names it.
LOADERS = ("ld-linux-x86-64.so.2", "ld-linux-aarch64.so.1")
SYMBOL = re.compile(r"^\s*\d+:\s+[0-9a-f]+\s+(\d+)\s+(\w+)\s+(\w+)\s+\w+\s+(\w+)\s+(\S+?)@@?(GLIBC_[\d.]+)")


def version_key(version):
    return tuple(int(part) for part in version[len("GLIBC_"):].split("."))


def real_file(cc, name):
    path = subprocess.run([cc, f"-print-file-name={name}"], capture_output=True, text=True,
                          check=True).stdout.strip()
    if not os.path.isabs(path):
        raise SystemExit(f"{cc} does not know where {name} is")
    return os.path.realpath(path)


def symbols(path, floor):
    """name -> (version, type, binding, size): each defined symbol at its newest version up to the floor."""
    listed = subprocess.run(["readelf", "-W", "--dyn-syms", path], capture_output=True, text=True,
                            check=True).stdout
    chosen = {}
    for line in listed.splitlines():
        match = SYMBOL.match(line)
        if not match:
            continue
        size, kind, binding, section, name, version = match.groups()
        if section == "UND" or kind not in ("FUNC", "IFUNC", "OBJECT") or version_key(version) > floor:
            continue
        if name not in chosen or version_key(version) > version_key(chosen[name][0]):
            chosen[name] = (version, "function" if kind != "OBJECT" else "object", binding, int(size))
    return chosen


def library_of(name, real):
    """The library that held a libc function before glibc 2.34."""
    if real != "libc.so.6":
        return real
    if re.match(r"^(__)?pthread_", name):
        return "libpthread.so.0"
    if re.match(r"^dl(open|close|sym|vsym|error|addr|addr1|info|mopen)$", name):
        return "libdl.so.2"
    return real


def write_stub(cc, out, soname, table):
    """Compiles the stub SONAME that defines TABLE's symbols at their versions."""
    source = os.path.join(out, soname + ".s")
    script = os.path.join(out, soname + ".map")
    with open(source, "w") as f:
        for name, (_version, kind, binding, size) in sorted(table.items()):
            f.write(".data\n" if kind == "object" else ".text\n")
            f.write(f".{'weak' if binding == 'WEAK' else 'globl'} {name}\n.type {name}, %{kind}\n")
            size = max(size, 1) if kind == "object" else 1
            f.write(f".size {name}, {size}\n{name}:\n.zero {size}\n")
    by_version = {}
    for name, (version, *_rest) in table.items():
        by_version.setdefault(version, []).append(name)
    with open(script, "w") as f:
        for version in sorted(by_version, key=version_key):
            f.write(f"{version} {{\n" + "".join(f"  {name};\n" for name in sorted(by_version[version])) + "};\n")
    subprocess.run([cc, "-shared", "-nostdlib", "-o", os.path.join(out, soname), f"-Wl,-soname,{soname}",
                    f"-Wl,--version-script,{script}", source], check=True)


def main():
    cc, floor_text, out = sys.argv[1:4]
    floor = version_key("GLIBC_" + floor_text)
    os.makedirs(out, exist_ok=True)
    loader = next((name for name in LOADERS if os.path.isabs(
        subprocess.run([cc, f"-print-file-name={name}"], capture_output=True, text=True).stdout.strip())), None)
    if loader is None:
        raise SystemExit(f"{cc} knows none of the loaders {', '.join(LOADERS)}")

    stubs = {}
    for real in ("libc.so.6", "libm.so.6", loader):
        for name, entry in symbols(real_file(cc, real), floor).items():
            stubs.setdefault(library_of(name, real), {})[name] = entry
    for soname, table in stubs.items():
        write_stub(cc, out, soname, table)

    # What -lc, -lm, -lpthread and -ldl find.
    nonshared = real_file(cc, "libc_nonshared.a")
    with open(os.path.join(out, "libc.so"), "w") as f:
        # The C++ run time, linked after the program's own libraries, calls
        # threads functions too.
        f.write(f"GROUP ( {out}/libc.so.6 {nonshared} AS_NEEDED ( {out}/libpthread.so.0 {out}/libdl.so.2 "
                f"{out}/{loader} ) )\n")
    for short, soname in (("libm.so", "libm.so.6"), ("libpthread.so", "libpthread.so.0"), ("libdl.so", "libdl.so.2")):
        with open(os.path.join(out, short), "w") as f:
            f.write(f"INPUT ( {out}/{soname} )\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
