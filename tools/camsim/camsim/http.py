"""The camera's CGI interface over HTTP/1.1.

Every camera serves its CGI interface on its HTTP port, and firmware newer
than V1.0.3.26-build:20250513154401 whose capability sys_cap_webtype is not
2 serves it on port 65500 as well (both ports answer the same way).

Requests
--------
A client sends one GET head per request::

    GET <path>?<query> HTTP/1.1
    Host: <camera ip>:<port>
    Accept: */*
    cache-control: no-cache
    content-type: multipart/form-data

Uploads are POSTs with a Content-Length and the raw body.  Query arguments
are "name=value" pairs joined by "&"; XML documents travel in the ``data``
argument percent-encoded (every byte but letters, digits and "-._~" as %XX),
and every request after the login carries the session id as ``auth``.
Connections stay open for further requests until the client closes them.

Login family ("/cgi/auth.cgi")
------------------------------
- ``act=auth``, data ``<root><encrypt>MD5</encrypt></root>``: MD5 is the
  lowercase hexadecimal digest of "user:password".  A matching user gets
  ``<root><authid>ID</authid></root>``; while the camera considers the
  password weak the answer also carries ``<code>532379</code>`` (0x81F9B)
  and the session is still valid.  A wrong digest gets
  ``<root><code>532227</code></root>`` (0x81F03) and no authid.
- ``set=keep_alive``, data ``<root><authid>ID</authid></root>``:
  ``<root><code>0</code><uptime time="seconds"/></root>`` for a known session
  (code 532379 for a weak-password session), code 532227 for an unknown one.
- ``act=auth_logout``, same data: code 0, or 532227 for an unknown session.

Everything else needs a known ``auth``; without one the answer is code
532227.

Configuration
-------------
- ``get=<key>``: the stored document of "<path>?get=<key>"; a key the
  camera does not know is answered ``<root><code>0</code></root>``.
- ``set=<key>`` with the document in ``data``: merged into the stored
  document of "<path>?get=<key>" and answered ``<root><code>0</code></root>``
  (or the camera's error code: 532229 for a feature the camera lacks,
  532225 for a document that numbers a stream, weekday, hour system or
  Wi-Fi authentication outside the camera's ranges, see configdocs).  The
  document must be the type's write document as the client's writer
  produces it (elements, attributes and their order, single quotes, the
  declaration; see writeshape); any other is refused with 532225, logged as
  "write of <key> refused: <why>" and recorded as ``write_refused`` in the
  request log.  Writes of the network ports, the address,
  the RTSP port and the device name take effect on the camera (the HTTP
  service moves to a new port, the camera to a new address).
- ``ability=a,b,c&ch=C&stream=S``: one document holding the elements of
  every requested ability the camera has.
- ``act=...``: device commands (reboot, reset, users, PTZ, storage, tests,
  file upload and download, file lists); each answers root/code, the list
  commands answer their list, and ``act=download_file`` answers the file's
  bytes with a Content-Length.
- ``act=user_edit`` (an account's old and new password, RC4 hexadecimal):
  the new password replaces the old one, so only it logs in from then on
  (open sessions stay valid), and a ``groupid`` becomes the account's group
  (the id stays). The logged-in user's change of their own password is
  answered ``<root><code>532376</code></root>`` (0x81F98), a change of
  another account code 0; a wrong old password 532227.
- ``act=user_add``: a new account with the sent ``id`` (0-7; without one
  the lowest free id) and ``groupid`` (without one: 1, Operator). A taken
  name is answered 532375, a ninth account 532425, a taken or malformed id
  or group 532225. ``act=user_del`` removes an account by name; the account
  with id 0 is never removed (532225).
- ``act=reset`` (``<reset filter='..' module='..' reboot='..'/>``): the
  configuration types listed in ``module`` (every type when it is empty)
  return to their factory values, except those listed in ``filter``; a
  ``reboot`` other than 0 restarts the camera afterwards. Its request log
  record carries ``filter``, ``module`` and ``reboot`` (true or false).

All result codes are decimal.  Replies are plain XML (the client also
accepts a percent-encoded body for the login family and commands).

Fault switches (per camera, see the control interface): ``delay_ms``,
``silent`` (read the request, never answer), ``split`` (the reply leaves in
small segments with pauses; an integer sets the segment size),
``oversize`` (the XML body padded beyond 24,576 bytes), ``bad_xml``
(a body that is not well-formed), ``code`` (every reply's root/code), with
``match`` restricting these to requests whose target contains that text;
``weak_password``, ``refuse_login``, ``keepalive_code``, ``authid_len``,
``percent_reply``, ``upload_fail`` and ``reboot_silence_ms``; ``ptz_delay_ms``
with ``ptz_delay_cmds`` (a PTZ command carried out at once and answered
late) and ``ptz_act_late`` (such a command carried out only as its late
reply leaves, after the commands that arrived meanwhile); ``lenient_writes``
(configuration writes and preset/tour additions are taken whatever their
document's shape).
"""

import asyncio
import hashlib
import logging
import secrets
import socket
import urllib.parse

from . import configdocs, defaults, states, udp, writeshape, xmlutil
from .xmlutil import code_doc, DECLARATION

log = logging.getLogger("camsim.http")

AUTH_FAILED = 0x81F03        # 532227: the camera does not know the login
WEAK_PASSWORD = 0x81F9B      # 532379: valid login, weak password
PARAM_ERROR = 0x81F01        # 532225
COMMAND_ERROR = 0x81F02      # 532226
URL_ERROR = 0x81F04          # 532228
NOT_SUPPORTED = 0x81F05      # 532229
FILE_ERROR = 0x81FC8         # 532424
PASSWORD_CHANGED = 0x81F98   # 532376: the logged-in user's own password changed
USER_EXISTS = 0x81F97        # 532375: an account of that name exists
USERS_FULL = 0x81FC9         # 532425: every account id is taken

PASSWORD_KEY = b"kqtle"

IDLE_TIMEOUT = 30.0
BODY_TIMEOUT = 5.0
MAX_HEAD = 256 * 1024
MAX_BODY = 64 * 1024 * 1024
LOG_BODY = 64 * 1024
OVERSIZE = 30000

# Uploaded alarm voice files (listed, played by index, deleted by name).
VOICE_FOLDER = "/customer_audio/"
# Folders whose MP3 files are served without login for playback:
# "/audio/<name>.mp3" (the camera's own sounds) and
# "/customer_audio/<name>.mp3" (uploaded files; "<name>" is the listed name,
# with or without its ".mp3").
PLAYBACK_FOLDERS = ("/audio/", VOICE_FOLDER)
# The kinds of HTTPS files a list asks for, by their suffix.
HTTPS_KINDS = {0: ".crt", 1: ".key", 2: ".pwd"}

LIST_ACTS = {"oem_file_list", "alarm_voice_file_list", "https_file_list", "user_links",
             "download_file"}

# Commands whose documents change stored lists: act -> (read key suffix).
ADD_ACTS = {"preset_add": "get=preset", "tour_add": "get=tour"}
DEL_ACTS = {"preset_del": ("get=preset", "preset"), "tour_del": ("get=tour", "tour"),
            "track_del": ("get=track", "track")}


def _data_doc(req):
    data = req.raw_args.get("data")
    if not data:
        return None
    try:
        return xmlutil.parse_xml(data)
    except xmlutil.XmlError:
        return None


def reset_request(doc):
    """{"filter", "module", "reboot"} of a reset document's "reset" element
    (filter: the types to keep, module: the types to reset, empty for all;
    reboot: a restart afterwards), or None without one."""
    el = doc.find("reset") if doc is not None else None
    if el is None:
        return None
    return {"filter": el.get("filter", ""), "module": el.get("module", ""),
            "reboot": el.get("reboot", "0").strip() not in ("", "0")}


def _ability_request(doc):
    """What an ability request document asks about: {"enc_type": n} and/or
    {"width": w, "height": h} from its "venc" element (decimal attributes;
    malformed ones are left out), or {} without a document."""
    el = doc.find("venc") if doc is not None else None
    out = {}
    if el is None:
        return out
    for name in ("enc_type", "width", "height"):
        text = (el.get(name) or "").strip()
        if text.isdigit():
            out[name] = int(text)
    if ("width" in out) != ("height" in out):
        out.pop("width", None)
        out.pop("height", None)
    return out


def _account_number(text, highest=255):
    """An account's id or group from a request: None when absent, False
    when it is not a number from 0 to ``highest``."""
    if text is None:
        return None
    text = text.strip()
    if not text:
        return None
    if not text.isdigit() or int(text) > highest:
        return False
    return int(text)


class Request:
    __slots__ = ("method", "target", "path", "query", "args", "raw_args", "headers",
                 "head", "body", "port", "peer")

    def __init__(self, method, target, headers, head, body, port, peer):
        self.method = method
        self.target = target
        path, _, query = target.partition("?")
        self.path = path
        self.query = query
        self.args = {}
        self.raw_args = {}
        for part in query.split("&") if query else []:
            k, _, v = part.partition("=")
            b = urllib.parse.unquote_to_bytes(v)
            self.raw_args[k] = b
            self.args[k] = b.decode("utf-8", "replace")
        self.headers = headers
        self.head = head
        self.body = body
        self.port = port
        self.peer = peer

    def header(self, name):
        name = name.lower()
        for k, v in self.headers:
            if k.lower() == name:
                return v
        return None


class Response:
    __slots__ = ("body", "ctype", "status", "after", "xml", "code")

    def __init__(self, body, ctype="text/xml", status=200, after=None, xml=True, code=None):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.body = body
        self.ctype = ctype
        self.status = status
        self.after = after
        self.xml = xml
        self.code = code


def xml_reply(text, code=None, after=None):
    return Response(text, after=after, code=code)


def code_reply(code, after=None, extra=""):
    return Response(code_doc(code, extra), after=after, code=int(code))


def md5_forms(user, password):
    """The digests a client may send for ``user``/``password``.

    Clients hash the UTF-8 bytes of "user:password"; some first widen every
    byte to a character and hash the UTF-8 of that text.  Both are the same
    for ASCII credentials.
    """
    raw = ("%s:%s" % (user, password)).encode("utf-8")
    forms = {hashlib.md5(raw).hexdigest(): "utf8"}
    wide = raw.decode("latin-1").encode("utf-8")
    forms.setdefault(hashlib.md5(wide).hexdigest(), "latin1-utf8")
    return forms


class HttpService:
    """One listening socket per camera and port."""

    def __init__(self, sim):
        self.sim = sim
        self.servers = {}          # camera index -> [asyncio.Server]
        self.conns = {}            # camera index -> set of writers

    async def start_camera(self, cam):
        await self.stop_camera(cam)
        ports = [cam.http_port]
        if cam.has_web2() and cam.web2_port != cam.http_port:
            ports.append(cam.web2_port)
        servers = []
        # A second network card serves the same interface on its address.
        hosts = [cam.ip] + ([cam.nic2_ip] if getattr(cam, "nic2_ip", None) else [])
        for host in hosts:
            for port in ports:
                try:
                    srv = await asyncio.start_server(
                        lambda r, w, p=port, c=cam: self._client(c, p, r, w),
                        host=host, port=port, reuse_address=True, backlog=128,
                        limit=MAX_HEAD)
                except OSError as exc:
                    log.error("camera %d: cannot listen on %s:%d: %s", cam.index, host, port, exc)
                    continue
                servers.append(srv)
        self.servers[cam.index] = servers

    async def stop_camera(self, cam):
        servers = self.servers.pop(cam.index, [])
        for srv in servers:
            srv.close()
        for w in list(self.conns.get(cam.index, ())):
            try:
                w.transport.abort()
            except Exception:
                pass
        self.conns.pop(cam.index, None)
        for srv in servers:
            try:
                await asyncio.wait_for(srv.wait_closed(), 2.0)
            except (asyncio.TimeoutError, Exception):
                pass

    def stop(self):
        for servers in self.servers.values():
            for srv in servers:
                srv.close()
        self.servers.clear()

    # -- connection
    async def _client(self, cam, port, reader, writer):
        conns = self.conns.setdefault(cam.index, set())
        conns.add(writer)
        sock = writer.get_extra_info("socket")
        if sock is not None:
            try:
                sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            except OSError:
                pass
        peer = writer.get_extra_info("peername")
        peer = "%s:%d" % peer[:2] if peer else ""
        try:
            while True:
                req = await self._read_request(reader, port, peer)
                if req is None:
                    break
                keep = await self._serve(cam, req, reader, writer)
                if not keep:
                    break
        except (ConnectionError, asyncio.IncompleteReadError):
            pass
        except Exception:
            log.exception("camera %d: request failed", cam.index)
        finally:
            conns.discard(writer)
            try:
                writer.close()
            except Exception:
                pass

    async def _read_request(self, reader, port, peer):
        try:
            head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), IDLE_TIMEOUT)
        except (asyncio.TimeoutError, asyncio.IncompleteReadError,
                asyncio.LimitOverrunError, ConnectionError):
            return None
        text = head.decode("latin-1")
        lines = text[:-4].split("\r\n")
        parts = lines[0].split(" ")
        if len(parts) != 3:
            return Request("BAD", lines[0], [], text, b"", port, peer)
        method, target, _version = parts
        headers = []
        for line in lines[1:]:
            k, sep, v = line.partition(":")
            if sep:
                headers.append((k.strip(), v.strip()))
        body = b""
        clen = None
        for k, v in headers:
            if k.lower() == "content-length":
                try:
                    clen = int(v)
                except ValueError:
                    clen = -1
        if clen is not None and clen > 0:
            if clen > MAX_BODY:
                return Request("BAD", target, headers, text, b"", port, peer)
            # A body shorter than announced is taken as it is once the
            # client stops sending (the upload handlers then refuse it).
            chunks = []
            got = 0
            while got < clen:
                try:
                    c = await asyncio.wait_for(reader.read(min(1 << 20, clen - got)),
                                               BODY_TIMEOUT)
                except (asyncio.TimeoutError, ConnectionError):
                    break
                if not c:
                    break
                chunks.append(c)
                got += len(c)
            body = b"".join(chunks)
        return Request(method, target, headers, text, body, port, peer)

    def _faults(self, cam, req):
        match = cam.fault("match")
        if match and match not in req.target:
            return {}
        with cam._lock:
            return dict(cam.faults)

    async def _serve(self, cam, req, reader, writer):
        faults = self._faults(cam, req)
        rec = {
            "method": req.method, "path": req.path, "query": dict(req.args),
            "port": req.port, "peer": req.peer, "head": req.head,
            "headers": [list(h) for h in req.headers], "body_len": len(req.body),
            "body": req.body[:LOG_BODY].decode("utf-8", "replace"),
        }
        if cam.is_down():
            cam.record("http", dropped="restarting", **rec)
            return False
        if req.method == "BAD":
            cam.record("http", error="malformed request", **rec)
            writer.write(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
            await writer.drain()
            return False
        try:
            resp = self.dispatch(cam, req, faults, rec)
        except Exception as exc:
            log.exception("camera %d: %s failed", cam.index, req.target)
            rec["error"] = repr(exc)
            resp = code_reply(COMMAND_ERROR)
        if resp.code is not None:
            rec["reply_code"] = resp.code
        cam.record("http", **rec)
        if faults.get("silent"):
            # Accept the request and never answer: hold the connection open.
            try:
                while await asyncio.wait_for(reader.read(4096), 600.0):
                    pass
            except (asyncio.TimeoutError, ConnectionError):
                pass
            return False
        delay = faults.get("delay_ms")
        if delay:
            await asyncio.sleep(float(delay) / 1000.0)
        before = faults.get("before_reply")
        if before is not None:
            before()
        body = resp.body
        if resp.xml:
            if faults.get("oversize"):
                body = _oversize(body)
            if faults.get("bad_xml"):
                body = _break_xml(body)
        reason = {200: "OK", 400: "Bad Request", 404: "Not Found"}.get(resp.status, "OK")
        head = ("HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n"
                % (resp.status, reason, resp.ctype, len(body))).encode("latin-1")
        data = head + body
        split = faults.get("split")
        if split:
            size = int(split) if not isinstance(split, bool) and int(split) > 1 else 100
            pause = float(faults.get("split_pause_ms", 50)) / 1000.0
            for off in range(0, len(data), size):
                writer.write(data[off:off + size])
                await writer.drain()
                if off + size < len(data):
                    await asyncio.sleep(pause)
        else:
            writer.write(data)
            await writer.drain()
        if resp.after is not None:
            resp.after()
        close = (req.header("connection") or "").lower() == "close"
        return not close

    # -- dispatch
    def dispatch(self, cam, req, faults, rec):
        path = req.path
        if req.method == "GET" and path.startswith(PLAYBACK_FOLDERS):
            return self.playback_file(cam, path)
        if not path.startswith("/cgi/"):
            return Response(code_doc(URL_ERROR), status=404, code=URL_ERROR)
        if path == "/cgi/auth.cgi":
            return self.auth(cam, req, faults, rec)
        sess = cam.session(req.args.get("auth", ""))
        rec["auth_ok"] = sess is not None
        if sess is None:
            return code_reply(AUTH_FAILED)
        rec["user"] = sess["user"]
        if req.args.get("act") == "reset":
            # What the reset asks for, logged also when a fault answers it.
            rec.update(reset_request(_data_doc(req)) or {"reset_error": "no reset element"})
        forced = faults.get("code")
        if forced is not None and forced is not False:
            return code_reply(int(forced))
        args = req.args
        if path == "/cgi/ability.cgi" and "ability" in args:
            return self.ability(cam, req)
        if "get" in args:
            return self.read(cam, req)
        if "set" in args:
            return self.write(cam, req, "%s?get=%s" % (path, args["set"]), faults, rec)
        if "act" in args:
            return self.command(cam, req, faults, rec)
        return code_reply(COMMAND_ERROR)

    def playback_file(self, cam, path):
        """GET /audio/<name>.mp3 or /customer_audio/<name>.mp3: the sound file
        for a player (no login; 404 when the camera has no such file)."""
        folder = next(f for f in PLAYBACK_FOLDERS if path.startswith(f))
        name = urllib.parse.unquote(path[len(folder):])
        content = None
        if name.lower().endswith(".mp3") and "/" not in name:
            with cam._lock:
                content = cam.files.get(folder + name)
                if content is None:
                    content = cam.files.get(folder + name[:-4])
        if content is None:
            return Response(b"", ctype="text/plain", status=404, xml=False)
        return Response(content, ctype="audio/mpeg", xml=False)

    def _pct(self, resp, faults):
        if faults.get("percent_reply") and resp.xml:
            resp.body = urllib.parse.quote_from_bytes(resp.body, safe="").encode("ascii")
        return resp

    # login family
    def auth(self, cam, req, faults, rec):
        args = req.args
        act = args.get("act")
        try:
            root = xmlutil.parse_xml(req.raw_args.get("data", b""))
        except xmlutil.XmlError:
            root = None
        if act == "auth":
            rec["op"] = "login"
            if root is None or not (root.findtext("encrypt") or "").strip():
                return self._pct(code_reply(PARAM_ERROR), faults)
            if faults.get("refuse_login"):
                code = faults.get("code")
                return self._pct(code_reply(int(code) if code not in (None, False) else
                                            AUTH_FAILED), faults)
            digest = root.findtext("encrypt").strip().lower()
            user = None
            with cam._lock:
                users = dict(cam.users)
            for u, pw in users.items():
                forms = md5_forms(u, pw)
                if digest in forms:
                    user = u
                    rec["digest_form"] = forms[digest]
                    break
            if user is None:
                rec["login"] = "refused"
                return self._pct(code_reply(AUTH_FAILED), faults)
            n = faults.get("authid_len")
            authid = secrets.token_hex(16)
            if n:
                authid = (authid * (int(n) // len(authid) + 1))[:int(n)]
            weak = bool(faults.get("weak_password"))
            cam.new_session(user, weak, authid)
            rec.update(login="ok", user=user, weak=weak)
            extra = "<code>%d</code>" % WEAK_PASSWORD if weak else ""
            resp = xml_reply("%s<root><authid>%s</authid>%s</root>" % (DECLARATION, authid, extra),
                             code=WEAK_PASSWORD if weak else None)
            return self._pct(resp, faults)
        if args.get("set") == "keep_alive" or act == "auth_logout":
            authid = (root.findtext("authid") or "").strip() if root is not None else ""
            logout = act == "auth_logout"
            rec["op"] = "logout" if logout else "keep_alive"
            sess = cam.session(authid)
            rec["auth_ok"] = sess is not None
            if sess is None:
                return self._pct(code_reply(AUTH_FAILED), faults)
            if logout:
                cam.end_session(authid)
                return self._pct(code_reply(0), faults)
            code = faults.get("keepalive_code")
            if code is None or code is False:
                code = WEAK_PASSWORD if sess["weak"] else 0
            if faults.get("keepalive_nocode"):
                return self._pct(xml_reply('%s<root><uptime time="%d"/></root>'
                                           % (DECLARATION, cam.uptime())), faults)
            return self._pct(code_reply(int(code), extra='<uptime time="%d"/>' % cam.uptime()),
                             faults)
        return code_reply(COMMAND_ERROR)

    # reads
    def read(self, cam, req):
        key = "%s?get=%s" % (req.path, req.args["get"])
        text = cam.store.get(key)
        # A progress read (tests, format...) answers its sequence's reply.
        scripted = cam.sequences.reply(key, text)
        if scripted is not None:
            return xml_reply(scripted)
        if text is None:
            return code_reply(0)
        return xml_reply(text)

    def ability(self, cam, req):
        names = req.args.get("ability", "")
        override = cam.store.get("%s?ability=%s" % (req.path, names))
        if override is not None:
            return xml_reply(override)
        try:
            ch = int(req.args.get("ch", "0") or 0)
            stream = int(req.args.get("stream", "0") or 0)
        except ValueError:
            return code_reply(PARAM_ERROR)
        # A request document narrows some answers: "<venc enc_type='N'>" the
        # resolutions to those of that encoder type, "<venc width='W'
        # height='H'>" the frame rates and the recommended bit rate to those
        # of that picture size.
        request = _ability_request(_data_doc(req))
        parts = []
        missing = 0
        for name in [n for n in names.split(",") if n]:
            stored = cam.store.get("%s?ability=%s" % (req.path, name))
            if stored is not None:
                try:
                    root = xmlutil.parse_xml(stored)
                    parts.append("".join(xmlutil.ET.tostring(c, encoding="unicode")
                                         for c in root))
                    continue
                except xmlutil.XmlError:
                    pass
            frag = defaults.ability_fragment(cam, name, ch, stream, request)
            if frag is None:
                missing += 1
            else:
                parts.append(frag)
        if not parts and missing:
            return code_reply(NOT_SUPPORTED)
        return xml_reply("%s<root>%s</root>" % (DECLARATION, "".join(parts)))

    # writes
    def write(self, cam, req, key, faults=None, rec=None):
        data = req.raw_args.get("data")
        if data is None and req.body:
            data = req.body
        try:
            root = xmlutil.parse_xml(data or b"")
        except xmlutil.XmlError:
            return code_reply(PARAM_ERROR)
        if root.tag != "root":
            return code_reply(PARAM_ERROR)
        # A feature the camera lacks is answered "not supported" first.
        if not self._lacks(cam, key) and self._shape_refused(cam, key, data, faults, rec):
            return code_reply(PARAM_ERROR)
        refused = self._check_write(cam, key, root)
        if refused:
            return code_reply(refused)
        defaults.store_write(cam, key, root)
        after = self._apply_write(cam, key, root)
        return code_reply(0, after=after)

    def _shape_refused(self, cam, key, data, faults, rec):
        """True when the written bytes are not the type's write document
        (writeshape): the camera answers its parameter error and keeps its
        configuration.  The fault "lenient_writes" takes any document."""
        if (faults or {}).get("lenient_writes"):
            return False
        why = writeshape.shape_refusal(key, data)
        if why is None:
            return False
        log.warning("camera %d: write of %s refused: %s", cam.index, key, why)
        if rec is not None:
            rec["write_refused"] = why
        return True

    def _check_write(self, cam, key, root):
        """A camera error code for a write the camera cannot take, else 0."""
        stored = cam.store.get(key)
        if stored and "<code>%d</code>" % NOT_SUPPORTED in stored:
            return NOT_SUPPORTED        # the camera lacks this feature
        why = configdocs.refusal(cam, key, root)
        if why:
            # Streams from 1, weekdays 1-7, hour system and Wi-Fi
            # authentication in their ranges (configdocs).
            log.warning("camera %d: write of %s refused: %s", cam.index, key, why)
            return PARAM_ERROR
        if key.endswith("network.cgi?get=eth"):
            el = root.find("eth")
            if el is not None and el.get("ip") and el.get("ip") != cam.ip:
                ok, why = self.sim.check_new_address(cam, el.get("ip"),
                                                     el.get("submask") or cam.netmask,
                                                     el.get("gateway") or cam.gateway)
                if not ok:
                    log.warning("camera %d: address write refused: %s", cam.index, why)
                    return PARAM_ERROR
        if key.endswith("network.cgi?get=net"):
            port = root.find("net/port")
            if port is not None:
                for attr in ("http", "update", "https", "listen"):
                    v = port.get(attr)
                    if v is not None and (not v.isdigit() or not 0 < int(v) < 65536):
                        return PARAM_ERROR
        return 0

    def _apply_write(self, cam, key, root):
        """Writes that change the camera itself; returns what runs after the answer."""
        sim = self.sim
        if key.endswith("?get=deviceinfo"):
            el = root.find("deviceinfo")
            if el is not None and el.get("name") is not None:
                with cam._lock:
                    cam.name = el.get("name")
            return None
        if key.endswith("network.cgi?get=net"):
            port = root.find("net/port")
            if port is None:
                return None
            changes = {}
            for attr, field in (("http", "http_port"), ("update", "update_port"),
                                ("https", "https_port"), ("listen", "talk_port")):
                v = port.get(attr)
                if v is not None and v.isdigit() and 0 < int(v) < 65536:
                    changes[field] = int(v)
            if sim.local:
                # Local cameras share one address: keep their own ports.
                changes = {k: v for k, v in changes.items() if k == "https_port"}
            with cam._lock:
                moved = {k: v for k, v in changes.items() if getattr(cam, k) != v}
                for k, v in moved.items():
                    setattr(cam, k, v)
            if "http_port" in moved:
                return lambda: sim.call_soon(sim.restart_http, cam)
            if "update_port" in moved or "talk_port" in moved:
                return lambda: sim.call_soon(sim.restart_binary, cam)
            return None
        if key.endswith("network.cgi?get=eth"):
            el = root.find("eth")
            if el is None or not el.get("ip"):
                return None
            ip = el.get("ip")
            dns = el.find("dns")
            if ip == cam.ip:
                return None
            return lambda: sim.call_soon(
                sim.configure_address, cam, ip, el.get("submask") or cam.netmask,
                el.get("gateway") or cam.gateway,
                el.get("ondhcp", "0") not in ("", "0"),
                dns.get("dns1") if dns is not None else None,
                dns.get("dns2") if dns is not None else None,
                (dns.get("ondhcp", "0") not in ("", "0")) if dns is not None else None)
        if key.endswith("network.cgi?get=rtsp"):
            el = root.find("rtsp")
            v = el.get("port") if el is not None else None
            if v and v.isdigit() and 0 < int(v) < 65536 and not sim.local:
                with cam._lock:
                    changed = cam.rtsp_port != int(v)
                    cam.rtsp_port = int(v)
                if changed:
                    return lambda: sim.restart_rtsp(cam)
            return None
        return None

    # commands
    def command(self, cam, req, faults, rec=None):
        resp = self._command(cam, req, faults, rec)
        if resp.code == 0:
            # Progress reads waiting for this command start their sequences.
            cam.sequences.command("%s?act=%s" % (req.path, req.args["act"]))
        return resp

    def _command(self, cam, req, faults, rec=None):
        act = req.args["act"]
        path = req.path
        override = cam.store.get("%s?act=%s" % (path, act))
        if override is not None:
            return xml_reply(override)
        doc = None
        data = req.raw_args.get("data")
        if data:
            try:
                doc = xmlutil.parse_xml(data)
            except xmlutil.XmlError:
                doc = None
        handler = getattr(self, "act_" + act, None)
        if handler is not None:
            resp = handler(cam, req, doc, faults)
            # List commands are read like configuration: never percent-encoded.
            return resp if act in LIST_ACTS else self._pct(resp, faults)
        if act in ADD_ACTS:
            if doc is None:
                return code_reply(PARAM_ERROR)
            key = "%s?%s" % (path, ADD_ACTS[act])
            if not self._lacks(cam, key) and self._shape_refused(cam, key, data, faults, rec):
                return self._pct(code_reply(PARAM_ERROR), faults)
            refused = self._check_write(cam, key, doc)
            if refused:
                return self._pct(code_reply(refused), faults)
            defaults.store_write(cam, key, doc)
            return self._pct(code_reply(0), faults)
        if act in DEL_ACTS:
            key_sel, tag = DEL_ACTS[act]
            el = doc.find(tag) if doc is not None else None
            if el is None or el.get("id") is None:
                return code_reply(PARAM_ERROR)
            _remove(cam.store, "%s?%s" % (path, key_sel), tag, el.get("id"))
            return self._pct(code_reply(0), faults)
        # The e-mail and FTP tests and any other command: accepted.
        return self._pct(code_reply(0), faults)

    def _lacks(self, cam, key):
        stored = cam.store.get(key)
        return stored is not None and "<code>%d</code>" % NOT_SUPPORTED in stored

    def act_ptz_ctrl(self, cam, req, doc, faults):
        """<ptz_ctrl cmd data1 data2>: see states.ptz_command."""
        if self._lacks(cam, "/cgi/ptz.cgi?get=ptz"):
            return code_reply(NOT_SUPPORTED)
        el = doc.find("ptz_ctrl") if doc is not None else None
        values = [_account_number(el.get(n)) if el is not None else None
                  for n in ("cmd", "data1", "data2")]
        if el is None or any(v is None or v is False for v in values):
            return code_reply(PARAM_ERROR)
        # A camera that answers a command late: by default it acts on the
        # command at once (the head moves from the request's arrival, which
        # is logged then) and the reply leaves ptz_delay_ms later. With
        # ptz_act_late it serves its requests side by side and acts on the
        # late command only as its reply leaves, after the commands that came
        # in meanwhile (a stop sent on another connection is carried out
        # first).
        late = cam.fault("ptz_delay_ms")
        delayed = False
        if late:
            cmds = cam.fault("ptz_delay_cmds")
            if cmds is None:
                cmds = sorted(states.MOVES)
            delayed = values[0] in cmds
        if delayed and cam.fault("ptz_act_late"):
            faults["delay_ms"] = late

            def act():
                with cam._lock:
                    why = states.ptz_command(cam.ptz, cam.store, *values)
                if why:
                    log.warning("camera %d: PTZ command %s refused: %s", cam.index, values, why)
            faults["before_reply"] = act
            return code_reply(0)
        with cam._lock:
            why = states.ptz_command(cam.ptz, cam.store, *values)
        if why:
            log.warning("camera %d: PTZ command %s refused: %s", cam.index, values, why)
            return code_reply(PARAM_ERROR)
        if delayed:
            faults["delay_ms"] = late
        return code_reply(0)

    def act_sd_format(self, cam, req, doc, faults):
        """Formats the memory card; its read shows the progress (states.py)."""
        if self._lacks(cam, "/cgi/storage.cgi?get=sd"):
            return code_reply(NOT_SUPPORTED)
        return code_reply(0)

    def act_relay_output_test(self, cam, req, doc, faults):
        """<relay ch state duration>: drives alarm output ch for the test."""
        el = doc.find("relay") if doc is not None else None
        sysinfo = cam.store.element("/cgi/devicemanage.cgi?get=sysinfo", "sysinfo")
        outputs = _account_number(sysinfo.get("alarmout") if sysinfo is not None else None) or 0
        values = {n: _account_number(el.get(n), 0x7FFFFFFF) if el is not None else None
                  for n in ("ch", "state", "duration")}
        if el is None or any(v is None or v is False for v in values.values()) \
                or values["ch"] >= outputs or values["state"] not in (0, 1):
            return code_reply(PARAM_ERROR)
        with cam._lock:
            cam.relay.tests = (cam.relay.tests + [values])[-100:]
        return code_reply(0)

    def act_alarm_voice_file_test(self, cam, req, doc, faults):
        """<file id='n'/>: plays the n-th file of the voice file list."""
        el = doc.find("file") if doc is not None else None
        ident = _account_number(el.get("id"), 0x7FFFFFFF) if el is not None else None
        names = self._names(cam, VOICE_FOLDER)
        if ident is None or ident is False or ident >= len(names):
            return code_reply(FILE_ERROR)
        cam.counters["voice_tests"] += 1
        return code_reply(0)

    def act_reboot(self, cam, req, doc, faults):
        return code_reply(0, after=lambda: cam.reboot())

    def act_reset(self, cam, req, doc, faults):
        r = reset_request(doc)
        if r is None:
            return code_reply(PARAM_ERROR)

        def after():
            cam.factory_reset(keep=r["filter"], module=r["module"])
            if r["reboot"]:
                cam.reboot()
        return code_reply(0, after=after)

    def _user_el(self, doc):
        return doc.find("user") if doc is not None else None

    def act_user_edit(self, cam, req, doc, faults):
        el = self._user_el(doc)
        if el is None:
            return code_reply(PARAM_ERROR)
        name = el.get("username") or el.get("name") or ""
        old = decode_password(el.get("oldpwd", ""))
        new = decode_password(el.get("newpwd", ""))
        group = _account_number(el.get("groupid"))
        sess = cam.session(req.args.get("auth", ""))
        with cam._lock:
            if name not in cam.users:
                return code_reply(PARAM_ERROR)
            if old is None or new is None or new == "" or group is False:
                return code_reply(PARAM_ERROR)
            if cam.users[name] != old:
                return code_reply(AUTH_FAILED)
            defaults.account_rows(cam)
            cam.users[name] = new
            if group is not None:
                cam.accounts[name]["group"] = group
            cam.store.set("/cgi/devicemanage.cgi?get=user", defaults.users_doc(cam))
            # A changed password is no longer the weak factory one.
            cam.faults.pop("weak_password", None)
            for s in cam.sessions.values():
                s["weak"] = False
        # From now on only the new password logs in; sessions stay valid.
        # The logged-in user's own change is answered 0x81F98, another
        # account's 0.
        own = sess is not None and sess["user"] == name
        return code_reply(PASSWORD_CHANGED if own else 0)

    def act_user_add(self, cam, req, doc, faults):
        el = self._user_el(doc)
        if el is None:
            return code_reply(PARAM_ERROR)
        name = el.get("username") or el.get("name") or ""
        pw = decode_password(el.get("newpwd") or el.get("pwd") or el.get("password") or "")
        ident = _account_number(el.get("id"), defaults.MAX_USERS - 1)
        group = _account_number(el.get("groupid"))
        with cam._lock:
            if not name or pw is None or ident is False or group is False:
                return code_reply(PARAM_ERROR)
            if name in cam.users:
                return code_reply(USER_EXISTS)
            rows = defaults.account_rows(cam)
            if len(rows) >= defaults.MAX_USERS:
                return code_reply(USERS_FULL)
            if ident is None:
                ident = defaults.free_account_id(cam)
            elif any(i == ident for i, _n, _g in rows):
                return code_reply(PARAM_ERROR)
            cam.users[name] = pw
            cam.accounts[name] = {"id": ident,
                                  "group": defaults.default_group(name) if group is None
                                  else group}
            cam.store.set("/cgi/devicemanage.cgi?get=user", defaults.users_doc(cam))
        return code_reply(0)

    def act_user_del(self, cam, req, doc, faults):
        el = self._user_el(doc)
        name = (el.get("username") or el.get("name") or "") if el is not None else ""
        with cam._lock:
            if name not in cam.users:
                return code_reply(PARAM_ERROR)
            ids = {n: i for i, n, _g in defaults.account_rows(cam)}
            if ids[name] == 0 or name == "admin":
                return code_reply(PARAM_ERROR)
            del cam.users[name]
            cam.store.set("/cgi/devicemanage.cgi?get=user", defaults.users_doc(cam))
        return code_reply(0)

    def _file_name(self, doc, attr="filename"):
        el = doc.find("file") if doc is not None else None
        if el is None:
            return None
        return el.get(attr) or el.get("name") or el.get("filename")

    def act_upload_file(self, cam, req, doc, faults):
        name = self._file_name(doc)
        if not name:
            return code_reply(PARAM_ERROR)
        if faults.get("upload_fail"):
            return code_reply(FILE_ERROR)
        if not _body_complete(req):
            return code_reply(PARAM_ERROR)
        path = name if name.startswith("/") else "/customer/config/OEM/000/" + name
        with cam._lock:
            cam.files[path] = bytes(req.body)
        return code_reply(0)

    def _add_listed(self, cam, req, doc, faults, folder):
        name = self._file_name(doc, "name")
        if not name:
            return code_reply(PARAM_ERROR)
        if faults.get("upload_fail"):
            return code_reply(FILE_ERROR)
        if not _body_complete(req):
            return code_reply(PARAM_ERROR)
        # The file travels as hexadecimal text, two digits a byte.
        try:
            content = bytes.fromhex(req.body.decode("ascii"))
        except (UnicodeDecodeError, ValueError):
            return code_reply(PARAM_ERROR)
        with cam._lock:
            cam.files[folder + name] = content
        return code_reply(0)

    def act_alarm_voice_file_add(self, cam, req, doc, faults):
        return self._add_listed(cam, req, doc, faults, VOICE_FOLDER)

    def act_https_file_add(self, cam, req, doc, faults):
        return self._add_listed(cam, req, doc, faults, "/customer/https/")

    def _del_listed(self, cam, doc, folder):
        name = self._file_name(doc, "name")
        with cam._lock:
            if not name or (folder + name) not in cam.files:
                return code_reply(FILE_ERROR)
            del cam.files[folder + name]
        return code_reply(0)

    def act_alarm_voice_file_del(self, cam, req, doc, faults):
        return self._del_listed(cam, doc, VOICE_FOLDER)

    def act_https_file_del(self, cam, req, doc, faults):
        return self._del_listed(cam, doc, "/customer/https/")

    def _names(self, cam, folder):
        with cam._lock:
            return sorted(k[len(folder):] for k in cam.files if k.startswith(folder))

    def _list(self, cam, folder, with_id=False, suffix=None):
        names = self._names(cam, folder)
        if suffix is not None:
            names = [n for n in names if n.lower().endswith(suffix)]
        rows = "".join("<file%s/>" % (xmlutil.attrs(id=i, name=n) if with_id else
                                      xmlutil.attrs(name=n)) for i, n in enumerate(names))
        return xml_reply("%s<root>%s</root>" % (DECLARATION, rows))

    def act_oem_file_list(self, cam, req, doc, faults):
        return self._list(cam, "/customer/config/OEM/000/")

    def act_alarm_voice_file_list(self, cam, req, doc, faults):
        return self._list(cam, VOICE_FOLDER, with_id=True)

    def act_https_file_list(self, cam, req, doc, faults):
        """<file type='N'/>: the HTTPS files of one kind, by suffix (any
        case): 0 certificates (.crt), 1 private keys (.key), 2 key passwords
        (.pwd); without a kind every file."""
        el = doc.find("file") if doc is not None else None
        kind = _account_number(el.get("type")) if el is not None else None
        if kind is False:
            return code_reply(PARAM_ERROR)
        suffix = HTTPS_KINDS.get(kind) if kind is not None else None
        if kind is not None and suffix is None:
            return code_reply(PARAM_ERROR)
        return self._list(cam, "/customer/https/", suffix=suffix)

    def act_user_links(self, cam, req, doc, faults):
        return xml_reply("%s<root><rtmplink><av>0</av></rtmplink><rtsplink><av>%d</av></rtsplink>"
                         "<netsdklink><av>1</av></netsdklink><h5link><av>0</av></h5link>"
                         "<mearilink><av>0</av></mearilink></root>"
                         % (DECLARATION, cam.counters.get("rtsp_sessions", 0)))

    def act_download_file(self, cam, req, doc, faults):
        name = self._file_name(doc)
        with cam._lock:
            content = cam.files.get(name) if name else None
        if content is None:
            return code_reply(FILE_ERROR)
        return Response(content, ctype="application/octet-stream", xml=False)


def _body_complete(req):
    """True when a POST body arrived whole (as many bytes as announced)."""
    declared = req.header("content-length")
    if declared is None or not declared.strip().isdigit():
        return False
    return int(declared) == len(req.body)


def decode_password(hex_text):
    """Plain text of a password field (RC4 under the password key, as hex)."""
    if hex_text == "":
        return ""
    try:
        raw = bytes.fromhex(hex_text)
    except ValueError:
        return None
    plain = udp.rc4(raw, PASSWORD_KEY)
    return plain.split(b"\0", 1)[0].decode("utf-8", "replace")


def encode_password(text):
    return udp.rc4(text.encode("utf-8"), PASSWORD_KEY).hex()


def _remove(store, key, tag, ident):
    text = store.get(key)
    if text is None:
        return
    try:
        root = xmlutil.parse_xml(text)
    except xmlutil.XmlError:
        return
    for el in list(root.findall(tag)):
        if el.get("id") == ident:
            root.remove(el)
    store.set(key, xmlutil.to_text(root))


def _oversize(body):
    pad = OVERSIZE - len(body)
    if pad <= 0:
        return body
    filler = b"<!-- " + b"x" * max(0, pad - 9) + b" -->"
    idx = body.rfind(b"</root>")
    if idx < 0:
        return body + filler
    return body[:idx] + filler + body[idx:]


def _break_xml(body):
    idx = body.rfind(b"</root>")
    cut = body[:idx] if idx > 0 else body[: max(1, len(body) // 2)]
    return cut + b"<broken attr='"
