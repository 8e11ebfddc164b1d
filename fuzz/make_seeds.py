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
import zlib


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


# Several RTSP clients at once: records of a client byte, a length byte and the bytes sent.
def rtsp_sessions_seeds():
    one = rtsp_seeds()

    def send(client, data):
        out = b""
        for at in range(0, len(data), 255):
            piece = data[at:at + 255]
            out += bytes([client, len(piece)]) + piece
        return out

    def close(client):
        return bytes([client | 8])

    play = b"".join(one[k] for k in ("describe-query", "setup-video", "setup-audio", "play"))
    return {
        "two-players": send(0, play) + send(1, play) + send(0, one["teardown"]) + close(0) + send(1, one["get-parameter"]),
        "six-clients": b"".join(send(k, one["options"]) for k in range(7)) + close(2) + send(6, one["options"]),
        "same-address": send(0, play) + send(5, one["options"]) + send(0, one["options"]),
        "pieces": send(3, one["describe-query"][:10]) + send(4, one["options"]) + send(3, one["describe-query"][10:]),
        "body": send(0, b"SET_PARAMETER rtsp://h/vistrel RTSP/1.0\r\nCSeq: 1\r\nContent-Length: 4\r\n\r\nab\r\n"),
    }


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


# Board ini chain: sys.ini, model ini, panel ini and the eMMC device, each ended by "\n%%\n".
def ini_chain_seeds():
    sep = b"\n%%\n"
    models = "".join("Model_%d = /config/model.ini\n" % i for i in (1, 2, 3, 5, 65535))

    def chain(selection, model="[panel]\nm_pPanelName = /config/panel.ini\nm_p4K2KPanelName = /config/panel.ini\n"
              "[Brantel]\nBrantelSelect = 1\n", emmc=b""):
        sys_ini = "[model]\ngModelName = /config/model.ini\n[select_model_via_project_id]\n" + selection + models
        panel = "[panel]\nm_wPanelWidth = 1920\nm_wPanelHeight = 1080\nosdWidth = 0x780\nMIRROR_OSD = Y\n"
        return sep.join([sys_ini.encode(), model.encode(), panel.encode(), emmc]) + sep

    project = "bEnabled = 1\nMAX_MODEL_INDEX = 5\nproject_id_spi_addr = 0x10\nproject_id_backup_spi_addr = 0x20\n"
    emmc = b"\xff" * 16 + struct.pack("<i", 3) + b"\xff" * 12 + struct.pack("<i", 2)
    return {
        "fixed-model": chain("bEnabled = 0\n"),
        "project-id": chain(project, emmc=emmc),
        "project-id-backup": chain(project.replace("0x10", "0x100"), emmc=emmc),
        "project-id-unread": chain("bEnabled = y\n"),
        "project-id-zero": chain(project, emmc=b"\0" * 40),
        "no-panel": chain("bEnabled = 0\n", model="[panel]\n"),
        "quoted": chain("bEnabled = 0\n", model='[panel]\nm_pPanelName = "/config/panel.ini" ; comment\n'),
    }


# Memory-map file: C definitions, as the board's mmap files hold them.
def mmap_seeds():
    base = ("#define MIU_INTERVAL  0x80000000\n"
            "#define MIU_INTERVAL2  0xC0000000\n"
            "#define MIU_DRAM_LEN0  0x40000000\n"
            "#define MIU_DRAM_LEN1  0x20000000\n"
            "#define MIU_DRAM_LEN2  0x10000000\n"
            "#define MIU0  (0x0000)\n"
            "#define UNCACHE  (0x1 << 2)\n"
            "#define CACHE  (0x1 << 3)\n"
            "#define CMA  (0x1 << 4)\n")

    def buffer(name, adr, length, memtype, hid=0):
        return ("/* %s */\n#define %s_ADR  0x%08X\n#define %s_LEN  0x%08X\n#define %s_MEMORY_TYPE  %s\n"
                "#define %s_CMA_HID  %d\n" % (name, name, adr, name, length, name, memtype, name, hid))

    return {
        "board": (base + buffer("E_MMAP_ID_RECOVERY_BUFFER", 0x01200000, 0x02000000, "(MIU1 | UNCACHE)")
                  + buffer("E_MMAP_ID_GOP_FB", 0x03000000, 0x00800000, "(MIU0 | UNCACHE | CMA)", 3)
                  + buffer("E_MMAP_ID_GOP_REGDMA", 0x03800000, 0x00001000, "(MIU2 | CACHE)")
                  + buffer("E_MMAP_ID_GOP_4K2K", 0x04000000, 0x02000000, "(MIU0|UNCACHE)")).encode(),
        "one-blank-and-tabs": b"#define A_LEN 0x10\n#define\tB_LEN\t\t0x20\n#define C_ADR  (0x30)\n",
        "shifts": b"#define UNCACHE  (0x1 << 40)\n#define CACHE  (0x80000000 >> 31)\n#define CMA  (1 + 2)\n",
        "long-name": b"#define " + b"N" * 100 + b"_LEN  0x10\n#define " + b"x" * 200 + b"\n",
        "crlf": b"#define MIU_INTERVAL  0x80000000\r\n#define X_ADR  0x10\r\n#define X_MEMORY_TYPE  (MIU1)\r\n",
    }


# Boot environment: an image as mkenvimage writes it (CRC-32 of the data, then name=value
# strings ended by an empty one, 0-padded), behind the harness's kind byte, geometry and name.
def env_image(variables, size):
    data = b"".join(v.encode() + b"\0" for v in variables) + b"\0"
    data += b"\0" * (size - 4 - len(data))
    return struct.pack("<I", zlib.crc32(data)) + data


def boot_env_seeds():
    variables = ["bootdelay=0", "a=1", "ab=2", "customer_ini_path=/config/model/m.ini", "empty="]

    def seed(kind, geometry, name, image):
        return bytes([kind]) + (geometry + b"\0" * 40)[:40] + name + b"\0" + image

    nand = b"4194304".ljust(20, b"\0") + b"126976".ljust(20, b"\0")
    return {
        "emmc": seed(0, struct.pack("<I", 2048), b"customer_ini_path", env_image(variables, 65536)),
        "emmc-offset-zero": seed(0, struct.pack("<I", 4096), b"a", env_image(variables, 65536)),
        "nand": seed(1, b"1048576".ljust(20, b"\0") + b"126976".ljust(20, b"\0"), b"ab", env_image(variables, 65536)),
        "nand-big-volume": seed(0x81, nand, b"b", env_image(variables, 65536)[:200]),
        "serial-512k": seed(2, struct.pack("<I", 0x80000), b"empty", env_image(variables, 4096)),
        "serial-backup": seed(0xC2, struct.pack("<I", 0x200000), b"ab", env_image(variables, 0x10000)[:300]),
        "unset": seed(3, b"", b"a", env_image(variables, 4096)),
    }


# PNG pictures from a small writer (signature, IHDR, PLTE, tRNS, IDAT, IEND with their CRCs).
def png(width, height, depth=8, color=2, rows=None, palette=b"", trns=b"", interlace=0):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color]
    row = (width * channels * depth + 7) // 8
    if rows is None:
        rows = b"".join(b"\0" + bytes((x * 31 + y * 7) & 0xFF for x in range(row)) for y in range(height))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color, 0, 0, interlace))
    if palette:
        out += chunk(b"PLTE", palette)
    if trns:
        out += chunk(b"tRNS", trns)
    return out + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def png_seeds():
    palette = bytes(range(48))
    return {
        "rgb": png(4, 3),
        "rgba": png(3, 2, color=6),
        "palette": png(4, 4, color=3, palette=palette),
        "palette-trns": png(4, 4, color=3, palette=palette, trns=b"\x00\x80"),
        "rgb-trns": png(2, 2, trns=b"\x00\x01\x00\x02\x00\x03"),
        "gray": png(5, 2, color=0),
        "rgb-16": png(2, 2, depth=16),
        "palette-4bit": png(8, 2, depth=4, color=3, palette=palette),
        "interlaced": png(9, 9, interlace=1,
                          rows=b"".join(b"\0" + b"\x11" * (3 * w) for w, h in
                                        ((2, 2), (1, 2), (3, 1), (2, 3), (5, 2), (4, 5), (9, 4)) for _ in range(h))),
        "truncated": png(16, 16)[:-30],
    }


# libsounddec: ring sizes (16-byte units), then operations: 0 ES write (size, DSP level),
# 1 PCM block (counter, offset from the ring's base, length), 2 security record (flags, value,
# 96-byte record: magic at 28, count at 88), 3 reset, 4 ES fill queries.
def adec_seeds():
    def es(n, level=0xFFFFFFFF):
        return bytes([0]) + struct.pack("<HI", n, level)

    def pcm(counter, offset, length):
        return bytes([1]) + struct.pack("<III", counter, offset, length)

    def sec(flags, value, magic=0x7F000001, count=3):
        record = bytearray(96)
        struct.pack_into("<I", record, 28, magic)
        struct.pack_into("<I", record, 88, count)
        return bytes([2]) + struct.pack("<IB", flags, value) + bytes(record)

    small = struct.pack("<HH", 0x100, 0x100)  # 4 KiB rings
    return {
        "es-writes": small + es(1000) + es(1000) + es(1000) + es(1200) + bytes([4]),
        "es-full": small + es(100, 4000) + es(95, 4000) + es(96, 4000) + es(10, 5000),
        "es-wrap-exact": small + es(3000, 0) + es(1096, 0) + bytes([3]) + es(4095, 0),
        "pcm-blocks": small + pcm(1, 0, 1024) + pcm(1, 0, 1024) + pcm(2, 3072, 1024) + pcm(3, 3000, 2000),
        "pcm-outside": small + pcm(1, 4096, 16) + pcm(2, 0xFFFFFFF0, 32) + pcm(3, 0, 4097),
        "security": small + sec(0x40, 0) + sec(0x40, 1, count=8185) + sec(0, 0) + sec(0x40, 0, magic=1),
        "default-rings": struct.pack("<HH", 0, 0) + es(65535) + pcm(1, 0x3F000, 0x2000),
    }


# libsounddec's decode path: codec byte (type - 1), chunk byte, flags, then the stream: short
# streams of every codec ffmpeg here encodes (none without ffmpeg).
def adec_decode_seeds(tmp):
    codecs = {
        "mpeg": (1, "-c:a mp2 -f mp2"), "mp3": (2, "-c:a libmp3lame -f mp3"), "aac": (3, "-c:a aac -f adts"),
        "ac3": (4, "-c:a ac3 -f ac3"), "dts": (5, "-c:a dca -strict -2 -f dts"), "flac": (13, "-c:a flac -f flac"),
        "eac3": (18, "-c:a eac3 -f eac3"), "xpcm-alaw": (10, "-c:a pcm_alaw -f alaw"),
    }
    seeds = {}
    for name, (codec, args) in codecs.items():
        path = os.path.join(tmp, "seed." + name)
        cmd = ["timeout", "-k", "5", "60", "ffmpeg", "-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
               "sine=frequency=1000:sample_rate=48000:duration=0.15", "-ac", "2"] + args.split() + [path]
        try:
            subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except (OSError, subprocess.CalledProcessError):
            continue
        with open(path, "rb") as f:
            stream = f.read()[:16000]
        flags, extra = 0, b""
        if name == "xpcm-alaw":
            flags, extra = 4, struct.pack("<IHHHBB", 6, 48000, 0, 0, 1, 8)
        seeds[name] = bytes([codec - 1, 15, flags]) + extra + stream
        seeds[name + "-reset"] = bytes([codec - 1, 3, flags | 3]) + extra + stream
    return seeds


# The JSON channel table: a root object with "ATV_Ch_Table" and "DTV_Ch_Table" arrays of items.
def json_table_seeds():
    import json
    atv_full = {"afc_enable": True, "aft_offset": -2, "audio_std": "DK", "frequency": 45200,
                "prog_name": "abc", "prog_num": 3, "video_std": "SECAM"}
    dtv_full = {"RF_CH": 34, "audio_pid": 4130, "audio_type": 3, "frequency": 578000, "lcn": 7, "nid": 12290,
                "nit_ver": 4, "onid": 8916, "pat_ver": 6, "pcr_pid": 4129, "pmt_pid": 4128, "pmt_ver": 9,
                "prog_cnt": 2, "prog_name": "Channel One", "prog_num": 5, "prog_type": "RADIO",
                "qam_mode": "256QAM", "sdt_ver": 11, "service_id": 1601, "symbol_rate": 6875, "tsid": 1025,
                "video_pid": 4129, "video_type": 27, "bandwidth": "BW_8MHZ"}

    def doc(value):
        return json.dumps(value, indent=1).encode()

    ten = [atv_full] + [{"prog_num": 9}] * 9
    return {
        "both-tables": doc({"ATV_Ch_Table": [atv_full], "DTV_Ch_Table": [dtv_full], "version": 1}),
        "ten-atv": doc({"ATV_Ch_Table": ten}),
        "names": doc({"ATV_Ch_Table": [{"audio_std": n, "video_std": v} for n, v in
                                       (("NOTSTANDARD", "AUTO"), ("XX", "NOTSTANDARD"), ("M_EIA_J", "PAL_60"))],
                      "DTV_Ch_Table": [{"prog_type": t, "qam_mode": q, "bandwidth": b} for t, q, b in
                                       (("DATA", "128QAM", "BW_AUTO"), ("TV", "512QAM", "BW_9MHZ"))]}),
        "defaults": doc({"ATV_Ch_Table": [{}], "DTV_Ch_Table": [{}, 7, "x", None]}),
        "wrong-types": doc({"ATV_Ch_Table": [{"frequency": "45200", "prog_name": 12, "afc_enable": 1,
                                              "video_std": ["PAL"], "other": {}}],
                            "DTV_Ch_Table": [{"frequency": 1e300, "symbol_rate": -1e300, "tsid": 70000,
                                              "prog_num": 2.9, "RF_CH": -1.5}]}),
        "root-array": doc([{"ATV_Ch_Table": [{}]}]),
        "empty-atv": doc({"ATV_Ch_Table": [], "DTV_Ch_Table": [{"prog_name": "DTV"}]}),
        "duplicate-key": b'{"ATV_Ch_Table": [{"prog_num": 1, "prog_num": 2}]}',
        "escapes": b'{"ATV_Ch_Table": [{"prog_name": "A\\u00e9\\ud83d\\ude00\\n\\"q"}], '
                   b'"DTV_Ch_Table": [{"prog_name": "\\u0000x"}]} /* comment */',
        "not-json": b"{",
    }


# tvprobe's pipe: reads of at most 128 bytes (a byte n, then n % 128 + 1 bytes), holding lines
# "TYPE CMD [P0 ... P15]"; type 17 is the agent's direct-command suite.
def pipe_reads(text):
    data = text.encode() if isinstance(text, str) else text
    out = b""
    for i in range(0, len(data), 128):
        part = data[i:i + 128]
        out += bytes([len(part) - 1]) + part
    return out


def pipe_commands_seeds():
    seeds = {"cmd-%d" % c: pipe_reads("17 %d 0 1\n" % c) for c in
             (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,
              44, 45, 88, 89, 90, 91, 92, 93, 94, 96, 97)}
    seeds.update({
        "set-source-dtv": pipe_reads("17 1 1\r\n"),
        "all-params": pipe_reads("17 89 " + " ".join(str(p) for p in range(1, 17)) + "\n"),
        "extremes": pipe_reads("17 92 -2147483648 2147483647 +5\n15 1\n47 3\n"),
        "bad-lines": pipe_reads("17\nx y\n17 1 2147483648\n17 1 " + "1 " * 17 + "\n\t \n"),
        "split": pipe_reads("17 8 ") + pipe_reads("0\n17 2\n"),
        "over-long": pipe_reads("17 1 " + "0" * 1100 + "\n17 8\n"),
        "nul-in-line": pipe_reads(b"17 8\x00 1\n"),
    })
    return seeds


# The agent's own suite: every direct command, and the parameters at and beyond their ranges.
def tvprobe_suite_seeds():
    seeds = pipe_commands_seeds()
    for cmd, values in ((1, (0, 28, 37, 38, -1)), (3, (0, 25, 86, 87, -1)), (4, (25, 86, 100000)),
                        (89, (0, 1, 2, 4, 128, 255, 256, 100000)), (12, (-1, 2147483647))):
        for v in values:
            seeds["cmd-%d-p0-%d" % (cmd, v)] = pipe_reads("17 %d %d\n" % (cmd, v))
    seeds["several"] = pipe_reads("17 1 28\n17 8\n17 2\n17 44\n17 45\n17 88\n17 31\n17 33\n17 92\n")
    return seeds


def uart_reads(*frames):
    return b"".join(bytes([len(f)]) + f for f in frames)


# Inputs of mended findings, each with what it showed.
def regressions():
    def i32(v):
        return struct.pack("<i", v)

    return {
        "tvprobe_suite": {
            # parameters outside their enumerations: each was cast to it (an invalid enum value)
            "enum-out-of-range": pipe_reads("17 1 -1\n17 3 100000\n17 4 100000\n17 89 100000\n"),
        },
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
        "hdcp2_ts": {
            # one call of two all-zero packets: the first header matched the fast path's "no packet
            # yet" word before the sync byte was checked, with no PID state behind it
            "zero-packet-first": bytes(188 * 2) + bytes([0]),
        },
        "parcel_read": {
            # readString16 at an odd position: misaligned char16_t loads
            "string16-odd-position": bytes([21, 29, 10]) + b"\0" * 5 + i32(2) + b"x\0y\0\0\0" + bytes([3]),
            # a fat reply header announcing 0x60000000 bytes: the position jumped far past the data
            # and the next write grew the Parcel to it
            "fat-header-skip": bytes([14, 19]) + i32(-128) + i32(0x60000000) + bytes([2]),
        },
        "boot_env": {
            # a UBI volume whose usable_eb_size text is LLONG_MAX: signed overflow in the place
            # of the environment (data_bytes - 2 x usable_eb_size)
            "nand-eb-size-overflow": bytes([1]) + b"1048576".ljust(20, b"\0") + b"9223372036854775807\n"
            + b"a\0" + env_image(["a=1"], 4096),
        },
        "adec_decode": {
            # a FLAC stream information block libavcodec refuses (1 bit per sample): the context
            # that failed to open stayed in the slot and the reset flushed it
            "flac-refused-streaminfo": bytes([12, 15, 1]) + b"fLaC\x80\x00\x00\x22"
            + bytes([0x10, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0x0B, 0xB8, 0x02, 0x00]) + bytes(20) + b"Z" * 4000,
        },
        "png_surface": {
            # a 129-byte file announcing 16384 x 16384 pixels: a 1 GiB surface was allocated
            # before the first row was read
            "huge-header": png(16384, 16384, color=3, palette=bytes(48), rows=b"\0" * 100),
            # a zTXt chunk stating 0x5E5E5E5E bytes in a 141-byte file: libpng allocated its
            # stated length (1.5 GB) before reading it
            "huge-text-chunk": png(2, 2)[:33] + struct.pack(">I", 0x5E5E5E5E) + b"zTXtkey\0\0" + b"\x5e" * 96,
        },
    }


# Inputs of findings in code not mended yet (see fuzz/README.md): written out, not run by CI.
def findings():
    return {}


# What people type after a call tool's name: the tool (0 tv, 1 scan, 2 channel, 3 timer,
# 4 player), then the words, NUL-separated.
def call_args_seeds():
    def words(tool, *ws):
        return bytes([tool]) + b"\0".join(w.encode() for w in ws)
    return {
        "tv-source": words(0, "setInputSource", "28"),
        "tv-source-db": words(0, "setInputSource", "28", "true", "0", "1"),
        "tv-too-big": words(0, "setInputSource", "99999999999"),
        "tv-eeprom": words(0, "writeToEeprom", "16", "01020304", "4"),
        "tv-eeprom-read": words(0, "readFromEeprom", "0", "100000000"),
        "tv-flash": words(0, "readFromFlashByAddr", "0x100", "2"),
        "tv-hex-bad": words(0, "writeToEeprom", "16", " f+f", "2"),
        "tv-help": words(0, "writeToEeprom", "--help"),
        "tv-tool-help": words(0, "--help"),
        "tv-usb": words(0, "resetForUsbUpgrade", "1,2,3,a,b"),
        "tv-zarn": words(0, "setZarnCommonCommand", "GetVersion", "3"),
        "scan-start": words(1, "setAutoTuningStart", "100", "48250", "863250", "0"),
        "scan-region": words(1, "setRegion", "GBR", "1", "-2", "3"),
        "scan-pass": words(1, "_getRegionInfo", "1,-2,0x7fffffff"),
        "scan-misc": words(1, "setAtvProgramMiscInfo", "3", "1,2,3,4,5,6,7,8,9,10"),
        "scan-constant": words(1, "help", "startAutoUpdateScan"),
        "channel-select": words(2, "selectProgram", "2", "1", "0"),
        "channel-info": words(2, "getProgramInfo", "1,2,3,4,5", "3"),
        "timer-clock": words(3, "setClkTime", "2026,12,21,10,20,99999", "false"),
        "timer-epg": words(3, "addEpgEvent", "1,2,3,4,5,6,7,8,9,10,true"),
        "timer-convert": words(3, "convertStTime2Seconds", "2026,1,1,0,0,0"),
        "player-demod": words(4, "getDTVDemodVersion", "11"),
        "player-gpio": words(4, "setHDMIGPIO", "1,2,3,4"),
        "player-caption": words(4, "drawPreviewCC", "00" * 16),
        "player-wide": words(4, "startApplication", "-9223372036854775808", "9223372036854775807"),
        "player-logo": words(4, "getChannelLogoARGB", "4"),
        "player-sat": words(4, "updateSatelliteInfo", "1", "a,1,2,3,4,5,6,7,8,9,10,11,12"),
    }


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    bindir, out = sys.argv[1], sys.argv[2]
    seeds = os.path.join(out, "seeds")
    write_all(os.path.join(seeds, "rtsp_request"), rtsp_seeds())
    write_all(os.path.join(seeds, "rtsp_sessions"), rtsp_sessions_seeds())
    write_all(os.path.join(seeds, "uart_frame"), uart_seeds())
    # The same reads behind answers of a middleware: all done, all refused, gone, long texts.
    middleware = {}
    for name, answers in (("done", b"\x00\x01\x05"), ("refused", b"\x01"), ("gone", b"\x02"),
                          ("texts", bytes([200]) + b"A" * 60 + b"\x01\xf0")):
        for k, v in uart_seeds().items():
            if k.startswith(("cmd-1", "cmd-2", "cmd-3", "cmd-5", "tool")):
                middleware[name + "-" + k] = bytes([len(answers)]) + answers + v
    write_all(os.path.join(seeds, "uart_middleware"), middleware)
    write_all(os.path.join(seeds, "parcel_read"), parcel_seeds())
    write_all(os.path.join(seeds, "hdcp2_ts"), ts_seeds())
    write_all(os.path.join(seeds, "binder_message"), binder_message_seeds())
    write_all(os.path.join(seeds, "binder_objects"), binder_objects_seeds())
    write_all(os.path.join(seeds, "binder_control"), binder_control_seeds())
    write_all(os.path.join(seeds, "ini_chain"), ini_chain_seeds())
    write_all(os.path.join(seeds, "mmap_file"), mmap_seeds())
    write_all(os.path.join(seeds, "boot_env"), boot_env_seeds())
    write_all(os.path.join(seeds, "png_surface"), png_seeds())
    write_all(os.path.join(seeds, "adec_ring"), adec_seeds())
    write_all(os.path.join(seeds, "json_table"), json_table_seeds())
    write_all(os.path.join(seeds, "pipe_commands"), pipe_commands_seeds())
    write_all(os.path.join(seeds, "tvprobe_suite"), tvprobe_suite_seeds())
    write_all(os.path.join(seeds, "call_args"), call_args_seeds())
    tmp = os.path.join(out, "tmp")
    os.makedirs(tmp, exist_ok=True)
    write_all(os.path.join(seeds, "adec_decode"), adec_decode_seeds(tmp))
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
