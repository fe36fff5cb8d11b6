"""The camera's binary TCP services: talk-back and firmware upload.

Besides its CGI web interface a camera listens on two TCP ports that speak a
small binary packet protocol:

* the talk port (60000), where a client opens a talk-back channel and then
  streams audio frames to the camera's speaker;
* the update port, where a client logs in and uploads a firmware package.

Packet head
-----------
Every message in either direction starts with a 24-byte head, all fields
little-endian::

    offset size field
    0      4    magic 0x8877
    4      4    body length in bytes (the body follows the head directly)
    8      2    command
    10     2    zero
    12     4    result: clients put 0x80008F6A into requests that open
                something or carry data, 0 into the keep-alive and into their
                final upgrade acknowledgement; in the camera's replies it is
                0 for success or the camera's error code
    16     8    zero

The camera reads heads strictly: a wrong magic ends the connection, and so
does a body length above what the command can carry (80-byte login, 36-byte
talk open, bounded audio frames, a firmware package no larger than the
camera's flash).  Reserved bytes that are not zero are noted in the request
log but tolerated.

Commands
--------
101  login (client -> camera, 80-byte body): user name in bytes 0-31 and
     password in bytes 32-47, each zero-terminated and zero-filled, the
     constant 0x00027468 at offset 48, zeros after it.  The camera answers
     with a head of command 101 followed by a 292-byte body (316 bytes in
     all); result 0 when the credentials are known, else 0x81F03
     (authentication failure) or 0x81F01 (malformed body), and then closes
     the connection.  On the update port the camera also accepts the
     dedicated upgrade account.
400  keep-alive (head only, result 0): no answer.
103  talk open (36-byte body: 32-bit word 0x7468 at offset 4, 255 at offset
     24, zeros elsewhere).  Answer: a bare head of command 103 with result 0,
     or 0x81F01 for a malformed body (and the connection is closed).
202  talk data: the body is one talk frame, a 28-byte frame head (0x7468 at
     offset 0, codec code at 16, bits per sample at 19, sample rate at 20,
     audio length n at 24) followed by n bytes of audio.  Never answered.
     Closing the connection closes the talk channel.
712  prepare upgrade (head only): after a short preparation the camera
     answers with a 28-byte upgrade record of command 712, result 0.
704  upgrade data: the head announces the size of the whole package; the
     package follows as the body, possibly sent in many pieces.  The package
     starts with a 48-byte head whose first four bytes are "ABUF"; byte 25
     non-zero means the camera must have been prepared with 712 first.
402  upgrade progress (camera -> client): a 28-byte record, the head with
     body length 4 and one little-endian 32-bit word, the percentage of the
     firmware written so far.  A non-zero result field reports a failure.
403  upgrade done: the camera sends a 28-byte record (word 0) once the
     firmware is written; the client acknowledges with a bare head of
     command 403, result 0.  The camera then reboots into the new firmware.

Upgrade errors carry these results: 0x81F03 upload without login, 0x81F02
a package that needs preparation arrived without 712, 0x81FC8 a package
that is shorter than its head or does not begin with "ABUF", 0x81FC9 a
package larger than the flash.  A refused package is still read to its end
so that the client finishes sending and then reads the refusal.

Firmware version: the package head does not say which version it carries.
When the package contents (after the head) begin with a version text such
as "V1.0.4.4-build:20250801000000" the camera takes that; otherwise it
counts the last number of its current version up by one.

Fault switches (per camera, read at each step): ``silent`` (read and log
everything, answer nothing), ``delay_ms`` (wait before each answer),
``split`` (write answers in 7-byte pieces with short pauses), ``oversize``
(login answer with a 1024-byte body), ``refuse_login`` (login answered
0x81F03), ``login_code`` (login answered with that result), ``short_login``
(login answered with only 4 bytes, then the connection is closed),
``talk_code`` (talk open answered with that result), ``upload_fail``
(the device phase fails at 40 % with ``upload_code``, default 0x81FC8),
``upload_step_ms`` (pause between progress records, default 30),
``prepare_ms`` (preparation time before the 712 answer, default 50),
``max_firmware`` (flash size in bytes, default 256 MiB),
``update_login_delay_ms`` (the update port answers a login this late).

Uploads running at the same time: an upload counts from its 704 head until
the camera has sent its last record for it (403, a failure or a refusal),
or until its connection ends when the camera hangs in the device phase.
``BinaryService.upload_counts`` gives the number running now, the largest
number that ran at once and the number begun, over all cameras, since
``reset_upload_counts``.

Every packet is logged with ``cam.record("bin", ...)``: the port ("talk" or
"update"), the command, the body length and the head's result field, plus
per-command details.
"""

import asyncio
import hashlib
import inspect
import logging
import re
import socket
import struct

log = logging.getLogger("camsim.binary")

MAGIC = 0x8877
HEAD = struct.Struct("<IIHHI8s")
HEAD_SIZE = HEAD.size  # 24
WORD = struct.Struct("<I")

CMD_LOGIN = 101
CMD_TALK_OPEN = 103
CMD_TALK_DATA = 202
CMD_KEEPALIVE = 400
CMD_UPGRADE_PROGRESS = 402
CMD_UPGRADE_DONE = 403
CMD_UPGRADE_DATA = 704
CMD_UPGRADE_PREPARE = 712

REQUEST_RESULT = 0x80008F6A

OK = 0
ERR_PARAM = 0x81F01
ERR_COMMAND = 0x81F02
ERR_AUTH = 0x81F03
ERR_FILE = 0x81FC8
ERR_CAPACITY = 0x81FC9

LOGIN_BODY_SIZE = 80
LOGIN_CONSTANT = 0x00027468
LOGIN_REPLY_BODY = 292          # head + body = 316 bytes
TALK_OPEN_BODY_SIZE = 36
TALK_MAGIC = 0x7468
TALK_FRAME_HEAD = 28
MAX_TALK_FRAME = 1 << 20
MAX_SMALL_BODY = 4096
FIRMWARE_HEAD_SIZE = 48
FIRMWARE_MAGIC = b"ABUF"
DEFAULT_MAX_FIRMWARE = 256 << 20
KEEP_AUDIO_BYTES = 1 << 20

# Dedicated account with which upgrade clients log in on the update port.
UPGRADE_USER = "@k_tmr_p@"
UPGRADE_PASSWORD = "#k_tmr_p#"

IDLE_TIMEOUT = 600.0     # a silent but open connection
BODY_TIMEOUT = 30.0      # the rest of a packet once its head arrived
ACK_TIMEOUT = 30.0       # the client's 403 after the camera's 403
SPLIT_PIECE = 7
SPLIT_PAUSE = 0.005

_VERSION_IN_PACKAGE = re.compile(rb"V\d+(?:\.\d+)*-build:\d{8,14}")
_VERSION_TAIL_NUMBER = re.compile(r"^(.*?)(\d+)(-build:.*)$")


def pack_head(cmd, length=0, result=OK):
    """A 24-byte packet head."""
    return HEAD.pack(MAGIC, length, cmd, 0, result & 0xFFFFFFFF, bytes(8))


def pack_record(cmd, word=0, result=OK):
    """A 28-byte upgrade record: head with body length 4 plus one word."""
    return pack_head(cmd, 4, result) + WORD.pack(word & 0xFFFFFFFF)


def _cstring(field):
    """Text of a zero-terminated, zero-filled field, or None if unterminated."""
    end = field.find(b"\0")
    if end < 0:
        return None
    return field[:end].decode("utf-8", "replace")


def bumped_version(version):
    """The version text with its last number before "-build:" counted up."""
    m = _VERSION_TAIL_NUMBER.match(version or "")
    if not m:
        return "V1.0.0.1-build:20250101000000"
    return "%s%d%s" % (m.group(1), int(m.group(2)) + 1, m.group(3))


def package_version(contents_start, current):
    """Firmware version a package carries (see the module text)."""
    m = _VERSION_IN_PACKAGE.match(contents_start)
    if m:
        return m.group(0).decode("ascii")
    return bumped_version(current)


class _Closed(Exception):
    """The connection ended (peer closed, time-out, or a fatal head)."""


class _Session:
    """One accepted connection on a camera's talk or update port."""

    def __init__(self, service, cam, port_kind, reader, writer):
        self.service = service
        self.cam = cam
        self.kind = port_kind          # "talk" or "update"
        self.reader = reader
        self.writer = writer
        self.task = asyncio.current_task()
        self.logged_in = False
        self.prepared = False
        self.talk_open = False
        self.upgrade_done = False      # camera sent 403, waits for the ack
        self.uploading = False         # counted among the running uploads
        self.upload_hangs = False      # the device phase never ends
        self.reboot_after = False
        self.frames = 0
        self.audio_bytes = 0

    # -- faults and I/O -----------------------------------------------------

    def fault(self, name, default=None):
        try:
            value = self.cam.fault(name, default)
        except Exception:  # a camera without that switch
            return default
        return default if value is None else value

    def record(self, cmd, **fields):
        """Logs one received packet."""
        try:
            self.cam.record("bin", port=self.kind, cmd=cmd, **fields)
        except Exception:
            log.exception("cannot record a binary request")

    def event(self, name, **fields):
        """Logs something that is not a received packet (close, refusal)."""
        try:
            self.cam.record("bin", port=self.kind, event=name, **fields)
        except Exception:
            log.exception("cannot record a binary event")

    async def read_exact(self, size, timeout):
        try:
            return await asyncio.wait_for(self.reader.readexactly(size), timeout)
        except (asyncio.IncompleteReadError, asyncio.TimeoutError,
                ConnectionError, OSError):
            raise _Closed()

    async def send(self, data):
        """Writes one answer, honouring silent, delay_ms and split."""
        if self.fault("silent", False):
            return
        delay = self.fault("delay_ms", 0) or 0
        if delay:
            await asyncio.sleep(float(delay) / 1000.0)
        try:
            if self.fault("split", False):
                for i in range(0, len(data), SPLIT_PIECE):
                    self.writer.write(data[i:i + SPLIT_PIECE])
                    await self.writer.drain()
                    await asyncio.sleep(SPLIT_PAUSE)
            else:
                self.writer.write(data)
                await self.writer.drain()
        except (ConnectionError, OSError):
            raise _Closed()

    # -- main loop -----------------------------------------------------------

    async def run(self):
        try:
            while True:
                timeout = ACK_TIMEOUT if self.upgrade_done else IDLE_TIMEOUT
                try:
                    raw = await asyncio.wait_for(
                        self.reader.readexactly(HEAD_SIZE), timeout)
                except asyncio.IncompleteReadError as e:
                    if e.partial:
                        self.event("short_head", length=len(e.partial))
                    break
                except (asyncio.TimeoutError, ConnectionError, OSError):
                    break
                magic, length, cmd, zero1, result, zero2 = HEAD.unpack(raw)
                if magic != MAGIC:
                    self.event("bad_magic", magic=magic, head=raw.hex())
                    break
                extra = {}
                if zero1 or zero2 != bytes(8):
                    extra["reserved_nonzero"] = True
                if not await self.dispatch(cmd, length, result, extra):
                    break
        except _Closed:
            pass
        except asyncio.CancelledError:
            raise
        except Exception:
            log.exception("binary session of camera %s failed",
                          getattr(self.cam, "index", "?"))
        finally:
            self.finish()

    def finish(self):
        self.service._upload_end(self)
        if self.talk_open:
            self.talk_open = False
            self.event("talk_close", frames=self.frames,
                        audio_bytes=self.audio_bytes)
            self.service._talk(self.cam)["open"] = False
        if self.logged_in:
            self.event("logout")
        try:
            self.writer.close()
        except Exception:
            pass
        if self.reboot_after:
            self.reboot_after = False
            self.service._schedule_reboot(self.cam)

    async def dispatch(self, cmd, length, result, extra):
        """Handles one packet; False ends the connection."""
        if cmd == CMD_UPGRADE_DATA and self.kind == "update":
            return await self.on_upgrade_data(length, result, extra)
        limit = MAX_TALK_FRAME if cmd == CMD_TALK_DATA else MAX_SMALL_BODY
        if length > limit:
            self.record(cmd, length=length, result=result,
                        refused="body too long", **extra)
            return False
        body = await self.read_exact(length, BODY_TIMEOUT) if length else b""

        if cmd == CMD_LOGIN:
            return await self.on_login(body, result, extra)
        if cmd == CMD_KEEPALIVE:
            self.record(cmd, length=length, result=result, **extra)
            return True
        if self.kind == "talk":
            if cmd == CMD_TALK_OPEN:
                return await self.on_talk_open(body, result, extra)
            if cmd == CMD_TALK_DATA:
                return self.on_talk_data(body, result, extra)
        else:
            if cmd == CMD_UPGRADE_PREPARE:
                return await self.on_prepare(length, result, extra)
            if cmd == CMD_UPGRADE_DONE:
                return self.on_upgrade_ack(length, result, extra)
        self.record(cmd, length=length, result=result, refused="unknown command",
                    **extra)
        await self.send(pack_head(cmd, 0, ERR_COMMAND))
        return True

    # -- login ---------------------------------------------------------------

    async def on_login(self, body, result, extra):
        fields = dict(length=len(body), result=result, **extra)
        code = OK
        user = password = None
        if len(body) != LOGIN_BODY_SIZE:
            code = ERR_PARAM
        else:
            user = _cstring(body[0:32])
            password = _cstring(body[32:48])
            constant = WORD.unpack_from(body, 48)[0]
            if user is None or password is None:
                code = ERR_PARAM
                fields["unterminated"] = True
            elif constant != LOGIN_CONSTANT or any(body[52:]):
                code = ERR_PARAM
                fields["constant"] = constant
            elif not self.credentials_ok(user, password):
                code = ERR_AUTH
        if code == OK and self.fault("refuse_login", False):
            code = ERR_AUTH
        forced = self.fault("login_code", None)
        if forced is not None:
            code = int(forced)
        self.record(CMD_LOGIN, user=user, password=password, answer=code,
                    **fields)

        if self.kind == "update":
            late = self.fault("update_login_delay_ms", 0) or 0
            if late:
                await asyncio.sleep(float(late) / 1000.0)
        if self.fault("short_login", False):
            await self.send(pack_head(CMD_LOGIN, LOGIN_REPLY_BODY, code)[:4])
            return False
        body_size = 1024 if self.fault("oversize", False) else LOGIN_REPLY_BODY
        await self.send(pack_head(CMD_LOGIN, body_size, code) + bytes(body_size))
        if code != OK:
            return False
        self.logged_in = True
        return True

    def credentials_ok(self, user, password):
        if self.kind == "update" and user == UPGRADE_USER \
                and password == UPGRADE_PASSWORD:
            return True
        try:
            return bool(self.cam.check_login(user, password))
        except Exception:
            return self.cam.users.get(user) == password

    # -- talk ----------------------------------------------------------------

    async def on_talk_open(self, body, result, extra):
        code = OK
        if len(body) != TALK_OPEN_BODY_SIZE:
            code = ERR_PARAM
        else:
            words = struct.unpack("<9I", body)
            expected = (0, TALK_MAGIC, 0, 0, 0, 0, 255, 0, 0)
            if words != expected:
                code = ERR_PARAM
        forced = self.fault("talk_code", None)
        if forced is not None:
            code = int(forced)
        self.record(CMD_TALK_OPEN, length=len(body), result=result, answer=code,
                    **extra)
        await self.send(pack_head(CMD_TALK_OPEN, 0, code))
        if code != OK:
            return False
        self.talk_open = True
        self.frames = 0
        self.audio_bytes = 0
        state = self.service._talk(self.cam)
        state.update(open=True, opens=state["opens"] + 1, frames=0, bytes=0,
                     data=bytearray())
        return True

    def on_talk_data(self, body, result, extra):
        fields = dict(length=len(body), result=result, **extra)
        if not self.talk_open:
            self.record(CMD_TALK_DATA, ignored="talk not open", **fields)
            return True
        if len(body) < TALK_FRAME_HEAD:
            self.record(CMD_TALK_DATA, bad_frame="shorter than frame head",
                        **fields)
            return True
        magic = struct.unpack_from("<H", body, 0)[0]
        codec = body[16]
        bits = body[19]
        rate, audio_len = struct.unpack_from("<II", body, 20)
        if magic != TALK_MAGIC or TALK_FRAME_HEAD + audio_len != len(body):
            self.record(CMD_TALK_DATA, bad_frame="frame head", magic=magic,
                        audio_len=audio_len, **fields)
            return True
        audio = body[TALK_FRAME_HEAD:]
        self.frames += 1
        self.audio_bytes += audio_len
        state = self.service._talk(self.cam)
        state["frames"] += 1
        state["bytes"] += audio_len
        room = KEEP_AUDIO_BYTES - len(state["data"])
        if room > 0:
            state["data"] += audio[:room]
        self.record(CMD_TALK_DATA, codec=codec, bits=bits, rate=rate,
                    audio_len=audio_len, total=self.audio_bytes,
                    audio_head=audio[:16].hex(), **fields)
        return True

    # -- firmware upload -----------------------------------------------------

    async def refuse_upgrade(self, cmd, code, reason, fields):
        self.record(cmd, refused=reason, answer=code, **fields)
        await self.send(pack_record(cmd, 0, code))

    async def on_prepare(self, length, result, extra):
        fields = dict(length=length, result=result, **extra)
        if not self.logged_in:
            await self.refuse_upgrade(CMD_UPGRADE_PREPARE, ERR_AUTH,
                                      "not logged in", fields)
            return False
        self.record(CMD_UPGRADE_PREPARE, **fields)
        await asyncio.sleep(float(self.fault("prepare_ms", 50) or 0) / 1000.0)
        self.prepared = True
        await self.send(pack_record(CMD_UPGRADE_PREPARE, 0, OK))
        return True

    def on_upgrade_ack(self, length, result, extra):
        self.record(CMD_UPGRADE_DONE, length=length, result=result,
                    acknowledges=self.upgrade_done, **extra)
        if self.upgrade_done:
            self.upgrade_done = False
            return False            # the camera now reboots
        return True

    async def on_upgrade_data(self, length, result, extra):
        fields = dict(length=length, result=result, **extra)
        if not self.logged_in:
            await self.refuse_upgrade(CMD_UPGRADE_DATA, ERR_AUTH,
                                      "not logged in", fields)
            return False
        # An upload runs from its 704 head until the camera has sent its
        # last record (403 or a failure), or the connection ends; a camera
        # that hangs in the device phase keeps it running.
        self.service._upload_begin(self)
        hangs = False
        try:
            keep, hangs = await self._receive_upgrade(length, fields)
            return keep
        finally:
            if not hangs:
                self.service._upload_end(self)

    async def _receive_upgrade(self, length, fields):
        """The package and the device phase: (keep the connection, hangs)."""
        max_size = int(self.fault("max_firmware", DEFAULT_MAX_FIRMWARE))
        refusal = None
        if length > max_size:
            refusal = (ERR_CAPACITY, "larger than flash")
            await self.refuse_upgrade(CMD_UPGRADE_DATA, *refusal, fields)

        digest = hashlib.sha256()
        head = b""
        start = b""
        remaining = length
        while remaining:
            try:
                chunk = await asyncio.wait_for(
                    self.reader.read(min(remaining, 1 << 16)), BODY_TIMEOUT)
            except (asyncio.TimeoutError, ConnectionError, OSError):
                chunk = b""
            if not chunk:
                self.event("upgrade_incomplete", received=length - remaining,
                           **fields)
                return False, False
            remaining -= len(chunk)
            if refusal:
                continue            # drain a refused package
            digest.update(chunk)
            if len(start) < FIRMWARE_HEAD_SIZE + 64:
                start += chunk[:FIRMWARE_HEAD_SIZE + 64 - len(start)]
            if not head and len(start) >= FIRMWARE_HEAD_SIZE:
                head = start[:FIRMWARE_HEAD_SIZE]
                refusal = self.check_package_head(head)
                if refusal:
                    await self.refuse_upgrade(
                        CMD_UPGRADE_DATA, *refusal,
                        dict(fields, package_head=head.hex()))
        if refusal:
            return True, False
        if not head:                # the whole package is shorter than 48
            await self.refuse_upgrade(CMD_UPGRADE_DATA, ERR_FILE,
                                      "shorter than package head",
                                      dict(fields, package_head=start.hex()))
            return True, False

        old = getattr(self.cam, "firmware", "")
        version = package_version(start[FIRMWARE_HEAD_SIZE:], old)
        self.record(CMD_UPGRADE_DATA, received=length,
                    sha256=digest.hexdigest(), package_head=head.hex(),
                    prepare_flag=head[25], prepared=self.prepared,
                    version=version, **fields)
        self.service._uploads[self.cam.index] = dict(
            size=length, sha256=digest.hexdigest(), version=version,
            previous=old)
        keep = await self.device_phase(version)
        return keep, self.upload_hangs

    def check_package_head(self, head):
        if head[:4] != FIRMWARE_MAGIC:
            return (ERR_FILE, "package head is not ABUF")
        if head[25] and not self.prepared:
            return (ERR_COMMAND, "package needs 712 first")
        return None

    async def device_phase(self, version):
        """Writes the firmware: progress records, then 403 or a failure."""
        if self.fault("silent", False):
            self.event("upgrade_hangs")     # a silent camera never writes
            self.upload_hangs = True
            return True
        step = float(self.fault("upload_step_ms", 30) or 0) / 1000.0
        fail = bool(self.fault("upload_fail", False))
        for percent in range(10, 101, 10):
            await asyncio.sleep(step)
            if fail and percent >= 40:
                code = int(self.fault("upload_code", ERR_FILE))
                self.event("upgrade_failed", percent=percent, answer=code)
                await self.send(pack_record(CMD_UPGRADE_PROGRESS, percent, code))
                self.service._uploads[self.cam.index]["result"] = code
                return True         # wait for the client to hang up
            await self.send(pack_record(CMD_UPGRADE_PROGRESS, percent, OK))
        await asyncio.sleep(step)
        try:
            self.cam.set_firmware(version)
        except Exception:
            log.exception("set_firmware failed")
        self.service._uploads[self.cam.index]["result"] = OK
        self.event("upgrade_done", version=version)
        await self.send(pack_record(CMD_UPGRADE_DONE, 0, OK))
        self.upgrade_done = True
        self.reboot_after = True
        return True


class BinaryService:
    """Listens on every camera's talk and update ports."""

    def __init__(self, sim):
        self.sim = sim
        self._servers = {}      # camera index -> [asyncio.Server]
        self._sessions = {}     # camera index -> set of _Session
        self._talks = {}        # camera index -> talk statistics
        self._uploads = {}      # camera index -> last upload
        self._running_uploads = set()   # sessions counted as uploading
        self._upload_peak = 0
        self._upload_total = 0
        self._reboots = set()   # pending reboots after an upgrade
        self._stopping = False

    # -- what tests and the control interface may read ----------------------

    def talk_state(self, cam):
        """The camera's latest talk session: {"open", "opens" (sessions so
        far), "frames", "bytes" (audio bytes), "data" (its first 1 MiB)}."""
        state = dict(self._talk(cam))
        state["data"] = bytes(state["data"])
        return state

    def upload_state(self, cam):
        """The last firmware package the camera accepted, or None."""
        state = self._uploads.get(cam.index)
        return dict(state) if state else None

    def upload_counts(self):
        """Uploads of all cameras: {"active": running now, "peak": most
        running at once since the last reset, "total": begun since then}."""
        return {"active": len(self._running_uploads), "peak": self._upload_peak,
                "total": self._upload_total}

    def reset_upload_counts(self):
        """The peak starts again from the uploads running now."""
        self._upload_peak = len(self._running_uploads)
        self._upload_total = 0

    def _upload_begin(self, session):
        if session.uploading:
            return
        session.uploading = True
        self._running_uploads.add(session)
        self._upload_total += 1
        self._upload_peak = max(self._upload_peak, len(self._running_uploads))

    def _upload_end(self, session):
        if not session.uploading:
            return
        session.uploading = False
        self._running_uploads.discard(session)

    def _talk(self, cam):
        state = self._talks.get(cam.index)
        if state is None:
            state = dict(open=False, opens=0, frames=0, bytes=0,
                         data=bytearray())
            self._talks[cam.index] = state
        return state

    # -- listeners -----------------------------------------------------------

    async def start_camera(self, cam):
        self._stopping = False
        await self.stop_camera(cam)
        servers = []
        ports = [("talk", getattr(cam, "talk_port", 60000)),
                 ("update", getattr(cam, "update_port", None))]
        try:
            for kind, port in ports:
                if not port:
                    continue
                server = await asyncio.start_server(
                    lambda r, w, k=kind: self._accept(cam, k, r, w),
                    host=cam.ip, port=int(port), reuse_address=True,
                    backlog=64)
                servers.append(server)
        except Exception:
            for server in servers:
                server.close()
            raise
        self._servers[cam.index] = servers

    async def stop_camera(self, cam):
        servers = self._servers.pop(cam.index, [])
        for server in servers:
            server.close()
        me = asyncio.current_task()
        for session in list(self._sessions.pop(cam.index, ())):
            try:
                session.writer.transport.abort()
            except Exception:
                pass
            if session.task is not None and session.task is not me:
                session.task.cancel()
        for server in servers:
            try:
                await server.wait_closed()
            except Exception:
                pass

    async def stop(self):
        """Closes every listener and connection; drops pending reboots."""
        self._stopping = True
        for task in list(self._reboots):
            task.cancel()
        for index in list(self._servers):
            await self.stop_camera(_IndexOnly(index))

    async def _accept(self, cam, kind, reader, writer):
        sock = writer.get_extra_info("socket")
        if sock is not None:
            try:
                sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            except OSError:
                pass
        session = _Session(self, cam, kind, reader, writer)
        sessions = self._sessions.setdefault(cam.index, set())
        sessions.add(session)
        try:
            await session.run()
        finally:
            sessions.discard(session)

    def _schedule_reboot(self, cam):
        """Reboots the camera outside the session that asked for it."""
        if self._stopping:
            return
        async def reboot():
            await asyncio.sleep(0.05)
            try:
                result = cam.reboot()
                if inspect.isawaitable(result):
                    await result
            except Exception:
                log.exception("reboot after upgrade failed")
        task = asyncio.get_running_loop().create_task(reboot())
        self._reboots.add(task)
        task.add_done_callback(self._reboots.discard)


class _IndexOnly:
    def __init__(self, index):
        self.index = index
