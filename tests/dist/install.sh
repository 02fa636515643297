#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a staging folder yields the installed layout, and the installed
# kurk3-cli finds its data in ../share/kurk3.
set -euo pipefail
BUILD=$2
STAGE=$(mktemp -d)
trap 'rm -rf "$STAGE"' EXIT
cmake --install "$BUILD" --prefix "$STAGE/usr" >/dev/null
expected=(
  usr/bin/kurk3-cli
  usr/share/kurk3/znaky.dat
  usr/share/kurk3/deployment.conf
  usr/share/kurk3/Sounds/odeslano.wav
  usr/share/applications/cz.quenlor.kurk3.desktop
  usr/share/metainfo/cz.quenlor.kurk3.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/cz.quenlor.kurk3.svg
  usr/share/icons/hicolor/48x48/apps/cz.quenlor.kurk3.png
  usr/share/icons/hicolor/256x256/apps/cz.quenlor.kurk3.png
  usr/share/man/man1/kurk3.1.gz
  usr/share/man/man1/kurk3-cli.1.gz
  usr/share/bash-completion/completions/kurk3-cli
  usr/share/doc/kurk3/copyright
)
[ -e "$BUILD/bin/kurk3" ] && expected+=(usr/bin/kurk3)
for f in "${expected[@]}"; do
  [ -e "$STAGE/$f" ] || { echo "missing after install: $f"; exit 1; }
done
file_size() { stat -c %s "$1"; }
[ "$(file_size "$STAGE/usr/share/icons/hicolor/48x48/apps/cz.quenlor.kurk3.png")" -gt 100 ]

export HOME="$STAGE/home" XDG_RUNTIME_DIR="$STAGE/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset KURK3_PROGRAM_DIR KURK3_DEPLOYMENT
out=$("$STAGE/usr/bin/kurk3-cli" --version 2>"$STAGE/err")
[ "$out" = "kurk3-cli (SMS Kurýrek) 3.15" ] || { echo "version: $out"; exit 1; }
[ ! -s "$STAGE/err" ] || { echo "installed kurk3-cli misses its data:"; cat "$STAGE/err"; exit 1; }
# The same program without its data says so.
mkdir -p "$STAGE/bare/bin" && cp "$STAGE/usr/bin/kurk3-cli" "$STAGE/bare/bin/"
"$STAGE/bare/bin/kurk3-cli" --version 2>"$STAGE/err" >/dev/null
grep -q 'znaky.dat' "$STAGE/err" || { echo "no warning without data"; exit 1; }
# KURK3_PROGRAM_DIR still wins.
KURK3_PROGRAM_DIR="$STAGE/usr/share/kurk3" "$STAGE/bare/bin/kurk3-cli" --version 2>"$STAGE/err" >/dev/null
[ ! -s "$STAGE/err" ] || { cat "$STAGE/err"; exit 1; }
if [ -e "$STAGE/usr/bin/kurk3" ]; then
  out=$("$STAGE/usr/bin/kurk3" --version)
  [ "$out" = "kurk3 (SMS Kurýrek) 3.15" ] || { echo "kurk3 --version: $out"; exit 1; }
  # Help needs no display.
  DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= "$STAGE/usr/bin/kurk3" --help | grep -q -- '--quit-when-shown'
fi
echo "install layout and data lookup work"
