"""Tests of the camera's talk and update ports, driven as a client would."""

import asyncio
import errno
import hashlib
import os
import socket
import struct
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from camsim import binary  # noqa: E402

HEAD = struct.Struct("<IIHHI8s")
REQ = 0x80008F6A


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class FakeCamera:
    """Just the camera attributes the binary services use."""

    def __init__(self, index=0):
        self.index = index
        self.ip = "127.0.0.1"
        self.talk_port = free_port()
        self.update_port = free_port()
        self.users = {"admin": "admin123"}
        self.faults = {}
        self.firmware = "V1.0.4.3-build:20250707000000"
        self.requests = []
        self.reboots = 0
        self._lock = threading.Lock()

    def record(self, proto, **fields):
        with self._lock:
            self.requests.append(dict(proto=proto, time=time.time(), **fields))

    def fault(self, name, default=None):
        return self.faults.get(name, default)

    def check_login(self, user, password):
        return self.users.get(user) == password

    def set_firmware(self, version):
        self.firmware = version

    def reboot(self, silence_ms=None):
        self.reboots += 1

    def packets(self, cmd=None):
        return [r for r in self.requests
                if "cmd" in r and (cmd is None or r["cmd"] == cmd)]

    def events(self, name):
        return [r for r in self.requests if r.get("event") == name]


class FakeSim:
    def __init__(self, cams):
        self.cameras = cams
        self.loop = None
        self.media_dir = None


def head(cmd, length=0, result=REQ):
    return HEAD.pack(0x8877, length, cmd, 0, result, bytes(8))


def login_body(user, password, constant=0x00027468):
    body = bytearray(80)
    body[0:len(user)] = user.encode()
    body[32:32 + len(password)] = password.encode()
    struct.pack_into("<I", body, 48, constant)
    return bytes(body)


def talk_open_body():
    body = bytearray(36)
    struct.pack_into("<I", body, 4, 0x7468)
    struct.pack_into("<I", body, 24, 255)
    return bytes(body)


def talk_frame(audio):
    frame = bytearray(28)
    struct.pack_into("<H", frame, 0, 0x7468)
    frame[16] = 5
    frame[19] = 16
    struct.pack_into("<II", frame, 20, 8000, len(audio))
    return bytes(frame) + audio


def firmware(size, prepare=0, magic=b"ABUF", contents=None):
    data = bytearray(magic + bytes(44))
    data[25] = prepare
    body = contents if contents is not None else bytes(
        (i * 7) & 0xFF for i in range(size - 48))
    return bytes(data) + body


class BinaryTestBase(unittest.IsolatedAsyncioTestCase):
    async def asyncSetUp(self):
        self.cam = FakeCamera()
        self.cam.faults["upload_step_ms"] = 1
        self.cam.faults["prepare_ms"] = 1
        self.service = binary.BinaryService(FakeSim([self.cam]))
        # A port found free may be taken by another test before the bind:
        # pick new ones then.
        for attempt in range(5):
            try:
                await self.service.start_camera(self.cam)
                break
            except OSError as e:
                if e.errno != errno.EADDRINUSE or attempt == 4:
                    raise
                self.cam.talk_port = free_port()
                self.cam.update_port = free_port()
        self.conns = []

    async def asyncTearDown(self):
        for _, w in self.conns:
            w.close()
        await self.service.stop()

    async def connect(self, port):
        r, w = await asyncio.open_connection("127.0.0.1", port)
        self.conns.append((r, w))
        return r, w

    async def read_head(self, r, timeout=2.0):
        raw = await asyncio.wait_for(r.readexactly(24), timeout)
        magic, length, cmd, zero, result, rest = HEAD.unpack(raw)
        self.assertEqual(magic, 0x8877)
        self.assertEqual(zero, 0)
        self.assertEqual(rest, bytes(8))
        return length, cmd, result

    async def read_record(self, r, timeout=2.0):
        length, cmd, result = await self.read_head(r, timeout)
        self.assertEqual(length, 4)
        word = struct.unpack("<I", await r.readexactly(4))[0]
        return cmd, result, word

    async def login(self, port, user="admin", password="admin123"):
        r, w = await self.connect(port)
        w.write(head(101, 80) + login_body(user, password))
        length, cmd, result = await self.read_head(r)
        self.assertEqual(cmd, 101)
        body = await asyncio.wait_for(r.readexactly(length), 2)
        self.assertEqual(24 + len(body), 316)
        return r, w, result

    async def assert_closed(self, r):
        data = await asyncio.wait_for(r.read(100), 2)
        self.assertEqual(data, b"")

    async def assert_quiet(self, r, seconds=0.2):
        with self.assertRaises(asyncio.TimeoutError):
            await asyncio.wait_for(r.read(1), seconds)

    async def wait_for(self, predicate, seconds=2.0):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if predicate():
                return
            await asyncio.sleep(0.01)
        self.fail("condition not reached")


class LoginTest(BinaryTestBase):
    async def test_login_keepalive_logout(self):
        r, w, result = await self.login(self.cam.update_port)
        self.assertEqual(result, 0)
        w.write(head(400, 0, 0))
        await self.assert_quiet(r)
        w.close()
        await self.wait_for(lambda: self.cam.events("logout"))
        login, keepalive = self.cam.packets()
        self.assertEqual(login["cmd"], 101)
        self.assertEqual(login["user"], "admin")
        self.assertEqual(login["result"], REQ)
        self.assertEqual(login["answer"], 0)
        self.assertEqual((keepalive["cmd"], keepalive["result"]), (400, 0))
        self.assertEqual(login["port"], "update")

    async def test_refusals(self):
        cases = [
            ("wrong password", login_body("admin", "nope"), 0x81F03),
            ("unknown user", login_body("root", "admin123"), 0x81F03),
            ("wrong constant", login_body("admin", "admin123", 0x1234), 0x81F01),
            ("unterminated password",
             login_body("admin", "p" * 16), 0x81F01),
            ("short body", login_body("admin", "admin123")[:60], 0x81F01),
        ]
        for name, body, code in cases:
            with self.subTest(name):
                r, w = await self.connect(self.cam.update_port)
                w.write(head(101, len(body)) + body)
                length, cmd, result = await self.read_head(r)
                self.assertEqual((cmd, result), (101, code))
                await r.readexactly(length)
                await self.assert_closed(r)

    async def test_upgrade_account_only_on_update_port(self):
        _, _, result = await self.login(self.cam.update_port, "@k_tmr_p@",
                                        "#k_tmr_p#")
        self.assertEqual(result, 0)
        _, _, result = await self.login(self.cam.talk_port, "@k_tmr_p@",
                                        "#k_tmr_p#")
        self.assertEqual(result, 0x81F03)

    async def test_login_faults(self):
        self.cam.faults["refuse_login"] = True
        _, _, result = await self.login(self.cam.update_port)
        self.assertEqual(result, 0x81F03)
        self.cam.faults = {"login_code": 5}
        _, _, result = await self.login(self.cam.update_port)
        self.assertEqual(result, 5)

    async def test_short_login_reply(self):
        self.cam.faults["short_login"] = True
        r, w = await self.connect(self.cam.update_port)
        w.write(head(101, 80) + login_body("admin", "admin123"))
        data = await asyncio.wait_for(r.read(1000), 2)
        self.assertEqual(len(data), 4)
        await self.assert_closed(r)

    async def test_bad_magic_closes(self):
        r, w = await self.connect(self.cam.talk_port)
        w.write(struct.pack("<I", 0x7788) + bytes(20))
        await self.assert_closed(r)
        self.assertEqual(len(self.cam.events("bad_magic")), 1)

    async def test_oversized_body_closes(self):
        r, w = await self.connect(self.cam.update_port)
        w.write(head(101, 1 << 20))
        await self.assert_closed(r)

    async def test_silent_and_split(self):
        self.cam.faults["silent"] = True
        r, w = await self.connect(self.cam.update_port)
        w.write(head(101, 80) + login_body("admin", "admin123"))
        await self.assert_quiet(r, 0.3)
        self.assertEqual(len(self.cam.packets(101)), 1)

        self.cam.faults = {"split": True}
        r, w = await self.connect(self.cam.update_port)
        w.write(head(101, 80) + login_body("admin", "admin123"))
        pieces = []
        while sum(map(len, pieces)) < 316:
            pieces.append(await asyncio.wait_for(r.read(1000), 2))
        self.assertGreater(len(pieces), 1)
        self.assertEqual(HEAD.unpack(b"".join(pieces)[:24])[2], 101)

    async def test_delay(self):
        self.cam.faults["delay_ms"] = 300
        start = time.monotonic()
        _, _, result = await self.login(self.cam.update_port)
        self.assertEqual(result, 0)
        self.assertGreaterEqual(time.monotonic() - start, 0.28)


class TalkTest(BinaryTestBase):
    async def test_talk_session(self):
        r, w = await self.connect(self.cam.talk_port)
        w.write(head(103, 36) + talk_open_body())
        self.assertEqual(await self.read_head(r), (0, 103, 0))
        blocks = [bytes([i]) * (320 + i) for i in range(3)]
        for block in blocks:
            w.write(head(202, 28 + len(block)) + talk_frame(block))
        await w.drain()
        await self.assert_quiet(r)
        self.assertTrue(self.service.talk_state(self.cam)["open"])
        w.close()
        await self.wait_for(lambda: self.cam.events("talk_close"))

        frames = self.cam.packets(202)
        self.assertEqual([f["audio_len"] for f in frames], [320, 321, 322])
        self.assertEqual([f["length"] for f in frames], [348, 349, 350])
        self.assertEqual(frames[0]["rate"], 8000)
        self.assertEqual(frames[0]["bits"], 16)
        self.assertEqual(frames[0]["codec"], 5)
        self.assertEqual(self.cam.events("talk_close")[0]["audio_bytes"], 963)
        state = self.service.talk_state(self.cam)
        self.assertFalse(state["open"])
        self.assertEqual(state["frames"], 3)
        self.assertEqual(state["bytes"], 963)
        self.assertEqual(state["data"], b"".join(blocks))

    async def test_talk_open_refused(self):
        r, w = await self.connect(self.cam.talk_port)
        w.write(head(103, 36) + bytes(36))
        self.assertEqual(await self.read_head(r), (0, 103, 0x81F01))
        await self.assert_closed(r)

        self.cam.faults["talk_code"] = 0x81F01
        r, w = await self.connect(self.cam.talk_port)
        w.write(head(103, 36) + talk_open_body())
        self.assertEqual(await self.read_head(r), (0, 103, 0x81F01))

    async def test_bad_frames_are_logged_not_played(self):
        r, w = await self.connect(self.cam.talk_port)
        w.write(head(202, 28 + 4) + talk_frame(b"abcd"))   # before the open
        w.write(head(103, 36) + talk_open_body())
        await self.read_head(r)
        bad = bytearray(talk_frame(b"abcd"))
        struct.pack_into("<I", bad, 24, 99)                 # wrong audio length
        w.write(head(202, len(bad)) + bytes(bad))
        w.write(head(202, 10) + bytes(10))                  # no frame head
        w.write(head(202, 32) + talk_frame(b"wxyz"))
        await w.drain()
        await self.wait_for(lambda: len(self.cam.packets(202)) == 4)
        frames = self.cam.packets(202)
        self.assertIn("ignored", frames[0])
        self.assertIn("bad_frame", frames[1])
        self.assertIn("bad_frame", frames[2])
        self.assertEqual(frames[3]["audio_len"], 4)
        self.assertEqual(self.service.talk_state(self.cam)["data"], b"wxyz")


class UploadTest(BinaryTestBase):
    async def upload(self, package, prepare=False, pieces=3):
        r, w, result = await self.login(self.cam.update_port, "@k_tmr_p@",
                                        "#k_tmr_p#")
        self.assertEqual(result, 0)
        w.write(head(400, 0, 0))
        if prepare:
            w.write(head(712))
            self.assertEqual(await self.read_record(r), (712, 0, 0))
        w.write(head(704, len(package)) + package[:len(package) // pieces])
        rest = package[len(package) // pieces:]
        step = max(1, len(rest) // max(1, pieces - 1))
        for i in range(0, len(rest), step):
            await asyncio.sleep(0.01)
            w.write(rest[i:i + step])
        await w.drain()
        return r, w

    async def test_full_upload(self):
        package = firmware(300000, prepare=1)
        r, w = await self.upload(package, prepare=True)
        progress = []
        while True:
            cmd, result, word = await self.read_record(r)
            self.assertEqual(result, 0)
            if cmd == 403:
                break
            self.assertEqual(cmd, 402)
            progress.append(word)
        self.assertEqual(progress, list(range(10, 101, 10)))
        self.assertEqual(self.cam.firmware, "V1.0.4.4-build:20250707000000")
        self.assertEqual(self.cam.reboots, 0)
        w.write(head(403, 0, 0))
        await self.assert_closed(r)
        await self.wait_for(lambda: self.cam.reboots == 1)

        data = self.cam.packets(704)[0]
        self.assertEqual(data["received"], len(package))
        self.assertEqual(data["sha256"], hashlib.sha256(package).hexdigest())
        self.assertEqual(data["prepare_flag"], 1)
        self.assertTrue(self.cam.packets(403)[0]["acknowledges"])
        self.assertEqual(self.service.upload_state(self.cam)["result"], 0)

    async def test_version_from_package_and_minimal_file(self):
        package = firmware(0, contents=b"V2.1.0.7-build:20260101000000\n")
        r, w = await self.upload(package, pieces=1)
        while (await self.read_record(r))[0] != 403:
            pass
        self.assertEqual(self.cam.firmware, "V2.1.0.7-build:20260101000000")

        package = firmware(48)
        r, w = await self.upload(package, pieces=1)
        while (await self.read_record(r))[0] != 403:
            pass
        self.assertEqual(self.cam.firmware, "V2.1.0.8-build:20260101000000")

    async def test_refused_packages(self):
        cases = [
            ("bad magic", firmware(5000, magic=b"ABUX"), 0x81FC8),
            ("too short", b"ABUF" + bytes(40), 0x81FC8),
            ("needs prepare", firmware(5000, prepare=1), 0x81F02),
        ]
        for name, package, code in cases:
            with self.subTest(name):
                r, w = await self.upload(package)
                self.assertEqual(await self.read_record(r), (704, code, 0))
                await self.assert_quiet(r)
                w.close()
        self.assertEqual(self.cam.firmware, "V1.0.4.3-build:20250707000000")
        self.assertEqual(self.cam.reboots, 0)

    async def test_capacity(self):
        self.cam.faults["max_firmware"] = 1000
        r, w = await self.upload(firmware(5000))
        self.assertEqual(await self.read_record(r), (704, 0x81FC9, 0))

    async def test_upload_without_login(self):
        r, w = await self.connect(self.cam.update_port)
        w.write(head(712))
        self.assertEqual(await self.read_record(r), (712, 0x81F03, 0))
        await self.assert_closed(r)

    async def test_upload_fail(self):
        self.cam.faults["upload_fail"] = True
        r, w = await self.upload(firmware(5000))
        records = [await self.read_record(r) for _ in range(4)]
        self.assertEqual(records[:3], [(402, 0, 10), (402, 0, 20), (402, 0, 30)])
        self.assertEqual(records[3], (402, 0x81FC8, 40))
        await self.assert_quiet(r)
        w.close()
        await asyncio.sleep(0.1)
        self.assertEqual(self.cam.firmware, "V1.0.4.3-build:20250707000000")
        self.assertEqual(self.cam.reboots, 0)

        self.cam.faults["upload_code"] = 0x81F05
        r, w = await self.upload(firmware(5000))
        records = [await self.read_record(r) for _ in range(4)]
        self.assertEqual(records[3], (402, 0x81F05, 40))

    async def test_split_records(self):
        self.cam.faults["split"] = True
        r, w = await self.upload(firmware(1000))
        cmds = []
        while not cmds or cmds[-1] != 403:
            cmds.append((await self.read_record(r, 5))[0])
        self.assertEqual(cmds, [402] * 10 + [403])

    async def test_stop_camera_drops_connections(self):
        r, w, _ = await self.login(self.cam.update_port)
        await self.service.stop_camera(self.cam)
        await self.assert_closed(r)
        with self.assertRaises(OSError):
            await self.connect(self.cam.talk_port)
        await self.service.start_camera(self.cam)
        _, _, result = await self.login(self.cam.update_port)
        self.assertEqual(result, 0)


class UploadCountTest(UploadTest):
    async def finish_upload(self, r):
        while (await self.read_record(r))[0] != 403:
            pass

    async def test_peak_of_simultaneous_uploads(self):
        self.cam.faults["upload_step_ms"] = 20
        self.assertEqual(self.service.upload_counts(), {"active": 0, "peak": 0, "total": 0})
        # Three at once, then one alone: the peak stays 3 until a reset.
        conns = [await self.upload(firmware(3000), pieces=1) for _ in range(3)]
        await self.wait_for(lambda: self.service.upload_counts()["active"] == 3)
        await asyncio.gather(*(self.finish_upload(r) for r, _ in conns))
        self.assertEqual(self.service.upload_counts(), {"active": 0, "peak": 3, "total": 3})
        r, w = await self.upload(firmware(3000), pieces=1)
        await self.finish_upload(r)
        self.assertEqual(self.service.upload_counts(), {"active": 0, "peak": 3, "total": 4})
        self.service.reset_upload_counts()
        r, w = await self.upload(firmware(3000), pieces=1)
        await self.wait_for(lambda: self.service.upload_counts()["active"] == 1)
        await self.finish_upload(r)
        self.assertEqual(self.service.upload_counts(), {"active": 0, "peak": 1, "total": 1})

    async def test_an_upload_ends_with_its_last_record(self):
        cases = [
            ("refused package", {}, firmware(5000, magic=b"ABUX")),
            ("device failure", {"upload_fail": True}, firmware(5000)),
        ]
        for name, faults, package in cases:
            with self.subTest(name):
                self.cam.faults.update(faults)
                self.service.reset_upload_counts()
                r, w = await self.upload(package)
                while True:
                    cmd, result, _ = await self.read_record(r)
                    if result:
                        break
                # Still connected, no longer uploading once the package is in.
                await self.wait_for(lambda: self.service.upload_counts()["active"] == 0)
                self.assertEqual(self.service.upload_counts()["total"], 1)
                w.close()
                for k in faults:
                    del self.cam.faults[k]

    async def test_a_hanging_upload_counts_until_its_connection_ends(self):
        r, w, _ = await self.login(self.cam.update_port, "@k_tmr_p@", "#k_tmr_p#")
        self.cam.faults["silent"] = True
        package = firmware(3000)
        w.write(head(704, len(package)) + package)
        await self.wait_for(lambda: self.cam.events("upgrade_hangs"))
        await asyncio.sleep(0.1)
        self.assertEqual(self.service.upload_counts()["active"], 1)
        w.close()
        await self.wait_for(lambda: self.service.upload_counts()["active"] == 0)

    async def test_update_login_delay(self):
        self.cam.faults["update_login_delay_ms"] = 300
        t0 = time.monotonic()
        _, _, result = await self.login(self.cam.update_port)
        self.assertEqual(result, 0)
        self.assertGreaterEqual(time.monotonic() - t0, 0.3)
        # The talk port answers at once.
        t0 = time.monotonic()
        await self.login(self.cam.talk_port)
        self.assertLess(time.monotonic() - t0, 0.25)


class VersionTest(unittest.TestCase):
    def test_bump(self):
        self.assertEqual(binary.bumped_version("V1.0.3.26-build:20250513154401"),
                         "V1.0.3.27-build:20250513154401")
        self.assertTrue(binary.bumped_version("garbage").startswith("V"))


if __name__ == "__main__":
    unittest.main()
