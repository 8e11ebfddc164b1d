# streamtap: the RTSP server on port 554 with its real capture: the camera and media recorder
# stand-ins encode a test picture (the panel picture on top in mode 1), the audio recorder gives
# two tones, the AAC encoder library comes from build/lib/platform, the board's system library
# folder.
if [ "$(id -u)" -ne 0 ]; then
  tell "streamtap: not started (it serves RTSP on port 554, which needs root)"
else
  mkdir -p "$BOARD_ROOT/data/app" "$BOARD_ROOT/data/media"
  start streamtap env LD_LIBRARY_PATH="$build/lib/platform" "$bin/streamtap"
  st_url='rtsp://127.0.0.1:554/vistrel.k=1280&&k=720&&k=hd1&&k=allwithosd&&k=0&&k=0&&k=0&&k=followmain&&k=25'
  tell "streamtap: $st_url  (e.g. ffprobe -rtsp_transport udp '$st_url'; media journal: $BOARD_ROOT/data/media/journal.log; PIP event: BOARD_ROOT=$BOARD_ROOT $bin/pipmanager-call sendEvent 1)"
fi
