# The simulated TV middleware (halvo.TvManager, halvo.PlayerImpl, ...), once the service manager runs.
start middleware-sim "$bin/middleware-sim"
wait_for 5 "$bin/bindertool" check halvo.TvManager >/dev/null 2>&1
tell "middleware: halvo.TvManager (journal: $BOARD_ROOT/data/middleware-sim/journal.log; try: BOARD_ROOT=$BOARD_ROOT $bin/tvmanager-call setInputSource 28)"
wait_for 5 "$bin/bindertool" check halvo.PlayerImpl >/dev/null 2>&1
tell "middleware: halvo.PlayerImpl (try: BOARD_ROOT=$BOARD_ROOT $bin/player-call switchDtvRoute 1; $bin/player-call --listen 10)"
