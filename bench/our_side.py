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


def _driver(build):
    app = os.path.join(build, "tests", "extract-driver-app")

    def command(packed, dest):
        env = dict(os.environ, SFX_DISPLAY="headless")
        env.pop("SFX_TRACE", None)
        env.pop("SFX_SCRIPT", None)
        return [app, packed, os.path.abspath(dest)], env

    return app, command


def _program(build):
    """The packed file run as it is, its wizard driven by a script: Next on
    the welcome page, the destination typed, Next, and Finish ("Terminer",
    in Cancel's place) once the done page is up."""
    def command(packed, dest):
        script = write_script(dest, ["click 101", "text 103 " + dos_path(dest), "click 101",
                                     "click 102 Terminer"])
        return [packed], headless_environment(script)

    return os.path.join(build, "sfx-extractor"), command


def _program_in_window(display):
    """The whole program as _program runs it, with the window display on the
    X server `display`: the same script, the pages in real windows."""
    def make(build):
        program, headless = _program(build)

        def command(packed, dest):
            line, env = headless(packed, dest)
            env = dict(env, SFX_DISPLAY="window", DISPLAY=display)
            env.pop("WAYLAND_DISPLAY", None)
            return line, env

        return program, command

    return make


def first_page_in_window(build, display):
    """The whole program in a window on the X server `display` with a script
    that holds no action: it shows its first page, finds the script used up
    when it waits for the user, and ends (status 3). The run's time is the
    start-up to the first page drawn, the exit included."""
    def command(packed, dest):
        script = write_script(dest, ["# the first page, then the end"])
        env = dict(headless_environment(script), SFX_DISPLAY="window", DISPLAY=display)
        env.pop("WAYLAND_DISPLAY", None)
        return [packed], env

    return os.path.join(build, "sfx-extractor"), command, (3,)


def _command_line(build):
    """The packed file's command line, as a user extracts with it where there
    is no desktop: FILE --extract-to DIR (no progress on standard error, as it
    is no terminal)."""
    def command(packed, dest):
        env = dict(os.environ)
        env.pop("SFX_TRACE", None)
        env.pop("SFX_SCRIPT", None)
        return [packed, "--extract-to", os.path.abspath(dest)], env

    return os.path.join(build, "sfx-extractor"), command


def runners(build, display=None, driver=False):
    """(name, function(packed file, destination) -> (command, environment),
    exit statuses of a run that went well) for each of our ways of
    extracting that the build has: the command line (0: all done), the whole
    program headless (1: the wizard ran its course), the same in a window on
    the X server `display` when one is given, and the extraction driver alone
    (0: every entry processed) when `driver` is set."""
    makers = [("cmdline", _command_line, (0,)), ("wizard", _program, (1,))]
    if display is not None:
        makers.append(("window", _program_in_window(display), (1,)))
    if driver:
        makers.append(("driver", _driver, (0,)))
    found = []
    for name, make, ok in makers:
        program, command = make(build)
        if os.path.exists(program):
            found.append((name, command, ok))
    return found
