#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the five short sounds of data/Sounds with sox (our own tones; run again to change them).
set -euo pipefail
cd "$(dirname "$0")/../data"
mkdir -p Sounds
S=(-r 22050 -c 1 -b 16)
# information: two soft rising notes
sox -n "${S[@]}" Sounds/info.wav synth 0.09 sine 660 synth 0.09 sine 880 : synth 0.12 sine 990 fade 0 0.12 0.06 vol 0.5
# all parts delivered: a bright major arpeggio
sox -n "${S[@]}" Sounds/vseodeslano.wav synth 0.08 sine 784 : synth 0.08 sine 988 : synth 0.16 sine 1175 fade 0 0.16 0.08 vol 0.5
# failure: a low falling buzz
sox -n "${S[@]}" Sounds/chyba.wav synth 0.3 square 220-140 fade 0 0.3 0.1 vol 0.3
# queued: one short click-like tick
sox -n "${S[@]}" Sounds/fronta.wav synth 0.06 sine 1320 fade 0 0.06 0.03 vol 0.4
# sent (kept for completeness)
sox -n "${S[@]}" Sounds/odeslano.wav synth 0.1 sine 880 : synth 0.12 sine 1320 fade 0 0.12 0.06 vol 0.5
ls -l Sounds
