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


@unittest.skipUnless(HAVE_GST, "GStreamer RTSP server not available")
class RtspTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cams = [FakeCamera(0), FakeCamera(1), FakeCamera(2)]
        cls.service = rtsp.RtspService(FakeSim(cls.cams), 2)
        cls.service.start()

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()

    def setUp(self):
        for cam in self.cams:
            cam.faults = {}
            cam.requests = []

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


if __name__ == "__main__":
    unittest.main()
