#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the Debug test build (AddressSanitizer + UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD=build/test
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKURK3_SANITIZE=ON -DKURK3_TESTS=ON \
  -DKURK3_WERROR=ON
# Every source file as the project's .clang-format lays it out (`cmake --build build/test --target format`).
cmake --build "$BUILD" --target format-check
cmake --build "$BUILD" -j "$(nproc)"
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
