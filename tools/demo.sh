#!/usr/bin/env bash
# Packs the bundled sample into a self-extracting file and runs it.
# Usage: tools/demo.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: tools/demo.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
work="$build/demo"
mkdir -p "$work"

# A ZIP made with fixed timestamps and DOS attributes, so that every run
# gives the same bytes.
python3 - "$root/samples/demo" "$work/demo.zip" <<'PY'
import os, sys, zipfile

source, target = sys.argv[1], sys.argv[2]
stamp = (2024, 3, 14, 10, 30, 0)
DOS_FOLDER, DOS_ARCHIVE = 0x10, 0x20

def entry(name, attributes):
    info = zipfile.ZipInfo(name, stamp)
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
    --launch 'LISEZMOI.TXT' \
    --description-file "$root/samples/description.txt" \
    "$work/demo.zip" "$work/quillbrook-demo.exe"

echo "== Archive: $work/demo.zip"
unzip -l "$work/demo.zip" | sed 's/^/   /'
echo "== Self-extracting file: $work/quillbrook-demo.exe ($(stat -c %s "$work/quillbrook-demo.exe") bytes)"
echo "== Running it:"
"$work/quillbrook-demo.exe"
