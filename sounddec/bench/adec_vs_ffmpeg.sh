#!/usr/bin/env bash
# Decoding speed of libsounddec (through adecrun and the DSP stand-in) beside ffmpeg alone, in one
# run: 10 minutes of 5.1 AC3 at 448 kbit/s made by ffmpeg. Goal: adecrun within 1.5x of ffmpeg.
# Usage: sounddec/bench/adec_vs_ffmpeg.sh [build-folder] [seconds]
set -euo pipefail
build=${1:-build}
seconds=${2:-600}
adecrun=$build/bin/adecrun
[ -x "$adecrun" ] || { echo "no $adecrun: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stream=$work/bench.ac3
timeout -k 5 600 ffmpeg -v error -nostdin -y -f lavfi \
  -i "sine=frequency=1000:sample_rate=48000:duration=$seconds" -ac 6 -c:a ac3 -b:a 448k "$stream"

now() { date +%s.%N; }
t0=$(now)
timeout -k 5 600 ffmpeg -v error -nostdin -i "$stream" -f s16le -y /dev/null
t1=$(now)
mkdir -p "$work/root"
line=$(BOARD_ROOT=$work/root timeout -k 5 600 "$adecrun" AC3 "$stream" /dev/null 2>/dev/null)
t2=$(now)

printf 'stream: %s s of 5.1 AC3 at 448 kbit/s (%s bytes)\n' "$seconds" "$(stat -c %s "$stream")"
printf 'adecrun: %s\n' "$line"
awk -v t0="$t0" -v t1="$t1" -v t2="$t2" 'BEGIN {
  printf "ffmpeg  %.2f s\nadecrun %.2f s\nratio   %.2fx (goal <= 1.5x)\n", t1 - t0, t2 - t1, (t2 - t1) / (t1 - t0) }'
