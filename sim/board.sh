#!/usr/bin/env bash
# The simulated board: a fresh board root, then every program in the order the board starts them.
# Each program's start-up lives in sim/board.d/NN-name.sh, sourced in order; a fragment calls
#   start NAME COMMAND...   to have init run a program (restarted if it dies, stopped with the board)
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

# The board's init (sim/board.d/05-init.sh starts it) runs every program: it restarts one that
# dies, writes its output to logs/NAME.log (bounded) and stops them all when the board stops.
services=$BOARD_ROOT/dev/init/services
mkdir -p "$services"
init_pid=""
names=()
notes=()

start_init() {
  "$bin/board-init" "$@" >>"$logs/init.log" 2>&1 </dev/null &
  init_pid=$!
  init_args=("$@")
}

# start [--onrestart OTHER]... NAME COMMAND...: init runs COMMAND as the service NAME (and
# restarts OTHER whenever it restarts NAME).
start() {
  local also=() a
  while [ "${1:-}" = --onrestart ]; do also+=("$2"); shift 2; done
  local name=$1; shift
  {
    for a in "$@"; do
      case $a in *$'\n'*) echo "board: an argument of $name holds a line break" >&2; return 1 ;; esac
      printf 'arg %s\n' "$a"
    done
    for a in "${also[@]}"; do printf 'onrestart %s\n' "$a"; done
  } >"$services/.$name.tmp" && chmod 644 "$services/.$name.tmp" && mv -f "$services/.$name.tmp" "$services/$name"
  "$bin/setprop" ctl.start "$name"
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
  if [ -n "$init_pid" ]; then
    # init stops the services (SIGTERM, SIGKILL after 5 s), then itself.
    kill -TERM "$init_pid" 2>/dev/null
    wait_for 10 gone "$init_pid"
    kill -KILL "$init_pid" 2>/dev/null
    wait "$init_pid" 2>/dev/null
  fi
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

# Wait for a signal; what init says of programs that die is shown here too. init itself is
# started again if it dies (the services, stopped with it, start again with it).
shown=$(stat -c %s "$logs/init.log" 2>/dev/null || echo 0)
while true; do
  size=$(stat -c %s "$logs/init.log" 2>/dev/null || echo 0)
  if [ "$size" -gt "$shown" ]; then
    tail -c +"$((shown + 1))" "$logs/init.log" | head -c "$((size - shown))" | grep -E 'exited|killed|refused|cannot' || true
    shown=$size
  fi
  if [ -n "$init_pid" ] && gone "$init_pid"; then
    wait "$init_pid" 2>/dev/null
    echo "init exited; starting it again (see $logs/init.log)"
    sleep 1
    start_init "${init_args[@]}"
  fi
  sleep 1 & wait $!
done
