#!/usr/bin/env bash
# Remakes assets/sounds/excuse_me.wav, the one recording the game carries: a
# spoken "excuse me" from espeak-ng, shaped with sox. Neither tool is needed to
# build or play the game (the file is committed); install them by hand to remake
# it: apt-get install espeak-ng sox.
#
# The result: RIFF PCM, mono, 16-bit, 48,000 Hz, exactly 112,320 frames (2.34 s,
# 224,684 bytes with its header), compressed and normalised to a peak near -4 dBFS
# with the speech dense enough that its level (the samples within 40 dB of the
# peak) sits near -12 dBFS: the sound board's mix rules want every alarm's level
# 12 dB over every interface sound's.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=assets/sounds/excuse_me.wav
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
espeak-ng -v en-gb -s 120 -p 45 -w "$tmp/spoken.wav" "excuse me"
# Lead-in, a fast compander and a contrast pass that fill the words, the rate and
# format of the file, the level, then padded with silence and cut to the exact
# length.
sox "$tmp/spoken.wav" -r 48000 -c 1 -b 16 -e signed-integer "$tmp/shaped.wav" \
  rate 48000 pad 0.25 0 compand 0.001,0.03 -90,-90,-60,-10,-30,-6,0,-4 -1 contrast 75 gain -n -4 pad 0 3 trim 0 112320s
mkdir -p "$(dirname "$out")"
cp "$tmp/shaped.wav" "$out"
echo "wrote $out: $(stat -c %s "$out") bytes"
