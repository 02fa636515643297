#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cpack builds the Debian package; its files, control fields and lintian's verdict are checked.
set -euo pipefail
BUILD=$2
for tool in dpkg-deb cpack; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed, no Debian package built"; exit 77; }
done
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
(cd "$OUT" && cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$OUT" >"$OUT/cpack.log" 2>&1) || {
  cat "$OUT/cpack.log"; exit 1; }
DEB=$(ls "$OUT"/kurk3_3.15_*.deb)
fields() { dpkg-deb -f "$DEB" "$1"; }
[ "$(fields Package)" = kurk3 ] || { echo "Package: $(fields Package)"; exit 1; }
[ "$(fields Version)" = 3.15 ] || { echo "Version: $(fields Version)"; exit 1; }
depends=$(fields Depends)
for dep in libcurl4 libssl3 libsdl2-2.0-0 libc6 libstdc++6; do
  [[ ", $depends," == *", $dep"[\ ,]* ]] || { echo "Depends lacks $dep: $depends"; exit 1; }
done
if [ -e "$BUILD/bin/kurk3" ]; then
  [[ "$depends" == *libqt6widgets6* ]] || { echo "Depends lacks Qt: $depends"; exit 1; }
  [[ ", $depends," == *", qt6-translations-l10n,"* ]] || {
    echo "Depends lacks Qt's translations: $depends"; exit 1; }
fi
dpkg-deb -c "$DEB" | awk '{print $6}' | sed 's|^\./|/|' | sort >"$OUT/files"
for f in /usr/bin/kurk3-cli /usr/share/kurk3/znaky.dat /usr/share/kurk3/deployment.conf \
         /usr/share/kurk3/Sounds/chyba.wav /usr/share/applications/cz.quenlor.kurk3.desktop \
         /usr/share/metainfo/cz.quenlor.kurk3.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/cz.quenlor.kurk3.svg \
         /usr/share/icons/hicolor/16x16/apps/cz.quenlor.kurk3.png \
         /usr/share/man/man1/kurk3.1.gz /usr/share/man/man1/kurk3-cli.1.gz \
         /usr/share/bash-completion/completions/kurk3-cli \
         /usr/share/doc/kurk3/copyright /usr/share/doc/kurk3/changelog.gz; do
  grep -qx "$f" "$OUT/files" || { echo "package lacks $f"; cat "$OUT/files"; exit 1; }
done
# The copyright file is machine-readable and names the licence of every file.
mkdir "$OUT/doc"
dpkg-deb --fsys-tarfile "$DEB" | tar -xO ./usr/share/doc/kurk3/copyright >"$OUT/doc/copyright"
head -1 "$OUT/doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  { echo "copyright is not machine-readable"; exit 1; }
grep -qx 'License: GPL-3+' "$OUT/doc/copyright" || { echo "copyright lacks GPL-3+"; exit 1; }
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$DEB" >"$OUT/lintian" 2>&1 || true
  cat "$OUT/lintian"
  if grep -q '^E:' "$OUT/lintian"; then echo "lintian reports errors"; exit 1; fi
else
  echo "lintian is not installed: package not linted"
fi
echo "package $(basename "$DEB") checked"
