#!/usr/bin/env python3
"""A program's --help or --version as help2man reads them, so that the
manual page is made from the program's own text.

Usage: help-for-man.py PROGRAM NAME COMMAND --help|--version

help2man takes the lines after "Usage:" (and "or:") as the synopsis, each
starting with the command; our programs write their usage lines as
"usage:"/"Usage:" and then indented lines, some with a note beside them.
This prints them as "Usage: COMMAND ..." and "  or:  COMMAND ..." without
the notes, and the version line as "NAME VERSION", NAME being the page's
name (the packed file's page is not named after the command FILE)."""

import re
import subprocess
import sys


def usage_lines(text, command):
    """The help text with its leading usage block rewritten."""
    lines = text.split("\n")
    out = []
    i = 0
    while i < len(lines) and not re.match(r"(?i)usage:", lines[i]):
        out.append(lines[i])
        i += 1
    first = True
    while i < len(lines) and lines[i].strip():
        words = re.sub(r"(?i)^usage:", "", lines[i]).strip()
        # The command as the program named it, then its arguments; a note
        # stands two or more blanks behind them.
        rest = re.match(r"\S*(.*)", words).group(1)
        arguments = "" if re.match(r"\s{2,}", rest) else re.split(r"\s{2,}", rest.strip())[0]
        out.append(("Usage: " if first else "  or:  ") + (command + " " + arguments).strip())
        first = False
        i += 1
    return "\n".join(out + lines[i:])


def main():
    program, name, command, option = sys.argv[1:5]
    run = subprocess.run([program, option], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stdout)
        return run.returncode
    if option == "--version":
        # "Quillbrook 2.03 (Linux, x86-64)": the number is the version.
        version = re.search(r"\d+(?:\.\d+)+", run.stdout)
        print(f"{name} {version.group(0) if version else run.stdout.split()[-1]}")
    else:
        sys.stdout.write(usage_lines(run.stdout, command))
    return 0


if __name__ == "__main__":
    sys.exit(main())
