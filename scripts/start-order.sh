#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes src/app/kurk3.start-order: the functions of kurk3 that run from its start to its first
# drawn window (the start-up benchmark's data folder: 10,000 archived messages, 1,000 contacts).
# Release builds link them side by side at the front of the program's code, so a start reads a
# few hundred KiB of it instead of pages spread over all of it. Run it after a change to what
# the start does; a name that has gone from the program only costs that function's place.
#   scripts/start-order.sh [build folder]    (default build/bench; needs valgrind)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
command -v valgrind >/dev/null || { echo "start-order: valgrind is needed" >&2; exit 1; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKURK3_BENCH=ON >/dev/null
cmake --build "$build" --target bench_startup
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The benchmark fills a data folder and prints the environment that points kurk3 at it.
eval "$("$build/bin/bench_startup" --prepare)"
data=$(dirname "$HOME")
# A first run settles what a first start writes, so the traced run is an ordinary start.
"$build/bin/kurk3" --quit-when-shown 2>/dev/null
valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/trace" \
  "$build/bin/kurk3" --quit-when-shown >/dev/null 2>&1
rm -rf "$data"
# Every function callgrind saw run in kurk3 itself (its names are numbered once, then reused).
# Code already placed at the front sits outside .text, where valgrind names no object ("???");
# the names are kept to those of kurk3 below.
awk '
  match($0, /^c?ob=\(([0-9]+)\)/) {
    id = substr($0, 5 + (substr($0, 1, 1) == "c"), RLENGTH - 5 - (substr($0, 1, 1) == "c"))
    rest = substr($0, RLENGTH + 2)
    if (rest != "") obj[id] = rest
    if (substr($0, 1, 1) == "o") inKurk3 = obj[id] ~ /\/bin\/kurk3$/ || obj[id] == "???"
    next
  }
  match($0, /^c?fn=\(([0-9]+)\)/) {
    called = substr($0, 1, 1) == "c"
    id = substr($0, 5 + called, RLENGTH - 5 - called)
    rest = substr($0, RLENGTH + 2)
    if (rest != "") fn[id] = rest
    if (!called && inKurk3) print fn[id]
  }
' "$work/trace" | sed "s/'[0-9]*\$//" | grep -v -e '^0x' -e '^(' | sort -u >"$work/run"
# A constructor or destructor runs under one name and is placed under another of the same
# address (the complete and base object forms share one body): take every name of each address.
nm --defined-only "$build/bin/kurk3" | awk 'NF == 3 && $2 ~ /^[tTwW]$/ {print $1, $3}' |
  sort -k2,2 >"$work/names"
join -1 1 -2 2 "$work/run" "$work/names" | awk '{print $2}' | sort -u >"$work/addresses"
awk 'NR == FNR {want[$1] = 1; next} want[$1] {print $2}' "$work/addresses" "$work/names" |
  sort -u >"$work/order"
{
  echo "# Functions kurk3 runs from its start to its first drawn window, written by"
  echo "# scripts/start-order.sh; Release builds place them together (see CMakeLists.txt)."
  cat "$work/order"
} >"$root/src/app/kurk3.start-order"
echo "start-order: $(wc -l <"$work/order") names in src/app/kurk3.start-order"
