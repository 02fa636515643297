#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Release with the benchmarks and runs each one; they print their figures.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# Whole processes are timed with hyperfine (installed above from the distribution).
command -v hyperfine >/dev/null || { echo "hyperfine is missing; install it with apt-get" >&2; exit 1; }
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKURK3_TESTS=OFF -DKURK3_BENCH=ON
cmake --build "$BUILD" -j "$(nproc)"
for b in "$BUILD"/bin/bench_*; do
  [ -x "$b" ] || continue
  if [ $# -gt 0 ] && ! [[ "$(basename "$b")" == *"$1"* ]]; then continue; fi
  echo "== $(basename "$b")"
  "$b"
done
