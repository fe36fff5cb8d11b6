"""Camera state that moves: test and progress states, the PTZ head, the relay.

Progress reads
--------------
Some reads report the state of something the camera carries out: the e-mail
and FTP tests ("smtptest"/"ftptest" ``status``), the memory card format
("sd" ``formate``), the mobile view id ("cuid") and the Wi-Fi scan list.
A camera answers them from a *sequence*: a list of replies, one per read,
the last one repeated from then on.  A sequence either runs at once or
waits for a command ("after"): each time the command is answered 0, the
sequence starts again from its first reply; before the first command the
read answers the stored document.

The camera's own sequences (factory state):

- e-mail and FTP tests: the status is 532378 (0x81F9A, idle) until a test
  runs; after ``act=smtp_test`` / ``act=ftp_test`` two reads answer 532377
  (0x81F99, under way), then 0 (done), kept as the last result;
- memory card: after ``act=sd_format`` three reads answer ``formate`` 1
  (formatting) with the free space falling, then ``formate`` 0 with the
  whole card free.

The control interface replaces a read's sequence (or gives one to any
read) with ``POST /cameras/<i>/sequence``, see ``Sequences.script``.  A reply
is one of:

- a text: the reply body as it stands (any XML, or not);
- ``{"code": N}``: ``<root><code>N</code></root>``;
- an object of attributes: the stored document (as it is at that read)
  with these attributes set on the first element under the root; the key
  ``"#text"`` sets that element's text (``{"#text": ""}`` an empty mobile id).

PTZ head
--------
``act=ptz_ctrl`` carries ``<ptz_ctrl cmd data1 data2>``.  The head moves on
0-3 (up, down, left, right), 8-13 (focus, iris, zoom) until 14 (stop); 17 and
18 switch the light on and off, 19 runs the wiper once; 24 goes to preset
``data2``, 25 clears preset ``data2``; 29 runs tour ``data1``, 30 stops and
clears it; 106 starts recording track ``data1`` (0-7), 107 stops the
recording of track ``data1`` and stores the track (its ``timein_terval`` the
recorded seconds, at least 1), 108 runs track ``data1``, 109 clears it.
A call or clear of a preset, tour or track the camera does not have, a
recording of a track outside 0-7, a second recording, and a stop of a track
not being recorded are answered 532225; any other code is taken and only
logged.

Relay output test
-----------------
``act=relay_output_test`` with ``<relay ch state duration>``: the output
``ch`` (0 to the outputs - 1) is driven to ``state`` for ``duration`` ms
(state 0 with a duration: on for that long; state 1: off).
"""

import collections
import threading
import time

from . import xmlutil
from .xmlutil import DECLARATION

IN_PROGRESS = 0x81F99     # 532377: the test is being carried out
IDLE = 0x81F9A            # 532378: no test has run

NET = "/cgi/network.cgi?"
STORAGE = "/cgi/storage.cgi?"


def factory_sequences(cam):
    """{read key: (command key, [replies])} of a freshly reset camera."""
    out = {
        NET + "get=smtp_test": (NET + "act=smtp_test",
                                [{"status": IN_PROGRESS}, {"status": IN_PROGRESS},
                                 {"status": 0}]),
        NET + "get=ftp_test": (NET + "act=ftp_test",
                               [{"status": IN_PROGRESS}, {"status": IN_PROGRESS},
                                {"status": 0}]),
    }
    if cam.profile.get("sd", True):
        total, free = 30436, 12288
        steps = [free - (free * n) // 3 for n in (1, 2, 3)]
        out[STORAGE + "get=sd"] = (STORAGE + "act=sd_format",
                                   [{"formate": 1, "free": f} for f in steps]
                                   + [{"formate": 0, "free": total}])
    return out


def render(reply, stored_text):
    """The reply body of one sequence entry (see the module text)."""
    if isinstance(reply, str):
        return reply
    if set(reply) == {"code"}:
        return xmlutil.code_doc(int(reply["code"]))
    root = None
    if stored_text:
        try:
            root = xmlutil.parse_xml(stored_text)
        except xmlutil.XmlError:
            root = None
    if root is None or len(root) == 0 or root.find("code") is not None:
        raise ValueError("no stored element to set %s on" % sorted(reply))
    el = root[0]
    for k, v in reply.items():
        if k == "#text":
            el.text = str(v) if v not in (None, "") else None
        else:
            el.set(k, str(int(v)) if isinstance(v, bool) else str(v))
    return xmlutil.to_text(root)


def check_reply(reply):
    """Raises ValueError for an entry that is not a text, a code or attributes."""
    if isinstance(reply, str):
        return
    if not isinstance(reply, dict) or not reply:
        raise ValueError("a reply is a text, {\"code\": N} or an object of attributes")
    if "code" in reply and set(reply) == {"code"}:
        if isinstance(reply["code"], bool) or not isinstance(reply["code"], int):
            raise ValueError("code must be an integer")
        return
    for k, v in reply.items():
        if not isinstance(k, str) or not isinstance(v, (str, int, float)):
            raise ValueError("attribute %r: text or number" % (k,))


class Sequences:
    """The reply sequences of one camera's reads (thread-safe)."""

    def __init__(self, cam):
        self._lock = threading.Lock()
        self._seq = {}
        self.reset(cam)

    def reset(self, cam):
        with self._lock:
            self._seq = {}
            for key, (after, replies) in factory_sequences(cam).items():
                self._seq[key] = self._entry(replies, after, scripted=False)

    @staticmethod
    def _entry(replies, after, scripted):
        return {"replies": list(replies), "after": after, "scripted": scripted,
                "queue": collections.deque() if after else collections.deque(replies),
                "last": None, "reads": 0}

    def script(self, key, replies, after=None):
        """Gives read ``key`` the sequence ``replies`` (run at once, or after
        each command ``after``); None or [] takes the script away (the
        camera's own sequence, if any, comes back from the next reset)."""
        if replies:
            for r in replies:
                check_reply(r)
        with self._lock:
            if not replies:
                self._seq.pop(key, None)
                return
            self._seq[key] = self._entry(replies, after, scripted=True)

    def command(self, key):
        """The command ``key`` was answered 0: its sequences start again."""
        with self._lock:
            for seq in self._seq.values():
                if seq["after"] == key:
                    seq["queue"] = collections.deque(seq["replies"])
                    seq["last"] = None

    def reply(self, key, stored_text):
        """The body answering read ``key`` now, or None (the stored document)."""
        with self._lock:
            seq = self._seq.get(key)
            if seq is None:
                return None
            if seq["queue"]:
                seq["last"] = seq["queue"].popleft()
            if seq["last"] is None:
                return None
            seq["reads"] += 1
            reply = seq["last"]
        return render(reply, stored_text)

    def state(self):
        with self._lock:
            return {k: {"after": s["after"], "left": len(s["queue"]),
                        "scripted": s["scripted"], "reads": s["reads"],
                        "replies": list(s["replies"])}
                    for k, s in self._seq.items()}


# --------------------------------------------------------------------------
# PTZ head

MOVES = {0: "up", 1: "down", 2: "left", 3: "right", 8: "focus+", 9: "focus-",
         10: "iris-", 11: "iris+", 12: "zoom+", 13: "zoom-"}
STOP = 14
LIGHT_ON, LIGHT_OFF, WIPER = 17, 18, 19
PRESET_CALL, PRESET_CLEAR = 24, 25
TOUR_RUN, TOUR_CLEAR = 29, 30
TRACK_RECORD, TRACK_STOP, TRACK_RUN, TRACK_CLEAR = 106, 107, 108, 109
MAX_TRACKS = 8

PTZ_DOCS = {"preset": "/cgi/ptz.cgi?get=preset", "tour": "/cgi/ptz.cgi?get=tour",
            "track": "/cgi/ptz.cgi?get=track"}


class PtzHead:
    """Where the head is and what it does."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.moving = None          # name of the running movement, or None
        self.preset = None          # the preset last gone to
        self.tour = None            # the running tour
        self.track = None           # the running track
        self.recording = None       # (track id, start time) while recording
        self.light = False
        self.wipes = 0
        self.commands = []          # [(cmd, data1, data2)], the last 200

    def state(self):
        return {"moving": self.moving, "preset": self.preset, "tour": self.tour,
                "track": self.track,
                "recording": self.recording[0] if self.recording else None,
                "light": self.light, "wipes": self.wipes,
                "commands": [list(c) for c in self.commands]}


def _ids(store, what):
    text = store.get(PTZ_DOCS[what])
    try:
        root = xmlutil.parse_xml(text or "")
    except xmlutil.XmlError:
        return set()
    return {el.get("id") for el in root.findall(what)}


def _remove(store, what, ident):
    key = PTZ_DOCS[what]
    try:
        root = xmlutil.parse_xml(store.get(key) or "")
    except xmlutil.XmlError:
        return
    for el in list(root.findall(what)):
        if el.get("id") == str(ident):
            root.remove(el)
    store.set(key, xmlutil.to_text(root))


def _store_track(store, ident, seconds):
    key = PTZ_DOCS["track"]
    try:
        root = xmlutil.parse_xml(store.get(key) or "")
    except xmlutil.XmlError:
        root = xmlutil.parse_xml(DECLARATION + "<root/>")
    for el in list(root.findall("track")):
        if el.get("id") == str(ident):
            root.remove(el)
    el = xmlutil.ET.Element("track", {"id": str(ident), "timein_terval": str(seconds)})
    at = sum(1 for t in root.findall("track") if int(t.get("id", "0")) < ident)
    root.insert(at, el)
    store.set(key, xmlutil.to_text(root))


def ptz_command(head, store, cmd, data1, data2, now=None):
    """Carries out one PTZ control command; None when taken, else the reason
    for refusing it (answered 532225)."""
    now = time.monotonic() if now is None else now
    head.commands = (head.commands + [(cmd, data1, data2)])[-200:]
    if cmd in MOVES:
        head.moving = MOVES[cmd]
    elif cmd == STOP:
        head.moving = None
        head.tour = None
        head.track = None
    elif cmd == LIGHT_ON:
        head.light = True
    elif cmd == LIGHT_OFF:
        head.light = False
    elif cmd == WIPER:
        head.wipes += 1
    elif cmd in (PRESET_CALL, PRESET_CLEAR):
        if str(data2) not in _ids(store, "preset"):
            return "no preset %d" % data2
        if cmd == PRESET_CALL:
            head.moving, head.tour, head.track, head.preset = None, None, None, data2
        else:
            _remove(store, "preset", data2)
    elif cmd in (TOUR_RUN, TOUR_CLEAR):
        if str(data1) not in _ids(store, "tour"):
            return "no tour %d" % data1
        if cmd == TOUR_RUN:
            head.moving, head.track, head.tour = None, None, data1
        else:
            if head.tour == data1:
                head.tour = None
            _remove(store, "tour", data1)
    elif cmd == TRACK_RECORD:
        if not 0 <= data1 < MAX_TRACKS:
            return "track %d outside 0-%d" % (data1, MAX_TRACKS - 1)
        if head.recording is not None:
            return "track %d is being recorded" % head.recording[0]
        head.tour = head.track = None
        head.recording = (data1, now)
    elif cmd == TRACK_STOP:
        if head.recording is None or head.recording[0] != data1:
            return "track %d is not being recorded" % data1
        seconds = max(1, int(round(now - head.recording[1])))
        head.recording = None
        _store_track(store, data1, seconds)
    elif cmd in (TRACK_RUN, TRACK_CLEAR):
        if str(data1) not in _ids(store, "track"):
            return "no track %d" % data1
        if cmd == TRACK_RUN:
            head.moving, head.tour, head.track = None, None, data1
        else:
            if head.track == data1:
                head.track = None
            _remove(store, "track", data1)
    return None


class Relay:
    """The alarm outputs' test state."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.tests = []     # [{"ch", "state", "duration"}], the last 100

    def state(self):
        return {"tests": [dict(t) for t in self.tests]}
