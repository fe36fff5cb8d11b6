"""Cameras and the simulator that runs them.

A ``Camera`` holds everything one simulated camera knows: its identity
(hardware address, address, mask, gateway, ports, firmware, model, name),
its capability profile, its users, its configuration store, its files, its
login sessions, its fault switches and the log of the requests it received.
Services (UDP, HTTP, the optional binary and RTSP services) read and change
the camera through the methods here; the control interface reads the state
as JSON.

The ``Simulator`` owns the cameras and the services, the asyncio loop they
all run on, and the camera addresses on the camera-side network interface
(in the lab) or on loopback (in local mode).  It carries out the changes
that involve several services: moving a camera to a new address, changing
its HTTP port, restarting it (the camera answers nothing while it restarts)
and restoring every camera to its initial state.

Addresses: main-subnet camera i (from 0) is 198.18.(1 + i // 250).(1 + i % 250)
with mask 255.255.0.0; the cameras of the second subnet are
198.19.(j // 250).(1 + j % 250).  In local mode every camera is on 127.0.0.1
with ports of its own.
"""

import asyncio
import collections
import copy
import hashlib
import ipaddress
import logging
import threading
import time

from . import configdocs, defaults, netns, states, xmlutil

log = logging.getLogger("camsim.model")

LAB_NET = ipaddress.ip_network("198.18.0.0/15")
LOOPBACK_NET = ipaddress.ip_network("127.0.0.0/8")
# The PC, the control address and the PC's gateway (which the camera side
# holds in a routed lab): no camera or second card may take them.
RESERVED_LAB = {"198.18.0.1", "198.18.0.2", "198.18.255.254"}

HTTP_PORT = 80
WEB2_PORT = 65500
TALK_PORT = 60000
UPDATE_PORT = 60003
RTSP_PORT = 554
# Most video channels a camera may be given (identity "channels").
MAX_CHANNELS = 16
HTTPS_PORT = 443

DEFAULT_REBOOT_MS = 2000
# A switched-off camera is simply one whose restart never ends.
POWER_OFF_MS = 10 ** 9
LOG_LIMIT = 20000

# Discovery reply attributes that the control interface may set per camera
# (values the reply carries and nothing else of the camera depends on).
DISCOVERY_OVERRIDES = ("MachineInfo", "ExternalType", "PtzTypeName", "AFVer", "RunningTime")


def normalize_mac(text):
    parts = text.strip().replace("-", ":").split(":")
    if len(parts) != 6:
        return None
    try:
        return ":".join("%02X" % int(p, 16) for p in parts)
    except ValueError:
        return None


class ConfigStore:
    """Documents keyed by "<cgi path>?<selector>", e.g. "/cgi/network.cgi?get=rtsp"."""

    def __init__(self, docs=None):
        self._lock = threading.RLock()
        self._docs = dict(docs or {})

    def get(self, key):
        with self._lock:
            return self._docs.get(key)

    def set(self, key, text):
        with self._lock:
            self._docs[key] = text

    def delete(self, key):
        with self._lock:
            self._docs.pop(key, None)

    def __contains__(self, key):
        with self._lock:
            return key in self._docs

    def keys(self):
        with self._lock:
            return list(self._docs)

    def snapshot(self):
        with self._lock:
            return dict(self._docs)

    def replace_all(self, docs):
        with self._lock:
            self._docs = dict(docs)

    def merge(self, key, written_root):
        """Merge a written document (root element) into the stored one."""
        with self._lock:
            old = self._docs.get(key)
            root = None
            if old is not None:
                try:
                    root = xmlutil.parse_xml(old)
                except xmlutil.XmlError:
                    root = None
            if root is None or root.tag != written_root.tag or root.find("code") is not None:
                self._docs[key] = xmlutil.to_text(written_root)
                return
            xmlutil.merge_into(root, written_root)
            self._docs[key] = xmlutil.to_text(root)

    def element(self, key, path):
        """A copy of the element at ``path`` of the stored document, or None."""
        with self._lock:
            text = self._docs.get(key)
        if text is None:
            return None
        try:
            return xmlutil.parse_xml(text).find(path)
        except xmlutil.XmlError:
            return None

    def patch(self, key, path, **values):
        """Set attributes of the element at ``path`` of a stored document."""
        with self._lock:
            text = self._docs.get(key)
            if text is None:
                return
            try:
                root = xmlutil.parse_xml(text)
            except xmlutil.XmlError:
                return
            el = root.find(path)
            if el is None:
                return
            for k, v in values.items():
                el.set(k, str(v))
            self._docs[key] = xmlutil.to_text(root)


def _type_numbers(text):
    """The configuration type numbers of a list such as "27,35,54,61"."""
    found = set()
    for part in str(text or "").split(","):
        part = part.strip()
        if part.isdigit():
            found.add(int(part))
    return found


class Camera:
    """One simulated camera."""

    def __init__(self, sim, index, subnet, ordinal):
        self.sim = sim
        self.index = index
        self.subnet = subnet
        self._lock = threading.RLock()
        self.requests = collections.deque(maxlen=LOG_LIMIT)
        self.faults = {}
        self.counters = collections.Counter()
        self.sessions = {}            # authid -> {"user":.., "weak":.., "time":..}
        self.authid = None
        self.down_until = 0.0
        self.boot_time = time.time()
        self.generation = 0
        self._set_identity(ordinal)
        self.store = ConfigStore(defaults.documents(self))
        # Replies of progress reads (tests, format...), the PTZ head and the
        # relay test (see states.py).
        self.sequences = states.Sequences(self)
        self.ptz = states.PtzHead()
        self.relay = states.Relay()

    # -- identity
    def _set_identity(self, ordinal):
        sim = self.sim
        i = self.index
        h = hashlib.sha256(b"camsim-%d" % sim.seed).digest()
        self.mac = "00:1A:%02X:%02X:%02X:%02X" % (h[0], h[1], (i >> 8) & 0xFF, i & 0xFF)
        if sim.local:
            self.ip = sim.local_ip
            self.netmask = "255.0.0.0"
            self.gateway = "127.0.0.1"
        elif self.subnet == "main":
            self.ip = "198.18.%d.%d" % (1 + ordinal // 250, 1 + ordinal % 250)
            self.netmask = "255.255.0.0"
            self.gateway = "198.18.0.254"
        else:
            self.ip = "198.19.%d.%d" % (ordinal // 250, 1 + ordinal % 250)
            self.netmask = "255.255.0.0"
            self.gateway = "198.19.0.254"
        self.dns1 = "198.18.0.53"
        self.dns2 = "198.18.0.54"
        self.dhcp = False
        self.dns_dhcp = False
        ports = sim.local_ports.get(i) if sim.local else None
        if ports:
            self.http_port, self.web2_port, self.talk_port, self.update_port, self.rtsp_port = ports
        else:
            self.http_port = HTTP_PORT
            self.web2_port = WEB2_PORT
            self.talk_port = TALK_PORT
            self.update_port = UPDATE_PORT
            self.rtsp_port = RTSP_PORT
        self.https_port = HTTPS_PORT
        self.firmware = defaults.FIRMWARES[i % len(defaults.FIRMWARES)]
        self.profile_name = self.sim.profiles.get(
            i, defaults.PROFILE_ORDER[i % len(defaults.PROFILE_ORDER)])
        self.profile = dict(defaults.PROFILES[self.profile_name])
        # Local mode keeps every camera on its login port: the second web
        # service cannot use the fixed port 65500 once per camera there.
        self.webtype = 2 if sim.local else self.profile["webtype"]
        self.model = self.profile["model"]
        self.name = "Camera %03d" % i
        self.hostname = "cam%03d" % i
        self.serial = "SN%s%06d" % (h[2:4].hex().upper(), i)
        self.device_id = "D" + self.mac.replace(":", "")
        self.users = dict(defaults.DEFAULT_USERS)
        # Account ids and groups by name (see defaults.account_rows).
        self.accounts = {}
        self.channels = 1
        self.streams = self.profile["streams"]
        # The RTSP streams carry an AAC audio track (see rtsp.py).
        self.rtsp_audio = False
        # The Meari platform access service (type 82, sys_cap_meari): only
        # a profile that has it, until the control interface gives or takes
        # it.
        self.meari = bool(self.profile.get("meari", False))
        # Whether the firmware states the AI rule counts (the abilities
        # max_ai_*_rule): a camera whose firmware does not answers them with
        # an empty root.
        self.ai_rule_counts = True
        self.all_subnet_onvif = 0
        self.nic = 0
        self.origin_mac = None
        # A second network card (same hardware address): its address, or
        # None. It answers discovery with Nic 1 and serves the CGI interface.
        self.nic2_ip = self.sim.default_nic2(self) if self.index in self.sim.dual_nic else None
        # Discovery-only attributes set through the control interface:
        # attribute name -> text, or False to leave the attribute out.
        self.discovery_overrides = {}
        self.files = defaults.files(self)

    def initial_state(self):
        """Recreate everything but the log, counters and services."""
        with self._lock:
            ordinal = self.sim.ordinal(self)
            self._set_identity(ordinal)
            self.store.replace_all(defaults.documents(self))
            self.sequences.reset(self)
            self.ptz.reset()
            self.relay.reset()
            self.faults = {}
            self.sessions = {}
            self.authid = None
            self.down_until = 0.0
            self.boot_time = time.time()
            self.generation += 1

    # -- contract helpers
    def record(self, proto, **fields):
        rec = {"proto": proto, "time": time.time()}
        rec.update(fields)
        with self._lock:
            self.requests.append(rec)
        return rec

    def append_record(self, rec):
        with self._lock:
            self.requests.append(rec)

    def request_log(self):
        with self._lock:
            return list(self.requests)

    def clear_log(self):
        with self._lock:
            self.requests.clear()

    def fault(self, name, default=None):
        with self._lock:
            v = self.faults.get(name)
        return default if v is None or v is False else v

    def _set_users(self, users):
        """The accounts from the control interface: name -> password, or
        name -> {"password": .., "id": .., "group": ..} (id and group
        optional). Accounts without an id take the lowest free ones in the
        order given; a taken id or one outside 0-7 raises ValueError."""
        names, ids, groups = {}, {}, {}
        for k, v in users.items():
            name = str(k)
            if isinstance(v, dict):
                names[name] = str(v.get("password", ""))
                if v.get("id") is not None:
                    ident = int(v["id"])
                    if ident in ids.values() or not 0 <= ident < defaults.MAX_USERS:
                        raise ValueError("account id %d of %r is taken or outside 0-%d"
                                         % (ident, name, defaults.MAX_USERS - 1))
                    ids[name] = ident
                if v.get("group") is not None:
                    groups[name] = int(v["group"])
            else:
                names[name] = str(v)
        taken = set(ids.values())
        accounts = {}
        for name in names:
            ident = ids.get(name)
            if ident is None:
                ident = next(i for i in range(defaults.MAX_USERS + len(names)) if i not in taken)
                taken.add(ident)
            accounts[name] = {"id": ident, "group": groups.get(name, defaults.default_group(name))}
        self.users = names
        self.accounts = accounts
        self.store.set("/cgi/devicemanage.cgi?get=user", defaults.users_doc(self))

    def set_faults(self, values):
        with self._lock:
            for k, v in values.items():
                if v is None:
                    self.faults.pop(k, None)
                else:
                    self.faults[k] = v

    def clear_faults(self):
        with self._lock:
            self.faults = {}

    def check_login(self, user, password):
        with self._lock:
            return user in self.users and self.users[user] == password

    def reboot(self, silence_ms=None):
        """Restart: no answers for ``silence_ms`` (or the reboot fault, or 2 s)."""
        if silence_ms is None:
            silence_ms = self.fault("reboot_silence_ms", DEFAULT_REBOOT_MS)
        with self._lock:
            self.down_until = time.time() + float(silence_ms) / 1000.0 + 0.2
            self.sessions = {}
            self.authid = None
            self.generation += 1
            generation = self.generation
        self.sim.call_soon(self.sim.reboot_camera, self, float(silence_ms), generation)

    def power_off(self):
        """Switch the camera off: no answers of any kind until power_on."""
        self.reboot(silence_ms=POWER_OFF_MS)

    def power_on(self):
        """Switch a camera on that power_off (or a reboot) left down."""
        if not self.is_down():
            return
        with self._lock:
            self.generation += 1
            self.down_until = 0.0
            self.boot_time = time.time()
        self.sim.call_soon(self.sim.start_camera_services, self)

    def factory_reset(self, keep="", module=""):
        """Factory settings for the configuration types of ``module`` (a
        list of type numbers, "3,4"; empty: every type), except the types
        listed in ``keep``. Numbers of no known type are ignored.

        Besides the stored documents, the state behind these types returns
        to its factory values: 1 the device name, 25 the HTTP and HTTPS
        ports, 54 the accounts, 75 the all-subnet ONVIF mode. A reset of
        every type also ends the open sessions and restores the camera's
        files; a reset of listed types leaves both alone."""
        keep_types = _type_numbers(keep)
        module_types = _type_numbers(module)
        every = not str(module or "").strip()

        def resets(t):
            return (every or t in module_types) and t not in keep_types

        keep_keys = {defaults.TYPE_KEYS[t] for t in keep_types if t in defaults.TYPE_KEYS}
        reset_keys = {k for t, k in defaults.TYPE_KEYS.items() if resets(t)} - keep_keys
        with self._lock:
            old_http = self.http_port
            if resets(54):
                self.users = dict(defaults.DEFAULT_USERS)
                self.accounts = {}
            if resets(25):
                self.http_port = self.sim.factory_http_port(self)
                self.https_port = HTTPS_PORT
            if resets(75):
                self.all_subnet_onvif = 0
            if resets(1):
                self.name = "Camera %03d" % self.index
            fresh = defaults.documents(self)
            current = self.store.snapshot()
            if every:
                docs = fresh
                docs.update({k: v for k, v in current.items() if k in keep_keys})
                self.sessions = {}
                self.authid = None
                self.files = defaults.files(self)
            else:
                docs = current
                for k in reset_keys:
                    if k in fresh:
                        docs[k] = fresh[k]
                    else:
                        docs.pop(k, None)
            self.store.replace_all(docs)
        if self.http_port != old_http:
            self.sim.call_soon(self.sim.restart_http, self)

    def set_firmware(self, version):
        with self._lock:
            self.firmware = version
            self.store.patch("/cgi/devicemanage.cgi?get=deviceinfo", "deviceinfo", version=version)
            self.store.patch("/cgi/network.cgi?get=onvifex", "onvif", firmware=version)
        self.sim.call_soon(self.sim.restart_http, self)

    def set_all_subnet_onvif(self, mode):
        with self._lock:
            self.all_subnet_onvif = int(mode)

    # -- state questions
    def is_down(self):
        return time.time() < self.down_until

    def supports_coded_config(self):
        return defaults.version_newer(self.firmware, defaults.ENCRYPT_GATE)

    def has_web2(self):
        """True when the camera also serves its CGI interface on port 65500."""
        return (defaults.version_newer(self.firmware, defaults.WEBTYPE_GATE)
                and self.webtype != 2)

    def uptime(self):
        return int(time.time() - self.boot_time)

    # -- sessions
    def new_session(self, user, weak, authid):
        with self._lock:
            if len(self.sessions) >= 64:
                oldest = min(self.sessions, key=lambda k: self.sessions[k]["time"])
                del self.sessions[oldest]
            self.sessions[authid] = {"user": user, "weak": weak, "time": time.time()}
            self.authid = authid

    def session(self, authid):
        with self._lock:
            s = self.sessions.get(authid)
            if s is not None:
                s["time"] = time.time()
            return s

    def end_session(self, authid):
        with self._lock:
            if authid in self.sessions:
                del self.sessions[authid]
                if self.authid == authid:
                    self.authid = next(iter(self.sessions), None)
                return True
            return False

    # -- discovery
    def set_discovery_overrides(self, values):
        """Set discovery-only attributes (see DISCOVERY_OVERRIDES).

        A value is written into the reply as text (numbers in decimal); null
        restores the camera's own value; false leaves the attribute out.
        Raises ValueError for another attribute or value type.
        """
        for k, v in values.items():
            if k not in DISCOVERY_OVERRIDES:
                raise ValueError("%r is not one of %s" % (k, ", ".join(DISCOVERY_OVERRIDES)))
            if v is not None and v is not False and not isinstance(v, (str, int)):
                raise ValueError("%s: text, integer, null or false" % k)
            if isinstance(v, bool) and v:
                raise ValueError("%s: true is not a value" % k)
        with self._lock:
            for k, v in values.items():
                if v is None:
                    self.discovery_overrides.pop(k, None)
                elif v is False:
                    self.discovery_overrides[k] = False
                else:
                    self.discovery_overrides[k] = str(v)

    def discovery_attributes(self, nic=0):
        """The discovery reply's attributes; nic 1: the second card's reply."""
        with self._lock:
            a = collections.OrderedDict()
            a["DeviceId"] = self.device_id
            a["DeviceName"] = self.name
            a["SN"] = self.serial
            a["SoftwareVer"] = self.firmware
            a["MachineType"] = self.profile["machine"]
            a["HttpPort"] = self.http_port
            a["DeviceType"] = 1
            a["Port"] = self.talk_port
            a["UpdatePort"] = self.update_port
            a["DeviceIp"] = self.ip
            a["Gateway"] = self.gateway
            a["Submask"] = self.netmask
            a["DNS1"] = self.dns1
            a["DNS2"] = self.dns2
            a["DHCP1"] = int(self.dhcp)
            a["DHCP2"] = int(self.dns_dhcp)
            a["MacAddress"] = self.mac
            if self.origin_mac:
                a["OriginMacAddress"] = self.origin_mac
            a["MachineInfo"] = "%s hw2" % self.model
            a["RunningTime"] = self.uptime()
            a["AFVer"] = "AF-2.1.%d" % (self.index % 10) if self.profile["ptz"] else ""
            a["AllSubNetOnvif"] = self.all_subnet_onvif
            a["FactoryFlag"] = 0
            a["IsStitchMode"] = 1 if self.profile["stitch"] else 0
            a["ChannelNum"] = self.channels
            a["InnerVideoIn"] = 0
            a["FaceType"] = 1 if self.profile["ai"] else 0
            a["ExternalType"] = self.profile.get("externaltype", 0)
            a["PtzTypeName"] = "PTZ-20X" if self.profile["ptz"] else ""
            a["Nic"] = self.nic
            if nic == 1 and self.nic2_ip:
                a["DeviceIp"] = self.nic2_ip
                a["Nic"] = 1
            for k, v in self.discovery_overrides.items():
                if v is False:
                    a.pop(k, None)
                else:
                    a[k] = v
            return a

    # -- JSON views
    def summary(self):
        with self._lock:
            return {
                "index": self.index, "mac": self.mac, "ip": self.ip, "netmask": self.netmask,
                "gateway": self.gateway, "subnet": self.subnet, "http_port": self.http_port,
                "web2_port": self.web2_port if self.has_web2() else None,
                "talk_port": self.talk_port, "update_port": self.update_port,
                "rtsp_port": self.rtsp_port, "firmware": self.firmware, "model": self.model,
                "name": self.name, "profile": self.profile_name, "down": self.is_down(),
                "nic2_ip": self.nic2_ip,
            }

    def state(self):
        s = self.summary()
        with self._lock:
            s.update({
                "users": dict(self.users), "faults": copy.deepcopy(self.faults),
                "accounts": [{"id": i, "name": n, "group": g}
                             for i, n, g in defaults.account_rows(self)],
                "store": self.store.snapshot(), "authid": self.authid,
                "sessions": {k: dict(v) for k, v in self.sessions.items()},
                "files": {k: len(v) for k, v in self.files.items()},
                "dns1": self.dns1, "dns2": self.dns2, "dhcp": self.dhcp,
                "all_subnet_onvif": self.all_subnet_onvif, "nic": self.nic,
                "origin_mac": self.origin_mac, "webtype": self.webtype,
                "https_port": self.https_port, "channels": self.channels,
                "streams": self.streams, "rtsp_audio": self.rtsp_audio,
                "meari": self.meari, "ai_rule_counts": self.ai_rule_counts,
                "uptime": self.uptime(),
                "counters": dict(self.counters),
                "discovery": dict(self.discovery_attributes()),
                "discovery_overrides": dict(self.discovery_overrides),
                "sequences": self.sequences.state(),
                "ptz": self.ptz.state(), "relay": self.relay.state(),
            })
            if self.nic2_ip:
                s["discovery_nic2"] = dict(self.discovery_attributes(nic=1))
        return s

    def set_identity(self, values):
        """Change identity fields from the control interface."""
        restart = False
        if not isinstance(values.get("rtsp_audio", False), bool):
            raise ValueError("rtsp_audio must be true or false")
        if not isinstance(values.get("meari", False), bool):
            raise ValueError("meari must be true or false")
        if not isinstance(values.get("ai_rule_counts", True), bool):
            raise ValueError("ai_rule_counts must be true or false")
        channels = values.get("channels", None)
        if "channels" in values and (isinstance(channels, bool) or not isinstance(channels, int)
                                     or not 1 <= channels <= MAX_CHANNELS):
            raise ValueError("channels must be a number from 1 to %d" % MAX_CHANNELS)
        remount = False
        with self._lock:
            # The accounts first: a refused account list changes nothing.
            if "users" in values:
                self._set_users(values["users"])
            if "firmware" in values:
                self.firmware = str(values["firmware"])
                self.store.patch("/cgi/devicemanage.cgi?get=deviceinfo", "deviceinfo",
                                 version=self.firmware)
                restart = True
            if "name" in values:
                self.name = str(values["name"])
                self.store.patch("/cgi/devicemanage.cgi?get=deviceinfo", "deviceinfo",
                                 name=self.name)
            if "webtype" in values:
                self.webtype = int(values["webtype"])
                restart = True
            if "nic" in values:
                self.nic = int(values["nic"])
            if "origin_mac" in values:
                self.origin_mac = values["origin_mac"] or None
            if "all_subnet_onvif" in values:
                self.all_subnet_onvif = int(values["all_subnet_onvif"])
            if "rtsp_audio" in values:
                self.rtsp_audio = values["rtsp_audio"]
            if "ai_rule_counts" in values:
                self.ai_rule_counts = values["ai_rule_counts"]
            if "meari" in values and values["meari"] != self.meari:
                self.meari = values["meari"]
                self.store.set("/cgi/network.cgi?get=meari",
                               configdocs.meari_doc(self) if self.meari
                               else configdocs.not_supported())
            if "streams" in values:
                self.streams = int(values["streams"])
                self.store.patch("/cgi/devicemanage.cgi?get=sysinfo", "sysinfo",
                                 streamnum=defaults.streamnum(self))
            if "channels" in values and channels != self.channels:
                self.channels = channels
                self.store.patch("/cgi/devicemanage.cgi?get=sysinfo", "sysinfo",
                                 channelnum=self.channels)
                remount = True
        if restart:
            self.sim.call_soon(self.sim.restart_http, self)
        if remount:
            # The RTSP server serves the paths of the channels it was made
            # with: serve the camera again (its viewers are hung up on).
            self.sim.restart_rtsp(self)


class Simulator:
    """All cameras, their services and the event loop they run on."""

    def __init__(self, cameras=1, other=0, seed=1, local=False, rtsp=0, iface=None,
                 local_ip="127.0.0.1", port_base=0, media_dir=None,
                 control_ip="198.18.0.2", dual_nic=(), profiles=None):
        self.seed = seed
        # Cameras with another profile than their index gives: index -> name.
        self.profiles = dict(profiles or {})
        # Cameras that start with a second network card (indices).
        self.dual_nic = set(int(i) for i in dual_nic)
        self.local = local
        self.local_ip = local_ip
        self.rtsp_count = rtsp
        self.iface = iface
        self.control_ip = control_ip
        self.media_dir = media_dir
        self.loop = None
        self.udp_log = collections.deque(maxlen=LOG_LIMIT)
        self._udp_lock = threading.Lock()
        self.local_ports = {}
        total = cameras + other
        if local:
            self.local_ports = netns.local_ports(total, port_base, local_ip)
        self.cameras = []
        self._ordinal = {}
        for i in range(total):
            subnet = "main" if i < cameras else "other"
            ordinal = i if i < cameras else i - cameras
            self._ordinal[i] = ordinal
            self.cameras.append(Camera(self, i, subnet, ordinal))
        self.http = None
        self.udp = None
        self.binary = None
        self.rtsp = None
        self.added_addresses = set()
        self._tasks = set()

    def ordinal(self, cam):
        return self._ordinal[cam.index]

    def factory_http_port(self, cam):
        ports = self.local_ports.get(cam.index)
        return ports[0] if ports else HTTP_PORT

    # -- lookup
    def camera_by_ip(self, ip):
        for c in self.cameras:
            if c.ip == ip:
                return c
        return None

    def camera_by_mac(self, mac):
        m = normalize_mac(mac)
        if m is None:
            return None
        for c in self.cameras:
            if c.mac == m:
                return c
        return None

    def camera(self, index):
        if 0 <= index < len(self.cameras):
            return self.cameras[index]
        return None

    # -- loop helpers (callable from any thread)
    def call_soon(self, coro_fn, *args):
        if self.loop is None:
            return

        def go():
            self.spawn(coro_fn(*args))

        try:
            running = asyncio.get_running_loop()
        except RuntimeError:
            running = None
        if running is self.loop:
            go()
        else:
            self.loop.call_soon_threadsafe(go)

    def spawn(self, coro):
        task = self.loop.create_task(coro)
        self._tasks.add(task)

        def done(t):
            self._tasks.discard(t)
            if not t.cancelled() and t.exception() is not None:
                log.error("background task failed", exc_info=t.exception())

        task.add_done_callback(done)
        return task

    # -- UDP log
    def record_udp(self, rec, cams):
        with self._udp_lock:
            self.udp_log.append(rec)
        for c in (cams if cams is not None else self.cameras):
            c.append_record(rec)

    # -- services
    async def start_camera_services(self, cam):
        await self.http.start_camera(cam)
        await self.udp.start_camera(cam)
        if self.binary is not None:
            try:
                await self.binary.stop_camera(cam)
                await self.binary.start_camera(cam)
            except Exception:
                log.exception("camera %d: binary service did not start", cam.index)

    async def stop_camera_services(self, cam, udp=True):
        await self.http.stop_camera(cam)
        if udp:
            await self.udp.stop_camera(cam)
        if self.binary is not None:
            try:
                await self.binary.stop_camera(cam)
            except Exception:
                log.exception("camera %d: binary service did not stop", cam.index)

    async def restart_http(self, cam):
        await self.http.stop_camera(cam)
        if not cam.is_down():
            await self.http.start_camera(cam)

    async def restart_binary(self, cam):
        if self.binary is None:
            return
        try:
            await self.binary.stop_camera(cam)
            if not cam.is_down():
                await self.binary.start_camera(cam)
        except Exception:
            log.exception("camera %d: binary service restart failed", cam.index)

    def restart_rtsp(self, cam):
        if self.rtsp is None or cam.index >= self.rtsp_count:
            return
        try:
            self.rtsp.restart_camera(cam)
        except Exception:
            log.exception("camera %d: RTSP restart failed", cam.index)

    async def reboot_camera(self, cam, silence_ms, generation):
        log.info("camera %d restarts (%d ms)", cam.index, silence_ms)
        cam.counters["reboots"] += 1
        await asyncio.sleep(0.2)     # the command's own answer leaves first
        if generation != cam.generation:
            return
        await self.stop_camera_services(cam, udp=False)
        await asyncio.sleep(silence_ms / 1000.0)
        if generation != cam.generation:
            return                   # reset meanwhile: services run again already
        cam.boot_time = time.time()
        cam.down_until = 0.0
        await self.start_camera_services(cam)

    def check_new_address(self, cam, ip, mask, gateway):
        """(ok, reason) for moving ``cam`` to ``ip``."""
        try:
            addr = ipaddress.ip_address(ip)
            ipaddress.ip_address(mask)
            if gateway:
                ipaddress.ip_address(gateway)
        except ValueError:
            return False, "malformed address %r/%r/%r" % (ip, mask, gateway)
        net = LOOPBACK_NET if self.local else LAB_NET
        if addr not in net:
            return False, "address %s outside %s" % (ip, net)
        if not self.local:
            lan = ipaddress.ip_network("%s/16" % ip, strict=False)
            if ip in RESERVED_LAB or addr in (lan.network_address, lan.broadcast_address):
                return False, "address %s reserved" % ip
            try:
                net = ipaddress.ip_network("%s/%s" % (ip, mask), strict=False)
            except ValueError:
                net = None          # a mask that is not a run of ones: taken as given
            if net is not None and net.prefixlen < 31 and \
                    addr in (net.network_address, net.broadcast_address):
                return False, "address %s is not a host address under %s" % (ip, mask)
            other = self.camera_by_ip(ip)
            if other is not None and other is not cam:
                return False, "address %s used by camera %d" % (ip, other.index)
            other = self.camera_by_nic2(ip)
            if other is not None:
                return False, "address %s used by the second card of camera %d" % (ip, other.index)
        return True, ""

    # -- second network card
    def default_nic2(self, cam):
        """The second card's address unless another is given: in the lab
        198.18.(250 - i // 250).(1 + i % 250), locally 127.1.(i // 250).(1 + i % 250)."""
        i = cam.index
        if self.local:
            return "127.1.%d.%d" % (i // 250, 1 + i % 250)
        return "198.18.%d.%d" % (250 - i // 250, 1 + i % 250)

    def camera_by_nic2(self, ip):
        for c in self.cameras:
            if c.nic2_ip == ip:
                return c
        return None

    def check_nic2_address(self, cam, ip):
        """(ok, reason) for giving ``cam`` a second card with address ``ip``."""
        try:
            addr = ipaddress.ip_address(ip)
        except ValueError:
            return False, "malformed address %r" % (ip,)
        if self.local:
            if addr not in LOOPBACK_NET or ip == self.local_ip:
                return False, "address %s: a loopback address other than %s" % (ip, self.local_ip)
        else:
            if addr not in LAB_NET:
                return False, "address %s outside %s" % (ip, LAB_NET)
            lan = ipaddress.ip_network("%s/16" % ip, strict=False)
            if ip in RESERVED_LAB or addr in (lan.network_address, lan.broadcast_address):
                return False, "address %s reserved" % ip
            other = self.camera_by_ip(ip)
            if other is not None:
                return False, "address %s used by camera %d" % (ip, other.index)
        other = self.camera_by_nic2(ip)
        if other is not None and other is not cam:
            return False, "address %s used by the second card of camera %d" % (ip, other.index)
        return True, ""

    async def set_nic2(self, cam, ip):
        """Give ``cam`` a second card at ``ip`` (None: take it away); the
        camera's services restart on both addresses."""
        if ip is not None:
            ok, why = self.check_nic2_address(cam, ip)
            if not ok:
                raise ValueError(why)
        old = cam.nic2_ip
        if ip == old:
            return
        await self.stop_camera_services(cam)
        if not self.local:
            cmds = []
            if old:
                cmds.append("address del %s/16 dev %s" % (old, self.iface))
            if ip:
                cmds.append("address add %s/16 dev %s" % (ip, self.iface))
            await netns.async_batch(cmds)
            if old:
                self.added_addresses.discard(old)
            if ip:
                self.added_addresses.add(ip)
        with cam._lock:
            cam.nic2_ip = ip
        log.info("camera %d: second card %s", cam.index, ip or "removed")
        if not cam.is_down():
            await self.start_camera_services(cam)

    async def configure_address(self, cam, ip, mask, gateway, dhcp=None, dns1=None,
                                dns2=None, dns_dhcp=None):
        """Move ``cam`` to a new address; its services restart there."""
        ok, why = self.check_new_address(cam, ip, mask, gateway)
        if not ok:
            log.warning("camera %d: %s", cam.index, why)
            return False
        old = cam.ip
        if ip != old:
            await self.stop_camera_services(cam)
            if not self.local:
                await netns.async_batch(["address del %s/16 dev %s" % (old, self.iface),
                                         "address add %s/16 dev %s" % (ip, self.iface)])
                self.added_addresses.discard(old)
                self.added_addresses.add(ip)
        with cam._lock:
            cam.ip = ip
            cam.netmask = mask or cam.netmask
            cam.gateway = gateway or cam.gateway
            if dhcp is not None:
                cam.dhcp = bool(dhcp)
            if dns_dhcp is not None:
                cam.dns_dhcp = bool(dns_dhcp)
            if dns1:
                cam.dns1 = dns1
            if dns2:
                cam.dns2 = dns2
            if not self.local:
                cam.subnet = "main" if ip.startswith("198.18.") else "other"
            cam.store.patch("/cgi/network.cgi?get=eth", "eth", ip=cam.ip, submask=cam.netmask,
                            gateway=cam.gateway, ondhcp=int(cam.dhcp))
            cam.store.patch("/cgi/network.cgi?get=eth", "eth/dns", dns1=cam.dns1,
                            dns2=cam.dns2, ondhcp=int(cam.dns_dhcp))
            cam.store.patch("/cgi/devicemanage.cgi?get=deviceinfo", "deviceinfo", ip=cam.ip,
                            submask=cam.netmask, gateway=cam.gateway)
        if ip != old:
            log.info("camera %d moved from %s to %s", cam.index, old, ip)
            cam.counters["moves"] += 1
            if not cam.is_down():
                await self.start_camera_services(cam)
            self.restart_rtsp(cam)
        return True

    async def reset_all(self):
        """Every camera back to its initial state (address, ports, store...)."""
        for cam in self.cameras:
            await self.stop_camera_services(cam)
        current = {cam.index: cam.ip for cam in self.cameras}
        nic2 = {cam.index: cam.nic2_ip for cam in self.cameras}
        channels = {cam.index: cam.channels for cam in self.cameras}
        for cam in self.cameras:
            cam.initial_state()
            cam.clear_log()
            cam.counters.clear()
        if not self.local:
            gone = [nic2[c.index] for c in self.cameras
                    if nic2[c.index] and nic2[c.index] != c.nic2_ip]
            new = [c.nic2_ip for c in self.cameras if c.nic2_ip and c.nic2_ip != nic2[c.index]]
            await netns.async_batch(["address del %s/16 dev %s" % (a, self.iface) for a in gone])
            await netns.async_batch(["address add %s/16 dev %s" % (a, self.iface) for a in new])
            self.added_addresses.difference_update(gone)
            self.added_addresses.update(new)
            moved = [c for c in self.cameras if c.ip != current[c.index]]
            if moved:
                await netns.async_batch(["address del %s/16 dev %s" % (current[c.index], self.iface)
                                         for c in moved])
                await netns.async_batch(["address add %s/16 dev %s" % (c.ip, self.iface)
                                         for c in moved])
                for c in moved:
                    self.added_addresses.discard(current[c.index])
                for c in moved:
                    self.added_addresses.add(c.ip)
        for cam in self.cameras:
            await self.start_camera_services(cam)
            if cam.channels != channels[cam.index]:
                self.restart_rtsp(cam)
        with self._udp_lock:
            self.udp_log.clear()
        if self.binary is not None:
            try:
                self.binary.reset_upload_counts()
            except Exception:
                log.exception("upload counts not reset")
