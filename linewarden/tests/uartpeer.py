"""What a production-line PC test needs on the factory UART of the simulated board: frames, the
replies without heartbeats, the board's log lines, and a list of failed checks."""
import time

failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")
        print(f"FAIL {what}: {detail}", flush=True)


def frame(cmd, data=b""):
    """FF 33 LEN 03 CMD DATA... CHK: LEN counts the whole frame, CHK makes the bytes after FF 33 sum to 0."""
    body = bytes([len(data) + 6, 0x03, cmd]) + bytes(data)
    return b"\xff\x33" + body + bytes([(-sum(body)) & 0xFF])


def is_heartbeat(f):
    return len(f) == 12 and f[4] == 0x01 and f[7:11] == b"\xbb\xbb\xbb\xbb"


def read_frames(port, wait):
    """Every frame the board sends within `wait` seconds, heartbeats aside."""
    buf = b""
    end = time.time() + wait
    while time.time() < end:
        buf += port.read(256)
    out = []
    while len(buf) >= 3 and buf[0:2] == b"\xff\x33":
        n = buf[2]
        f, buf = buf[:n], buf[n:]
        if not is_heartbeat(f):
            out.append(f)
    return out


def lines(path):
    try:
        with open(path, errors="replace") as f:
            return f.read().splitlines()
    except OSError:
        return []
