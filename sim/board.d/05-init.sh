# The init of the board: runs every program that the later fragments start (restarting one that
# dies, with a back-off), writes their logs (logs/NAME.log, at most BOARD_LOG_SIZE bytes each, the
# older part in NAME.log.1) and serves "ctl.start" requests such as libprovstore's sys_ctl:facsave.
mkdir -p "$BOARD_ROOT/tmp/factory"
start_init --log-size "${BOARD_LOG_SIZE:-8388608}"
tell "init: restarts a program that dies (state: $bin/getprop init.svc.NAME; setprop ctl.stop|ctl.start|ctl.restart NAME); ctl.start=sys_ctl:<arg> runs $bin/sys_ctl (journal $BOARD_ROOT/tmp/sys_ctl.journal)"
