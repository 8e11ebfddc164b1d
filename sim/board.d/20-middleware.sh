# The simulated TV middleware (halvo.TvManager, ...), once the service manager runs.
start middleware-sim "$bin/middleware-sim"
for _ in $(seq 100); do
  "$bin/bindertool" check halvo.TvManager >/dev/null 2>&1 && break
  sleep 0.05
done
tell "middleware: halvo.TvManager (journal: $BOARD_ROOT/data/middleware-sim/journal.log; try: BOARD_ROOT=$BOARD_ROOT $bin/tvmanager-call setInputSource 28)"
