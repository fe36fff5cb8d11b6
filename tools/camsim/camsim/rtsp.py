"""The camera's RTSP live streams.

A camera serves its live video on its RTSP port (554) at

    rtsp://<camera address>:<rtsp port>/media/live/<channel>/<stream>

with channel 1 .. the camera's channel count and stream 1 .. its stream count
(stream 1 is the main stream, 2 the sub stream, ...).  Every request needs
the credentials of one of the camera's users: HTTP basic or digest
authentication (the camera offers both; a wrong or missing password is
answered "401 Unauthorized").  The list of users is read again whenever a
client connects, so password changes take effect at the next connection.

Each path plays a pre-encoded H.264 test clip (see media.py) in an endless
loop: the clip is cut into access units once, and each playing path pushes
them into its pipeline with continuously increasing time stamps, so the
pipeline only parses and packetizes, never encodes:

    appsrc (H.264 access units, 25/s) ! h264parse ! rtph264pay pt=96

Viewers of one path share one pipeline; a pipeline exists only while
somebody watches.  RTP goes over UDP or interleaved in the RTSP connection,
as the client asks.

While the camera reboots it hangs up on new connections.

One RTSP server per camera listens on that camera's own address, so many
cameras can share port 554.  All servers run in one thread with its own
GLib main loop; start(), restart_camera() and stop() may be called from any
other thread.

Fault switches: ``rtsp_auth`` ("basic", "digest", or anything else for
both), ``rtsp_code`` (answer DESCRIBE with that RTSP status code instead of
the stream, for example 503).  Each request is logged as
cam.record("rtsp", method=..., path=..., auth=<scheme or None>).
"""

import ctypes
import logging
import os
import tempfile
import threading

from . import media

log = logging.getLogger("camsim.rtsp")

FPS = media.FPS
CALL_TIMEOUT = 15.0


def _gst():
    """Imports GStreamer lazily: the rest of the simulator runs without it."""
    import gi
    gi.require_version("Gst", "1.0")
    gi.require_version("GstRtsp", "1.0")
    gi.require_version("GstRtspServer", "1.0")
    from gi.repository import GLib, Gst, GstRtsp, GstRtspServer
    Gst.init(None)
    return GLib, Gst, GstRtsp, GstRtspServer


_LAUNCH = (
    "( appsrc name=src is-live=false format=time do-timestamp=false "
    "caps=\"video/x-h264,stream-format=byte-stream,alignment=au,"
    "width=%d,height=%d,framerate=%d/1\" "
    "! h264parse ! rtph264pay name=pay0 pt=96 config-interval=-1 )"
    % (media.WIDTH, media.HEIGHT, media.FPS))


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


class _Feeder:
    """Pushes the clip's access units into one pipeline, looping forever."""

    def __init__(self, Gst, units):
        self.Gst = Gst
        self.units = units
        self.n = 0

    def need_data(self, appsrc, _length):
        Gst = self.Gst
        unit = self.units[self.n % len(self.units)]
        buf = Gst.Buffer.new_wrapped(unit)
        buf.pts = buf.dts = self.n * Gst.SECOND // FPS
        buf.duration = Gst.SECOND // FPS
        self.n += 1
        appsrc.emit("push-buffer", buf)


class _CameraServer:
    """The RTSP server of one camera, living in the service's thread."""

    def __init__(self, service, cam):
        GLib, Gst, GstRtsp, S = mods = service.mods
        self.service = service
        self.cam = cam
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
        role = Gst.Structure.from_string(
            "viewer, media.factory.access=(boolean)true, "
            "media.factory.construct=(boolean)true")[0]
        mounts = self.server.get_mount_points()
        for ch in range(1, int(getattr(cam, "channels", 1) or 1) + 1):
            for st in range(1, int(getattr(cam, "streams", 1) or 1) + 1):
                factory = S.RTSPMediaFactory()
                factory.set_launch(_LAUNCH)
                factory.set_shared(True)
                factory.add_role_from_structure(role)
                factory.connect("media-configure", self._configure)
                mounts.add_factory("/media/live/%d/%d" % (ch, st), factory)
        self.server.connect("client-connected", self._client_connected)
        self.source = self.server.create_source(None)   # binds; raises on error
        self.source.attach(service.context)

    def _configure(self, _factory, media_obj):
        appsrc = media_obj.get_element().get_by_name("src")
        feeder = _Feeder(self.service.mods[1], self.service.units)
        appsrc.connect("need-data", feeder.need_data)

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
            idle.attach(self.service.context)
        self.auth.refresh()
        for name in ("describe", "setup", "play", "teardown"):
            client.connect("pre-%s-request" % name, self._request,
                           name.upper())
        client.connect("options-request", self._options)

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

    def _request(self, _client, ctx, method):
        GstRtsp = self.service.mods[2]
        if self._down():
            return GstRtsp.RTSPStatusCode.SERVICE_UNAVAILABLE
        self._log(ctx, method)
        if method == "DESCRIBE":
            code = _fault(self.cam, "rtsp_code", None)
            if code:
                return GstRtsp.RTSPStatusCode(int(code))
        return GstRtsp.RTSPStatusCode.OK

    def _options(self, _client, ctx):
        if not self._down():
            self._log(ctx, "OPTIONS")

    def close(self):
        S = self.service.mods[3]
        self.server.client_filter(
            lambda *args: S.RTSPFilterResult.REMOVE, None)
        self.source.destroy()
        self.source = None


class RtspService:
    """RTSP servers of the first `count` cameras of the simulator."""

    def __init__(self, sim, count):
        self.sim = sim
        self.count = int(count)
        self.mods = None
        self.units = None
        self.context = None
        self.loop = None
        self.thread = None
        self.servers = {}       # camera index -> _CameraServer

    # -- public, any thread --------------------------------------------------

    def start(self):
        if self.thread is not None or self.count <= 0:
            return
        self.mods = _gst()
        GLib = self.mods[0]
        media_dir = getattr(self.sim, "media_dir", None) or os.path.join(
            tempfile.gettempdir(), "camsim-media")
        self.units = media.access_units(media.ensure_annexb(media_dir))
        if not self.units:
            raise RuntimeError("the test clip holds no pictures")
        self.context = GLib.MainContext()
        self.loop = GLib.MainLoop(self.context)
        ready = threading.Event()
        self.thread = threading.Thread(target=self._run, args=(ready,),
                                       name="camsim-rtsp", daemon=True)
        self.thread.start()
        ready.wait(CALL_TIMEOUT)
        failures = []
        for cam in list(self.sim.cameras)[:self.count]:
            try:
                self._call(self._add, cam)
            except Exception as e:
                failures.append("camera %s: %s" % (cam.index, e))
        if failures:
            log.error("RTSP not served for %s", "; ".join(failures))

    def restart_camera(self, cam):
        """Serves the camera again at its current address and port."""
        if self.thread is None or cam.index >= self.count:
            return
        self._call(self._remove, cam.index)
        self._call(self._add, cam)

    def stop(self):
        if self.thread is None:
            return
        for index in list(self.servers):
            try:
                self._call(self._remove, index)
            except Exception:
                log.exception("stopping RTSP of camera %s", index)
        self._call(self.loop.quit)
        self.thread.join(CALL_TIMEOUT)
        self.thread = None

    # -- the GLib thread -----------------------------------------------------

    def _run(self, ready):
        GLib = self.mods[0]
        self.context.push_thread_default()
        try:
            timer = GLib.timeout_source_new(2000)
            timer.set_callback(self._cleanup)
            timer.attach(self.context)
            idle = GLib.idle_source_new()
            idle.set_callback(lambda *a: ready.set() or False)
            idle.attach(self.context)
            self.loop.run()
        finally:
            self.context.pop_thread_default()

    def _cleanup(self, *_args):
        for entry in list(self.servers.values()):
            entry.server.get_session_pool().cleanup()
        return True

    def _call(self, fn, *args):
        """Runs fn(*args) in the GLib thread and returns its result."""
        if threading.current_thread() is self.thread:
            return fn(*args)
        GLib = self.mods[0]
        done = threading.Event()
        outcome = {}

        def run(*_unused):
            try:
                outcome["value"] = fn(*args)
            except Exception as e:
                outcome["error"] = e
            done.set()
            return False
        source = GLib.idle_source_new()
        source.set_callback(run)
        source.attach(self.context)
        if not done.wait(CALL_TIMEOUT):
            raise RuntimeError("the RTSP thread does not answer")
        if "error" in outcome:
            raise outcome["error"]
        return outcome.get("value")

    def _add(self, cam):
        self.servers[cam.index] = _CameraServer(self, cam)

    def _remove(self, index):
        entry = self.servers.pop(index, None)
        if entry is not None:
            entry.close()
