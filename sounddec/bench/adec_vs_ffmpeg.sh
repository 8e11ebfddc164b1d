#!/usr/bin/env bash
# Decoding speed of libsounddec (through adecrun and the DSP stand-in) beside ffmpeg, in one run:
# 5.1 AC3 at 448 kbit/s, stereo AAC at 192 kbit/s and stereo MP3 at 192 kbit/s made by ffmpeg.
# References: ffmpeg as it runs by default, and `ffmpeg -threads 1` (adecrun decodes on one
# thread). Each round runs the three decoders of every codec in an order that turns round by
# round; the PCM is written to a file and compared with ffmpeg's (adecrun's is ffmpeg's, less at
# most the last frame, which waits for an end of stream that an ES never gives).
# Goal: adecrun's CPU within 1.5x of ffmpeg's.
# Usage: sounddec/bench/adec_vs_ffmpeg.sh [build-folder] [seconds] [rounds]
set -euo pipefail
build=${1:-build}
seconds=${2:-300}
rounds=${3:-3}
adecrun=$build/bin/adecrun
[ -x "$adecrun" ] || { echo "no $adecrun: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP
mkdir -p "$work/root"

# codec name for adecrun, file, ffmpeg encoding arguments
codecs=(
  "AC3 bench.ac3 -ac 6 -c:a ac3 -b:a 448k -f ac3"
  "AAC bench.aac -ac 2 -c:a aac -b:a 192k -f adts"
  "MP3 bench.mp3 -ac 2 -c:a libmp3lame -b:a 192k -write_xing 0 -id3v2_version 0 -f mp3"
)
for c in "${codecs[@]}"; do
  read -r _ file args <<<"$c"
  # shellcheck disable=SC2086
  timeout -k 5 600 ffmpeg -v error -nostdin -y -f lavfi \
    -i "sine=frequency=1000:sample_rate=48000:duration=$seconds" $args "$work/$file"
done

# Whole-process CPU seconds (user + system, every thread and child): ffmpeg's own threads would
# make its wall time an unfair measure.
cpu() {
  local TIMEFORMAT='%3U %3S' t
  if ! t=$( { time "$@" >"$work/stdout" 2>"$work/stderr"; } 2>&1 ); then
    echo "failed: $*" >&2
    cat "$work/stderr" >&2
    return 1
  fi
  awk '{ printf "%.3f", $1 + $2 }' <<<"$t"
}

run() {  # SIDE CODEC FILE: CPU seconds; the PCM in $work/SIDE.pcm
  local side=$1 codec=$2 file=$work/$3 out=$work/$1.pcm
  case $side in
    ffmpeg) cpu timeout -k 5 600 ffmpeg -v error -nostdin -i "$file" -f s16le -y "$out" ;;
    ffmpeg1) cpu timeout -k 5 600 ffmpeg -v error -nostdin -threads 1 -i "$file" -f s16le -y "$out" ;;
    adecrun) cpu env BOARD_ROOT="$work/root" timeout -k 5 600 "$adecrun" "$codec" "$file" "$out" ;;
  esac
}

# adecrun's PCM must be a prefix of ffmpeg's, short by at most one frame (6 channels x 1536 samples).
same_pcm() {
  local a=$work/adecrun.pcm f=$work/ffmpeg.pcm
  local na nf
  na=$(stat -c %s "$a")
  nf=$(stat -c %s "$f")
  if [ "$na" -gt "$nf" ] || [ $((nf - na)) -gt 18432 ] || ! cmp -s -n "$na" "$a" "$f"; then
    echo "adecrun's PCM ($na bytes) is not ffmpeg's ($nf bytes) for $1" >&2
    return 1
  fi
}

sides=(adecrun ffmpeg ffmpeg1)
results=$work/results
: >"$results"
for ((r = 1; r <= rounds; r++)); do
  for c in "${codecs[@]}"; do
    read -r codec file _ <<<"$c"
    n=${#sides[@]}
    line="$codec"
    for ((i = 0; i < n; i++)); do
      side=${sides[$(((i + r) % n))]}
      t=$(run "$side" "$codec" "$file")
      line+=" $side=$t"
    done
    same_pcm "$codec"
    echo "$line" >>"$results"
    printf 'round %d %s\n' "$r" "$line"
  done
done

printf '\n%s s of each stream, %d rounds, whole-process CPU seconds (medians) and ratios:\n' "$seconds" "$rounds"
for c in "${codecs[@]}"; do
  read -r codec _ <<<"$c"
  grep "^$codec " "$results" | awk -v codec="$codec" '
    function median(v, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    {
      for (i = 2; i <= NF; i++) { split($i, kv, "="); t[kv[1]] = kv[2] }
      n++; a[n] = t["adecrun"]; f[n] = t["ffmpeg"]; g[n] = t["ffmpeg1"]
      rf[n] = t["adecrun"] / t["ffmpeg"]; rg[n] = t["adecrun"] / t["ffmpeg1"]
    }
    END {
      printf "%-4s adecrun %6.2f s  ffmpeg %6.2f s  ffmpeg -threads 1 %6.2f s  ratio %.2fx / %.2fx (goal <= 1.5x)\n",
        codec, median(a, n), median(f, n), median(g, n), median(rf, n), median(rg, n)
    }'
done
