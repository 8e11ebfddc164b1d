#!/usr/bin/env bash
# Decoding speed of libsounddec (through adecrun and the DSP stand-in) beside ffmpeg alone, in one
# run: 10 minutes of 5.1 AC3 at 448 kbit/s made by ffmpeg. Goal: adecrun's CPU within 1.5x of ffmpeg's.
# Usage: sounddec/bench/adec_vs_ffmpeg.sh [build-folder] [seconds]
set -euo pipefail
build=${1:-build}
seconds=${2:-600}
adecrun=$build/bin/adecrun
[ -x "$adecrun" ] || { echo "no $adecrun: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP

stream=$work/bench.ac3
timeout -k 5 600 ffmpeg -v error -nostdin -y -f lavfi \
  -i "sine=frequency=1000:sample_rate=48000:duration=$seconds" -ac 6 -c:a ac3 -b:a 448k "$stream"

# Whole-process CPU seconds (user + system, every thread and child): ffmpeg's own threads would
# make its wall time an unfair measure. The command's stdout is left in $work/stdout.
cpu() {
  local TIMEFORMAT='%3U %3S' t
  if ! t=$( { time "$@" >"$work/stdout" 2>"$work/stderr"; } 2>&1 ); then
    echo "failed: $*" >&2
    cat "$work/stderr" >&2
    return 1
  fi
  awk '{ printf "%.3f", $1 + $2 }' <<<"$t"
}
ffmpeg_cpu=$(cpu timeout -k 5 600 ffmpeg -v error -nostdin -i "$stream" -f s16le -y /dev/null)
mkdir -p "$work/root"
adec_cpu=$(cpu env BOARD_ROOT="$work/root" timeout -k 5 600 "$adecrun" AC3 "$stream" /dev/null)

printf 'stream: %s s of 5.1 AC3 at 448 kbit/s (%s bytes)\n' "$seconds" "$(stat -c %s "$stream")"
printf 'adecrun: %s\n' "$(cat "$work/stdout")"
awk -v f="$ffmpeg_cpu" -v a="$adec_cpu" 'BEGIN {
  printf "ffmpeg  %.2f s CPU\nadecrun %.2f s CPU\nratio   %.2fx (goal <= 1.5x)\n", f, a, a / f }'
