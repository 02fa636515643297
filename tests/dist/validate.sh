#!/usr/bin/env bash
# The menu entry and the AppStream metainfo pass the packaged validators.
set -euo pipefail
SRC=$1
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
desktop-file-validate "$SRC/dist/cz.quenlor.kurk3.desktop"
out=$(appstreamcli validate --no-net "$SRC/dist/cz.quenlor.kurk3.metainfo.xml" 2>&1) || {
  echo "$out"; exit 1; }
echo "$out"
# The entry opens the program, and the window is the one it names.
grep -qx 'Exec=kurk3' "$SRC/dist/cz.quenlor.kurk3.desktop"
grep -qx 'StartupWMClass=kurk3' "$SRC/dist/cz.quenlor.kurk3.desktop"
grep -q 'setApplicationName(QStringLiteral("kurk3"))' "$SRC/src/app/kurk3_main.cpp"
grep -q '<release version="3.15"' "$SRC/dist/cz.quenlor.kurk3.metainfo.xml"
echo "validators passed"
