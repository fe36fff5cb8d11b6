"""Tests of the camera's RTSP live streams, played with ffprobe and ffmpeg."""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import simclient  # noqa: E402
from camsim import media  # noqa: E402

try:
    from camsim import rtsp  # noqa: E402
    rtsp._gst()
    HAVE_GST = True
except Exception:  # no python3-gi or no RTSP server typelib
    HAVE_GST = False

FFPROBE = shutil.which("ffprobe") or "/usr/bin/ffprobe"
FFMPEG = shutil.which("ffmpeg") or "/usr/bin/ffmpeg"
MEDIA_DIR = None


def setUpModule():
    global MEDIA_DIR
    MEDIA_DIR = tempfile.mkdtemp(prefix="camsim-media-")
    if HAVE_GST:
        # Encode the clips once, before any test: a simulator started on an
        # empty media folder spends its start-up encoding them (long on a
        # loaded machine), and its tests wait a bounded time for the start.
        rtsp.load_clips(MEDIA_DIR)


def tearDownModule():
    shutil.rmtree(MEDIA_DIR, ignore_errors=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class FakeCamera:
    def __init__(self, index):
        self.index = index
        self.ip = "127.0.0.1"
        self.rtsp_port = free_port()
        self.channels = 2
        self.streams = 2
        self.users = {"admin": "admin123", "guest": "g#st:1"}
        self.faults = {}
        self.requests = []
        self.down = False
        self.rtsp_audio = False
        self._lock = threading.Lock()

    def is_down(self):
        return self.down

    def record(self, proto, **fields):
        with self._lock:
            self.requests.append(dict(proto=proto, time=time.time(), **fields))

    def fault(self, name, default=None):
        return self.faults.get(name, default)


class FakeSim:
    def __init__(self, cams):
        self.cameras = cams
        self.media_dir = MEDIA_DIR


def url(cam, user="admin", password="admin123", path="/media/live/1/1",
        port=None):
    from urllib.parse import quote
    return "rtsp://%s:%s@127.0.0.1:%d%s" % (
        quote(user, safe=""), quote(password, safe=""),
        port or cam.rtsp_port, path)


def probe(address, timeout=20):
    return subprocess.run(
        [FFPROBE, "-v", "error", "-rtsp_transport", "tcp",
         "-analyzeduration", "200000", "-show_entries",
         "stream=codec_name,profile,width,height", "-of", "csv=p=0", address],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
        timeout=timeout)


def first_picture(address, timeout=20):
    """The first decoded picture of a file or stream, 32x18 grey bytes."""
    args = [FFMPEG, "-v", "error"]
    if address.startswith("rtsp:"):
        args += ["-rtsp_transport", "tcp"]
    args += ["-i", address, "-frames:v", "1", "-vf", "scale=32:18", "-pix_fmt", "gray",
             "-f", "rawvideo", "-"]
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=timeout)
    if result.returncode != 0 or len(result.stdout) != 32 * 18:
        raise AssertionError("no picture from %s: %s" % (
            address, result.stderr.decode("utf-8", "replace")[-500:]))
    return result.stdout


def raw_describe(cam, path="/media/live/1/1"):
    with socket.create_connection(("127.0.0.1", cam.rtsp_port), 5) as s:
        s.sendall(("DESCRIBE rtsp://127.0.0.1:%d%s RTSP/1.0\r\nCSeq: 1\r\n"
                   "Accept: application/sdp\r\n\r\n" % (cam.rtsp_port, path))
                  .encode())
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = s.recv(4096)
            if not chunk:
                break
            data += chunk
        return data.decode("latin-1")


class RawRtsp:
    """A small RTSP client (basic authentication, RTP interleaved in the
    connection) that sees every packet and every answer as it comes."""

    def __init__(self, cam, path="/media/live/1/1", user="admin",
                 password="admin123"):
        import base64
        self.url = "rtsp://127.0.0.1:%d%s" % (cam.rtsp_port, path)
        self.sock = socket.create_connection(("127.0.0.1", cam.rtsp_port), 5)
        self.auth = "Basic " + base64.b64encode(
            ("%s:%s" % (user, password)).encode()).decode()
        self.buf = b""
        self.cseq = 0
        self.session = None
        self.packets = []       # (time, channel, payload)

    def close(self):
        self.sock.close()

    def _fill(self, deadline):
        left = deadline - time.monotonic()
        if left <= 0:
            raise socket.timeout()
        self.sock.settimeout(left)
        chunk = self.sock.recv(65536)
        if not chunk:
            raise EOFError("connection closed")
        self.buf += chunk

    def read(self, timeout):
        """The next answer (status, headers, body) or interleaved packet
        (None, channel, payload); socket.timeout when none comes in time."""
        deadline = time.monotonic() + timeout
        while True:
            if self.buf[:1] == b"$" and len(self.buf) >= 4:
                size = int.from_bytes(self.buf[2:4], "big")
                if len(self.buf) >= 4 + size:
                    channel, payload = self.buf[1], self.buf[4:4 + size]
                    self.buf = self.buf[4 + size:]
                    self.packets.append((time.monotonic(), channel, payload))
                    return None, channel, payload
            elif self.buf and self.buf[:1] != b"$" and b"\r\n\r\n" in self.buf:
                head, rest = self.buf.split(b"\r\n\r\n", 1)
                lines = head.decode("latin-1").split("\r\n")
                headers = {}
                for line in lines[1:]:
                    k, _, v = line.partition(":")
                    headers[k.strip().lower()] = v.strip()
                size = int(headers.get("content-length", 0))
                if len(rest) >= size:
                    self.buf = rest[size:]
                    return (int(lines[0].split()[1]), headers,
                            rest[:size].decode("latin-1"))
            self._fill(deadline)

    def request(self, method, url=None, timeout=5, **headers):
        self.cseq += 1
        lines = ["%s %s RTSP/1.0" % (method, url or self.url),
                 "CSeq: %d" % self.cseq, "Authorization: " + self.auth]
        if self.session:
            lines.append("Session: " + self.session)
        lines += ["%s: %s" % (k.replace("_", "-"), v) for k, v in headers.items()]
        self.sock.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
        while True:
            status, second, third = self.read(timeout)
            if status is not None:
                return status, second, third

    def play(self):
        """DESCRIBE, SETUP of every track (channels 0-1, 2-3), PLAY; the SDP."""
        status, headers, sdp = self.request("DESCRIBE", Accept="application/sdp")
        assert status == 200, (status, sdp)
        base = headers.get("content-base", self.url + "/")
        controls = [line.split(":", 1)[1] for line in sdp.splitlines()
                    if line.startswith("a=control:stream=")]
        for k, control in enumerate(controls):
            status, headers, _ = self.request(
                "SETUP", base + control,
                Transport="RTP/AVP/TCP;unicast;interleaved=%d-%d" % (2 * k, 2 * k + 1))
            assert status == 200, status
            self.session = headers["session"].split(";")[0]
        status, _, _ = self.request("PLAY")
        assert status == 200, status
        self.play_time = time.monotonic()
        return sdp

    def video(self, seconds):
        """Video RTP packets (channel 0) arriving within `seconds`."""
        got = []
        deadline = time.monotonic() + seconds
        while True:
            try:
                status, channel, payload = self.read(deadline - time.monotonic())
            except socket.timeout:
                return got
            if status is None and channel == 0:
                got.append(payload)


def nal_units_of(rtp):
    """The H.264 NAL units (or the first fragment's header) of an RTP packet."""
    payload = rtp[12 + 4 * (rtp[0] & 0x0F):]
    kind = payload[0] & 0x1F
    if kind == 24:                      # STAP-A
        out, pos = [], 1
        while pos + 2 <= len(payload):
            size = int.from_bytes(payload[pos:pos + 2], "big")
            out.append(payload[pos + 2:pos + 2 + size])
            pos += 2 + size
        return out
    if kind == 28:                      # FU-A: the fragmented unit's type
        return [bytes([(payload[0] & 0xE0) | (payload[1] & 0x1F)])
                + payload[2:]] if payload[1] & 0x80 else []
    return [payload]


def sps_sizes(packets):
    """(width, height, vui) of every sequence parameter set in the packets."""
    return [(i["width"], i["height"], i["vui"])
            for i in (media.sps_info(n) for p in packets
                      for n in nal_units_of(p) if n and n[0] & 0x1F == 7)]


def sdp_sps(sdp):
    import base64
    for line in sdp.splitlines():
        if "sprop-parameter-sets=" in line:
            value = line.split("sprop-parameter-sets=", 1)[1].split(";")[0]
            return media.sps_info(base64.b64decode(value.split(",")[0]))
    return None


class ClipTest(unittest.TestCase):
    def test_clip_is_cached_and_cut_into_pictures(self):
        path = media.ensure_annexb(MEDIA_DIR)
        mtime = os.path.getmtime(path)
        self.assertEqual(media.ensure_annexb(MEDIA_DIR), path)
        self.assertEqual(os.path.getmtime(path), mtime)
        units = media.access_units(path)
        self.assertEqual(len(units), media.FPS * media.SECONDS)
        with open(path, "rb") as f:
            self.assertEqual(b"".join(units), f.read())
        # one key frame per second, parameter sets in front of each
        keys = [i for i, u in enumerate(units) if b"\x00\x00\x01\x65" in u]
        self.assertEqual(keys, list(range(0, len(units), media.FPS)))
        self.assertTrue(all(b"\x00\x00\x01\x67" in units[i] for i in keys))

        out = subprocess.run(
            [FFPROBE, "-v", "error", "-show_entries",
             "stream=codec_name,profile,width,height,r_frame_rate",
             "-of", "csv=p=0", media.ensure_clip(MEDIA_DIR)],
            stdout=subprocess.PIPE, text=True, timeout=20).stdout.strip()
        self.assertEqual(out, "h264,Constrained Baseline,640,360,25/1")


    def test_second_channel_clips(self):
        # Same size, length and key frames as channel 1's; other pictures.
        for size in media.SIZES:
            with self.subTest(size):
                one = media.access_units(media.ensure_annexb(MEDIA_DIR, size))
                two_path = media.ensure_annexb(MEDIA_DIR, size, channel=2)
                self.assertTrue(two_path.endswith("-ch2.h264"), two_path)
                two = media.access_units(two_path)
                self.assertEqual(len(two), len(one))
                keys = [i for i, u in enumerate(two) if b"\x00\x00\x01\x65" in u]
                self.assertEqual(keys, list(range(0, len(two), media.FPS)))
                out = subprocess.run(
                    [FFPROBE, "-v", "error", "-show_entries",
                     "stream=codec_name,profile,width,height,r_frame_rate", "-of", "csv=p=0",
                     media.ensure_clip(MEDIA_DIR, size, channel=2)],
                    stdout=subprocess.PIPE, text=True, timeout=20).stdout.strip()
                self.assertEqual(out, "h264,Constrained Baseline,%d,%d,25/1" % size)
                self.assertNotEqual(first_picture(media.ensure_clip(MEDIA_DIR, size)),
                                    first_picture(media.ensure_clip(MEDIA_DIR, size, channel=2)))
        with self.assertRaises(ValueError):
            media.ensure_annexb(MEDIA_DIR, (640, 360), channel=3)

    def test_clips_by_size_and_without_vui(self):
        for size in ((1920, 1080), (320, 180)):
            with self.subTest(size):
                path = media.ensure_annexb(MEDIA_DIR, size)
                units = media.access_units(path)
                self.assertEqual(len(units), 2 * media.FPS)
                out = subprocess.run(
                    [FFPROBE, "-v", "error", "-show_entries",
                     "stream=codec_name,profile,width,height", "-of", "csv=p=0",
                     media.ensure_clip(MEDIA_DIR, size)],
                    stdout=subprocess.PIPE, text=True, timeout=20).stdout.strip()
                self.assertEqual(out, "h264,Constrained Baseline,%d,%d" % size)
        plain = media.access_units(media.ensure_annexb(MEDIA_DIR, (1920, 1080)))
        novui = media.access_units(media.ensure_novui(MEDIA_DIR))
        self.assertEqual(len(novui), len(plain))

        def sps(units):
            return [media.sps_info(n[n.index(b"\x00\x01") + 2:])
                    for u in units for n, h in media._nal_units(u) if h & 0x1F == 7]
        self.assertTrue(all(i["vui"] for i in sps(plain)))
        self.assertEqual([(i["width"], i["height"], i["vui"]) for i in sps(novui)],
                         [(1920, 1080, False)] * 2)
        # only the parameter sets differ; the pictures are the same bytes
        self.assertEqual([u for u in novui if b"\x00\x00\x01\x67" not in u],
                         [u for u in plain if b"\x00\x00\x01\x67" not in u])
        result = subprocess.run(
            [FFMPEG, "-v", "error", "-i", media.ensure_novui(MEDIA_DIR),
             "-f", "null", "-"], stderr=subprocess.PIPE, text=True, timeout=30)
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_audio_clip_clicks_once_a_second(self):
        path = media.ensure_audio(MEDIA_DIR)
        frames = media.adts_frames(path)
        self.assertEqual(len(frames) * media.AUDIO_FRAME,
                         media.AUDIO_RATE * media.AUDIO_SECONDS)
        out = subprocess.run(
            [FFPROBE, "-v", "error", "-show_entries",
             "stream=codec_name,profile,sample_rate,channels", "-of", "csv=p=0",
             path], stdout=subprocess.PIPE, text=True, timeout=20).stdout.strip()
        self.assertEqual(out, "aac,LC,16000,1")
        pcm = subprocess.run(
            [FFMPEG, "-v", "error", "-i", path, "-f", "s16le", "-ac", "1", "-"],
            stdout=subprocess.PIPE, timeout=20).stdout
        import array
        samples = array.array("h", pcm)
        loud = [i for i, v in enumerate(samples) if abs(v) > 0.6 * 32767]
        clicks = [i for k, i in enumerate(loud) if k == 0 or i - loud[k - 1] > 1000]
        self.assertGreaterEqual(len(clicks), media.AUDIO_SECONDS - 1)
        gaps = [b - a for a, b in zip(clicks, clicks[1:])]
        for gap in gaps:
            self.assertAlmostEqual(gap, media.AUDIO_RATE, delta=200)


@unittest.skipUnless(HAVE_GST, "GStreamer RTSP server not available")
class FeederTest(unittest.TestCase):
    def test_time_stamps_keep_rising_over_the_loop(self):
        Gst = rtsp._gst()[1]
        pushed = []

        class Src:
            def emit(self, _signal, buf):
                pushed.append(buf)
        feeder = rtsp._Feeder(Gst, [b"a", b"b", b"c"])
        for _ in range(7):
            feeder.need_data(Src(), 0)
        self.assertEqual([b.pts for b in pushed],
                         [i * Gst.SECOND // 25 for i in range(7)])
        self.assertEqual(pushed[3].extract_dup(0, 1), b"a")

    def test_clip_changes_at_key_frames_only(self):
        Gst = rtsp._gst()[1]
        pushed = []

        class Src:
            def emit(self, _signal, buf):
                pushed.append(buf.extract_dup(0, 1))
        first = [b"a"] * (2 * rtsp.FPS)
        second = [b"b"] * rtsp.FPS
        wanted = [first]
        feeder = rtsp._Feeder(Gst, first, lambda: wanted[0])
        for _ in range(10):
            feeder.need_data(Src(), 0)
        wanted[0] = second
        for _ in range(3 * rtsp.FPS - 10):
            feeder.need_data(Src(), 0)
        self.assertEqual(pushed, [b"a"] * rtsp.FPS + [b"b"] * (2 * rtsp.FPS))

    def test_garbage_keeps_start_codes_and_parameter_sets(self):
        units = media.access_units(media.ensure_annexb(MEDIA_DIR, (640, 360)))
        for unit in units[:3]:
            bad = rtsp.corrupt(unit)
            self.assertEqual(len(bad), len(unit))
            nals, bad_nals = media._nal_units(unit), media._nal_units(bad)
            self.assertEqual([h for _, h in nals], [h for _, h in bad_nals])
            changed = 0
            for (nal, header), (bad_nal, _) in zip(nals, bad_nals):
                self.assertEqual(len(nal), len(bad_nal))
                if header & 0x1F in (1, 5) and len(nal) >= 4 * rtsp.GARBAGE_BYTES:
                    self.assertEqual(nal[:16], bad_nal[:16])     # slice header
                    self.assertNotEqual(nal, bad_nal)
                    changed += 1
                else:
                    self.assertEqual(nal, bad_nal)
            self.assertGreater(changed, 0)


@unittest.skipUnless(HAVE_GST, "GStreamer RTSP server not available")
class RtspTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cams = [FakeCamera(0), FakeCamera(1), FakeCamera(2)]
        cls.cams[0].streams = 3
        cls.service = rtsp.RtspService(FakeSim(cls.cams), 2)
        cls.service.start()

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def setUp(self):
        for cam in self.cams:
            cam.faults = {}
            cam.requests = []
            cam.rtsp_audio = False

    def test_play_with_credentials(self):
        cam = self.cams[0]
        result = probe(url(cam))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.strip(), "h264,Constrained Baseline,1920,1080")
        methods = [r["method"] for r in cam.requests]
        self.assertIn("DESCRIBE", methods)
        self.assertIn("PLAY", methods)
        self.assertTrue(all(r["proto"] == "rtsp" for r in cam.requests))
        self.assertTrue(any(r["path"] == "/media/live/1/1" and r["auth"]
                            for r in cam.requests if r["method"] == "PLAY"))

    def test_every_channel_and_stream(self):
        cam = self.cams[1]
        for path in ("/media/live/1/2", "/media/live/2/1", "/media/live/2/2"):
            with self.subTest(path):
                result = probe(url(cam, "guest", "g#st:1", path))
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_second_channel_shows_its_own_picture(self):
        cam = self.cams[1]
        for stream in (1, 2):
            with self.subTest(stream=stream):
                one = first_picture(url(cam, path="/media/live/1/%d" % stream))
                two = first_picture(url(cam, path="/media/live/2/%d" % stream))
                self.assertNotEqual(one, two)
                # A clip's first picture is the same every time it is played.
                self.assertEqual(two, first_picture(url(cam, path="/media/live/2/%d" % stream)))

    def test_refusals(self):
        cam = self.cams[0]
        result = probe(url(cam, password="wrong"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("401", result.stderr)
        result = probe(url(cam, path="/media/live/3/1"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("404", result.stderr)

        reply = raw_describe(cam)
        self.assertTrue(reply.startswith("RTSP/1.0 401"), reply)
        self.assertIn("WWW-Authenticate: Basic", reply)
        self.assertIn("WWW-Authenticate: Digest", reply)

    def test_rebooting_camera_hangs_up(self):
        cam = self.cams[0]
        cam.down = True
        try:
            result = probe(url(cam))
            self.assertNotEqual(result.returncode, 0)
            self.assertEqual(cam.requests, [])
        finally:
            cam.down = False
        self.assertEqual(probe(url(cam)).returncode, 0)

    def test_only_served_cameras_listen(self):
        with self.assertRaises(OSError):
            socket.create_connection(("127.0.0.1", self.cams[2].rtsp_port), 2)

    def test_auth_switch_and_status_fault(self):
        cam = self.cams[0]
        cam.faults["rtsp_auth"] = "basic"
        reply = raw_describe(cam)
        self.assertIn("WWW-Authenticate: Basic", reply)
        self.assertNotIn("Digest", reply)
        result = probe(url(cam))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("basic", [r["auth"] for r in cam.requests])

        cam.faults = {"rtsp_code": 503}
        result = probe(url(cam))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("503", result.stderr)

    def test_password_change_and_restart(self):
        cam = self.cams[1]
        old_port = cam.rtsp_port
        cam.users = {"admin": "n3w-pass"}
        try:
            self.assertIn("401", probe(url(cam)).stderr)
            result = probe(url(cam, password="n3w-pass"))
            self.assertEqual(result.returncode, 0, result.stderr)

            cam.rtsp_port = free_port()
            self.service.restart_camera(cam)
            with self.assertRaises(OSError):
                socket.create_connection(("127.0.0.1", old_port), 2)
            result = probe(url(cam, password="n3w-pass"))
            self.assertEqual(result.returncode, 0, result.stderr)
        finally:
            cam.users = {"admin": "admin123", "guest": "g#st:1"}

    def test_paced_playback(self):
        cam = self.cams[0]
        start = time.monotonic()
        result = subprocess.run(
            [FFMPEG, "-v", "error", "-rtsp_transport", "udp", "-i", url(cam),
             "-t", "2", "-c", "copy", "-f", "null", "-"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertGreater(time.monotonic() - start, 1.5)

    # -- streams, audio and fault switches ----------------------------------

    def raw(self, cam=None, path="/media/live/1/1"):
        client = RawRtsp(cam or self.cams[0], path)
        self.addCleanup(client.close)
        return client

    def test_streams_by_number(self):
        cam = self.cams[0]
        for stream, size in ((1, "1920,1080"), (2, "640,360"), (3, "320,180")):
            with self.subTest(stream=stream):
                result = probe(url(cam, path="/media/live/1/%d" % stream))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.strip(),
                                 "h264,Constrained Baseline," + size)

    def test_audio_track_per_camera(self):
        cam = self.cams[0]
        address = url(cam, path="/media/live/1/2")
        cam.rtsp_audio = True
        result = subprocess.run(
            [FFPROBE, "-v", "error", "-rtsp_transport", "tcp",
             "-analyzeduration", "500000", "-show_entries",
             "stream=codec_type,codec_name,profile,sample_rate,channels,width",
             "-of", "csv=p=0", address],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=20)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(),
                         ["h264,Constrained Baseline,video,640",
                          "aac,LC,audio,16000,1"])
        cam.rtsp_audio = False
        result = probe(address)
        self.assertEqual(result.stdout.strip(), "h264,Constrained Baseline,640,360")

    def test_no_vui_on_the_main_stream(self):
        cam = self.cams[0]
        cam.faults["rtsp_no_vui"] = True
        client = self.raw()
        sdp = client.play()
        self.assertEqual(sdp_sps(sdp)["vui"], False)
        self.assertEqual(set(sps_sizes(client.video(1.2))), {(1920, 1080, False)})
        client.close()
        # stream 2 keeps its VUI; so does stream 1 without the switch
        for path, faults in (("/media/live/1/2", {"rtsp_no_vui": True}),
                             ("/media/live/1/1", {})):
            cam.faults = faults
            client = self.raw(path=path)
            self.assertEqual(sdp_sps(client.play())["vui"], True, path)
            client.close()

    def test_resize_from_a_key_frame(self):
        cam = self.cams[0]
        client = self.raw()
        client.play()
        self.assertEqual(set(sps_sizes(client.video(1.1))), {(1920, 1080, True)})
        cam.faults["rtsp_resize"] = True
        packets = client.video(2.2)
        sizes = sps_sizes(packets)
        self.assertEqual(sizes[-1][:2], (640, 360))
        # the new size begins with a key frame: its parameter sets come first
        first = next(i for i, p in enumerate(packets)
                     if any(n[0] & 0x1F == 7 and media.sps_info(n)["width"] == 640
                            for n in nal_units_of(p)))
        kinds = [n[0] & 0x1F for p in packets[first:] for n in nal_units_of(p)]
        self.assertEqual(next(k for k in kinds if k in (1, 5)), 5)
        cam.faults["rtsp_resize"] = "320x180"
        self.assertEqual(sps_sizes(client.video(2.2))[-1][:2], (320, 180))

    def test_garbage_is_decoded_with_errors_and_keeps_flowing(self):
        cam = self.cams[0]
        cam.faults["rtsp_garbage"] = True
        result = subprocess.run(
            [FFMPEG, "-v", "error", "-rtsp_transport", "tcp",
             "-i", url(cam, path="/media/live/1/2"), "-t", "2",
             "-f", "framemd5", "-"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
            timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stderr, r"(?i)error|concealing|corrupt")
        frames = [l for l in result.stdout.splitlines()
                  if l and not l.startswith("#")]
        self.assertGreaterEqual(len(frames), 40)

    def test_stall_keeps_the_connection(self):
        cam = self.cams[0]
        client = self.raw()
        client.play()
        self.assertTrue(client.video(0.6))
        cam.faults["rtsp_stall"] = True
        client.video(0.3)                       # packets already under way
        self.assertEqual(client.video(1.2), [])
        status, _, _ = client.request("GET_PARAMETER")
        self.assertEqual(status, 200)
        del cam.faults["rtsp_stall"]
        packets = client.video(1.5)
        self.assertTrue(packets)
        # video resumes with a key frame (parameter sets first)
        self.assertEqual(nal_units_of(packets[0])[0][0] & 0x1F, 7)

    def test_stall_after_seconds_and_silence(self):
        cam = self.cams[0]
        cam.faults["rtsp_stall"] = 1
        client = self.raw()
        client.play()
        client.video(2.0)
        self.assertTrue(client.packets)
        video = [t for t, ch, _ in client.packets if ch == 0]
        self.assertAlmostEqual(video[-1] - client.play_time, 1.0, delta=0.4)
        client.close()

        cam.faults = {"rtsp_silent": True}
        client = self.raw()
        client.play()                           # PLAY answered 200
        self.assertEqual(client.video(1.5), [])
        status, _, _ = client.request("OPTIONS")
        self.assertEqual(status, 200)

    def test_drop_after_seconds(self):
        cam = self.cams[0]
        cam.faults["rtsp_drop"] = 1.5
        client = self.raw()
        client.play()
        with self.assertRaises(EOFError):
            client.video(5)
        took = time.monotonic() - client.play_time
        self.assertGreater(len(client.packets), 20)
        self.assertAlmostEqual(took, 1.5, delta=0.5)

    def test_slow_describe(self):
        cam, other = self.cams[0], self.cams[1]

        def describe(client):
            start = time.monotonic()
            status, _, _ = client.request("DESCRIBE", timeout=10,
                                          Accept="application/sdp")
            self.assertEqual(status, 200)
            return time.monotonic() - start
        self.assertLess(describe(self.raw()), 0.8)
        cam.faults["rtsp_delay_ms"] = 1200
        slow = {}
        thread = threading.Thread(
            target=lambda: slow.setdefault("took", describe(self.raw())))
        thread.start()
        time.sleep(0.2)
        # another camera answers meanwhile
        self.assertLess(describe(self.raw(other)), 0.8)
        thread.join(10)
        self.assertAlmostEqual(slow["took"], 1.2, delta=0.4)
        # an unauthenticated request is refused without the wait
        start = time.monotonic()
        self.assertTrue(raw_describe(cam).startswith("RTSP/1.0 401"))
        self.assertLess(time.monotonic() - start, 0.8)


@unittest.skipUnless(HAVE_GST, "GStreamer RTSP server not available")
class ViewerStressTest(unittest.TestCase):
    """Many main-stream viewers that reconnect fast, while the camera's RTSP
    server is served again several times under them (as a change of the
    address, port or channel count does).  The process must survive it: the
    server library's clients, sessions and pipelines are freed in the
    server's own thread, never in another one while it still uses them.

    Bounded: 48 viewers, 6 restarts half a second apart, on loopback."""

    VIEWERS = 48
    RESTARTS = 6

    def setUp(self):
        self.cam = FakeCamera(5)
        self.cam.channels = 1
        self.cam.streams = 1
        self.service = rtsp.RtspService(FakeSim([self.cam]), 1)
        self.service.start()
        self.addCleanup(self.service.stop)

    def viewer(self, k, stop, plays):
        while not stop.is_set():
            client = None
            try:
                client = RawRtsp(self.cam)
                client.play()
                if client.video(0.2 + 0.1 * (k % 4)):
                    plays[k] += 1
            except (OSError, EOFError, AssertionError, KeyError, ValueError):
                time.sleep(0.05)        # hung up on by a restart: again
            finally:
                if client is not None:
                    client.close()      # no TEARDOWN: the viewer just goes

    def test_restarts_under_reconnecting_viewers(self):
        stop = threading.Event()
        plays = [0] * self.VIEWERS
        threads = [threading.Thread(target=self.viewer, args=(k, stop, plays), daemon=True)
                   for k in range(self.VIEWERS)]
        for t in threads:
            t.start()
        try:
            # Wait until the viewers play (at most 30 s), then restart.
            deadline = time.monotonic() + 30
            while sum(plays) < self.VIEWERS // 2 and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertGreaterEqual(sum(plays), self.VIEWERS // 2, "the viewers never played")
            for _ in range(self.RESTARTS):
                self.service.restart_camera(self.cam)
                time.sleep(0.5)
        finally:
            stop.set()
            for t in threads:
                t.join(20)
        self.assertFalse(any(t.is_alive() for t in threads), "a viewer hangs")
        # The camera serves as before: a new viewer gets pictures.
        client = RawRtsp(self.cam)
        try:
            client.play()
            self.assertTrue(client.video(2), "no video after the restarts")
        finally:
            client.close()


class ChannelCountTest(unittest.TestCase):
    """The channel count of the control interface reaches the RTSP paths."""

    def setUp(self):
        self.sim = simclient.LocalSim(cameras=1, extra=("--rtsp", "1", "--media-dir", MEDIA_DIR))
        self.addCleanup(self.sim.close)

    def address(self, path):
        cam = self.sim.camera(0)
        return "rtsp://admin:admin123@127.0.0.1:%d%s" % (cam["rtsp_port"], path)

    def test_second_channel_served_after_the_change_and_gone_after_reset(self):
        self.assertIn("404", probe(self.address("/media/live/2/1")).stderr)
        self.sim.post("/cameras/0/identity", {"channels": 2})
        for path in ("/media/live/1/1", "/media/live/2/1", "/media/live/2/2"):
            with self.subTest(path):
                result = probe(self.address(path))
                self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotEqual(first_picture(self.address("/media/live/1/2")),
                            first_picture(self.address("/media/live/2/2")))
        self.sim.post("/reset")
        self.assertIn("404", probe(self.address("/media/live/2/1")).stderr)
        self.assertEqual(probe(self.address("/media/live/1/1")).returncode, 0)


if __name__ == "__main__":
    unittest.main()
