"""Control interface: HTTP/1.0 with JSON bodies and JSON answers.

    GET    /                          simulator summary (mode, ports, counts)
    GET    /cameras                   every camera's identity and ports
    GET    /cameras/<i>               one camera's full state (identity, users,
                                      store, files, sessions, faults, and the
                                      binary service's "talk" and "upload")
    GET    /cameras/<i>/talk          talk-back state of the binary service, the
                                      received audio as "data_hex" (first 1 MiB)
    GET    /cameras/<i>/requests      the camera's request log, oldest first
                                      (?since=<time> keeps later ones only)
    DELETE /cameras/<i>/requests      clears that log
    POST   /cameras/<i>/faults        {"delay_ms": 500, "silent": true, ...}
                                      merged into the switches; null removes one
    POST   /cameras/<i>/faults/clear  every switch off
    POST   /cameras/<i>/config        {"<cgi path>?<key>": "<xml>"} stored replies
                                      (null removes an entry; a key without "="
                                      means "get=<key>")
    POST   /cameras/<i>/identity      {"firmware":..,"name":..,"users":{..},
                                      "webtype":..,"nic":..,"origin_mac":..,
                                      "streams":..,"all_subnet_onvif":..,
                                      "rtsp_audio": true|false,
                                      "meari": true|false,
                                      "ai_rule_counts": true|false,
                                      "channels": 1..16}
                                      ("users": name -> password, or name ->
                                      {"password":..,"id":..,"group":..})
    POST   /cameras/<i>/files         {"<camera path>": "<text>"} (null removes;
                                      {"hex": ".."} gives the bytes in hex)
    POST   /cameras/<i>/sequence      {"read": "<cgi path>?get=<key>" or a type
                                      number, "replies": [..], "after": "<act>"}
                                      the replies of a progress read (states.py)
    POST   /cameras/<i>/reboot        {"silence_ms": 1000}
    POST   /cameras/<i>/power         {"on": false} switches off, {"on": true} on
    POST   /cameras/<i>/nic2          {"ip": "198.18.250.8"} a second network card
                                      (same hardware address) answering discovery
                                      with Nic 1; {} its default address;
                                      {"ip": null} takes it away
    POST   /cameras/<i>/discovery     {"MachineInfo":..,"ExternalType":..,
                                      "PtzTypeName":..,"AFVer":..,"RunningTime":..}
                                      discovery-only attributes (text or number;
                                      null: the camera's own; false: left out)
    GET    /requests                  every UDP datagram received, oldest first
                                      (each with its "type" byte, 0x50 or 0x51)
    DELETE /requests                  clears it
    GET    /uploads                   firmware uploads of all cameras: "active",
                                      "peak" (most at once), "total" (begun)
    DELETE /uploads                   peak from the uploads running now, total 0
    POST   /reset                     every camera back to its initial state

Errors are answered with {"error": "..."} and status 400 or 404.
"""

import asyncio
import json
import logging
import urllib.parse

from . import configdocs

log = logging.getLogger("camsim.control")


class ControlError(Exception):
    def __init__(self, status, text):
        super().__init__(text)
        self.status = status
        self.text = text


def normalize_config_key(key):
    path, sep, sel = key.partition("?")
    if not sep or not path.startswith("/"):
        raise ControlError(400, "config key %r is not '<cgi path>?<key>'" % key)
    if "=" not in sel:
        sel = "get=" + sel
    return "%s?%s" % (path, sel)


class ControlServer:
    def __init__(self, sim, host, port):
        self.sim = sim
        self.host = host
        self.port = port
        self.server = None

    async def start(self):
        self.server = await asyncio.start_server(self._client, self.host, self.port,
                                                 reuse_address=True, limit=16 << 20)
        self.port = self.server.sockets[0].getsockname()[1]

    def stop(self):
        if self.server is not None:
            self.server.close()

    async def _client(self, reader, writer):
        try:
            head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 30)
            lines = head.decode("latin-1").split("\r\n")
            method, target = lines[0].split(" ")[:2]
            clen = 0
            for line in lines[1:]:
                k, _, v = line.partition(":")
                if k.strip().lower() == "content-length":
                    clen = int(v.strip() or 0)
            body = await reader.readexactly(clen) if clen > 0 else b""
            try:
                status, result = 200, await self.handle(method, target, body)
            except ControlError as exc:
                status, result = exc.status, {"error": exc.text}
            except Exception as exc:
                log.exception("control request %s %s failed", method, target)
                status, result = 500, {"error": repr(exc)}
            data = json.dumps(result, default=str).encode("utf-8")
            writer.write(("HTTP/1.0 %d %s\r\nContent-Type: application/json\r\n"
                          "Content-Length: %d\r\nConnection: close\r\n\r\n"
                          % (status, "OK" if status == 200 else "Error", len(data))).encode()
                         + data)
            await writer.drain()
        except (asyncio.IncompleteReadError, asyncio.TimeoutError, ConnectionError,
                ValueError, asyncio.LimitOverrunError):
            pass
        finally:
            writer.close()

    async def handle(self, method, target, body):
        path, _, query = target.partition("?")
        params = dict(urllib.parse.parse_qsl(query))
        parts = [p for p in path.split("/") if p]
        sim = self.sim
        payload = None
        if body:
            try:
                payload = json.loads(body.decode("utf-8"))
            except ValueError:
                raise ControlError(400, "body is not JSON") from None
        if method == "GET" and not parts:
            return {
                "cameras": len(sim.cameras), "local": sim.local,
                "udp_port": sim.udp.port if sim.udp else None,
                "control_port": self.port,
                "binary": sim.binary is not None, "rtsp": sim.rtsp is not None,
                "rtsp_count": sim.rtsp_count, "iface": sim.iface,
            }
        if parts == ["reset"] and method == "POST":
            await sim.reset_all()
            return {"ok": True}
        if parts == ["uploads"]:
            if sim.binary is None:
                raise ControlError(404, "no binary service")
            if method == "GET":
                return sim.binary.upload_counts()
            if method == "DELETE":
                sim.binary.reset_upload_counts()
                return sim.binary.upload_counts()
        if parts == ["requests"]:
            if method == "GET":
                with sim._udp_lock:
                    return list(sim.udp_log)
            if method == "DELETE":
                with sim._udp_lock:
                    sim.udp_log.clear()
                return {"ok": True}
        if parts and parts[0] == "cameras":
            if len(parts) == 1 and method == "GET":
                return [c.summary() for c in sim.cameras]
            try:
                cam = sim.camera(int(parts[1]))
            except (ValueError, IndexError):
                cam = None
            if cam is None:
                raise ControlError(404, "no camera %s" % "/".join(parts[1:2]))
            rest = parts[2:]
            if not rest and method == "GET":
                state = cam.state()
                state.update(self._binary_state(cam, with_data=False))
                return state
            if rest == ["talk"] and method == "GET":
                return self._binary_state(cam, with_data=True).get("talk")
            if rest == ["requests"]:
                if method == "GET":
                    log_ = cam.request_log()
                    since = params.get("since")
                    if since:
                        log_ = [r for r in log_ if r["time"] > float(since)]
                    return log_
                if method == "DELETE":
                    cam.clear_log()
                    return {"ok": True}
            if method == "POST" and rest == ["nic2"]:
                return await self._nic2(cam, payload if payload is not None else {})
            if method == "POST":
                return self._post(cam, rest, payload if payload is not None else {})
        raise ControlError(404, "no such resource: %s %s" % (method, path))

    def _binary_state(self, cam, with_data):
        """Talk and upload state from the binary service, when it runs."""
        out = {}
        binary = self.sim.binary
        if binary is None:
            return out
        try:
            talk = dict(binary.talk_state(cam))
            data = bytes(talk.pop("data", b""))
            if with_data:
                talk["data_hex"] = data.hex()
            out["talk"] = talk
            out["upload"] = binary.upload_state(cam)
        except Exception as exc:       # an older or broken binary module
            log.debug("binary state not available: %s", exc)
        return out

    async def _nic2(self, cam, payload):
        if not isinstance(payload, dict):
            raise ControlError(400, "body must be a JSON object")
        if "ip" in payload:
            ip = payload["ip"]
            if ip is not None and not isinstance(ip, str):
                raise ControlError(400, "ip must be an address text or null")
        else:
            ip = self.sim.default_nic2(cam)
        try:
            await self.sim.set_nic2(cam, ip)
        except ValueError as exc:
            raise ControlError(400, str(exc)) from None
        return {"ok": True, "nic2_ip": cam.nic2_ip}

    def _sequence(self, cam, payload):
        """POST /cameras/<i>/sequence: the replies of a progress read.

        {"read": "<cgi path>?get=<key>" or a configuration type number,
         "replies": [...], "after": "<cgi path>?act=<command>" or "<command>"}
        (see states.py for the replies); "replies" null or [] takes the
        script away."""
        read = payload.get("read")
        if isinstance(read, int) and not isinstance(read, bool):
            entry = configdocs.TYPES.get(read)
            if entry is None or entry[0] is None or "?get=" not in entry[0]:
                raise ControlError(400, "type %d has no get= read" % read)
            key = entry[0]
        elif isinstance(read, str):
            key = normalize_config_key(read)
        else:
            raise ControlError(400, "read: a '<cgi path>?get=<key>' text or a type number")
        after = payload.get("after")
        if after is not None:
            if not isinstance(after, str) or not after:
                raise ControlError(400, "after: a command name or '<cgi path>?act=<name>'")
            if "?" not in after:
                after = "%s?act=%s" % (key.split("?", 1)[0], after)
        replies = payload.get("replies")
        if replies is not None and not isinstance(replies, list):
            raise ControlError(400, "replies: a list")
        try:
            cam.sequences.script(key, replies, after)
        except ValueError as exc:
            raise ControlError(400, str(exc)) from None
        return {"ok": True, "read": key, "after": after}

    def _post(self, cam, rest, payload):
        if not isinstance(payload, dict):
            raise ControlError(400, "body must be a JSON object")
        if rest == ["faults"]:
            cam.set_faults(payload)
            return {"ok": True, "faults": cam.state()["faults"]}
        if rest == ["faults", "clear"]:
            cam.clear_faults()
            return {"ok": True}
        if rest == ["config"]:
            for key, text in payload.items():
                k = normalize_config_key(key)
                if text is None:
                    cam.store.delete(k)
                else:
                    cam.store.set(k, str(text))
            return {"ok": True}
        if rest == ["identity"]:
            try:
                cam.set_identity(payload)
            except (ValueError, TypeError, AttributeError) as exc:
                raise ControlError(400, str(exc)) from None
            return {"ok": True}
        if rest == ["discovery"]:
            try:
                cam.set_discovery_overrides(payload)
            except ValueError as exc:
                raise ControlError(400, str(exc)) from None
            return {"ok": True, "discovery": dict(cam.discovery_attributes())}
        if rest == ["files"]:
            files = {}
            for k, v in payload.items():
                if isinstance(v, dict):
                    try:
                        files[k] = bytes.fromhex(str(v.get("hex", "")))
                    except ValueError:
                        raise ControlError(400, "file %s: hex is not hexadecimal" % k) from None
                else:
                    files[k] = None if v is None else str(v).encode("utf-8")
            with cam._lock:
                for k, v in files.items():
                    if v is None:
                        cam.files.pop(k, None)
                    else:
                        cam.files[k] = v
            return {"ok": True}
        if rest == ["sequence"]:
            return self._sequence(cam, payload)
        if rest == ["power"]:
            if payload.get("on", True):
                cam.power_on()
            else:
                cam.power_off()
            return {"ok": True, "down": cam.is_down()}
        if rest == ["reboot"]:
            cam.reboot(payload.get("silence_ms"))
            return {"ok": True}
        raise ControlError(404, "no such resource")
