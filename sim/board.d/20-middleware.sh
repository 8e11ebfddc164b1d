# The simulated TV middleware, once the service manager runs: the TV, scan, channel and timer
# managers and the player (and the programme database behind them) in one process.
# BOARD_CHANNELS=FILE puts that channel file (dtv|atv NUMBER NAME [scrambled] [nosignal] a line)
# on the board in place of the built-in programmes.
mw_args=()
if [ -n "${BOARD_CHANNELS:-}" ]; then
  cp -- "$BOARD_CHANNELS" "$BOARD_ROOT/config/channels" && mw_args+=(--channels /config/channels)
fi
start middleware-sim "$bin/middleware-sim" "${mw_args[@]}"
for name in halvo.TvManager halvo.ScanManagerImpl halvo.channelManager halvo.TimerManager halvo.PlayerImpl \
            halvo.AudioManager halvo.PipManager halvo.FactoryManager halvo.CiManager; do
  wait_for 5 "$bin/bindertool" check "$name" >/dev/null 2>&1 || tell "middleware: $name did not come up (see $logs/middleware-sim.log)"
done
tell "middleware: halvo.TvManager, halvo.ScanManagerImpl, halvo.channelManager, halvo.TimerManager, halvo.PlayerImpl (journal: $BOARD_ROOT/data/middleware-sim/journal.log)"
tell "  try: BOARD_ROOT=$BOARD_ROOT $bin/tvmanager-call setInputSource 28"
tell "       BOARD_ROOT=$BOARD_ROOT $bin/scanmanager-call startFullScan; $bin/scanmanager-call isScanning"
tell "       BOARD_ROOT=$BOARD_ROOT $bin/channelmanager-call getProgramCount 0; $bin/channelmanager-call selectProgram 2 1 0"
tell "       BOARD_ROOT=$BOARD_ROOT $bin/timermanager-call getClkTime; $bin/timermanager-call setTimeZone 3 true"
tell "       BOARD_ROOT=$BOARD_ROOT $bin/player-call switchDtvRoute 1; $bin/player-call --listen 10"
