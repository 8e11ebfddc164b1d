# linewarden, the factory UART daemon: its UART "/dev/ttyS0" is one end of a pseudo-terminal
# pair, the other end is where the production-line PC (a person's program) connects.
uart_pc=$BOARD_ROOT/dev/ttyS0-pc
start linewarden-uart socat -d -d \
  "pty,raw,echo=0,link=$BOARD_ROOT/dev/ttyS0" \
  "pty,raw,echo=0,link=$uart_pc"
wait_for 5 test -e "$BOARD_ROOT/dev/ttyS0" -a -e "$uart_pc"
mkdir -p "$BOARD_ROOT/dev/block/platform/halvo_mci.0/by-name"
part=$BOARD_ROOT/dev/block/platform/halvo_mci.0/by-name/factorydata
# An erased partition (all 0xFF), kept when a board root is reused.
[ -e "$part" ] || head -c 11264 /dev/zero | tr '\0' '\377' >"$part"
start linewarden env PATH="$bin:$PATH" "$bin/linewarden"
tell "factory UART (115200 8N1 raw): $(readlink -f "$uart_pc") (also $uart_pc)"
