#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The product's name is declined the Czech way in every text, help and manual page (Kurýrku,
# Kurýrkem), known misspellings stay out, every source file names its licence, settings are named
# by their keys and the window program includes no <iostream>.
set -euo pipefail
SRC=$1
BUILD=$2
fail=0
where=("$SRC/src" "$SRC/tools" "$SRC/dist" "$SRC/README.md" "$SRC/docs" "$SRC/run.sh")
# The name bends only as Kurýrku and Kurýrkem; "Kurýrek" with an ending or "Kurýrka" is wrong.
if grep -rnP 'Kurýrek(?!\b)\p{L}|Kurýrka\b|Kurýrk(?!u\b|em\b)' "${where[@]}"; then
  echo "the product name is declined wrongly above"; fail=1
fi
for wrong in 'primámímu' 'data, které aplikace' 'menu Nastavení - SMS účet'; do
  if grep -rnF "$wrong" "${where[@]}"; then echo "wrong text: $wrong"; fail=1; fi
done
for page in kurk3.1 kurk3-cli.1; do
  [ -e "$BUILD/docs/$page.gz" ] || continue
  if zcat "$BUILD/docs/$page.gz" | grep -nP 'Kurýrek\p{L}|Kurýrka\b'; then
    echo "$page declines the product name wrongly"; fail=1
  fi
done
# Every C++ source names its licence in its first comment.
while IFS= read -r f; do
  head -3 "$f" | grep -q '^// SPDX-License-Identifier: GPL-3.0-or-later$' ||
    { echo "no SPDX line: $f"; fail=1; }
done < <(find "$SRC/src" "$SRC/tools" "$SRC/tests" "$SRC/bench" \( -name '*.cpp' -o -name '*.h' \) | sort)
# And every script in the line after its #! line.
while IFS= read -r f; do
  head -3 "$f" | grep -q '^# SPDX-License-Identifier: GPL-3.0-or-later$' ||
    { echo "no SPDX line: $f"; fail=1; }
done < <(find "$SRC" -path "$SRC/build" -prune -o -path "$SRC/.git" -prune -o -name '*.sh' -print | sort)
# Settings are read and written by their typed keys (src/stores/TNKliceNastaveni.h) outside the
# store and the command line's generic "settings get/set": no call of the store names one by
# its text. A table's column calls name a row as well and are let through.
keys=$(grep -oP 'TNKlic(Bool|Cislo|Text) \w+\{"\K\w+' "$SRC/src/stores/TNKliceNastaveni.h" | paste -sd'|')
[ -n "$keys" ] || { echo "no setting keys found in TNKliceNastaveni.h"; fail=1; }
access='\b(Get(Bool|Int|Text|TextEncoded|TextLength|Time|Type|ListInt|ListText)|Set(Bool|Int|Text|Time|ListInt|ListText))\s*\('
typed=("$SRC/src/online" "$SRC/src/sending" "$SRC/src/web" "$SRC/src/cli")
if grep -rnP "$access|\b(Find|FindOrAdd)\s*\(\s*\"($keys)\"" "${typed[@]}" --include='*.cpp' \
    --include='*.h' | grep -v '/src/cli/CliSettings\.cpp:' |
    grep -P "$access\s*\"($keys)\"|$access(?!\s*\"\w+\",\s*[^,]+,)|\b(Find|FindOrAdd)\s*\("; then
  echo "a setting is named by its text above: use its key in TNKlice"; fail=1
fi
# The window program sets up no standard C++ streams at start (a few hundred KiB of the C++
# library's pages): only kurk3-cli's own main may include <iostream>.
if grep -rln '#include <iostream>' "$SRC/src" | grep -v '/src/app/kurk3_cli_main\.cpp$'; then
  echo "<iostream> above would set up the standard streams in every start of kurk3"; fail=1
fi
[ "$fail" = 0 ] && echo "texts checked"
exit "$fail"
