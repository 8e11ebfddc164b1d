#!/usr/bin/python3
"""A barcode set from Java through libprovstore reads back over the factory UART of the running
simulated board (linewarden's barcode read command), for every length the library stores.

   barcode_uart_test.py BUILD_DIR SOURCE_DIR JAVA CLASSES LIBDIR
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

import serial

BUILD, SOURCE, JAVA, CLASSES, LIBDIR = sys.argv[1:6]
sys.path.insert(0, os.path.join(SOURCE, "linewarden/tests"))
from uartpeer import check, failures, frame, lines, read_frames  # noqa: E402


# A sanitized library needs its runtime loaded ahead of the JVM (as run-jvm-test.sh does);
# ThreadSanitizer's cannot be.
def jvm_environment(root):
    env = dict(os.environ, BOARD_ROOT=root)
    ldd = subprocess.run(["ldd", os.path.join(LIBDIR, "libprovstore.so")], capture_output=True, text=True).stdout
    runtimes = [l.split()[2] for l in ldd.splitlines()
                if l.split() and l.split()[0].startswith(("libasan.so", "libubsan.so", "libtsan.so")) and len(l.split()) > 2]
    if any("tsan" in r for r in runtimes):
        print("libprovstore built with ThreadSanitizer: it cannot be loaded into a JVM")
        subprocess.run(["rm", "-rf", root])
        sys.exit(77)
    if runtimes:
        supp = root + ".supp"  # beside the board root, which the board lays out afresh
        with open(supp, "w") as f:
            f.write("interceptor_via_lib:libjvm.so\n")
        env["LD_PRELOAD"] = ":".join(runtimes)
        env["ASAN_OPTIONS"] = ("detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:suppressions=" + supp
                               + ":" + os.environ.get("ASAN_OPTIONS", ""))
    return env


def main():
    root = tempfile.mkdtemp(prefix="pvuart.")
    jenv = jvm_environment(root)
    env = dict(os.environ, BOARD_ROOT_DIR=root)
    board = subprocess.Popen(["bash", os.path.join(SOURCE, "sim/board.sh"), BUILD], env=env, cwd=SOURCE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    log = os.path.join(root, "logs/linewarden.log")
    try:
        deadline = time.time() + 60
        while time.time() < deadline and not any("<ZELK> InitAction End" in l for l in lines(log)):
            time.sleep(0.2)
        check("start", any("<ZELK> InitAction End" in l for l in lines(log)), "no InitAction End")
        time.sleep(1.5)
        port = serial.Serial(os.path.join(root, "dev/ttyS0-pc"), 115200, timeout=0.1)
        for code in ["ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "X" * 29, "S", "SN-\u00e9\u00e9"]:
            java = subprocess.run(["timeout", "-k", "5", "60", JAVA, "-Xcheck:jni", f"-Djava.library.path={LIBDIR}",
                                   "-cp", CLASSES, "com.android.internal.policy.impl.ATDataControl", "barcode_set",
                                   code], env=jenv, capture_output=True, text=True)
            check(f"java barcode_set {code!r}", java.returncode == 0, java.stdout + java.stderr)
            check(f"java JNI checks {code!r}", "WARNING in native method" not in java.stdout + java.stderr)
            port.reset_input_buffer()
            port.write(frame(0x20))
            r = read_frames(port, 1.0)
            check(f"UART barcode read {code!r}", r == [frame(0x21, code.encode())], r)
        port.close()
    finally:
        os.killpg(board.pid, signal.SIGINT)
        try:
            board.wait(20)
        except subprocess.TimeoutExpired:
            os.killpg(board.pid, signal.SIGKILL)
            board.wait()
    bad = [l for l in lines(log) if "runtime error" in l or "Sanitizer" in l]
    check("sanitizer", not bad, bad[:3])
    subprocess.run(["rm", "-rf", root, root + ".supp"])
    print("barcode across:", "ok" if not failures else f"{len(failures)} failures", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
