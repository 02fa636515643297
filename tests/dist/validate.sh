#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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
# The release and the package changelog name the version typed in project(), the one the
# program reads.
ver=$(sed -n 's/^project(kurk3 VERSION \([0-9.]*\).*/\1/p' "$SRC/CMakeLists.txt")
[ -n "$ver" ] || { echo "no version in project()"; exit 1; }
grep -q "<release version=\"$ver\"" "$SRC/dist/cz.quenlor.kurk3.metainfo.xml" || {
  echo "metainfo release is not $ver"; exit 1; }
head -1 "$SRC/dist/changelog" | grep -q "^kurk3 ($ver)" || { echo "changelog is not $ver"; exit 1; }
# The licence: GPL-3.0-or-later, its text in COPYING.
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$SRC/dist/cz.quenlor.kurk3.metainfo.xml"
grep -q 'GNU GENERAL PUBLIC LICENSE' "$SRC/COPYING" && grep -q 'Version 3, 29 June 2007' "$SRC/COPYING"
# Every screenshot is a picture of docs/ at the project's address.
shots=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$SRC/dist/cz.quenlor.kurk3.metainfo.xml")
[ -n "$shots" ] || { echo "no screenshots"; exit 1; }
for url in $shots; do
  case "$url" in
    https://www.quenlor.cz/products/sms-kuryrek/docs/*.png) ;;
    *) echo "screenshot outside the project's address: $url"; exit 1 ;;
  esac
  [ -f "$SRC/docs/${url##*/}" ] || { echo "no docs/${url##*/} for $url"; exit 1; }
done
echo "validators passed"
