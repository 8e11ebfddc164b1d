# linewarden, the factory UART daemon: its UART "/dev/ttyS0" is one end of a pseudo-terminal
# pair, the other end is where the production-line PC (a person's program) connects.
uart_pc=$BOARD_ROOT/dev/ttyS0-pc
# A new pseudo-terminal pair is a new UART: linewarden starts again with it.
start --onrestart linewarden linewarden-uart socat -d -d \
  "pty,raw,echo=0,link=$BOARD_ROOT/dev/ttyS0" \
  "pty,raw,echo=0,link=$uart_pc"
wait_for 5 test -e "$BOARD_ROOT/dev/ttyS0" -a -e "$uart_pc"
mkdir -p "$BOARD_ROOT/dev/block/platform/halvo_mci.0/by-name"
part=$BOARD_ROOT/dev/block/platform/halvo_mci.0/by-name/factorydata
# An erased partition (all 0xFF), kept when a board root is reused.
[ -e "$part" ] || head -c 11264 /dev/zero | tr '\0' '\377' >"$part"
# The status pictures the daemon shows (the display step makes ResetOK and DoReset), fixed sizes.
res=$BOARD_ROOT/system/etc/ZelkKernelATRes
mkdir -p "$res"
for pic in ATView:0x2040C0:400x60 AingView:0x40C0C0:400x60 ImportCH:0xC0C020:300x80 \
           ResetOK:0x20C040:400x100 DoReset:0xC02040:300x80; do
  IFS=: read -r name colour size <<<"$pic"
  [ -e "$res/$name.png" ] || timeout -k 2 20 ffmpeg -v error -y -f lavfi -i "color=c=$colour:s=$size,format=rgb24" \
    -frames:v 1 "$res/$name.png" </dev/null
done
# The remote control, an input device beside the keypad.
if [ ! -e "$BOARD_ROOT/dev/input/event2" ]; then
  mkfifo "$BOARD_ROOT/dev/input/event2"
  mkdir -p "$BOARD_ROOT/sys/class/input/event2/device/capabilities"
  echo 3 >"$BOARD_ROOT/sys/class/input/event2/device/capabilities/ev"
  echo "Halvo Smart TV IR Receiver" >"$BOARD_ROOT/sys/class/input/event2/device/name"
fi
start linewarden env PATH="$bin:$PATH" "$bin/linewarden"
tell "factory UART (115200 8N1 raw): $(readlink -f "$uart_pc") (also $uart_pc)"
tell "  remote key (release): BOARD_ROOT=$BOARD_ROOT $bin/sendevent /dev/input/event2 1 398 0; keypad: $bin/sendevent /dev/input/event0 1 37 0"
tell "  status pictures: $res; the panel as drawn: $BOARD_ROOT/tmp/panel.png; log: $logs/linewarden.log"
