#!/usr/bin/env bash
# streamtap beside GStreamer's RTSP server (gst-rtsp-server, one shared pipeline) doing the same
# work in one run: five clients, each from its own address (127.0.0.2 to .6), play the same
# 2 Mbit/s H.264 and 128 kbit/s AAC files from each server for SECONDS. Each server reads and
# parses the files when its first client arrives, inside the measured window.
#
# Figure: each server's whole-process CPU time (utime + stime of /proc/PID/stat, which keeps the
# time of threads that have ended) from just before the clients connect until after their
# TEARDOWN, and the ratio streamtap / GStreamer. Rounds alternate the two servers; the last line
# gives the median ratio (goal: at most 0.5). Then the latency from a pushed H.264 unit to its
# first RTP packet (goal: p99 at most 1 ms).
#
# As root the whole run happens in a private network namespace (loopback only, no other traffic);
# otherwise on this machine's loopback.
#   streamtap/bench/compare_gst.sh [BUILD_DIR] [SECONDS] [ROUNDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
seconds=${2:-15}
rounds=${3:-3}

if [ "$(id -u)" -eq 0 ] && [ -z "${STREAMTAP_BENCH_NETNS:-}" ] && command -v unshare >/dev/null; then
  exec unshare -n env STREAMTAP_BENCH_NETNS=1 bash "$0" "$build" "$seconds" "$rounds"
fi
if [ -n "${STREAMTAP_BENCH_NETNS:-}" ]; then
  ip link set lo up
  for k in 2 3 4 5 6; do ip addr add "127.0.0.$k/32" dev lo 2>/dev/null || true; done
else
  echo "(not root: measuring on the machine's own loopback)"
fi

bench=$build/bin/streamtap_bench
work=$(mktemp -d /tmp/streamtap-bench.XXXXXX)
. "$here/cleanup.sh"
cleanup_on_exit "$work"
trap 'exit 130' INT TERM
clients=5
clip=$((seconds + 15))

timeout -k 5 300 ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=1280x720:rate=25,noise=alls=20:allf=t \
  -t "$clip" -c:v libx264 -preset veryfast -profile:v baseline -pix_fmt yuv420p -g 50 -bf 0 \
  -b:v 2000k -maxrate 2000k -bufsize 2000k -x264-params repeat-headers=1 -f h264 "$work/clip.h264"
timeout -k 5 120 ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi \
  -i sine=frequency=440:sample_rate=48000 -t "$clip" -ac 2 -ar 48000 -c:a aac -b:a 128k -f adts "$work/clip.aac"

tick=$(getconf CLK_TCK)
# Whole-process CPU seconds: utime + stime, the fields after the command name in parentheses.
cpu_of() { sed 's/^.*) //' "/proc/$1/stat" | awk -v t="$tick" '{ printf "%.3f\n", ($12 + $13) / t }'; }
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_ready() {  # FILE PID
  for _ in $(seq 200); do
    grep -q "^READY" "$1" 2>/dev/null && return 0
    kill -0 "$2" 2>/dev/null || break
    sleep 0.05
  done
  echo "server did not start:" >&2
  cat "$1" >&2
  return 1
}

# run_server NAME ROUND: starts the server, lets the clients play, prints and stores its CPU.
run_server() {
  local name=$1 round=$2 port pid
  port=$(free_port)
  if [ "$name" = streamtap ]; then
    "$bench" server --port "$port" --h264 "$work/clip.h264" --aac "$work/clip.aac" >"$work/$name.log" 2>&1 &
  else
    /usr/bin/python3 "$here/gst_server.py" "$port" "$work/clip.h264" "$work/clip.aac" >"$work/$name.log" 2>&1 &
  fi
  pid=$!
  wait_ready "$work/$name.log" "$pid"
  local c0 c1
  c0=$(cpu_of "$pid")
  if ! timeout -k 5 $((seconds + 60)) "$bench" clients --port "$port" --n "$clients" --seconds "$seconds" \
      >"$work/$name.clients" 2>&1; then
    echo "$name: clients failed" >&2
    cat "$work/$name.clients" >&2
    return 1
  fi
  sleep 1  # the pipeline stops after the last TEARDOWN; its threads' time stays in the total
  c1=$(cpu_of "$pid")
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local packets
  packets=$(awk '/packets/ { s += $5 } END { print s + 0 }' "$work/$name.clients")
  awk -v n="$name" -v r="$round" -v a="$c0" -v b="$c1" -v s="$seconds" -v k="$((clients * 2))" -v p="$packets" \
    'BEGIN { printf "round %d %-10s CPU %6.2f s over %d s (%.2f ms per second per client-stream), %d packets\n", r, n, b - a, s, (b - a) * 1000 / s / k, p }'
  awk -v a="$c0" -v b="$c1" 'BEGIN { print b - a }' >"$work/$name.cpu"
}

ratios=()
for ((r = 1; r <= rounds; r++)); do
  run_server streamtap "$r"
  run_server gstreamer "$r"
  ratio=$(awk -v a="$(cat "$work/streamtap.cpu")" -v b="$(cat "$work/gstreamer.cpu")" \
    'BEGIN { if (b > 0) printf "%.3f", a / b; else print "nan" }')
  echo "round $r streamtap / gstreamer CPU: $ratio"
  ratios+=("$ratio")
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')
echo "median streamtap / gstreamer CPU over $rounds rounds: $median (goal: at most 0.5)"

timeout -k 5 $((seconds + 60)) "$bench" latency --h264 "$work/clip.h264" --aac "$work/clip.aac" --seconds "$seconds" \
  >"$work/latency.log" 2>&1 || { cat "$work/latency.log" >&2; exit 1; }
grep '^latency' "$work/latency.log"
echo "(goal: p99 at most 1 ms)"
