#!/usr/bin/python3
"""Uploads a 1044-byte HDCP 2.x key to linewarden through a pseudo-terminal at 115200 8N1 line
rate and prints the time beside the floor: the bytes on the wire plus the pauses the protocol
prescribes (the 30 ms settle pause of every request, the 500 ms between the two heartbeats that
close a file upload).

The pseudo-terminal itself has no line rate, so the PC side emulates one: it hands each byte it
sends over only when that byte would have finished arriving on a 115200 8N1 line, and treats a
frame from the daemon as received only when its last byte would have arrived.

usage: hdcp2_upload_bench.py [BUILD_BIN]   (default: build/bin beside this source tree)
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import serial

BYTE = 10.0 / 115200  # one byte on a 115200 8N1 line: start bit, 8 data bits, stop bit
SETTLE = 0.030        # the daemon's pause between "readable" and read()
FILE_END_PAUSE = 0.5  # between the two heartbeats after a file is stored
CHUNK = 241


def frame(cmd, data=b"", protocol=3):
    f = bytes([0xFF, 0x33, 6 + len(data), protocol, cmd]) + bytes(data)
    return f + bytes([(-sum(f[2:])) & 0xFF])


def be32(v):
    return v.to_bytes(4, "big")


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc


class Line:
    """The PC end of the UART, paced at line rate in both directions."""

    def __init__(self, port):
        self.port = port
        self.pending = b""
        self.line_free = 0.0  # when the daemon-to-PC direction is idle again
        self.sent = 0
        self.received = 0
        self.requests = []

    def send(self, data):
        start = time.perf_counter()
        for i, b in enumerate(data):
            due = start + (i + 1) * BYTE
            while time.perf_counter() < due:
                pass
            self.port.write(bytes([b]))
        self.port.flush()
        self.sent += len(data)
        self.requests.append(len(data))

    def frame(self, timeout=10.0):
        """The next frame from the daemon, once its last byte has arrived on the line."""
        end = time.perf_counter() + timeout
        while True:
            if len(self.pending) >= 3 and len(self.pending) >= self.pending[2]:
                n = self.pending[2]
                f, self.pending = self.pending[:n], self.pending[n:]
                arrival = max(self.read_at, self.line_free) + n * BYTE
                self.line_free = arrival
                while time.perf_counter() < arrival:
                    pass
                self.received += n
                return f
            if time.perf_counter() > end:
                raise TimeoutError("no answer from linewarden")
            chunk = self.port.read(self.port.in_waiting or 1)
            if chunk:
                self.read_at = time.perf_counter()
                self.pending += chunk

    def answer(self):
        """The next frame that is not a heartbeat."""
        while True:
            f = self.frame()
            if not (len(f) == 12 and f[4] == 0x01 and f[7:11] == b"\xBB\xBB\xBB\xBB"):
                return f


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    bin_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "build", "bin")
    bin_dir = os.path.abspath(bin_dir)
    root = tempfile.mkdtemp(prefix="lwbench.")
    env = dict(os.environ, BOARD_ROOT=root, PATH=bin_dir + ":" + os.environ.get("PATH", ""))
    procs = []
    try:
        subprocess.run([bin_dir + "/setprop", "ro.boot.AT_K", "1"], env=env, check=True)
        subprocess.run([bin_dir + "/setprop", "zelk.halvo.atStarted", "1"], env=env, check=True)
        part_dir = root + "/dev/block/platform/halvo_mci.0/by-name"
        os.makedirs(part_dir)
        with open(part_dir + "/factorydata", "wb") as f:
            f.write(b"\xFF" * 11264)
        pc_link = root + "/dev/ttyS0-pc"
        procs.append(subprocess.Popen(
            ["socat", "pty,raw,echo=0,link=%s/dev/ttyS0" % root, "pty,raw,echo=0,link=%s" % pc_link],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for _ in range(100):
            if os.path.exists(pc_link) and os.path.exists(root + "/dev/ttyS0"):
                break
            time.sleep(0.05)
        log = open(root + "/linewarden.log", "wb")
        procs.append(subprocess.Popen([bin_dir + "/linewarden"], env=env, stdout=log, stderr=log))

        port = serial.Serial(pc_link, 115200, timeout=0.5)
        line = Line(port)
        # Wait until the daemon serves the port.
        for _ in range(50):
            port.write(frame(0x27))
            time.sleep(0.2)
            if port.in_waiting:
                break
        time.sleep(0.3)
        port.reset_input_buffer()
        line.sent = line.received = 0
        line.requests = []
        line.line_free = 0.0

        key = bytes(random.Random(5).randrange(1, 256) for _ in range(1044))
        chunks = [key[i:i + CHUNK] for i in range(0, len(key), CHUNK)]
        start = time.perf_counter()
        line.send(frame(0x40, be32(2024) + be32(len(key)) + bytes([4])))
        assert line.answer() == frame(0x41, b"\x00\x00\xF1")
        for i, c in enumerate(chunks, 1):
            line.send(frame(0x42, be32(i) + be32(len(chunks)) + c))
            ack = line.answer()
            assert ack[4] == 0x01 and ack[5] == 0 and ack[7:11] == be32(i), ack.hex()
        line.send(frame(0x43, crc16(key).to_bytes(2, "big")))
        status = line.answer()
        elapsed = time.perf_counter() - start
        assert status == frame(0x44, b"\x00"), status.hex()

        floor = sum(max(n * BYTE, BYTE + SETTLE) for n in line.requests) + line.received * BYTE + FILE_END_PAUSE
        print("HDCP 2.x upload, 1044 bytes in %d chunks over a 115200 8N1 line" % len(chunks))
        print("  bytes on the wire: %d to the TV, %d from it" % (line.sent, line.received))
        print("  floor (wire time + 30 ms settle per request + 500 ms file-end pause): %.1f ms" % (floor * 1000))
        print("  measured: %.1f ms (%.1f %% above the floor; goal: within 5 %%)" %
              (elapsed * 1000, (elapsed / floor - 1) * 100))
        return 0
    finally:
        for p in reversed(procs):
            p.kill()
            p.wait()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
