#!/usr/bin/env bash
# The simulated board: a fresh board root, then every program in the order the board starts them.
# Each program's start-up lives in sim/board.d/NN-name.sh, sourced in order; a fragment calls
#   start NAME COMMAND...   to run a program in the background (stopped when the board stops)
#   wait_for SECONDS CMD... to wait until a program it started is ready
#   tell TEXT               to print what a person can connect to, shown once everything runs
set -uo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$build/bin

export BOARD_ROOT=${BOARD_ROOT_DIR:-$build/board}
rm -rf "$BOARD_ROOT"
mkdir -p "$BOARD_ROOT"/{dev,config,data,tmp,mnt/usb,Customer,system/etc,tvdatabase/Database,proc}
logs=$BOARD_ROOT/logs
mkdir -p "$logs"

pids=()
names=()
notes=()

start() {
  local name=$1; shift
  "$@" >"$logs/$name.log" 2>&1 </dev/null &
  pids+=($!)
  names+=("$name")
}

tell() { notes+=("$*"); }

# wait_for SECONDS COMMAND...: until COMMAND succeeds (checked every 0.1 s); false on time-out.
wait_for() {
  local tries=$(($1 * 10)); shift
  for ((; tries > 0; tries--)); do "$@" && return 0; sleep 0.1; done
  return 1
}

gone() { ! kill -0 "$1" 2>/dev/null; }

stop_all() {
  # A second Ctrl-C (or a signal sent to the whole group) must not cut the stop short.
  trap "" INT TERM
  trap - EXIT
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -TERM "${pids[i]}" 2>/dev/null
  done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    wait_for 5 gone "${pids[i]}"
    kill -KILL "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  echo "board stopped"
}
trap stop_all EXIT
trap 'exit 0' INT TERM

for fragment in "$here"/sim/board.d/*.sh; do
  [ -e "$fragment" ] || continue
  # shellcheck source=/dev/null
  source "$fragment"
done

echo "board root: $BOARD_ROOT (logs in $logs)"
for n in "${notes[@]}"; do echo "  $n"; done
echo "running: ${names[*]:-nothing but the property store}; Ctrl-C stops the board"

# Wait for a signal; a program that dies is reported, the rest keep running.
while true; do
  for i in "${!pids[@]}"; do
    if [ -n "${pids[i]}" ] && ! kill -0 "${pids[i]}" 2>/dev/null; then
      echo "${names[i]} exited (see $logs/${names[i]}.log)"
      pids[i]=""
    fi
  done
  sleep 1 & wait $!
done
