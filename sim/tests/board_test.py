#!/usr/bin/python3
"""The whole simulated board under its init, on one running board: the service manager, the
middleware and streamtap die or are stopped, and the programs that depend on them carry on.

   board_test.py BUILD_DIR SOURCE_DIR

Needs root (streamtap's port 554); runs in a private network namespace of its own.
"""
import glob
import os
import signal
import subprocess
import sys
import tempfile
import time

BUILD, SOURCE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SKIP = 77
# What the board's programs publish: the middleware's managers and streamtap's service.
PUBLISHED = {"halvo.TvManager", "halvo.ScanManagerImpl", "halvo.channelManager", "halvo.TimerManager",
             "halvo.PlayerImpl", "halvo.AudioManager", "halvo.PipManager", "halvo.FactoryManager", "halvo.CiManager",
             "streamtap.rtp"}
URL = ("rtsp://127.0.0.1:554/vistrel.k=640&&k=480&&k=hd1&&k=allwithosd&&k=0&&k=0&&k=0&&k=followmain&&k=25")

if os.geteuid() != 0:
    print("board test: needs root (port 554, a network namespace)")
    sys.exit(SKIP)
if not os.environ.get("BOARD_TEST_NETNS"):
    if subprocess.run(["unshare", "-n", "true"], stderr=subprocess.DEVNULL).returncode != 0:
        print("board test: no network namespace to be had here (unshare -n)")
        sys.exit(SKIP)
    os.execvp("unshare", ["unshare", "-n", "env", "BOARD_TEST_NETNS=1", sys.executable] + sys.argv)
subprocess.run(["ip", "link", "set", "lo", "up"], check=True)

import serial  # noqa: E402  (after the skip: only the running test needs it)

failures = []
started = time.monotonic()


def check(what, ok, detail=""):
    print(f"{'ok  ' if ok else 'FAIL'} {time.monotonic() - started:6.1f}s {what}" + ("" if ok else f": {detail}"),
          flush=True)
    if not ok:
        failures.append(what)
    return ok


def poll(cond, seconds, step=0.05):
    """cond() until it is true or `seconds` have passed; its last value."""
    end = time.monotonic() + seconds
    while True:
        v = cond()
        if v or time.monotonic() >= end:
            return v
        time.sleep(step)


def lines(path):
    try:
        with open(path, errors="replace") as f:
            return f.read().splitlines()
    except OSError:
        return []


def frame(cmd, data=b""):
    body = bytes([len(data) + 6, 0x03, cmd]) + bytes(data)
    return b"\xff\x33" + body + bytes([(-sum(body)) & 0xFF])


def ack(status, cmd):
    return frame(0x01, bytes([status, cmd, 0, 0, 0, 0]))


def is_heartbeat(f):
    return len(f) == 12 and f[4] == 0x01 and f[7:11] == b"\xbb\xbb\xbb\xbb"


class Uart:
    """The production-line PC's end of linewarden's UART."""

    def __init__(self, path):
        self.port = serial.Serial(path, 115200, timeout=0.05)
        self.buf = b""

    def ask(self, cmd, data=b"", wait=5.0):
        """The first frame other than a heartbeat that answers, or None."""
        self.port.reset_input_buffer()
        self.buf = b""
        self.port.write(frame(cmd, data))
        end = time.monotonic() + wait
        while time.monotonic() < end:
            self.buf += self.port.read(64)
            while len(self.buf) >= 3:
                start = self.buf.find(b"\xff\x33")
                if start < 0:
                    self.buf = self.buf[-1:]
                    break
                self.buf = self.buf[start:]
                n = self.buf[2]
                if n < 3 or len(self.buf) < n:
                    break
                f, self.buf = self.buf[:n], self.buf[n:]
                if not is_heartbeat(f):
                    return f
        return None

    def close(self):
        self.port.close()


def main():
    tmp = tempfile.mkdtemp(prefix="boardtest.")
    root = os.path.join(tmp, "root")
    out_path = os.path.join(tmp, "board.out")
    env = dict(os.environ, BOARD_ROOT_DIR=root)
    tenv = dict(os.environ, BOARD_ROOT=root)
    tenv.pop("BOARD_ROOT_DIR", None)
    bin_ = os.path.join(BUILD, "bin")
    reports = []  # sanitizer reports of the board's programs and of the tools run against them

    def run(args, limit=15):
        """A board tool (or an outside client) bounded in time: (exit status, output)."""
        if not args[0].startswith("/"):
            args = [os.path.join(bin_, args[0])] + args[1:]
        p = subprocess.run(["timeout", "-k", "2", str(limit)] + args, env=tenv, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        reports.extend(f"{os.path.basename(args[0])}: {l}" for l in p.stdout.splitlines()
                       if "runtime error" in l or "Sanitizer" in l)
        return p.returncode, p.stdout

    def getprop(name):
        return run(["getprop", name, ""])[1].strip()

    def setprop(name, value):
        return run(["setprop", name, value])[0] == 0

    def pid_of(name):
        try:
            return int(getprop("init.pid." + name) or 0)
        except ValueError:
            return 0

    def kill9(name):
        """SIGKILL to the service NAME as init runs it; its pid (0 when init tells none)."""
        pid = pid_of(name)
        if check(f"{name} running", pid > 1, pid):  # never 0 or -1: that is a whole group
            os.kill(pid, signal.SIGKILL)
        return pid

    def alive(pid):
        if pid <= 1:
            return False
        try:
            os.kill(pid, 0)
            return True
        except OSError:
            return False

    def services():
        rc, out = run(["bindertool", "list"], 5)
        return set(out.split()) if rc == 0 else set()

    def viewer():
        # Five video packets read, not only the description.
        rc, out = run(["/usr/bin/ffprobe", "-v", "error", "-rtsp_transport", "udp", "-select_streams", "v",
                       "-read_intervals", "%+#5", "-count_packets", "-show_entries",
                       "stream=codec_name,width,height,nb_read_packets", "-of", "csv=p=0", URL], 30)
        # Complaints of the decoder before the first key picture come on the same output.
        return rc == 0 and out.rstrip().endswith("h264,640,480,5"), f"{rc}: {out[-600:]}"

    def journal():
        return lines(os.path.join(root, "data/middleware-sim/journal.log"))

    board_out = open(out_path, "w")
    board = subprocess.Popen(["bash", os.path.join(SOURCE, "sim/board.sh"), BUILD], env=env, cwd=SOURCE,
                             stdin=subprocess.DEVNULL, stdout=board_out, stderr=subprocess.STDOUT,
                             start_new_session=True)
    uart = None
    try:
        # Ready: board.sh has started everything and linewarden has set its start-up source.
        ready = poll(lambda: any(l.startswith("running:") for l in lines(out_path)), 180, 0.2)
        if not check("board starts", ready, "\n".join(lines(out_path)[-20:])):
            return 1
        notes = [l for l in lines(out_path) if "did not come up" in l or "not registered" in l or "no test pipe" in l]
        check("board start notes", not notes, notes)
        lwlog = os.path.join(root, "logs/linewarden.log")
        check("linewarden initialised", poll(lambda: any("<ZELK> InitAction End" in l for l in lines(lwlog)), 60, 0.1))
        uart = Uart(os.path.join(root, "dev/ttyS0-pc"))
        # HDMI2 (protocol 9) as the source the board should still tell after the service manager dies.
        r = uart.ask(0x16, b"\x09")
        check("set source HDMI2", r == ack(0, 0x16), r)

        # 1. The service manager dies: every service is listed again; the clients still work.
        check("services listed", poll(lambda: PUBLISHED <= services(), 20, 0.1), sorted(PUBLISHED - services()))
        before = services()
        sm = kill9("servicemanager")
        t0 = time.monotonic()
        back = poll(lambda: pid_of("servicemanager") not in (0, sm) and before <= services(), 5, 0.1)
        check(f"services listed again after the service manager died ({time.monotonic() - t0:.1f}s)", back,
              sorted(before - services()))
        rc, out = run(["tvmanager-call", "getCurrentInputSource"])
        check("tvmanager-call getCurrentInputSource", rc == 0 and out.strip() == "24", f"{rc}: {out}")
        r = uart.ask(0x14)
        check("UART get source after the service manager died", r == frame(0x15, b"\x09"), r)
        ok, detail = viewer()
        check("viewer after the service manager died", ok, detail)

        # 2. The middleware stopped and started again: linewarden and tvprobe follow it.
        lw, tp = pid_of("linewarden"), pid_of("tvprobe")
        lw_restarts, tp_restarts = getprop("init.restarts.linewarden"), getprop("init.restarts.tvprobe")
        setprop("ctl.stop", "middleware-sim")
        check("middleware stopped", poll(lambda: getprop("init.svc.middleware-sim") == "stopped", 10, 0.1),
              getprop("init.svc.middleware-sim"))
        r = uart.ask(0x16, b"\x08")
        check("UART set source while the middleware is gone answers an error",
              r is not None and r[4] == 0x01 and r[5] != 0 and r[6] == 0x16, r)
        setprop("ctl.start", "middleware-sim")
        check("middleware registered again",
              poll(lambda: run(["bindertool", "check", "halvo.TvManager"], 5)[0] == 0, 20, 0.1))
        seen = journal().count("tv 30 setInputSource 23")
        r = uart.ask(0x16, b"\x08")
        check("UART set source after the middleware came back", r == ack(0, 0x16), r)
        check("set source in the new middleware's journal",
              poll(lambda: journal().count("tv 30 setInputSource 23") > seen, 5), journal()[-5:])
        testlog = os.path.join(root, "Customer/testlog")
        done = len(lines(testlog))
        fd = poll(lambda: _open_fifo(os.path.join(root, "Customer/testpipe")), 10)
        check("tvprobe's pipe open", fd)
        if fd:
            os.write(fd, b"17 4 25\n")
            os.close(fd)
        # While tvprobe's scan runs: streamtap, not restarted, reaches the new middleware for a
        # new viewer's capture.
        ok, detail = viewer()
        check("viewer after the middleware came back", ok, detail)
        result = poll(lambda: [l for l in lines(testlog)[done:] if l.startswith("RESULT 17 4 ")], 60, 0.1)
        check("tvprobe 17 4 25 after the middleware came back", result == ["RESULT 17 4 PASS"],
              lines(testlog)[done:])
        check("linewarden not restarted", pid_of("linewarden") == lw and alive(lw)
              and getprop("init.restarts.linewarden") == lw_restarts)
        check("tvprobe not restarted", pid_of("tvprobe") == tp and alive(tp)
              and getprop("init.restarts.tvprobe") == tp_restarts)

        # 3 and 4. streamtap dies: init starts it again at once (debug logging from its start) and
        # a new viewer's capture is in its log.
        check("log.tag D", setprop("log.tag", "D"))
        st = kill9("streamtap")
        t0 = time.monotonic()
        new = poll(lambda: pid_of("streamtap") not in (0, st) and getprop("init.svc.streamtap") == "running", 2, 0.05)
        check(f"streamtap restarted ({time.monotonic() - t0:.2f}s)", new, getprop("init.svc.streamtap"))
        stlog = os.path.join(root, "logs/streamtap.log")
        logged = sum(len(lines(p)) for p in glob.glob(stlog + "*"))
        last = []
        ok = poll(lambda: last.append(viewer()) or last[-1][0], 10, 0.2)
        detail = last[-1][1]
        check("viewer after streamtap restarted", ok, detail)

        def captures():
            return [l for p in sorted(glob.glob(stlog + "*")) for l in lines(p) if "Start_Video_Capture" in l]
        check("Start_Video_Capture in streamtap's log", poll(captures, 5, 0.1),
              sum(len(lines(p)) for p in glob.glob(stlog + "*")) - logged)
        # Nothing else died on the way (init would have restarted it quietly).
        restarts = {n: getprop("init.restarts." + n) or "0" for n in
                    ("servicemanager", "middleware-sim", "tvprobe", "linewarden-uart", "linewarden", "streamtap")}
        check("no program restarted but those killed",
              restarts == dict.fromkeys(restarts, "0") | {"servicemanager": "1", "streamtap": "1"}, restarts)
    finally:
        if uart is not None:
            uart.close()
        # 5. The board stops cleanly: SIGTERM to board.sh's process group.
        stop_at = time.monotonic()
        os.killpg(board.pid, signal.SIGTERM)
        try:
            rc = board.wait(30)
        except subprocess.TimeoutExpired:
            os.killpg(board.pid, signal.SIGKILL)
            rc = board.wait()
        board_out.close()
    check(f"board stopped ({time.monotonic() - stop_at:.1f}s)",
          rc == 0 and "board stopped" in lines(out_path), f"{rc}: {lines(out_path)[-5:]}")
    init_log = lines(os.path.join(root, "logs/init.log"))
    tail = init_log[max([i for i, l in enumerate(init_log) if "board-init: started" in l] or [0]):]
    check("init stopped every program", "board-init: stopped" in tail, tail[-10:])
    hard = [l for l in tail if "(stopped)" in l and "signal 9" in l]
    check("no program needed SIGKILL to stop", not hard, hard)
    leftovers = [p for p in (pid_of(n) for n in ("servicemanager", "middleware-sim", "tvprobe", "linewarden",
                                                  "linewarden-uart", "streamtap")) if p and alive(p)]
    check("no program left running", not leftovers, leftovers)
    for log in sorted(glob.glob(os.path.join(root, "logs/*.log*"))) + [out_path]:
        for l in lines(log):
            if "runtime error" in l or "Sanitizer" in l:
                reports.append(f"{os.path.basename(log)}: {l}")
    check("no sanitizer report in any program's log or tool's output", not reports, reports[:5])
    print(f"board test: {time.monotonic() - started:.1f}s,", "ok" if not failures else f"{len(failures)} failures",
          flush=True)
    if failures or os.environ.get("BOARD_TEST_KEEP"):
        print(f"board root kept: {root}")
    else:
        subprocess.run(["rm", "-rf", tmp])
    return 1 if failures else 0


def _open_fifo(path):
    """A write end of the FIFO once its reader has it open (ENXIO before that)."""
    try:
        return os.open(path, os.O_WRONLY | os.O_NONBLOCK | os.O_CLOEXEC)
    except OSError:
        return None


if __name__ == "__main__":
    sys.exit(main())
