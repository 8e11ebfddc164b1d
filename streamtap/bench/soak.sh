#!/usr/bin/env bash
# streamtap with its real capture for SECONDS (default 600) and one ffmpeg client decoding both
# tracks: descriptors, threads and RSS of the streamtap process at the start and at the end, and
# the encoded video frames per second (recorder journal) and decoded frames per second (client).
# Root only: port 554 inside a private network namespace, with its own service manager and
# simulated middleware in a fresh board root.
#   streamtap/bench/soak.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
seconds=${2:-600}
if [ "$(id -u)" -ne 0 ]; then
  echo "soak.sh: needs root (port 554 in a network namespace)" >&2
  exit 2
fi
if [ -z "${STREAMTAP_SOAK_NETNS:-}" ]; then
  exec unshare -n env STREAMTAP_SOAK_NETNS=1 bash "$0" "$build" "$seconds"
fi
ip link set lo up

export BOARD_ROOT
BOARD_ROOT=$(mktemp -d /tmp/streamtap-soak.XXXXXX)
. "$here/cleanup.sh"
cleanup_on_exit "$BOARD_ROOT"
mkdir -p "$BOARD_ROOT/data/app"

"$build/bin/servicemanager" >"$BOARD_ROOT/sm.log" 2>&1 &
for _ in $(seq 100); do [ -S "$BOARD_ROOT/dev/binder/servicemanager" ] && break; sleep 0.05; done
"$build/bin/middleware-sim" >"$BOARD_ROOT/sim.log" 2>&1 &
for _ in $(seq 100); do "$build/bin/bindertool" check halvo.PipManager >/dev/null 2>&1 && break; sleep 0.05; done
LD_LIBRARY_PATH="$build/lib/platform" "$build/bin/streamtap" >"$BOARD_ROOT/st.log" 2>&1 &
st=$!
for _ in $(seq 200); do (exec 3<>/dev/tcp/127.0.0.1/554) 2>/dev/null && break; sleep 0.05; done

measure() {  # label
  local fds threads rss
  fds=$(ls "/proc/$st/fd" | wc -l)
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$st/status")
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$st/status")
  printf '%-6s descriptors %4d  threads %3d  rss %7d kB\n' "$1" "$fds" "$threads" "$rss"
}

url='rtsp://127.0.0.1:554/vistrel.k=1280&&k=720&&k=hd1&&k=allwithosd&&k=0&&k=0&&k=0&&k=nofollow&&k=25'
timeout -k 10 $((seconds + 60)) ffmpeg -nostdin -v error -rtsp_transport udp -i "$url" -map 0:v -map 0:a \
  -t "$seconds" -f framemd5 "$BOARD_ROOT/client.md5" &
client=$!
sleep 5
measure start
wait "$client" || echo "client ended with status $?"
measure end
kill -TERM "$st"
wait "$st" || echo "streamtap ended with status $?"
encoded=$(awk '/^recorder encoded/ {n += $3} END {print n + 0}' "$BOARD_ROOT/data/media/journal.log")
video=$(grep -c '^0,' "$BOARD_ROOT/client.md5" || true)
audio=$(grep -c '^1,' "$BOARD_ROOT/client.md5" || true)
awk -v e="$encoded" -v v="$video" -v a="$audio" -v s="$seconds" 'BEGIN {
  printf "encoded %d video frames: %.2f per second; client decoded %.2f video and %.2f audio frames per second\n",
         e, e / s, v / s, a / s }'
