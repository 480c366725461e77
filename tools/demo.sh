#!/usr/bin/env bash
# Packs the bundled sample into a self-extracting file and runs it: in a
# window on a desktop, else headless under a script that goes through every
# page, opens the cancel confirmation and the overwrite question once each
# and saves a snapshot of each.
# Usage: tools/demo.sh BUILD_DIR [--update-docs]
#   --update-docs  also copies the snapshots into docs/ (for the README)
set -euo pipefail

build=$(cd "${1:?usage: tools/demo.sh BUILD_DIR [--update-docs]}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
work="$build/demo"
rm -rf "$work"
mkdir -p "$work"

# A ZIP made with fixed timestamps and DOS attributes, so that every run
# gives the same bytes; names are stored as DOS (code page 437) names.
python3 - "$root/samples/demo" "$work/demo.zip" <<'PY'
import os, sys, zipfile

source, target = sys.argv[1], sys.argv[2]
stamp = (2024, 3, 14, 10, 30, 0)
DOS_FOLDER, DOS_ARCHIVE = 0x10, 0x20

class DosZipInfo(zipfile.ZipInfo):
    __slots__ = ()

    # A DOS name in code page 437, without the UTF-8 flag.
    def _encodeFilenameFlags(self):
        return self.filename.encode("cp437"), self.flag_bits

def entry(name, attributes):
    info = DosZipInfo(name, stamp)
    info.create_system = 0
    info.external_attr = attributes
    return info

with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
    for top, folders, files in os.walk(source):
        folders.sort()
        relative = os.path.relpath(top, source)
        if relative != ".":
            z.writestr(entry(relative.replace(os.sep, "/") + "/", DOS_FOLDER), b"")
        for name in sorted(files):
            path = os.path.join(top, name)
            info = entry(os.path.relpath(path, source).replace(os.sep, "/"), DOS_ARCHIVE)
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(info, f.read())
PY

"$build/sfx-pack" \
    --title "Extraction des fichiers de l'archive" \
    --folder 'C:\QUILLBRK\DEMO' \
    --launch 'BIENVENU.SH' \
    --confirm-overwrite \
    --description-file "$root/samples/description.txt" \
    "$work/demo.zip" "$work/quillbrook-demo.exe"

echo "== Archive: $work/demo.zip"
unzip -l "$work/demo.zip" | sed 's/^/   /'
echo "== Self-extracting file: $work/quillbrook-demo.exe ($(stat -c %s "$work/quillbrook-demo.exe") bytes)"

# Drive C: of the run is a folder of the demo, holding an older copy of one
# file so that the overwrite question comes up.
drive="$work/C"
mkdir -p "$drive/QUILLBRK/DEMO/DOCS/NOTES"
printf 'Version 2.01 : premi\xe8re diffusion.\r\n' >"$drive/QUILLBRK/DEMO/DOCS/NOTES/VERSIONS.TXT"

# On a desktop the demo is the real thing: the wizard in a window, for the
# person at the keyboard (SFX_DISPLAY=headless, or --update-docs, runs the
# scripted user instead).
if [ "${SFX_DISPLAY:-}" != headless ] && [ "${2:-}" != --update-docs ] &&
    { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    echo "== Running it in a window (drive C: is $drive):"
    status=0
    (cd "$work" && env -u TEMP SFX_DISPLAY=window SFX_DRIVE_C="$drive" SFX_TRACE="$work/trace.txt" \
        ./quillbrook-demo.exe) || status=$?
    echo "== The program ended with status $status; in $drive/QUILLBRK:"
    (cd "$drive/QUILLBRK" && find . -mindepth 1 | sort | sed 's/^\.\//   /')
    exit 0
fi

echo "== Running it headless under tools/demo.script:"
status=0
(cd "$work" && env -u TEMP SFX_DISPLAY=headless SFX_SCREEN=800x600 SFX_DPI=96 SFX_DRIVE_C="$drive" \
    SFX_SCRIPT="$root/tools/demo.script" SFX_TRACE="$work/trace.txt" ./quillbrook-demo.exe) || status=$?
# The program ends with 1 after the wizard has run its course.
if [ "$status" -ne 1 ]; then
    echo "demo: the program ended with status $status; see $work/trace.txt" >&2
    exit 1
fi

# BIENVENU.SH was started on Finish, detached; give it a moment.
for _ in $(seq 50); do
    [ -f "$drive/QUILLBRK/DEMO/DEMARRE.TXT" ] && break
    sleep 0.1
done

echo "== Extracted into $drive/QUILLBRK/DEMO:"
(cd "$drive/QUILLBRK/DEMO" && find . -mindepth 1 | sort | sed 's/^\.\//   /')
if [ -f "$drive/QUILLBRK/DEMO/DEMARRE.TXT" ]; then
    echo "== Started on Finish: BIENVENU.SH wrote DEMARRE.TXT:"
    sed 's/^/   /' "$drive/QUILLBRK/DEMO/DEMARRE.TXT"
else
    echo "demo: the program named by the archive did not start" >&2
    exit 1
fi

echo "== Snapshots:"
missing=0
for page in welcome folder extract cancel overwrite done; do
    if [ -f "$work/$page.png" ]; then
        echo "   $work/$page.png"
    else
        echo "demo: no snapshot $work/$page.png" >&2
        missing=1
    fi
done
[ "$missing" -eq 0 ] || exit 1

if [ "${2:-}" = "--update-docs" ]; then
    for page in welcome folder extract cancel overwrite done; do
        cp "$work/$page.png" "$root/docs/wizard-$page.png"
    done
    echo "== Copied into $root/docs as wizard-*.png"
fi
