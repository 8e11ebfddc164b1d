#!/usr/bin/python3
"""Soak of the simulated board: the board in a private network namespace, every entry point
driven at once for a given time, and the resources of every board program sampled.

  scripts/soak.py [--minutes N] [--interval S] [--build DIR] [--keep]

Load, all at once until the time is up:
  call tools       tvmanager/channelmanager/timermanager/scanmanager/player-call, one after another
  scans            a full scan through scanmanager-call every 90 s
  tvprobe          direct commands through the test pipe (17 1 23, 17 3 1, 17 89 1)
  UART             a pyserial peer on the factory UART: get/set source, volume, and an HDCP key
                   upload each cycle, every answer checked
  RTSP viewers     ffprobe and ffmpeg (bounded by frames and time-outs) joining and leaving
  pictures         showpicture on the panel
  secure store     keyvault-menu's secure write/read test
Every --interval seconds (30) the RSS, descriptors and threads of each program that init runs
are sampled; at the end each curve's start, end and slope are printed. It fails (exit 1) when a
program died (init restarted it) or a curve grows beyond its bound over the run (the slope times
the run's length): RSS 16 MB and 25 %, descriptors 16, threads 8. The load's own failures are
counted and printed. Needs root (the namespace, streamtap's port 554); CI does not run it.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
BOUNDS = {"rss_kb": 16 * 1024, "fds": 16, "threads": 8}
RSS_SHARE = 0.25

URLS = [
    "rtsp://127.0.0.1:554/vistrel.k=1280&&k=720&&k=hd1&&k=allwithosd&&k=0&&k=0&&k=0&&k=followmain&&k=25",
    "rtsp://127.0.0.1:554/vistrel.k=640&&k=480&&k=hd1&&k=allwithosd&&k=0&&k=0&&k=0&&k=followmain&&k=25",
]


def in_private_namespace():
    try:
        return os.readlink("/proc/self/ns/net") != os.readlink("/proc/1/ns/net")
    except OSError:
        return False


class Load:
    """Counts of each driver's runs and failures."""

    def __init__(self):
        self.lock = threading.Lock()
        self.runs = {}
        self.fails = {}
        self.notes = {}

    def count(self, name, ok, note=None):
        with self.lock:
            self.runs[name] = self.runs.get(name, 0) + 1
            if not ok:
                self.fails[name] = self.fails.get(name, 0) + 1
                if note and name not in self.notes:
                    self.notes[name] = note


class Soak:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.bin = os.path.join(self.build, "bin")
        self.root = tempfile.mkdtemp(prefix="soak.")
        self.env = dict(os.environ, BOARD_ROOT=self.root)
        self.stop = threading.Event()
        self.load = Load()
        self.board = None

    def run_tool(self, name, argv, timeout=20, stdin=None):
        try:
            p = subprocess.run(["timeout", "-k", "2", str(timeout)] + argv, env=self.env, input=stdin,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=self.root)
            ok = p.returncode == 0
            self.load.count(name, ok, f"{' '.join(argv[:3])}: exit {p.returncode}: {p.stdout[-200:]!r}")
            return p
        except OSError as e:
            self.load.count(name, False, str(e))
            return None

    def prop(self, name):
        p = subprocess.run([os.path.join(self.bin, "getprop"), name], env=self.env, stdout=subprocess.PIPE, text=True)
        return p.stdout.strip()

    # --- the board -------------------------------------------------------------------------------
    def start_board(self):
        env = dict(os.environ, BOARD_ROOT_DIR=self.root)
        self.board_out = open(os.path.join(tempfile.gettempdir(), os.path.basename(self.root) + ".board.out"), "w")
        self.board = subprocess.Popen(["bash", os.path.join(SOURCE, "sim/board.sh"), self.build], env=env, cwd=SOURCE,
                                      stdout=self.board_out, stderr=subprocess.STDOUT, start_new_session=True)
        log = os.path.join(self.root, "logs/linewarden.log")
        deadline = time.time() + 120
        while time.time() < deadline:
            if self.board.poll() is not None:
                raise RuntimeError("the board stopped while starting")
            try:
                ready = "<ZELK> InitAction End" in open(log, errors="replace").read()
            except OSError:
                ready = False
            if ready and os.path.exists(os.path.join(self.root, "Customer/testpipe")) and \
                    self.prop("init.svc.streamtap") == "running":
                time.sleep(2)
                return
            time.sleep(0.5)
        raise RuntimeError("the board did not come up in 120 s")

    def stop_board(self):
        if self.board is None:
            return
        os.killpg(self.board.pid, signal.SIGINT)
        try:
            self.board.wait(30)
        except subprocess.TimeoutExpired:
            os.killpg(self.board.pid, signal.SIGKILL)
            self.board.wait()
        self.board = None

    def services(self):
        d = os.path.join(self.root, "dev/init/services")
        return sorted(n for n in os.listdir(d) if not n.startswith("."))

    # --- the load --------------------------------------------------------------------------------
    def loop(self, name, body, pause):
        rnd = random.Random(name)
        while not self.stop.is_set():
            try:
                body()
            except Exception as e:  # a driver's own fault is counted, not fatal
                self.load.count(name, False, repr(e))
            self.stop.wait(pause * (0.5 + rnd.random()))

    def calls(self):
        b = self.bin
        for argv in ([f"{b}/tvmanager-call", "setInputSource", "28"], [f"{b}/channelmanager-call", "getProgramCount", "0"],
                     [f"{b}/channelmanager-call", "selectProgram", "2", "1", "0"], [f"{b}/timermanager-call", "getClkTime"],
                     [f"{b}/scanmanager-call", "isScanning"], [f"{b}/player-call", "switchDtvRoute", "1"]):
            if self.stop.is_set():
                return
            self.run_tool("call tools", argv)

    def scan(self):
        self.run_tool("scans", [f"{self.bin}/scanmanager-call", "startFullScan"])

    def tvprobe(self):
        pipe = os.path.join(self.root, "Customer/testpipe")
        for cmd in ("17 1 23", "17 3 1", "17 89 1"):
            # A pipe nobody reads would block the writer: bounded by the time-out.
            p = subprocess.run(["timeout", "-k", "1", "5", "sh", "-c", 'printf "%s\\n" "$1" >"$2"', "sh", cmd, pipe])
            self.load.count("tvprobe", p.returncode == 0, f"{cmd}: exit {p.returncode}")
            self.stop.wait(1)

    def viewer(self):
        url = random.choice(URLS)
        frames = random.randint(25, 125)
        if random.random() < 0.5:
            argv = ["ffmpeg", "-v", "error", "-rtsp_transport", "udp", "-i", url, "-frames:v", str(frames), "-f", "null", "-"]
        else:
            argv = ["ffprobe", "-v", "error", "-rtsp_transport", "udp", "-count_frames", "-read_intervals", f"%+#{frames}",
                    "-show_entries", "stream=nb_read_frames", url]
        self.run_tool("RTSP viewers", argv, timeout=30)

    def picture(self):
        pic = random.choice(["ResetOK", "DoReset", "ATView"])
        self.run_tool("pictures", [f"{self.bin}/showpicture", f"/system/etc/ZelkKernelATRes/{pic}.png"])

    def secure_store(self):
        key = os.path.join(self.root, "data/keyvault.key")
        if not os.path.exists(key):
            fd = os.open(key, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
            os.write(fd, os.urandom(48))
            os.close(fd)
        self.env["KEYVAULT_KEY_FILE"] = "/data/keyvault.key"
        p = self.run_tool("secure store", [f"{self.bin}/keyvault-menu"], stdin=b"1\nff\n", timeout=60)
        if p is not None and b"secure write/read test PASS" not in p.stdout:
            self.load.count("secure store check", False, p.stdout[-200:])

    def uart(self):
        import serial

        def frame(cmd, data=b""):
            body = bytes([len(data) + 6, 0x03, cmd]) + bytes(data)
            return b"\xff\x33" + body + bytes([(-sum(body)) & 0xFF])

        def crc16(data):
            crc = 0
            for b in data:
                crc ^= b << 8
                for _ in range(8):
                    crc = ((crc << 1) ^ 0x1021) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
            return crc

        port = serial.Serial(os.path.join(self.root, "dev/ttyS0-pc"), 115200, timeout=0.1)
        buf = [b""]

        def answer(wait=3.0):
            end = time.time() + wait
            while time.time() < end:
                b = buf[0]
                while len(b) >= 3 and b[0:2] != b"\xff\x33":
                    b = b[1:]
                if len(b) >= 3 and len(b) >= b[2]:
                    f, buf[0] = b[:b[2]], b[b[2]:]
                    if len(f) == 12 and f[4] == 0x01 and f[7:11] == b"\xbb\xbb\xbb\xbb":
                        continue  # heartbeat
                    return f
                buf[0] = b + port.read(256)
            return None

        def ask(name, cmd, data, expect):
            port.write(frame(cmd, data))
            got = answer()
            self.load.count("UART cycles" if name is None else name, got == expect,
                            f"cmd {cmd:#x}: {got.hex() if got else None} != {expect.hex()}")
            return got == expect

        ack = lambda cmd: frame(0x01, bytes([0x00, cmd, 0, 0, 0, 0]))
        rnd = random.Random(7)
        while not self.stop.is_set():
            port.reset_input_buffer()
            buf[0] = b""
            ask(None, 0x16, b"\x09", ack(0x16))
            # The call tools switch the source too: any source is a right answer here.
            port.write(frame(0x14))
            got = answer()
            self.load.count("UART cycles", got is not None and len(got) == 7 and got[4] == 0x15 and got == frame(0x15, got[5:6]),
                            f"get source: {got.hex() if got else None}")
            ask(None, 0x17, bytes([rnd.randrange(101)]), ack(0x17))
            key = bytes(rnd.randrange(1, 256) for _ in range(1044))
            chunks = [key[i:i + 241] for i in range(0, len(key), 241)]
            if ask("key uploads", 0x40, (2024).to_bytes(4, "big") + len(key).to_bytes(4, "big") + b"\x04",
                   frame(0x41, b"\x00\x00\xF1")):
                for i, c in enumerate(chunks, 1):
                    port.write(frame(0x42, i.to_bytes(4, "big") + len(chunks).to_bytes(4, "big") + c))
                    a = answer()
                    if not (a and a[4] == 0x01 and a[5] == 0 and a[7:11] == i.to_bytes(4, "big")):
                        self.load.count("key uploads", False, f"chunk {i}: {a.hex() if a else None}")
                        break
                else:
                    ask("key uploads", 0x43, crc16(key).to_bytes(2, "big"), frame(0x44, b"\x00"))
            self.stop.wait(1.0)
        port.close()

    # --- the curves ------------------------------------------------------------------------------
    def sample(self, names):
        row = {}
        for n in names:
            pid = self.prop(f"init.pid.{n}")
            try:
                status = open(f"/proc/{pid}/status").read()
                rss = int(status.split("VmRSS:")[1].split()[0])
                threads = int(status.split("Threads:")[1].split()[0])
                fds = len(os.listdir(f"/proc/{pid}/fd"))
                row[n] = (pid, rss, fds, threads)
            except (OSError, IndexError, ValueError):
                row[n] = (pid, None, None, None)
        return row

    def run(self):
        self.start_board()
        names = self.services()
        print(f"board up in {self.root}; programs: {', '.join(names)}; load for {self.args.minutes} min", flush=True)
        drivers = [("call tools", self.calls, 0.5), ("scans", self.scan, 90), ("tvprobe", self.tvprobe, 2),
                   ("RTSP viewers", self.viewer, 1), ("RTSP viewers 2", self.viewer, 2), ("pictures", self.picture, 3),
                   ("secure store", self.secure_store, 5)]
        threads = [threading.Thread(target=self.loop, args=d, daemon=True) for d in drivers]
        threads.append(threading.Thread(target=self.loop, args=("UART", self.uart, 1), daemon=True))
        for t in threads:
            t.start()
        # The first sample after a warm-up: the load's own working set (a capture running, the
        # pictures loaded) is not growth.
        warm = min(self.args.interval, 60)
        print(f"warm-up {warm:.0f} s", flush=True)
        time.sleep(warm)
        start = time.time()
        end = start + self.args.minutes * 60
        samples = []
        while True:
            t = time.time() - start
            samples.append((t, self.sample(names)))
            row = samples[-1][1]
            print(f"[{t / 60:5.1f} min] " + "  ".join(
                f"{n} {r[1] // 1024 if r[1] else '-'}M/{r[2]}fd/{r[3]}th" for n, r in row.items()), flush=True)
            if time.time() >= end:
                break
            time.sleep(max(0.0, min(self.args.interval, end - time.time())))
        self.stop.set()
        for t in threads:
            t.join(40)
        restarts = {n: self.prop(f"init.restarts.{n}") or "0" for n in names}
        states = {n: self.prop(f"init.svc.{n}") for n in names}
        self.stop_board()
        return self.report(names, samples, restarts, states)

    def report(self, names, samples, restarts, states):
        failed = []
        print("\nprogram         metric    start      end    slope/h  growth (bound)")
        for n in names:
            pids = {s[1][n][0] for s in samples}
            died = restarts[n] != "0" or states[n] != "running" or len(pids) > 1
            if died:
                failed.append(f"{n} died (restarts {restarts[n]}, state {states[n]}, pids {sorted(pids)})")
            for i, metric in enumerate(["rss_kb", "fds", "threads"], start=1):
                pts = [(s[0], s[1][n][i]) for s in samples if s[1][n][i] is not None]
                if len(pts) < 2:
                    print(f"{n:15} {metric:8} (not enough samples)")
                    continue
                xs, ys = [p[0] for p in pts], [p[1] for p in pts]
                mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
                var = sum((x - mx) ** 2 for x in xs)
                slope = sum((x - mx) * (y - my) for x, y in pts) / var if var else 0.0
                growth = slope * (xs[-1] - xs[0])
                bound = BOUNDS[metric]
                if metric == "rss_kb":
                    bound = max(bound, ys[0] * RSS_SHARE)
                over = growth > bound
                if over:
                    failed.append(f"{n} {metric} grew {growth:.0f} (bound {bound:.0f})")
                print(f"{n:15} {metric:8} {ys[0]:8} {ys[-1]:8} {slope * 3600:10.1f} {growth:8.1f} ({bound:.0f})"
                      + ("  OVER" if over else ""))
        print("\nload (runs / failures):")
        for name in sorted(self.load.runs):
            f = self.load.fails.get(name, 0)
            print(f"  {name:20} {self.load.runs[name]:7} / {f}" + (f"   first: {self.load.notes[name]}" if f and name in self.load.notes else ""))
        if failed:
            print("\nSOAK FAILED:\n  " + "\n  ".join(failed))
        else:
            print("\nsoak passed: nothing died, every curve within its bound")
        return 1 if failed else 0


def main():
    ap = argparse.ArgumentParser(description="Soak of the simulated board (see the top of this file).")
    ap.add_argument("--minutes", type=float, default=30)
    ap.add_argument("--interval", type=float, default=30, help="seconds between samples")
    ap.add_argument("--build", default=os.path.join(SOURCE, "build"))
    ap.add_argument("--keep", action="store_true", help="keep the board root (logs) afterwards")
    args = ap.parse_args()
    if args.minutes <= 0 or args.interval <= 0:
        ap.error("--minutes and --interval must be positive")
    if os.geteuid() != 0:
        print("soak: needs root (a private network namespace, streamtap's port 554)", file=sys.stderr)
        return 2
    if not in_private_namespace() and os.environ.get("SOAK_IN_NAMESPACE") != "1":
        # Loopback only, in a network of its own.
        os.execvp("unshare", ["unshare", "-n", "env", "SOAK_IN_NAMESPACE=1", sys.executable] + sys.argv)
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    soak = Soak(args)
    try:
        rc = soak.run()
    finally:
        soak.stop.set()
        soak.stop_board()
        if args.keep:
            print(f"board root kept: {soak.root}")
        else:
            shutil.rmtree(soak.root, ignore_errors=True)
    return rc


if __name__ == "__main__":
    sys.exit(main())
