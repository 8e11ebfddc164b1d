# The init of the board: serves "ctl.start" requests such as libprovstore's sys_ctl:facsave.
mkdir -p "$BOARD_ROOT/tmp/factory"
start init "$bin/board-init"
tell "init: ctl.start=sys_ctl:<arg> runs $bin/sys_ctl (journal $BOARD_ROOT/tmp/sys_ctl.journal)"
