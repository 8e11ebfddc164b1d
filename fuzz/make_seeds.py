#!/usr/bin/python3
"""Makes the seed corpus of every harness from the protocols' own examples, and the inputs of
findings.

usage: make_seeds.py FUZZ_BIN_DIR OUT_DIR
FUZZ_BIN_DIR holds the seed makers of the fuzz build (files written by the project's own
writers). OUT_DIR gets seeds/HARNESS/, regressions/HARNESS/ (inputs of mended findings: run
by CI) and findings/HARNESS/ (inputs of findings not mended yet: not run by CI).
"""
import os
import struct
import subprocess
import sys


def write_all(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


# RTSP/1.0 (RFC 2326 request forms), as players send them to rtsp://HOST:554/vistrel.
def rtsp_seeds():
    url = "rtsp://127.0.0.1:554/vistrel"
    query = "?width=1280&&height=720&&kind=0&&mode=0&&sub=0&&h264dump=0&&audiodump=0&&follow=1&&fps=25"

    def req(method, target, cseq, headers=()):
        lines = ["%s %s RTSP/1.0" % (method, target), "CSeq: %d" % cseq] + list(headers)
        return ("\r\n".join(lines) + "\r\n\r\n").encode()

    transport = "Transport: RTP/AVP;unicast;client_port=5000-5001"
    session = "Session: 1881"
    seeds = {
        "options": req("OPTIONS", url, 1, ["User-Agent: LibVLC/3.0"]),
        "describe": req("DESCRIBE", url, 2, ["Accept: application/sdp"]),
        "describe-query": req("DESCRIBE", url + query, 2, ["Accept: application/sdp"]),
        "setup-video": req("SETUP", url + "/trackID=1", 3, [transport]),
        "setup-audio": req("SETUP", url + "/trackID=2", 4, ["Transport: RTP/AVP;unicast;client_port=5002-5003", session]),
        "setup-tcp": req("SETUP", url + "/trackID=1", 3, ["Transport: RTP/AVP/TCP;unicast;interleaved=0-1"]),
        "play": req("PLAY", url, 5, [session, "Range: npt=0.000-"]),
        "pause": req("PAUSE", url, 6, [session]),
        "get-parameter": req("GET_PARAMETER", url, 7, [session]),
        "teardown": req("TEARDOWN", url, 8, [session]),
        "bare-lf": b"OPTIONS " + url.encode() + b" RTSP/1.0\nCSeq: 1\n\n",
    }
    seeds["session"] = b"".join(seeds[k] for k in
                                ("options", "describe-query", "setup-video", "setup-audio", "play", "get-parameter"))
    return seeds


# Factory UART: FF 33 L 03 command data K, L = 6 + len(data), K makes L..K sum to 0 (mod 256).
def uart_frame(command, data=b"", protocol=3):
    body = bytes([6 + len(data), protocol, command]) + bytes(data)
    return b"\xff\x33" + body + bytes([(-sum(body)) & 0xFF])


def uart_seeds():
    def reads(*frames):  # the harness's input: a length byte before each read
        return b"".join(bytes([len(f)]) + f for f in frames)

    seeds = {"tool-version": reads(uart_frame(0x27))}  # the documented example: FF 33 06 03 27 D0
    assert uart_frame(0x27) == bytes.fromhex("FF33060327D0")
    for command in range(0x80):
        for n in (0, 1, 2, 5, 8):
            seeds["cmd-%02x-%d" % (command, n)] = reads(uart_frame(command, bytes(range(1, n + 1))))
    # A key upload: start (id, size, type), chunks (index, count, bytes), end (CRC-16/XMODEM).
    key = bytes((i * 37 + 11) & 0xFF for i in range(300))
    crc = 0
    for b in key:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021 if crc & 0x8000 else crc << 1) & 0xFFFF
    for cmd in (0x03, 0x08, 0x42):
        for ftype in (0, 1, 2, 50):
            start = uart_frame(0x40, struct.pack(">II", 7, len(key)) + bytes([ftype]))
            parts = [key[i:i + 241] for i in range(0, len(key), 241)]
            chunks = [uart_frame(cmd, struct.pack(">II", i + 1, len(parts)) + p) for i, p in enumerate(parts)]
            end = uart_frame(cmd, struct.pack(">H", crc))
            seeds["upload-%02x-type%d" % (cmd, ftype)] = reads(start, *chunks, end)
    seeds["heartbeat-param"] = reads(uart_frame(0x01, b"\xbb\xbb\xbb\xbb"))
    return seeds


# Parcels: ops (typed reads) first, then the parcel's bytes, then the op count (taken from the end).
def parcel_seeds():
    def i32(v):
        return struct.pack("<i", v)

    def string16(s):
        units = s.encode("utf-16-le") + b"\0\0"
        data = i32(len(s)) + units
        return data + b"\0" * (-len(data) % 4)

    def seed(ops, data):
        return bytes(ops) + data + bytes([len(ops)])

    return {
        "ints": seed([0, 1, 2, 3], i32(1) + i32(-2) + struct.pack("<q", 3) + struct.pack("<Q", 4)),
        "floats": seed([4, 5], struct.pack("<f", 1.5) + struct.pack("<d", -2.25)),
        "string16": seed([10, 11], string16("halvo.TvManager") + string16("")),
        "cstring": seed([8, 9], b"hello\0\0\0" + i32(3) + b"abc\0"),
        "exception-plain": seed([14, 19], i32(0)),
        "exception-fat": seed([14, 0, 19], i32(-128) + i32(8) + i32(0) + i32(7)),
        "binder": seed([12, 13], i32(0x73682a85) + i32(0) + struct.pack("<QQ", 0, 0)),
        "positions": seed([17, 3, 10, 21, 1, 10], string16("xy") + string16("z")),
    }


# HDCP 2.x transport stream: 188-byte packets; a PES header with PTS and the 128-bit private
# data that carries streamCtr and inputCtr between marker bits.
def hdcp_private(stream_ctr, input_ctr):
    p = bytearray(16)
    p[1] = ((stream_ctr >> 30) & 3) << 1 | 1
    p[2] = (stream_ctr >> 22) & 0xFF
    p[3] = ((stream_ctr >> 15) & 0x7F) << 1 | 1
    p[4] = (stream_ctr >> 7) & 0xFF
    p[5] = (stream_ctr & 0x7F) << 1 | 1
    p[7] = ((input_ctr >> 60) & 0xF) << 1 | 1
    p[8] = (input_ctr >> 52) & 0xFF
    p[9] = ((input_ctr >> 45) & 0x7F) << 1 | 1
    p[10] = (input_ctr >> 37) & 0xFF
    p[11] = ((input_ctr >> 32) & 0x1F) << 3 | ((input_ctr >> 30) & 3) << 1 | 1
    p[12] = (input_ctr >> 22) & 0xFF
    p[13] = ((input_ctr >> 15) & 0x7F) << 1 | 1
    p[14] = (input_ctr >> 7) & 0xFF
    p[15] = (input_ctr & 0x7F) << 1 | 1
    return bytes(p)


def ts_packet(pid, payload, start=False, cc=0, adaptation=b""):
    afc = 0x30 if adaptation else 0x10
    head = bytes([0x47, (0x40 if start else 0) | (pid >> 8), pid & 0xFF, afc | (cc & 0xF)])
    if adaptation:
        head += bytes([len(adaptation)]) + adaptation
    body = head + payload
    return (body + b"\xff" * 188)[:188]


def pes_header(stream_id, stream_ctr, input_ctr):
    pts = bytes([0x21, 0x00, 0x01, 0x00, 0x01])
    ext = bytes([0x8E]) + hdcp_private(stream_ctr, input_ctr)  # PES_private_data_flag
    header = pts + ext
    return b"\x00\x00\x01" + bytes([stream_id, 0, 0, 0x80, 0x81, len(header)]) + header


def ts_seeds():
    es = bytes(range(256)) * 2
    video = pes_header(0xE0, 1, 0x0102030405) + es[:120]
    audio = pes_header(0xC0, 2, 7) + es[:40]
    stream = [ts_packet(0x100, video, start=True), ts_packet(0x100, es[:184], cc=1),
              ts_packet(0x101, audio, start=True), ts_packet(0x100, es[:150], cc=2, adaptation=b"\x00" * 33),
              ts_packet(0x1FFF, b"\xff" * 184)]
    return {
        "one-pes": ts_packet(0x100, video, start=True) + b"\x00",
        "stream": b"".join(stream) + b"\x00",
        "clear-pes": ts_packet(0x100, b"\x00\x00\x01\xe0\x00\x00\x80\x00\x00" + es[:100], start=True) + b"\x00",
        "lost-sync": b"\x46" + ts_packet(0x100, video, start=True)[1:] + b"\x00",
    }


# Binder wire (host/binder/src/Wire.h): a 48-byte little-endian header (magic "HBDR", kind,
# code, flags, status, data size, object count, reserved, target, arg), the data, then one
# uint64 offset per flat_binder_object (type, flags, owner pid, object id: 24 bytes).
MAGIC = 0x52444248
HELLO, TRANSACTION, REPLY, ACK, ACQUIRE, ACQUIRE_DONE, RELEASE = range(1, 8)
BINDER, WEAK_BINDER = 0x73622A85, 0x77622A85
THIS_PROCESS = THIS_OBJECT = 0xFFFFFFFF  # stand-ins the harnesses replace (fuzz/BinderSupport.h)


def header(kind, data=b"", offsets=(), code=0, flags=0, status=0, target=0, arg=0):
    return struct.pack("<IIIIiIIIQQ", MAGIC, kind, code, flags, status, len(data), len(offsets), 0, target, arg)


def message(kind, data=b"", offsets=(), **kw):
    return header(kind, data, offsets, **kw) + data + b"".join(struct.pack("<Q", o) for o in offsets)


def flat(kind, owner, oid):
    return struct.pack("<IIQQ", kind, 0, owner, oid)


def parcel_data():
    text = "halvo.TvManager".encode("utf-16-le") + b"\0\0"
    s16 = struct.pack("<i", 15) + text + b"\0" * (-len(text) % 4)
    return struct.pack("<i", 7) + s16


def binder_message_seeds():
    objs = parcel_data() + flat(BINDER, 1, 77)
    return {
        "hello-control": message(HELLO, arg=1),
        "hello-call": message(HELLO, arg=2),
        "transaction": message(TRANSACTION, parcel_data(), code=30, flags=0),
        "oneway": message(TRANSACTION, parcel_data(), code=31, flags=1),
        "reply": message(REPLY, struct.pack("<i", 0) + struct.pack("<i", 28)),
        "reply-object": message(REPLY, objs, [len(parcel_data())]),
        "ack": message(ACK),
        "call-and-reply": message(HELLO, arg=2) + message(TRANSACTION, parcel_data(), code=1) + message(REPLY),
    }


def binder_objects_seeds():
    def seed(data, offsets):
        return data + b"".join(struct.pack("<Q", o) for o in reversed(offsets)) + bytes([len(offsets)])

    head = struct.pack("<i", 7)
    return {
        "none": seed(parcel_data(), []),
        "local": seed(head + flat(BINDER, THIS_PROCESS, THIS_OBJECT), [4]),
        "local-weak": seed(head + flat(WEAK_BINDER, THIS_PROCESS, THIS_OBJECT), [4]),
        "remote": seed(head + flat(BINDER, 1, 77), [4]),
        "mixed": seed(head + flat(BINDER, THIS_PROCESS, THIS_OBJECT) + flat(WEAK_BINDER, 1, 78) + flat(BINDER, 0, 0),
                      [4, 28, 52]),
    }


def binder_control_seeds():
    return {
        "acquire": header(ACQUIRE, target=1, arg=THIS_OBJECT),
        "acquire-release": header(ACQUIRE, target=1, arg=THIS_OBJECT) + header(RELEASE, target=1, arg=THIS_OBJECT),
        "acquire-unknown": header(ACQUIRE, target=2, arg=12345),
        "acquire-done": header(ACQUIRE_DONE, target=3, status=0),
        "release-unknown": header(RELEASE, target=1, arg=12345),
        "two-acquires-one-release": header(ACQUIRE, target=4, arg=THIS_OBJECT) * 2 + header(RELEASE, target=2, arg=THIS_OBJECT),
    }


def uart_reads(*frames):
    return b"".join(bytes([len(f)]) + f for f in frames)


# Inputs of mended findings, each with what it showed.
def regressions():
    def i32(v):
        return struct.pack("<i", v)

    return {
        "uart_frame": {
            # file start of type 50: the byte went into the key-kind enumeration unchecked
            "file-start-type-50": uart_reads(uart_frame(0x40, struct.pack(">II", 7, 100) + bytes([50]))),
        },
        "binder_objects": {
            # an object offset near 2**64: the bounds check wrapped and the copy read before the data
            "wrapping-offset": struct.pack("<i", 7) + flat(BINDER, 1, 77) + struct.pack("<Q", 0xFFFFFFFFFFFFFFF0) + bytes([1]),
        },
        "binder_control": {
            # a release of INT64_MIN references: signed overflow in the local-object release
            "release-int64-min": header(ACQUIRE, target=1, arg=THIS_OBJECT)
            + header(RELEASE, target=-(1 << 63) & 0xFFFFFFFFFFFFFFFF, arg=THIS_OBJECT),
        },
        "parcel_read": {
            # readString16 at an odd position: misaligned char16_t loads
            "string16-odd-position": bytes([21, 29, 10]) + b"\0" * 5 + i32(2) + b"x\0y\0\0\0" + bytes([3]),
            # a fat reply header announcing 0x60000000 bytes: the position jumped far past the data
            # and the next write grew the Parcel to it
            "fat-header-skip": bytes([14, 19]) + i32(-128) + i32(0x60000000) + bytes([2]),
        },
    }


# Inputs of findings in code not mended yet (see fuzz/README.md): written out, not run by CI.
def findings():
    return {}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    bindir, out = sys.argv[1], sys.argv[2]
    seeds = os.path.join(out, "seeds")
    write_all(os.path.join(seeds, "rtsp_request"), rtsp_seeds())
    write_all(os.path.join(seeds, "uart_frame"), uart_seeds())
    write_all(os.path.join(seeds, "parcel_read"), parcel_seeds())
    write_all(os.path.join(seeds, "hdcp2_ts"), ts_seeds())
    write_all(os.path.join(seeds, "binder_message"), binder_message_seeds())
    write_all(os.path.join(seeds, "binder_objects"), binder_objects_seeds())
    write_all(os.path.join(seeds, "binder_control"), binder_control_seeds())
    tmp = os.path.join(out, "tmp")
    os.makedirs(tmp, exist_ok=True)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", TMPDIR=tmp)
    subprocess.run([os.path.join(bindir, "keyvault_seeds"), os.path.join(seeds, "securestore_file")],
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for harness in ("partition_linewarden", "partition_provstore"):
        subprocess.run([os.path.join(bindir, "partition_seeds"), os.path.join(seeds, harness)],
                       check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for kind, table in (("regressions", regressions()), ("findings", findings())):
        for harness, inputs in table.items():
            write_all(os.path.join(out, kind, harness), inputs)


if __name__ == "__main__":
    main()
