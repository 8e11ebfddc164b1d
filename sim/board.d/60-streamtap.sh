# streamtap: the RTSP server on port 554, with the host's stand-ins for the media recorder
# (h264feed, into the binder service "streamtap.rtp") and the audio recorder with its AAC
# encoder (an ADTS file that streamtap's host capture replays while a client plays).
st_media=$BOARD_ROOT/data/streamtap
mkdir -p "$st_media"
timeout -k 5 120 ffmpeg -nostdin -hide_banner -loglevel error -y \
  -f lavfi -i testsrc=size=640x480:rate=25 -t 20 -c:v libx264 -threads 1 -profile:v baseline \
  -level 3.0 -pix_fmt yuv420p -g 25 -bf 0 -b:v 1500k -maxrate 1500k -bufsize 1500k \
  -x264-params repeat-headers=1 -f h264 "$st_media/clip.h264" >"$logs/streamtap-media.log" 2>&1
timeout -k 5 120 ffmpeg -nostdin -hide_banner -loglevel error -y \
  -f lavfi -i sine=frequency=440:sample_rate=48000 -t 20 -ac 2 -ar 48000 -c:a aac -b:a 128k \
  -f adts "$st_media/clip.aac" >>"$logs/streamtap-media.log" 2>&1

if [ "$(id -u)" -ne 0 ]; then
  tell "streamtap: not started (it serves RTSP on port 554, which needs root)"
elif [ ! -s "$st_media/clip.h264" ] || [ ! -s "$st_media/clip.aac" ]; then
  tell "streamtap: not started (ffmpeg could not make its media, see $logs/streamtap-media.log)"
else
  start streamtap env HOST_STREAMTAP_AAC="$st_media/clip.aac" "$bin/streamtap"
  start h264feed "$bin/h264feed" -r 25 "$st_media/clip.h264"
  tell "streamtap: rtsp://127.0.0.1:554/vistrel  (e.g. ffprobe -rtsp_transport udp rtsp://127.0.0.1:554/vistrel)"
fi
