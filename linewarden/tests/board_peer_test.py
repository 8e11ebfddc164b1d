#!/usr/bin/python3
"""The production-line PC against the running simulated board: frames written to the factory
UART's other end, replies and the services' journals checked.

   board_peer_test.py BUILD_DIR SOURCE_DIR
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

import serial

BUILD, SOURCE = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from uartpeer import check, failures, frame, lines, read_frames  # noqa: E402


def main():
    root = tempfile.mkdtemp(prefix="lwpeer.")
    env = dict(os.environ, BOARD_ROOT_DIR=root)
    board = subprocess.Popen(["bash", os.path.join(SOURCE, "sim/board.sh"), BUILD], env=env, cwd=SOURCE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    log = os.path.join(root, "logs/linewarden.log")
    journal = os.path.join(root, "data/middleware-sim/journal.log")
    sysctl = os.path.join(root, "tmp/sys_control.journal")
    try:
        deadline = time.time() + 60
        while time.time() < deadline and not any("<ZELK> InitAction End" in l for l in lines(log)):
            time.sleep(0.2)
        check("start", any("<ZELK> InitAction End" in l for l in lines(log)), "no InitAction End")
        time.sleep(1.5)  # the start-up channel re-select
        port = serial.Serial(os.path.join(root, "dev/ttyS0-pc"), 115200, timeout=0.1)

        def ask(cmd, data=b"", wait=2.0):
            port.reset_input_buffer()
            port.write(frame(cmd, data))
            return read_frames(port, wait)

        def journal_since(n):
            return lines(journal)[n:]

        ack = lambda cmd: frame(0x01, bytes([0x00, cmd, 0, 0, 0, 0]))

        # The literal frames match our encoder.
        check("frame encoder", frame(0x16, b"\x09") == bytes.fromhex("FF 33 07 03 16 09 D7"))

        # Source table both ways.
        for proto, mw in [(9, 24), (8, 23), (15, 2), (4, 1), (23, 34)]:
            n = len(lines(journal))
            r = ask(0x16, bytes([proto]), 0.4)
            check(f"set source {proto}", r == [ack(0x16)], r)
            j = [l for l in journal_since(n) if "setInputSource" in l]
            check(f"set source {proto} journal", j[:1] == [f"tv 30 setInputSource {mw}"], j)
            r = ask(0x14, wait=0.4)
            back = 0 if proto == 4 else proto  # 4 is not in the table: ATV
            check(f"get source {proto}", r == [frame(0x15, bytes([back]))], r)
        n = len(lines(journal))
        ask(0x16, b"\x09", 1.5)
        check("no re-select after HDMI2", not any("selectProgram" in l for l in journal_since(n)), journal_since(n))
        n = len(lines(journal))
        ask(0x16, b"\x00", 1.8)
        check("re-select after ATV", any(l.startswith("channel 8 selectProgram") for l in journal_since(n)),
              journal_since(n))

        # Volume, clamped to 100.
        for given, passed in [(55, 55), (180, 100)]:
            n = len(lines(journal))
            r = ask(0x17, bytes([given]), 0.4)
            check(f"volume {given}", r == [ack(0x17)], r)
            check(f"volume {given} journal", f"audio 3 setAudioVolume 0 {passed}" in journal_since(n), journal_since(n))

        # USB count: the board has no usb-storage driver folder and no SD card.
        r = ask(0x35, wait=0.5)
        check("usb count", r == [frame(0x36, b"\x00")], r)

        # CI card states.
        for state, answer in [(0, 1), (1, 0), (2, 0), (3, 2)]:
            subprocess.run([os.path.join(BUILD, "bin/setprop"), "zelk.sim.ciCardState", str(state)], env=dict(env, BOARD_ROOT=root), check=True)
            r = ask(0x29, wait=2.5)
            check(f"CI {state}", r == [frame(0x30, bytes([answer]))], r)

        # Antenna: ATV, a second, DTV, the route (0 for cable, 1 for air), ATV again, and channel 1
        # re-selected half a second later. The player is connected on the first switch only.
        for arg, route in [(1, 0), (0, 1)]:
            n = len(lines(journal))
            r = ask(0x24, bytes([arg]), 2.5)
            check(f"antenna {arg}", r == [frame(0x25, bytes([arg]))], r)
            j = [l for l in journal_since(n)
                 if l.startswith(("tv 30 ", "player ", "channel 8 "))]
            connects = [l for l in j if l.startswith("player ") and " connect " in l]
            steps = [l for l in j if l not in connects]
            check(f"antenna {arg} connects", len(connects) == (1 if arg == 1 else 0), j)
            check(f"antenna {arg} order", steps[:4] == ["tv 30 setInputSource 1", "tv 30 setInputSource 28",
                                                     f"player 59 switchDtvRoute {route}", "tv 30 setInputSource 1"], j)
            check(f"antenna {arg} re-select", len(steps) > 4 and steps[4].startswith("channel 8 selectProgram"), j)

        # UUID, configured and missing.
        os.makedirs(os.path.join(root, "config/sys_control"), exist_ok=True)
        with open(os.path.join(root, "config/sys_control/uuid"), "w") as f:
            f.write("abc")
        r = ask(0x55, b"\x01getuuid", 2.5)
        check("uuid abc", r == [bytes.fromhex("FF 33 0B 03 56 01 01 61 62 63 74")], r)
        with open(os.path.join(root, "config/sys_control/fail"), "w") as f:
            f.write("clouduuid\n")
        r = ask(0x55, b"\x01getuuid", 2.5)
        check("uuid missing", r == [frame(0x56, b"\x01\x01----")], r)
        os.remove(os.path.join(root, "config/sys_control/fail"))

        # Device id: none stored, then one.
        r = ask(0x55, b"\x02getdeviceid", 1.5)
        check("device id none", r == [frame(0x56, b"\x02\x01")], r)
        # The device id record of the factory-data partition: length byte at 2560 + 30, then the bytes.
        part = os.path.join(root, "dev/block/platform/halvo_mci.0/by-name/factorydata")
        with open(part, "r+b") as f:
            f.seek(2560 + 30)
            f.write(b"\x04KZ42")
        r = ask(0x55, b"\x02getdeviceid", 1.5)
        check("device id stored", r == [frame(0x56, b"\x02\x01KZ42")], r)

        # A keypad release sets the keypad digit, read once.
        send = [os.path.join(BUILD, "bin/sendevent"), "/dev/input/event0", "1", "37", "0"]
        sent = subprocess.run(send, env=dict(env, BOARD_ROOT=root)).returncode
        check("keypad event", sent == 0, sent)
        time.sleep(0.5)
        r = ask(0x1D, wait=0.5)
        check("keypad digit", r == [frame(0x1E, b"\x04")], r)
        r = ask(0x1D, wait=0.5)
        check("keypad none", r == [frame(0x1E, b"\x00")], r)

        # Factory key 8: the reset.
        r = ask(0x37, b"\x08", 0.3)
        check("reset ack", r == [ack(0x37)], r)
        deadline = time.time() + 10
        while time.time() < deadline and not any("mark ShowUI id=3" in l for l in lines(log)):
            time.sleep(0.2)
        s = lines(sysctl)
        check("reset sys_control", "DataClean" in s and "impCusDef" in s and s.index("DataClean") < s.index("impCusDef"), s)
        check("reset custom defaults", 'tv 59 setZarnInterfaceCommand "DoCusDefAction"' in lines(journal))
        check("reset pictures", any("<ZELK> mark ShowUI id=3" in l for l in lines(log)))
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
    subprocess.run(["rm", "-rf", root])
    print("board peer:", "ok" if not failures else f"{len(failures)} failures", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
