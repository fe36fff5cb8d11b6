"""The camera's RTSP live streams.

A camera serves its live video on its RTSP port (554) at

    rtsp://<camera address>:<rtsp port>/media/live/<channel>/<stream>

with channel 1 .. the camera's channel count and stream 1 .. its stream count
(stream 1 is the main stream, 2 the sub stream, ...).  Channel 2 and higher
play clips of their own (another test pattern, "CH2" on the picture).  Every request needs
the credentials of one of the camera's users: HTTP basic or digest
authentication (the camera offers both; a wrong or missing password is
answered "401 Unauthorized").  The list of users is read again whenever a
client connects, so password changes take effect at the next connection.

Each path plays a pre-encoded H.264 test clip (see media.py) in an endless
loop, stream 1 at 1920x1080, stream 2 at 640x360, stream 3 and higher at
320x180: the clips are cut into access units once, and each playing path
pushes them into its pipeline with continuously increasing time stamps, so the
pipeline only parses and packetizes, never encodes:

    appsrc (H.264 access units, 25/s) ! h264parse ! clocksync ! rtph264pay pt=96
    appsrc (AAC frames, ADTS)         ! aacparse  ! clocksync ! rtpmp4gpay pt=97

(clocksync paces the feed even while the packets are held back, see _Gate.)

The audio track (AAC, mono, 16 kHz) is there when the camera's
``rtsp_audio`` is true (default off); the setting is read when a path's
media is set up, so a change reaches the next viewer of a path nobody
watches.

Viewers of one path share one pipeline; a pipeline exists only while
somebody watches.  RTP goes over UDP or interleaved in the RTSP connection,
as the client asks.

While the camera reboots it hangs up on new connections.

One RTSP server per camera listens on that camera's own address, so many
cameras can share port 554.  Each server runs in a thread of its own with
its own GLib main loop; start(), restart_camera() and stop() may be called
from any other thread.

Fault switches (read while streaming, see README.md for the details):

* ``rtsp_auth`` ("basic", "digest", or anything else for both);
* ``rtsp_code``: DESCRIBE is answered with that RTSP status code instead of
  the stream, for example 503;
* ``rtsp_delay_ms``: the answer to a DESCRIBE with credentials leaves that
  much later (only this camera's thread waits);
* ``rtsp_no_vui``: stream 1 plays its clip without VUI;
* ``rtsp_resize``: another picture size from the next key frame on (true:
  640x360, on stream 2 1920x1080; or "<W>x<H>" of a clip);
* ``rtsp_garbage``: from the next key frame on, bytes in the middle of
  every slice are overwritten (start codes and parameter sets stay);
* ``rtsp_stall``: true, no more RTP packets; a number N, none after N s of
  the stream; the RTSP connection stays; cleared, video resumes at a key frame;
* ``rtsp_silent``: PLAY is answered as usual, and the session gets no RTP;
* ``rtsp_drop``: N, the connection is closed N s after its first PLAY.

Each request is logged as cam.record("rtsp", method=..., path=...,
auth=<scheme or None>).
"""

import collections
import ctypes
import logging
import os
import tempfile
import threading
import time

from . import media

log = logging.getLogger("camsim.rtsp")

FPS = media.FPS
CALL_TIMEOUT = 15.0
# How long a closed client is held before it is let go (see _closed).
RELEASE_AFTER_MS = 1000

# The factory mounted at a path, its media-configure handler, and whether
# its media carry the audio track.
_Mounted = collections.namedtuple("_Mounted", "factory handler audio")


def _gst():
    """Imports GStreamer lazily: the rest of the simulator runs without it."""
    import gi
    gi.require_version("Gst", "1.0")
    gi.require_version("GstRtsp", "1.0")
    gi.require_version("GstRtspServer", "1.0")
    from gi.repository import GLib, Gst, GstRtsp, GstRtspServer
    Gst.init(None)
    return GLib, Gst, GstRtsp, GstRtspServer


_VIDEO = (
    "appsrc name=src is-live=false format=time do-timestamp=false "
    "caps=\"video/x-h264,stream-format=byte-stream,alignment=au\" "
    "! h264parse ! clocksync ! rtph264pay name=pay0 pt=96 config-interval=-1")
_AUDIO = (
    "appsrc name=asrc is-live=false format=time do-timestamp=false "
    "caps=\"audio/mpeg,mpegversion=4,stream-format=adts,rate=%d,channels=1\" "
    "! aacparse ! clocksync ! rtpmp4gpay name=pay1 pt=97" % media.AUDIO_RATE)
LAUNCH_VIDEO = "( %s )" % _VIDEO
LAUNCH_AUDIO_VIDEO = "( %s %s )" % (_VIDEO, _AUDIO)

# Stream number -> picture size of its clip (higher streams: the last).
STREAM_SIZES = {1: (1920, 1080), 2: (640, 360), 3: (320, 180)}
NO_VUI = "novui"
CHANNEL_2 = "ch2"
GARBAGE_BYTES = 24
DELAY_LIMIT_MS = 120000


def _stream_size(stream):
    return STREAM_SIZES.get(stream, STREAM_SIZES[max(STREAM_SIZES)])


def corrupt(unit, count=GARBAGE_BYTES):
    """The access unit with `count` bytes in the middle of every slice's data
    overwritten.  The bytes written (0xA5) are no start code or emulation
    prevention pattern, so the NAL units stay where they were; slice
    headers, parameter sets and SEI are untouched."""
    out = bytearray(unit)
    for begin, end in _slices(unit):
        size = end - begin
        if size < 4 * count:
            continue
        mid = begin + size // 2
        out[mid:mid + count] = b"\xa5" * count
    return bytes(out)


def _slices(unit):
    """(begin, end) of the payload of every slice NAL unit of an access unit."""
    marks = []
    pos = 0
    while True:
        i = unit.find(b"\x00\x00\x01", pos)
        if i < 0 or i + 3 >= len(unit):
            break
        marks.append(i)
        pos = i + 3
    out = []
    for k, i in enumerate(marks):
        end = marks[k + 1] if k + 1 < len(marks) else len(unit)
        if k + 1 < len(marks) and unit[end - 1] == 0:
            end -= 1            # the next start code's leading zero byte
        if unit[i + 3] & 0x1F in (1, 5):
            out.append((i + 3, end))
    return out


class Clip:
    """One clip's access units, plus their corrupted copies once asked for."""

    def __init__(self, units):
        self.units = units
        self._garbage = None

    @property
    def garbage(self):
        if self._garbage is None:
            self._garbage = [corrupt(u) for u in self.units]
        return self._garbage


def load_clips(media_dir):
    """Every clip the streams play, made on first use: picture size (and
    (1920, 1080, NO_VUI), and size + (CHANNEL_2,) for the second channel)
    -> Clip, "audio" -> the AAC frames."""
    clips = {}
    for size in media.SIZES:
        clips[size] = Clip(media.access_units(media.ensure_annexb(media_dir, size)))
        clips[size + (CHANNEL_2,)] = Clip(
            media.access_units(media.ensure_annexb(media_dir, size, channel=2)))
    clips[STREAM_SIZES[1] + (NO_VUI,)] = Clip(
        media.access_units(media.ensure_novui(media_dir, STREAM_SIZES[1])))
    clips["audio"] = media.adts_frames(media.ensure_audio(media_dir))
    for key, clip in clips.items():
        if key != "audio" and (not clip.units or len(clip.units) % FPS):
            raise RuntimeError("the clip %s does not hold whole seconds" % (key,))
    return clips


class _Auth:
    """Keeps one server's accepted credentials in step with cam.users."""

    METHODS = {"basic": 1, "digest": 2}      # GST_RTSP_AUTH_BASIC / _DIGEST

    def __init__(self, mods, cam):
        GLib, Gst, GstRtsp, S = mods
        self.S = S
        self.GstRtsp = GstRtsp
        self.cam = cam
        self.auth = S.RTSPAuth()
        self.token = S.RTSPToken()
        self.token.set_string("media.factory.role", "viewer")
        self.users = {}
        self.methods = None
        self.refresh()

    def refresh(self):
        users = dict(getattr(self.cam, "users", {}) or {})
        if users != self.users:
            for user, password in self.users.items():
                self.auth.remove_basic(self.S.RTSPAuth.make_basic(user, password))
                self.auth.remove_digest(user)
            for user, password in users.items():
                self.auth.add_basic(self.S.RTSPAuth.make_basic(user, password),
                                    self.token)
                self.auth.add_digest(user, password, self.token)
            self.users = users
        wanted = _fault(self.cam, "rtsp_auth", "both")
        methods = self.METHODS.get(wanted, 3)
        if methods != self.methods:
            self._set_methods(methods)
            self.methods = methods

    def _set_methods(self, methods):
        # The method set is a flag word, which the introspected binding only
        # accepts one value at a time; set it through the C function.
        try:
            lib = ctypes.CDLL("libgstrtspserver-1.0.so.0")
            get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
            get_pointer.restype = ctypes.c_void_p
            get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
            lib.gst_rtsp_auth_set_supported_methods.argtypes = [
                ctypes.c_void_p, ctypes.c_int]
            lib.gst_rtsp_auth_set_supported_methods(
                get_pointer(self.auth.__gpointer__, None), methods)
        except Exception:
            method = self.GstRtsp.RTSPAuthMethod(2 if methods == 2 else 1)
            self.auth.set_supported_methods(method)


def _fault(cam, name, default=None):
    try:
        value = cam.fault(name, default)
    except Exception:
        return default
    return default if value is None else value


def _number(value):
    """A switch's value as a number of seconds, or None for true and texts."""
    if isinstance(value, bool) or not isinstance(value, (int, float, str)):
        return None
    try:
        return float(value)
    except ValueError:
        return None


def _discard(*_args):
    return True


class _Feeder:
    """Pushes a clip's access units into one pipeline, looping forever.

    select(), when given, names the clip to play; it is asked at every key
    frame (every FPS pictures: each clip holds whole seconds with a key frame
    at the start of each), and another clip starts from its beginning."""

    def __init__(self, Gst, units, select=None):
        self.Gst = Gst
        self.units = units
        self.select = select
        self.n = 0
        self.pos = 0

    def need_data(self, appsrc, _length):
        Gst = self.Gst
        if self.select is not None and self.pos % FPS == 0:
            units = self.select()
            if units is not self.units:
                self.units = units
                self.pos = 0
        unit = self.units[self.pos % len(self.units)]
        buf = Gst.Buffer.new_wrapped(unit)
        buf.pts = buf.dts = self.n * Gst.SECOND // FPS
        buf.duration = Gst.SECOND // FPS
        self.n += 1
        self.pos += 1
        appsrc.emit("push-buffer", buf)


class _AudioFeeder:
    """Pushes the AAC frames into one pipeline, looping forever."""

    def __init__(self, Gst, frames):
        self.Gst = Gst
        self.frames = frames
        self.n = 0

    def need_data(self, appsrc, _length):
        Gst = self.Gst
        rate, size = media.AUDIO_RATE, media.AUDIO_FRAME
        buf = Gst.Buffer.new_wrapped(self.frames[self.n % len(self.frames)])
        buf.pts = buf.dts = self.n * size * Gst.SECOND // rate
        buf.duration = (self.n + 1) * size * Gst.SECOND // rate - buf.pts
        self.n += 1
        appsrc.emit("push-buffer", buf)


class _Gate:
    """Holds back a payloader's RTP packets while rtsp_stall says so.  Once
    open again, a video gate waits for a key frame (time stamps on whole
    seconds: the feeder starts a key frame every FPS pictures), so the
    picture resumes cleanly.  The stream's first picture always passes."""

    def __init__(self, Gst, cam, video):
        self.Gst = Gst
        self.cam = cam
        self.video = video
        self.held = False
        self.first = None

    def closed(self, pts):
        stall = _fault(self.cam, "rtsp_stall")
        if not stall:
            return False
        after = _number(stall)
        if after is None:
            return True
        return pts != self.Gst.CLOCK_TIME_NONE and pts >= after * self.Gst.SECOND

    def probe(self, _pad, info):
        Gst = self.Gst
        buf = None
        if info.type & Gst.PadProbeType.BUFFER:
            buf = info.get_buffer()
        elif info.type & Gst.PadProbeType.BUFFER_LIST:
            blist = info.get_buffer_list()
            buf = blist.get(0) if blist is not None and blist.length() else None
        if buf is None:
            return Gst.PadProbeReturn.OK
        pts = buf.pts
        if self.first is None:
            self.first = pts
        if pts == self.first:
            # The stream's first picture always passes: the media is only
            # ready for clients (DESCRIBE waits for it) once every sink holds
            # a buffer.
            return Gst.PadProbeReturn.OK
        if self.closed(pts):
            self.held = True
            return Gst.PadProbeReturn.DROP
        if self.held:
            if self.video and (pts == Gst.CLOCK_TIME_NONE or pts % Gst.SECOND):
                return Gst.PadProbeReturn.DROP
            self.held = False
        return Gst.PadProbeReturn.OK


class _CameraServer:
    """The RTSP server of one camera, living in the service's thread."""

    def __init__(self, service, cam, loop):
        GLib, Gst, GstRtsp, S = mods = service.mods
        self.service = service
        self.cam = cam
        self.loop = loop
        self.context = loop.context
        self.server = S.RTSPServer()
        self.server.set_address(cam.ip)
        self.server.set_service(str(int(getattr(cam, "rtsp_port", 554))))
        self.server.set_backlog(16)
        # Client connections are served in this thread's main context, not in
        # threads of the server's pool (by default one extra thread for all
        # clients).  Hanging up on a client (gst_rtsp_client_close) is only
        # safe in the thread whose context polls the client's connection:
        # closed from another thread, a read already under way goes on
        # polling the closed stream and the pool thread spins.
        self.server.get_thread_pool().set_max_threads(0)
        self.auth = _Auth(mods, cam)
        self.server.set_auth(self.auth.auth)
        self.role = Gst.Structure.from_string(
            "viewer, media.factory.access=(boolean)true, "
            "media.factory.construct=(boolean)true")[0]
        self.factories = {}     # path -> _Mounted, the factory mounted now
        self.paths = ["/media/live/%d/%d" % (ch, st)
                      for ch in range(1, int(getattr(cam, "channels", 1) or 1) + 1)
                      for st in range(1, int(getattr(cam, "streams", 1) or 1) + 1)]
        # Signal handlers of the server and its factories: they hold this
        # object, so close() disconnects them (no reference cycle is left for
        # Python's collector to break later, in whatever thread it runs).
        self.handlers = []
        self.drops = {}         # client -> its rtsp_drop timer
        # Every connected client, held until well after it closed (see
        # _closed), and the timer that lets it go.
        self.clients = set()
        self.releases = {}
        # path -> the clients that asked for it (DESCRIBE) and have not closed.
        self.watching = {path: set() for path in self.paths}
        self.timers = []        # sources of this server attached to the context
        for path in self.paths:
            self._mount(path)
        self.handlers.append((self.server, self.server.connect(
            "client-connected", self._client_connected)))
        self.source = self.server.create_source(None)   # binds; raises on error
        self.source.attach(self.context)
        # Sessions of viewers that went away without a TEARDOWN time out.
        pool = self.server.get_session_pool()
        self.timers.append(loop.every(2000, pool.cleanup))

    def _audio(self):
        return bool(getattr(self.cam, "rtsp_audio", False))

    def _mount(self, path):
        """A new factory at the path, its media with or without the audio
        track as the camera's setting says now.  The media of the factory it
        replaces live on for the viewers that still hold them; the next
        DESCRIBE of the path builds a media of its own."""
        S = self.service.mods[3]
        old = self.factories.pop(path, None)
        if old is not None and old.factory.handler_is_connected(old.handler):
            old.factory.disconnect(old.handler)
        channel, stream = (int(v) for v in path.rsplit("/", 2)[1:])
        audio = self._audio()
        factory = S.RTSPMediaFactory()
        factory.set_shared(True)
        factory.add_role_from_structure(self.role)
        factory.set_launch(LAUNCH_AUDIO_VIDEO if audio else LAUNCH_VIDEO)
        handler = factory.connect("media-configure", self._configure, stream, channel)
        self.server.get_mount_points().add_factory(path, factory)
        self.factories[path] = _Mounted(factory, handler, audio)

    def _described(self, client, path):
        """Before the library looks up the path's media for a DESCRIBE.  The
        viewers of a path share one media (one pipeline, one stream time)
        while any of them is connected; a viewer that comes when all of them
        have hung up starts a stream of its own, as does one that comes after
        a change of the audio setting.  The media of viewers that hung up is
        not reused even while the library still holds it (see _closed)."""
        watching = self.watching.get(path)
        if watching is None:
            return
        if client not in watching and (
                not watching or self.factories[path].audio != self._audio()):
            self._mount(path)
        watching.add(client)

    def _select(self, stream, channel=1):
        """The units stream `stream` of `channel` plays now (asked at every
        key frame).  Channel 2 and higher play the second channel's clip of
        the size; the faults' clips are channel 1's."""
        clips = self.service.clips
        size = _stream_size(stream)
        key = size
        resize = _fault(self.cam, "rtsp_resize")
        if resize:
            key = (1920, 1080) if size == (640, 360) else (640, 360)
            if isinstance(resize, str) and "x" in resize:
                try:
                    wanted = tuple(int(v) for v in resize.lower().split("x"))
                except ValueError:
                    wanted = None
                if wanted in clips:
                    key = wanted
        elif stream == 1 and _fault(self.cam, "rtsp_no_vui"):
            key = size + (NO_VUI,)
        elif channel >= 2 and size + (CHANNEL_2,) in clips:
            key = size + (CHANNEL_2,)
        clip = clips[key]
        return clip.garbage if _fault(self.cam, "rtsp_garbage") else clip.units

    def _configure(self, _factory, media_obj, stream, channel=1):
        Gst = self.service.mods[1]
        bin_ = media_obj.get_element()
        select = lambda: self._select(stream, channel)    # noqa: E731
        feeder = _Feeder(Gst, select(), select)
        bin_.get_by_name("src").connect("need-data", feeder.need_data)
        kinds = Gst.PadProbeType.BUFFER | Gst.PadProbeType.BUFFER_LIST
        for name, video in (("pay0", True), ("pay1", False)):
            pay = bin_.get_by_name(name)
            if pay is not None:
                gate = _Gate(Gst, self.cam, video)
                pay.get_static_pad("src").add_probe(kinds, gate.probe)
        asrc = bin_.get_by_name("asrc")
        if asrc is not None:
            audio = _AudioFeeder(Gst, self.service.clips["audio"])
            asrc.connect("need-data", audio.need_data)

    def _down(self):
        is_down = getattr(self.cam, "is_down", None)
        return bool(is_down()) if is_down is not None else False

    def _client_connected(self, _server, client):
        if self._down():
            # A rebooting camera takes no viewers.  The connection is being
            # set up right now, so it is closed from the next loop turn of
            # this thread, the one that also serves the connection.
            GLib = self.service.mods[0]
            idle = GLib.idle_source_new()
            idle.set_callback(lambda *a: client.close() or False)
            idle.attach(self.context)
        self.clients.add(client)
        self.auth.refresh()
        for name in ("describe", "setup", "play", "teardown"):
            client.connect("pre-%s-request" % name, self._request,
                           name.upper())
        client.connect("options-request", self._options)
        client.connect("play-request", self._played)
        client.connect("closed", self._closed)

    def _log(self, ctx, method):
        GstRtsp = self.service.mods[2]
        path = None
        scheme = None
        try:
            path = ctx.uri.abspath if ctx.uri else None
            res, value = ctx.request.get_header(
                GstRtsp.RTSPHeaderField.AUTHORIZATION, 0)
            if res == GstRtsp.RTSPResult.OK and value:
                scheme = value.split(" ", 1)[0].lower()
        except Exception:
            pass
        try:
            self.cam.record("rtsp", method=method, path=path, auth=scheme)
        except Exception:
            log.exception("cannot record an RTSP request")
        return scheme

    def _request(self, client, ctx, method):
        GstRtsp = self.service.mods[2]
        if self._down():
            return GstRtsp.RTSPStatusCode.SERVICE_UNAVAILABLE
        scheme = self._log(ctx, method)
        if method == "DESCRIBE":
            delay = _number(_fault(self.cam, "rtsp_delay_ms", None))
            if delay and delay > 0 and scheme:
                self._pause(min(delay, DELAY_LIMIT_MS))
                if self.source is None or self._down():
                    return GstRtsp.RTSPStatusCode.SERVICE_UNAVAILABLE
            code = _fault(self.cam, "rtsp_code", None)
            if code:
                return GstRtsp.RTSPStatusCode(int(code))
            try:
                path = ctx.uri.abspath.rstrip("/") if ctx.uri else None
            except Exception:
                path = None
            self._described(client, path)
        if method == "PLAY":
            self._arm_drop(client)
            if _fault(self.cam, "rtsp_silent"):
                self._silence(ctx)
        return GstRtsp.RTSPStatusCode.OK

    def _transports(self, ctx):
        if ctx.sessmedia is None:
            return []
        count = ctx.sessmedia.get_media().n_streams()
        return [t for t in (ctx.sessmedia.get_transport(i) for i in range(count))
                if t is not None]

    def _silence(self, ctx):
        """rtsp_silent, before PLAY is handled: what the session's transports
        inside the RTSP connection would send is thrown away."""
        GstRtsp = self.service.mods[2]
        for transport in self._transports(ctx):
            lower = transport.get_transport().lower_transport
            if lower == GstRtsp.RTSPLowerTrans.TCP:
                transport.set_callbacks(_discard, _discard, None)
                transport.set_list_callbacks(_discard, _discard, None)

    def _played(self, _client, ctx):
        """rtsp_silent, PLAY answered as usual: the session's transports are
        switched off (for RTP over UDP, whose packets no callback sees)."""
        if _fault(self.cam, "rtsp_silent"):
            for transport in self._transports(ctx):
                transport.set_active(False)

    def _pause(self, ms):
        """Waits `ms` in this camera's thread: the camera's RTSP service
        answers nothing meanwhile, the other cameras' go on."""
        time.sleep(ms / 1000.0)

    def _arm_drop(self, client):
        """rtsp_drop N: the connection is closed N s after its first PLAY."""
        after = _number(_fault(self.cam, "rtsp_drop", None))
        if after is None or after < 0 or client in self.drops:
            return
        GLib = self.service.mods[0]

        def drop(*_args):
            if self.drops.pop(client, None) is not None:
                log.info("camera %s: RTSP connection dropped after %g s",
                         getattr(self.cam, "index", "?"), after)
                client.close()
            return False
        timer = GLib.timeout_source_new(int(after * 1000))
        timer.set_callback(drop)
        timer.attach(self.context)
        self.drops[client] = timer

    def _closed(self, client):
        timer = self.drops.pop(client, None)
        if timer is not None:
            timer.destroy()
        for watching in self.watching.values():
            watching.discard(client)
        # The server library closes a client from idle callbacks that hold no
        # reference of their own: after the answer to a TEARDOWN ("Connection:
        # close"), and when a streaming thread fails to send the client its
        # RTP data (the viewer hung up), which can happen just before or just
        # after the connection's watch sees the hang-up and emits "closed".
        # Such a callback on a client already finalized reads freed memory:
        # the process crashes, or waits forever on a freed mutex.  The watch
        # holds the last reference but one, and gst_rtsp_client_close()
        # destroys the watch with the client's watch lock held, so a client
        # finalized there also aborts GLib (g_mutex_clear on a locked mutex).
        # This set holds one more reference, let go a second after "closed"
        # and at low priority, after every idle callback queued meanwhile.
        # Nothing depends on the client going sooner: the next viewer of its
        # path gets a media of its own (see _described).
        GLib = self.service.mods[0]

        def release(*_args):
            self.releases.pop(client, None)
            self.clients.discard(client)
            return False
        if client not in self.releases:
            timer = GLib.timeout_source_new(RELEASE_AFTER_MS)
            timer.set_priority(GLib.PRIORITY_LOW)
            timer.set_callback(release)
            timer.attach(self.context)
            self.releases[client] = timer

    def _options(self, _client, ctx):
        if not self._down():
            self._log(ctx, "OPTIONS")

    def close(self):
        """Ends everything of this server.  Runs in the server's own thread:
        the clients, sessions and media are served by this thread's context,
        and a pipeline or session freed by another thread while this one
        still works on it crashes the process (a mutex freed while held).

        In order: no new connections, no more timers, every viewer hung up,
        every session ended (which stops and frees its pipeline here), the
        paths taken away, the signal handlers disconnected, and the last
        references to the server, its pool, mounts and factories dropped, so
        that they are finalized in this thread too."""
        S = self.service.mods[3]
        if self.source is not None:
            self.source.destroy()
            self.source = None
        for timer in (list(self.drops.values()) + list(self.releases.values())
                      + self.timers):
            timer.destroy()
        self.drops.clear()
        self.releases.clear()
        self.timers = []
        server = self.server
        if server is None:
            return
        server.client_filter(lambda *args: S.RTSPFilterResult.REMOVE, None)
        pool = server.get_session_pool()
        pool.filter(lambda *args: S.RTSPFilterResult.REMOVE, None)
        mounts = server.get_mount_points()
        for path in self.paths:
            mounts.remove_factory(path)
        mounted = [(m.factory, m.handler) for m in self.factories.values()]
        for obj, handler in self.handlers + mounted:
            if obj.handler_is_connected(handler):
                obj.disconnect(handler)
        self.handlers = []
        # What the hang-ups and unprepared media left for this context
        # (watch removals, bus messages) runs now, while the objects live.
        for _ in range(1000):
            if not self.context.iteration(False):
                break
        self.clients.clear()
        self.watching = {}
        self.factories = {}
        self.paths = []
        self.auth = None
        del pool, mounts, server
        self.server = None


class _Loop:
    """A thread running a GLib main loop on a context of its own."""

    def __init__(self, GLib, name):
        self.GLib = GLib
        self.context = GLib.MainContext()
        self.loop = GLib.MainLoop(self.context)
        self.thread = threading.Thread(target=self._run, name=name, daemon=True)
        self.ready = threading.Event()
        self.thread.start()
        if not self.ready.wait(CALL_TIMEOUT):
            raise RuntimeError("the RTSP thread does not start")

    def _run(self):
        GLib = self.GLib
        self.context.push_thread_default()
        try:
            idle = GLib.idle_source_new()
            idle.set_callback(lambda *a: self.ready.set() or False)
            idle.attach(self.context)
            self.loop.run()
        finally:
            self.context.pop_thread_default()

    def every(self, ms, fn):
        """Runs fn every `ms` in the loop's thread; the source (destroy() it
        in the loop's thread to stop)."""
        timer = self.GLib.timeout_source_new(ms)
        timer.set_callback(lambda *a: fn() and False or True)
        timer.attach(self.context)
        return timer

    def call(self, fn, *args):
        """Runs fn(*args) in the loop's thread and returns its result."""
        if threading.current_thread() is self.thread:
            return fn(*args)
        done = threading.Event()
        outcome = {}

        def run(*_unused):
            try:
                outcome["value"] = fn(*args)
            except Exception as e:
                outcome["error"] = e
            done.set()
            return False
        source = self.GLib.idle_source_new()
        source.set_callback(run)
        source.attach(self.context)
        if not done.wait(CALL_TIMEOUT):
            raise RuntimeError("the RTSP thread does not answer")
        if "error" in outcome:
            raise outcome["error"]
        return outcome.get("value")

    def stop(self):
        self.call(self.loop.quit)
        self.thread.join(CALL_TIMEOUT)


class RtspService:
    """RTSP servers of the first `count` cameras of the simulator.

    Each camera's server runs in a thread of its own (a GLib main loop), so a
    camera that is slow to answer (rtsp_delay_ms) holds up no other."""

    def __init__(self, sim, count):
        self.sim = sim
        self.count = int(count)
        self.mods = None
        self.clips = None
        self.started = False
        self.lock = threading.Lock()
        self.servers = {}       # camera index -> _CameraServer

    # -- public, any thread --------------------------------------------------

    def start(self):
        if self.started or self.count <= 0:
            return
        self.mods = _gst()
        media_dir = getattr(self.sim, "media_dir", None) or os.path.join(
            tempfile.gettempdir(), "camsim-media")
        self.clips = load_clips(media_dir)
        self.started = True
        failures = []
        for cam in list(self.sim.cameras)[:self.count]:
            try:
                self._add(cam)
            except Exception as e:
                failures.append("camera %s: %s" % (cam.index, e))
        if failures:
            log.error("RTSP not served for %s", "; ".join(failures))

    def restart_camera(self, cam):
        """Serves the camera again at its current address and port."""
        if not self.started or cam.index >= self.count:
            return
        self._remove(cam.index)
        self._add(cam)

    def stop(self):
        if not self.started:
            return
        for index in list(self.servers):
            try:
                self._remove(index)
            except Exception:
                log.exception("stopping RTSP of camera %s", index)
        self.started = False

    # -- the cameras' threads ------------------------------------------------

    def _add(self, cam):
        loop = _Loop(self.mods[0], "camsim-rtsp-%s" % cam.index)
        try:
            server = loop.call(_CameraServer, self, cam, loop)
        except Exception:
            loop.stop()
            raise
        with self.lock:
            self.servers[cam.index] = server

    def _remove(self, index):
        with self.lock:
            server = self.servers.pop(index, None)
        if server is not None:
            try:
                server.loop.call(server.close)
            finally:
                server.loop.stop()
