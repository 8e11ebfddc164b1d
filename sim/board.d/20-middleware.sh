# The simulated TV middleware (halvo.TvManager, ...), after the binder service manager.
wait_for_socket() {
  for _ in $(seq 100); do [ -S "$1" ] && return 0; sleep 0.05; done
  return 1
}
if [ ! -S "$BOARD_ROOT/dev/binder/servicemanager" ]; then
  start servicemanager "$bin/servicemanager"
  wait_for_socket "$BOARD_ROOT/dev/binder/servicemanager" || echo "servicemanager did not come up"
fi
start middleware-sim "$bin/middleware-sim"
for _ in $(seq 100); do
  BOARD_ROOT=$BOARD_ROOT "$bin/bindertool" check halvo.TvManager >/dev/null 2>&1 && break
  sleep 0.05
done
tell "middleware: halvo.TvManager (journal $BOARD_ROOT/data/middleware-sim/journal.log)"
