#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Puts the licence's SPDX line at the head of every C++ source and script that lacks it: the
# first line of a C++ file, the line after a script's #! line. Touches nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."
LINE='SPDX-License-Identifier: GPL-3.0-or-later'
find src tools tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  while IFS= read -r -d '' f; do
    grep -q "$LINE" <(head -3 "$f") && continue
    { echo "// $LINE"; cat "$f"; } >"$f.spdx" && mv "$f.spdx" "$f"
  done
find . -path ./build -prune -o -name '*.sh' -print0 | sort -z |
  while IFS= read -r -d '' f; do
    grep -q "$LINE" <(head -3 "$f") && continue
    mode=$(stat -c %a "$f")
    if head -1 "$f" | grep -q '^#!'; then
      { head -1 "$f"; echo "# $LINE"; tail -n +2 "$f"; } >"$f.spdx"
    else
      { echo "# $LINE"; cat "$f"; } >"$f.spdx"
    fi
    mv "$f.spdx" "$f" && chmod "$mode" "$f"
  done
