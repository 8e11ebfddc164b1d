#!/usr/bin/env bash
# streamtap beside GStreamer's RTSP server (gst-rtsp-server, one shared pipeline) and beside a
# bare sender, doing the same work in one run: five clients, each from its own address
# (127.0.0.2 to .6), play the same 2 Mbit/s H.264 and 128 kbit/s AAC files from each server
# for SECONDS. Each server reads and parses the files when its first client arrives, inside
# the measured window. The bare sender (streamtap_bench bare) sends the same datagrams at the
# same rates with sendmmsg and UDP segmentation offload from one thread, its packets made
# before its window: the cost of the sending alone, loopback receive included.
#
# Figures: each server's whole-process CPU time from the process's CPU clock (nanoseconds,
# every thread, ended ones too) from just before the clients connect until after their
# TEARDOWN; the ratios streamtap / GStreamer (goal: at most 0.5) and streamtap / bare (goal: at
# most 1.5), their medians over ROUNDS rounds. Rounds alternate which server goes first. The
# packet counts the clients received must agree within 5 %, else the run fails. Then the
# latency from a pushed H.264 unit to its first RTP packet at each of five clients, over five
# runs (goal: median p99 at most 1 ms, worst at most 2 ms).
#
# As root the whole run happens in a private network namespace (loopback only, no other traffic);
# otherwise on this machine's loopback.
#   streamtap/bench/compare_gst.sh [--pin-servers CPUS] [--pin-clients CPUS] [BUILD_DIR] [SECONDS] [ROUNDS]
# CPUS is a taskset list (e.g. 6-9); the servers, the bare sender and the latency run go on
# --pin-servers, the clients (and the bare sender's receivers) on --pin-clients.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
usage() { sed -n '/^#   streamtap/,/^# CPUS/p' "$0" | sed 's/^# \{0,3\}//' >&2; exit 2; }

pin_servers=
pin_clients=
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --pin-servers) [ $# -ge 2 ] || usage; pin_servers=$2; shift 2 ;;
    --pin-clients) [ $# -ge 2 ] || usage; pin_clients=$2; shift 2 ;;
    -h|--help) usage ;;
    -*) usage ;;
    *) args+=("$1"); shift ;;
  esac
done
[ ${#args[@]} -le 3 ] || usage
build=$(cd "${args[0]:-$here/../../build}" && pwd)
seconds=${args[1]:-15}
rounds=${args[2]:-5}
case "$seconds$rounds" in *[!0-9]*) usage ;; esac
[ "$seconds" -gt 0 ] && [ "$rounds" -gt 0 ] || usage

if [ "$(id -u)" -eq 0 ] && [ -z "${STREAMTAP_BENCH_NETNS:-}" ] && command -v unshare >/dev/null; then
  exec unshare -n env STREAMTAP_BENCH_NETNS=1 bash "$0" --pin-servers "${pin_servers:-}" \
    --pin-clients "${pin_clients:-}" "$build" "$seconds" "$rounds"
fi
if [ -n "${STREAMTAP_BENCH_NETNS:-}" ]; then
  ip link set lo up
  for k in 2 3 4 5 6; do ip addr add "127.0.0.$k/32" dev lo 2>/dev/null || true; done
else
  echo "(not root: measuring on the machine's own loopback)"
fi

bench=$build/bin/streamtap_bench
[ -x "$bench" ] || { echo "no $bench: build the tree first" >&2; exit 1; }
work=$(mktemp -d /tmp/streamtap-bench.XXXXXX)
. "$here/cleanup.sh"
cleanup_on_exit "$work"
trap 'exit 130' INT
trap 'exit 143' TERM
clients=5
clip=$((seconds + 15))
on_servers=()
on_clients=()
[ -z "$pin_servers" ] || on_servers=(taskset -c "$pin_servers")
[ -z "$pin_clients" ] || on_clients=(taskset -c "$pin_clients")

run_fg timeout -k 5 300 ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=1280x720:rate=25,noise=alls=20:allf=t \
  -t "$clip" -c:v libx264 -preset veryfast -profile:v baseline -pix_fmt yuv420p -g 50 -bf 0 \
  -b:v 2000k -maxrate 2000k -bufsize 2000k -x264-params repeat-headers=1 -f h264 "$work/clip.h264"
run_fg timeout -k 5 120 ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi \
  -i sine=frequency=440:sample_rate=48000 -t "$clip" -ac 2 -ar 48000 -c:a aac -b:a 128k -f adts "$work/clip.aac"

cpu_of() { "$bench" cpu --pid "$1"; }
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
packets_in() { awk '/packets/ { s += $5 } END { print s + 0 }' "$1"; }
report() {  # NAME ROUND CPU PACKETS
  awk -v n="$1" -v r="$2" -v c="$3" -v s="$seconds" -v k="$((clients * 2))" -v p="$4" \
    'BEGIN { printf "round %d %-10s CPU %8.4f s over %d s (%.3f ms per second per client-stream), %d packets\n", r, n, c, s, c * 1000 / s / k, p }'
}

# run_server NAME ROUND: starts the server, lets the clients play, stores its CPU and packets.
run_server() {
  local name=$1 round=$2 port pid c0 c1 path=vistrel
  port=$(free_port)
  if [ "$name" = streamtap ]; then
    path='vistrel.k=1280&&k=720'  # streamtap refuses a DESCRIBE that names no size
    "${on_servers[@]}" "$bench" server --port "$port" --h264 "$work/clip.h264" --aac "$work/clip.aac" \
      >"$work/$name.log" 2>&1 &
  else
    "${on_servers[@]}" /usr/bin/python3 "$here/gst_server.py" "$port" "$work/clip.h264" "$work/clip.aac" \
      >"$work/$name.log" 2>&1 &
  fi
  pid=$!
  wait_ready "$work/$name.log" "$pid"
  c0=$(cpu_of "$pid")
  if ! run_fg "${on_clients[@]}" timeout -k 5 $((seconds + 60)) "$bench" clients --port "$port" --n "$clients" \
      --seconds "$seconds" --path "$path" >"$work/$name.clients" 2>&1; then
    echo "$name: clients failed" >&2
    cat "$work/$name.clients" >&2
    return 1
  fi
  sleep 1  # the pipeline stops after the last TEARDOWN; its threads' time stays in the total
  c1=$(cpu_of "$pid")
  stop_job "$pid"
  awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.6f\n", b - a }' >"$work/$name.cpu"
  packets_in "$work/$name.clients" >"$work/$name.packets"
  report "$name" "$round" "$(cat "$work/$name.cpu")" "$(cat "$work/$name.packets")"
}

run_bare() {
  local round=$1
  local client_cpus=()
  [ -z "$pin_clients" ] || client_cpus=(--client-cpus "$pin_clients")
  if ! run_fg "${on_servers[@]}" timeout -k 5 $((seconds + 60)) "$bench" bare --h264 "$work/clip.h264" \
      --aac "$work/clip.aac" --n "$clients" --seconds "$seconds" "${client_cpus[@]}" >"$work/bare.out" 2>&1; then
    echo "bare sender failed" >&2
    cat "$work/bare.out" >&2
    return 1
  fi
  awk '/^bare CPU/ { print $3 }' "$work/bare.out" >"$work/bare.cpu"
  packets_in "$work/bare.out" >"$work/bare.packets"
  report bare "$round" "$(cat "$work/bare.cpu")" "$(cat "$work/bare.packets")"
}

# Fails the run when two packet counts differ by more than 5 % of the larger.
same_packets() {  # NAME_A NAME_B
  local a b
  a=$(cat "$work/$1.packets")
  b=$(cat "$work/$2.packets")
  if ! awk -v a="$a" -v b="$b" 'BEGIN { m = a > b ? a : b; d = a > b ? a - b : b - a; exit !(m > 0 && d <= 0.05 * m) }'; then
    echo "packet counts differ by more than 5 %: $1 $a, $2 $b" >&2
    return 1
  fi
}
ratio() { awk -v a="$(cat "$work/$1.cpu")" -v b="$(cat "$work/$2.cpu")" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "nan" }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

gst_ratios=()
bare_ratios=()
for ((r = 1; r <= rounds; r++)); do
  if ((r % 2)); then
    run_server streamtap "$r"; run_server gstreamer "$r"; run_bare "$r"
  else
    run_bare "$r"; run_server gstreamer "$r"; run_server streamtap "$r"
  fi
  same_packets streamtap gstreamer
  same_packets streamtap bare
  gst_ratios+=("$(ratio streamtap gstreamer)")
  bare_ratios+=("$(ratio streamtap bare)")
  echo "round $r streamtap / gstreamer CPU: ${gst_ratios[-1]}, streamtap / bare: ${bare_ratios[-1]}"
done
echo "median streamtap / gstreamer CPU over $rounds rounds: $(median "${gst_ratios[@]}") (goal: at most 0.5)"
echo "median streamtap / bare sender CPU over $rounds rounds: $(median "${bare_ratios[@]}") (goal: at most 1.5)"

if ! run_fg "${on_servers[@]}" timeout -k 5 $((6 * seconds + 60)) "$bench" latency --h264 "$work/clip.h264" \
    --aac "$work/clip.aac" --seconds "$seconds" --clients "$clients" --runs 5 >"$work/latency.log" 2>&1; then
  cat "$work/latency.log" >&2
  exit 1
fi
grep '^latency' "$work/latency.log"
echo "(goal: median p99 at most 1 ms, worst at most 2 ms)"
