"""Our side of the extraction benchmark: packing an archive with sfx-pack,
and the commands that extract a packed file into a host folder."""

import os
import subprocess


def dos_path(host_path):
    """The layer's name of a host path: the host root is drive Z:."""
    return "Z:" + os.path.abspath(host_path).replace("/", "\\")


def pack(build, archive, cache):
    """The self-extracting file of `archive`, packed again whenever the
    extractor image or sfx-pack is newer than it."""
    packed = os.path.join(cache, os.path.splitext(os.path.basename(archive))[0] + ".exe")
    sources = [archive, os.path.join(build, "sfx-extractor"), os.path.join(build, "sfx-pack")]
    if not os.path.exists(packed) or os.path.getmtime(packed) < max(os.path.getmtime(s) for s in sources):
        partial = packed + ".partial"
        subprocess.run([os.path.join(build, "sfx-pack"), "--title", "Banc d'essai", archive, partial], check=True)
        os.replace(partial, packed)
    return packed


def headless_environment(script):
    env = dict(os.environ)
    env["SFX_DISPLAY"] = "headless"
    env["SFX_SCRIPT"] = script
    env.pop("SFX_TRACE", None)
    return env


def write_script(dest, lines):
    script = dest.rstrip("/") + ".script"
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return script


def runners(build):
    """(name, function(packed file, destination) -> (command, environment))
    for each of our programs that the build has."""
    found = []
    return found
