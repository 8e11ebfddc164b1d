# tvprobe, the automatic-test agent (00-properties.sh put "tvprobe=true" in the board's
# /proc/cmdline): started once the middleware has registered its five services; ready when its
# test pipe exists.
for name in halvo.TvManager halvo.ScanManagerImpl halvo.PlayerImpl halvo.channelManager halvo.TimerManager; do
  wait_for 10 "$bin/bindertool" check "$name" >/dev/null 2>&1 ||
    tell "tvprobe: $name is not registered; the test cases that need it fail"
done
start tvprobe "$bin/tvprobe"
# A missing service costs the agent about 16 s of lookups before it opens its pipe.
wait_for 60 test -p "$BOARD_ROOT/Customer/testpipe" || tell "tvprobe: no test pipe yet (see $logs/tvprobe.log)"
tell "automatic test: printf '17 1 23\\n' >$BOARD_ROOT/Customer/testpipe (test pipe), results in $BOARD_ROOT/Customer/testlog (result log)"
