# The binder service manager (handle 0) of the board root: every binder program finds the
# others through it. Services register as they start, so it comes first.
start servicemanager "$bin/servicemanager"
wait_for 5 test -S "$BOARD_ROOT/dev/binder/servicemanager"
tell "binder: service manager at $BOARD_ROOT/dev/binder/servicemanager (BOARD_ROOT=$BOARD_ROOT $bin/bindertool list | check NAME | ping NAME | watch NAME)"
