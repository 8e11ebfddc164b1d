#!/usr/bin/python3
"""Reference RTSP server: GStreamer's gst-rtsp-server replaying the same H.264 and ADTS files,
one shared pipeline for every client (as streamtap shares one capture).

usage: gst_server.py PORT H264_FILE AAC_FILE
"""
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402


def main():
    port, h264, aac = sys.argv[1], sys.argv[2], sys.argv[3]
    Gst.init(None)
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(port)
    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch(
        "( filesrc location=%s ! h264parse ! rtph264pay name=pay0 pt=96 config-interval=-1 "
        "filesrc location=%s ! aacparse ! rtpmp4gpay name=pay1 pt=98 )" % (h264, aac))
    factory.set_shared(True)
    server.get_mount_points().add_factory("/vistrel", factory)
    server.attach(None)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGINT, loop.quit)
    print("READY", port, flush=True)
    loop.run()


if __name__ == "__main__":
    main()
