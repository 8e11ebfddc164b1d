#!/usr/bin/env bash
# streamtap beside GStreamer's RTSP server in one run: five clients play the same 2 Mbit/s
# H.264 plus 128 kbit/s AAC replay from each; the servers' CPU time per client-stream is read
# from /proc. Then the latency from a pushed H.264 unit to its first RTP packet.
# usage: streamtap/bench/compare_gst.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
seconds=${2:-15}
bench=$build/bin/streamtap_bench
work=$(mktemp -d /tmp/streamtap-bench.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
clients=5
clip=$((seconds + 15))

timeout -k 5 300 ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=1280x720:rate=25,noise=alls=20:allf=t \
  -t "$clip" -c:v libx264 -preset veryfast -profile:v baseline -pix_fmt yuv420p -g 50 -bf 0 \
  -b:v 2000k -maxrate 2000k -bufsize 2000k -x264-params repeat-headers=1 -f h264 "$work/clip.h264"
timeout -k 5 120 ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi \
  -i sine=frequency=440:sample_rate=48000 -t "$clip" -ac 2 -ar 48000 -c:a aac -b:a 128k -f adts "$work/clip.aac"

# CPU seconds of every thread of a process, in nanoseconds' precision (clock ticks are 10 ms).
cpu_of() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.6f\n", s / 1e9 }'; }
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# measure NAME PID PORT: CPU seconds of PID while the clients play for $seconds.
measure() {
  local name=$1 pid=$2 port=$3
  "$bench" clients --port "$port" --n "$clients" --seconds "$seconds" >"$work/$name.clients" 2>&1 &
  local cpid=$!
  for _ in $(seq 100); do grep -q READY "$work/$name.clients" 2>/dev/null && break; sleep 0.1; done
  local c0; c0=$(cpu_of "$pid")
  wait "$cpid" || { echo "$name: clients failed"; cat "$work/$name.clients"; return 1; }
  local c1; c1=$(cpu_of "$pid")
  local packets; packets=$(awk '/packets/ { s += $5 } END { print s + 0 }' "$work/$name.clients")
  awk -v n="$name" -v a="$c0" -v b="$c1" -v s="$seconds" -v k="$((clients * 2))" -v p="$packets" \
    'BEGIN { printf "%-10s CPU %.4f s over %d s, %.2f ms CPU per second per client-stream, %d packets received\n", n, b - a, s, (b - a) * 1000 / s / k, p }' \
    | tee -a "$work/summary"
  echo "$(awk -v a="$c0" -v b="$c1" 'BEGIN { print b - a }')" >"$work/$name.cpu"
}

port=$(free_port)
"$bench" server --port "$port" --h264 "$work/clip.h264" --aac "$work/clip.aac" >"$work/streamtap.log" 2>&1 &
spid=$!
for _ in $(seq 100); do grep -q "^READY" "$work/streamtap.log" 2>/dev/null && break; sleep 0.1; done
measure streamtap "$spid" "$port"
kill -TERM "$spid"; wait "$spid" || true

port=$(free_port)
/usr/bin/python3 "$here/gst_server.py" "$port" "$work/clip.h264" "$work/clip.aac" >"$work/gst.log" 2>&1 &
gpid=$!
for _ in $(seq 100); do grep -q "^READY" "$work/gst.log" 2>/dev/null && break; sleep 0.1; done
measure gstreamer "$gpid" "$port"
kill -TERM "$gpid"; wait "$gpid" || true

awk -v a="$(cat "$work/streamtap.cpu")" -v b="$(cat "$work/gstreamer.cpu")" \
  'BEGIN { if (b > 0) printf "streamtap / gstreamer CPU: %.2f (goal: at most 0.5)\n", a / b }'
"$bench" latency --h264 "$work/clip.h264" --aac "$work/clip.aac" --seconds "$seconds"
echo "(goal: p99 at most 3 ms)"
