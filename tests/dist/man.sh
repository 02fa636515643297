#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both manual pages render at 80 columns without a warning.
set -euo pipefail
BUILD=$2
command -v man >/dev/null || { echo "SKIP: man (man-db) is not installed"; exit 77; }
for page in kurk3.1 kurk3-cli.1; do
  err=$(MANWIDTH=80 man --warnings -l "$BUILD/docs/$page.gz" 2>&1 >/tmp/kurk3-man-$$.txt) || {
    echo "$page: man failed: $err"; exit 1; }
  if [ -n "$err" ]; then echo "$page warns:"; echo "$err"; exit 1; fi
  grep -q 'PROSTŘEDÍ' /tmp/kurk3-man-$$.txt
  grep -q 'KURK3_PROGRAM_DIR' /tmp/kurk3-man-$$.txt
  rm -f /tmp/kurk3-man-$$.txt
done
# The command line page names the options of contacts add.
MANWIDTH=80 man -l "$BUILD/docs/kurk3-cli.1.gz" 2>/dev/null | grep -q -- '--birthday DATUM'
echo "manual pages render cleanly"
