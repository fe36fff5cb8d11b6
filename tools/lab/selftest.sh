# Self-test of the test network, sourced by "lab selftest" (uses its
# shellcheck shell=bash disable=SC2016,SC2015
# functions and settings). Part 1 builds a network in this process and checks
# it from the inside; part 2 drives "lab run/up/down" as a user would.
# Every packet stays inside the namespaces of the networks made here.

ST_PASS=0
ST_FAIL=0

st_ok()   { ST_PASS=$((ST_PASS + 1)); printf 'ok   %s\n' "$1"; }
st_fail() { ST_FAIL=$((ST_FAIL + 1)); printf 'FAIL %s\n' "$1"; [ -z "${2:-}" ] || printf '%s\n' "$2" | sed 's/^/     | /'; }

# st_check NAME CMD...: pass when CMD succeeds.
st_check() {
  local name=$1 out
  shift
  if out=$("$@" 2>&1); then st_ok "$name"; else st_fail "$name" "$out"; fi
}

# Receives one datagram on PORT (joining 239.255.255.239 in mode "mcast"),
# prints its payload, source and destination, and answers the sender from
# the address REPLY_FROM.
ST_LISTENER='
import socket, sys
mode, port, reply_from = sys.argv[1], int(sys.argv[2]), sys.argv[3]
IP_PKTINFO = 8
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.setsockopt(socket.IPPROTO_IP, IP_PKTINFO, 1)
s.bind(("", port))
if mode == "mcast":
    s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                 socket.inet_aton("239.255.255.239") + socket.inet_aton("198.18.0.2"))
s.settimeout(10)
print("listening", flush=True)
data, anc, flags, src = s.recvmsg(256, 256)
dst = "?"
for level, kind, cdata in anc:
    if level == socket.IPPROTO_IP and kind == IP_PKTINFO:
        dst = socket.inet_ntoa(cdata[8:12])
print("got %s from %s to %s" % (data.decode(), src[0], dst), flush=True)
r = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
r.bind((reply_from, 0))
r.sendto(b"reply", src)
'

# Sends a probe to DST:PORT every 0.2 s until an answer comes (at most 8 s);
# prints the answer's source address.
ST_SENDER='
import socket, sys, time
dst, port = sys.argv[1], int(sys.argv[2])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 1)
s.settimeout(0.2)
end = time.monotonic() + 8
while time.monotonic() < end:
    s.sendto(b"probe", (dst, port))
    try:
        data, src = s.recvfrom(256)
    except socket.timeout:
        continue
    print(src[0])
    sys.exit(0)
print("no answer")
sys.exit(1)
'

# A stand-in for the simulator: records its arguments and pid, listens on
# the control address and says "camsim ready". LAB_SELFTEST_FAKE selects a
# misbehaviour: "fail" (exits at once), "stubborn" (ignores SIGTERM).
ST_FAKE_CAMSIM='
import os, signal, socket, sys
with open(sys.argv[0] + ".args", "w") as f:
    f.write(" ".join(sys.argv[1:]) + "\n" + str(os.getpid()) + "\n")
mode = os.environ.get("LAB_SELFTEST_FAKE", "ok")
if mode == "fail":
    print("fake simulator: cannot start", flush=True)
    sys.exit(3)
if mode == "stubborn":
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
host, port = sys.argv[sys.argv.index("--control") + 1].split(":")
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind((host, int(port)))
s.listen(5)
print("camsim ready", flush=True)
while True:
    c, _ = s.accept()
    c.sendall(b"hello\n")
    c.close()
'

# Connects to the control address from the PC namespace and prints the greeting.
ST_CONTROL_CLIENT='
import os, socket
host, port = os.environ["VANTREL_LAB_CAMSIM"].split(":")
c = socket.create_connection((host, int(port)), timeout=5)
print(c.makefile().readline().strip())
'

# In a lab with the real simulator (--cameras 2 --other-subnet 2): cameras
# 1 (main subnet) and 2 (second subnet) are made silent to discovery; a
# broadcast discovery must find exactly cameras 0 and 3 (each from its own
# address), the silent ones must have received it, and the CGI login must
# work on every camera the PC can reach: all four with "routed", the main
# subnet's alone without. Arguments: the repository, "routed" or "flat".
ST_ROUTED_CLIENT='
import os, sys
sys.path.insert(0, os.path.join(sys.argv[1], "tools", "camsim", "tests"))
import test_lab as L
routed = sys.argv[2] == "routed"
fails = []
if os.environ.get("VANTREL_LAB_ROUTED") != ("1" if routed else "0"):
    fails.append("VANTREL_LAB_ROUTED=%r" % os.environ.get("VANTREL_LAB_ROUTED"))
cams = L.control("GET", "/cameras")
silent = {1, 2}
for i in silent:
    L.control("POST", "/cameras/%d/faults" % i, {"udp_silent": True})
found = L.discover("255.255.255.255", expect=len(cams), wait=3.0)
want = {c["mac"]: c["ip"] for i, c in enumerate(cams) if i not in silent}
got = {mac: src for mac, (src, _root) in found.items()}
if got != want:
    fails.append("discovery answered %r, expected %r" % (got, want))
for i in silent:
    if not any(r.get("proto") == "udp" and r.get("valid") for r in
               L.control("GET", "/cameras/%d/requests" % i)):
        fails.append("silent camera %d did not receive the discovery request" % i)
for i, c in enumerate(cams):
    reachable = routed or c["subnet"] == "main"
    try:
        with L.Cgi(c["ip"], c["http_port"], timeout=2.0) as cgi:
            cgi.login()
            got_in = cgi.authid is not None
            what = "logged in" if got_in else "login refused"
    except OSError as exc:
        got_in, what = False, "unreachable (%s)" % exc.__class__.__name__
    print("camera %d %s (%s, %s): %s" % (i, c["ip"], c["subnet"],
          "silent to discovery" if i in silent else "answers discovery", what))
    if got_in != reachable:
        fails.append("camera %d %s: %s" % (i, c["ip"], what))
for f in fails:
    print("FAIL " + f)
sys.exit(1 if fails else 0)
'

# st_root_state: what of the machine's own namespace this tool must leave alone.
st_root_state() {
  local k
  for k in net/ipv4/conf/all/rp_filter net/ipv4/conf/default/rp_filter \
           net/ipv4/ip_nonlocal_bind net/ipv4/ip_forward; do
    printf '%s=%s\n' "$k" "$(cat "/proc/sys/$k" 2>/dev/null)"
  done
}

# st_links_of ID: every link named after network ID, in the machine's own
# namespace and in every named namespace.
st_links_of() {
  local id=$1 ns
  ip -o link show | awk -F': ' '{print "(root) " $2}' | grep -F -- "$id" || true
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}'); do
    ip -n "$ns" -o link show 2>/dev/null | awk -F': ' -v ns="$ns" '{print ns " " $2}' |
      grep -F -- "$id" || true
  done
}

# st_gone ID: nothing of network ID remains.
st_gone() {
  local id=$1 left
  left=$(ip netns list 2>/dev/null | awk '{print $1}' | grep -F -- "$id" || true)
  left+=$(st_links_of "$id")
  if [ -n "$left" ]; then
    echo "left over: $left"
    return 1
  fi
}

st_root_has_no_link_of() {
  local id=$1 l
  l=$(ip -o link show | awk -F': ' '{print $2}' | grep -F -- "$id" || true)
  [ -z "$l" ] || { echo "in the machine's namespace: $l"; return 1; }
}

st_ns_read() { ip netns exec "$1" cat "/proc/sys/$2"; }

st_expect_eq() {
  [ "$1" = "$2" ] || { echo "expected '$2', got '$1'"; return 1; }
}

st_pc_config() {
  local a r
  a=$(ip -n "$NS_PC" -4 -o addr show dev "$IF_PC")
  [[ $a == *"inet $PC_IP/$LAN_PREFIX brd $LAN_BROADCAST "* ]] || { echo "address: $a"; return 1; }
  r=$(ip -n "$NS_PC" route show "$MCAST_NET")
  [[ $r == *"dev $IF_PC"* ]] || { echo "multicast route: '$r'"; return 1; }
  r=$(ip -n "$NS_PC" route show default)
  [[ $r == *"dev $IF_PC"* ]] || { echo "default route: '$r'"; return 1; }
  ip -n "$NS_PC" -o link show lo | grep -q 'UP' || { echo "lo is down"; return 1; }
}

st_cam_config() {
  local a
  a=$(ip -n "$NS_CAM" -4 -o addr show dev "$IF_CAM")
  [[ $a == *"inet $CAM_IP/$LAN_PREFIX brd $LAN_BROADCAST "* ]] || { echo "address: $a"; return 1; }
  ip -n "$NS_CAM" -o link show lo | grep -q 'UP' || { echo "lo is down"; return 1; }
}

st_switch_config() {
  local d
  d=$(ip -d -n "$NS_SW" link show "$IF_BR")
  [[ $d == *"mcast_snooping 0"* ]] || { echo "$d"; return 1; }
  ip -n "$NS_SW" -o link show "$IF_SWP" | grep -q "master $IF_BR" || { echo "$IF_SWP not in the bridge"; return 1; }
  ip -n "$NS_SW" -o link show "$IF_SWC" | grep -q "master $IF_BR" || { echo "$IF_SWC not in the bridge"; return 1; }
}

st_sysctls() {
  local ns
  for ns in "$NS_PC" "$NS_CAM" "$NS_SW"; do
    st_expect_eq "$(st_ns_read "$ns" net/ipv4/conf/all/rp_filter)" 0 || { echo "in $ns"; return 1; }
  done
  st_expect_eq "$(st_ns_read "$NS_PC" "net/ipv4/conf/$IF_PC/rp_filter")" 0 &&
  st_expect_eq "$(st_ns_read "$NS_CAM" "net/ipv4/conf/$IF_CAM/rp_filter")" 0 &&
  st_expect_eq "$(st_ns_read "$NS_CAM" net/ipv4/ip_nonlocal_bind)" 1
}

st_ping() {
  local ns=$1 dst=$2 i
  for i in 1 2 3; do
    if ip netns exec "$ns" ping -n -c 1 -W 2 "$dst" >/dev/null 2>&1; then
      return 0
    fi
  done
  echo "no answer from $dst in $ns"
  return 1
}

st_no_route_to() {
  if ip netns exec "$NS_PC" ping -n -c 1 -W 1 "$1" >/dev/null 2>&1; then
    echo "$1 answered unicast from the PC namespace"
    return 1
  fi
}

# st_udp MODE DST PORT REPLY_FROM: the PC sends to DST:PORT, a listener in
# the camera namespace must get it (from the PC's address, to DST) and its
# answer from REPLY_FROM must reach the PC.
st_udp() {
  local mode=$1 dst=$2 port=$3 reply_from=$4 out lpid i reply rc=0
  out=$STATE_DIR/listen.$port
  ip netns exec "$NS_CAM" "$PYTHON" -c "$ST_LISTENER" "$mode" "$port" "$reply_from" >"$out" 2>&1 &
  lpid=$!
  for i in $(seq 1 50); do
    grep -q listening "$out" && break
    alive "$lpid" || break
    sleep 0.1
  done
  reply=$(ip netns exec "$NS_PC" "$PYTHON" -c "$ST_SENDER" "$dst" "$port" 2>&1) || rc=1
  wait "$lpid" || rc=1
  if [ "$rc" = 0 ] && grep -qx "got probe from $PC_IP to $dst" "$out" && [ "$reply" = "$reply_from" ]; then
    return 0
  fi
  echo "listener: $(cat "$out")"
  echo "sender: $reply"
  return 1
}

# st_routed_source: the camera side still answers the PC from $CAM_IP.
st_routed_source() {
  local r
  r=$(ip -n "$NS_CAM" route get "$PC_IP")
  [[ $r == *" src $CAM_IP "* ]] || { echo "route to the PC: $r"; return 1; }
}

# ---------------------------------------------------------------------------
# Part 2 helpers: "lab" as a user runs it.

st_lab() { "$SELF" "$@"; }

st_run_passes_status_env_and_stdin() {
  local dir=$STATE_DIR/run1 out rc=0 name
  mkdir -p "$dir"
  out=$(cd "$dir" && echo from-stdin | LAB_SELFTEST_MARK=kept st_lab run --no-camsim --cameras 3 --other-subnet 2 -- \
    sh -c 'read line; echo "stdin=$line"; echo "cwd=$(pwd)"; echo "uid=$(id -u)";
           echo "mark=$LAB_SELFTEST_MARK";
           echo "env=$VANTREL_LAB|$VANTREL_LAB_PC_IP|$VANTREL_LAB_CAMSIM|$VANTREL_LAB_CAMERAS|$VANTREL_LAB_OTHER_CAMERAS";
           echo "ns=$VANTREL_LAB_PCNS|$VANTREL_LAB_CAMNS|$VANTREL_LAB_NAME";
           ip -4 -o addr show | grep -q " 198.18.0.1/16 " && echo "in=pc";
           exit 7' 2>&1) || rc=$?
  st_expect_eq "$rc" 7 || { echo "$out"; return 1; }
  name=$(printf '%s\n' "$out" | sed -n 's/^ns=.*|//p')
  printf '%s\n' "$out" | grep -qx "stdin=from-stdin" &&
  printf '%s\n' "$out" | grep -qx "cwd=$dir" &&
  printf '%s\n' "$out" | grep -qx "uid=$(id -u)" &&
  printf '%s\n' "$out" | grep -qx "mark=kept" &&
  printf '%s\n' "$out" | grep -qx "env=1|198.18.0.1||3|2" &&
  printf '%s\n' "$out" | grep -qx "ns=$name-pc|$name-cam|$name" &&
  printf '%s\n' "$out" | grep -qx "in=pc" &&
  valid_id "$name" || { echo "$out"; return 1; }
  st_gone "$name"
}

st_fake_camsim() {
  local fake=$STATE_DIR/fake_camsim.py
  printf '%s' "$ST_FAKE_CAMSIM" >"$fake"
  printf '%s' "$fake"
}

st_run_with_simulator() {
  local fake out rc=0 pid name
  fake=$(st_fake_camsim)
  out=$(LAB_CAMSIM_SCRIPT=$fake st_lab run --cameras 4 --other-subnet 2 --rtsp 1 --camsim-args "--seed 5" -- \
    sh -c 'echo "camsim=$VANTREL_LAB_CAMSIM"; echo "name=$VANTREL_LAB_NAME"; "$0" -c "$1"' \
    "$PYTHON" "$ST_CONTROL_CLIENT" 2>&1) || rc=$?
  st_expect_eq "$rc" 0 || { echo "$out"; return 1; }
  printf '%s\n' "$out" | grep -qx "camsim=198.18.0.2:7700" &&
  printf '%s\n' "$out" | grep -qx "hello" || { echo "$out"; return 1; }
  st_expect_eq "$(head -n 1 "$fake.args")" \
    "--cameras 4 --other-subnet 2 --rtsp 1 --control 198.18.0.2:7700 --seed 5" || return 1
  pid=$(sed -n 2p "$fake.args")
  ! alive "$pid" || { echo "simulator $pid still runs"; return 1; }
  name=$(printf '%s\n' "$out" | sed -n 's/^name=//p')
  st_gone "$name"
}

st_run_simulator_fails() {
  local fake out rc=0 name
  fake=$(st_fake_camsim)
  out=$(LAB_SELFTEST_FAKE=fail LAB_CAMSIM_SCRIPT=$fake st_lab run -- sh -c 'echo "command ran"' 2>&1) || rc=$?
  st_expect_eq "$rc" "$EXIT_SETUP" || { echo "$out"; return 1; }
  printf '%s\n' "$out" | grep -q "fake simulator: cannot start" || { echo "no log tail: $out"; return 1; }
  ! printf '%s\n' "$out" | grep -q "command ran" || { echo "the command ran"; return 1; }
  # The message names the log, kept in the network's temporary directory.
  name=$(printf '%s\n' "$out" | grep -o 'vantrel-lab\.vtl[0-9a-f]\{6\}\.' | head -n 1 | cut -d. -f2)
  valid_id "$name" || { echo "no log path: $out"; return 1; }
  rm -rf -- "${TMPDIR:-/tmp}/vantrel-lab.$name".*
  st_gone "$name"
}

st_run_simulator_stubborn() {
  local fake out rc=0 pid name
  fake=$(st_fake_camsim)
  out=$(LAB_SELFTEST_FAKE=stubborn LAB_STOP_TIMEOUT=1 LAB_CAMSIM_SCRIPT=$fake \
    st_lab run -- sh -c 'echo "name=$VANTREL_LAB_NAME"' 2>&1) || rc=$?
  st_expect_eq "$rc" 0 || { echo "$out"; return 1; }
  pid=$(sed -n 2p "$fake.args")
  ! alive "$pid" || { echo "simulator $pid still runs"; return 1; }
  name=$(printf '%s\n' "$out" | sed -n 's/^name=//p')
  st_gone "$name"
}

# st_run_interrupted SIG STATUS: a signal to "lab run" stops the command and
# removes the network.
st_run_interrupted() {
  local sig=$1 want=$2 dir=$STATE_DIR/int.$1 pid rc=0 i name cmdpid
  mkdir -p "$dir"
  # A background job of a script starts with SIGINT ignored; give it back.
  env --default-signal=INT "$SELF" run --no-camsim -- \
    sh -c 'echo $$ >"$0/cmd.pid"; echo "$VANTREL_LAB_NAME" >"$0/name"; exec sleep 60' "$dir" \
    >"$dir/out" 2>&1 </dev/null &
  pid=$!
  for i in $(seq 1 100); do
    [ -s "$dir/name" ] && break
    sleep 0.1
  done
  [ -s "$dir/name" ] || { echo "the command did not start: $(cat "$dir/out")"; kill "$pid"; wait "$pid"; return 1; }
  kill -"$sig" "$pid"
  wait "$pid" || rc=$?
  st_expect_eq "$rc" "$want" || { cat "$dir/out"; return 1; }
  cmdpid=$(cat "$dir/cmd.pid")
  ! alive "$cmdpid" || { echo "command $cmdpid still runs"; return 1; }
  name=$(cat "$dir/name")
  st_gone "$name"
}

# st_run_routed MODE: the real simulator in a lab with ("routed") or without
# ("flat") --routed; see ST_ROUTED_CLIENT.
st_run_routed() {
  local mode=$1 flag=() out rc=0
  [ "$mode" = routed ] && flag=(--routed)
  [ -f "$REPO/tools/camsim/camsim.py" ] || { echo "no simulator in $REPO/tools/camsim"; return 1; }
  out=$(LAB_CAMSIM_SCRIPT=$REPO/tools/camsim/camsim.py st_lab run ${flag[@]+"${flag[@]}"} \
    --cameras 2 --other-subnet 2 -- "$PYTHON" -c "$ST_ROUTED_CLIENT" "$REPO" "$mode" 2>&1) || rc=$?
  [ "$rc" = 0 ] || { echo "$out"; return 1; }
  echo "$out"
}

st_up_down() {
  local fake out name pid
  fake=$(st_fake_camsim)
  out=$(LAB_CAMSIM_SCRIPT=$fake st_lab up --cameras 2 2>/dev/null) || { echo "up failed"; return 1; }
  name=$(printf '%s\n' "$out" | sed -n 's/^VANTREL_LAB_NAME=//p')
  valid_id "$name" || { echo "$out"; return 1; }
  printf '%s\n' "$out" | grep -qx "VANTREL_LAB_PCNS=$name-pc" || { echo "$out"; return 1; }
  st_lab list | grep -qx "$name" || { echo "$name not listed"; return 1; }
  pid=$(sed -n 2p "$fake.args")
  alive "$pid" || { echo "the simulator did not stay up"; return 1; }
  st_ping "$name-pc" "$CAM_IP" || return 1
  st_lab down "$name-cam" 2>/dev/null || { echo "down failed"; return 1; }
  ! alive "$pid" || { echo "simulator $pid still runs"; return 1; }
  st_gone "$name" || return 1
  st_lab down "$name" 2>/dev/null || { echo "a second down failed"; return 1; }
}

st_usage_errors() {
  local rc
  for args in "run --cameras x -- true" "run --cameras 1" "run --bogus -- true" \
              "run --routed=1 -- true" "up -- true" "down" "down eth0" "down vtlxyz" \
              "frobnicate"; do
    rc=0
    # shellcheck disable=SC2086
    st_lab $args >/dev/null 2>&1 || rc=$?
    st_expect_eq "$rc" "$EXIT_USAGE" || { echo "lab $args"; return 1; }
  done
}

st_parallel() {
  local i pids=() names=() rc=0 dir=$STATE_DIR/par n
  mkdir -p "$dir"
  for i in 1 2 3 4; do
    st_lab run --no-camsim -- sh -c 'echo "$VANTREL_LAB_NAME"; ping -n -c 1 -W 3 198.18.0.2 >/dev/null' \
      >"$dir/$i" 2>&1 </dev/null &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || { rc=1; echo "run $((i + 1)): $(cat "$dir/$((i + 1))")"; }
  done
  [ "$rc" = 0 ] || return 1
  for i in 1 2 3 4; do
    n=$(head -n 1 "$dir/$i")
    valid_id "$n" || { echo "run $i: $(cat "$dir/$i")"; return 1; }
    names+=("$n")
  done
  [ "$(printf '%s\n' "${names[@]}" | sort -u | wc -l)" = 4 ] || { echo "names: ${names[*]}"; return 1; }
  for n in "${names[@]}"; do
    st_gone "$n" || return 1
  done
}

# The neighbour-table checks count against a table of 100 entries in a
# ledger of their own, so that other labs of the machine do not count.
st_neigh_env() {
  printf 'LAB_LOCK_DIR=%s LAB_NEIGH_LIMIT=100 LAB_NEIGH_MACHINE=0' "$STATE_DIR/neigh-lock"
}

# st_neigh_pair CAMERAS: starts two labs of CAMERAS cameras each at once;
# prints "serial" or "together" by when their commands ran, then both
# outputs.
st_neigh_pair() {
  local cams=$1 dir=$STATE_DIR/neigh-$1 i pids=() s1 e1 s2 e2
  mkdir -p "$dir" "$STATE_DIR/neigh-lock"
  for i in 1 2; do
    # shellcheck disable=SC2046
    env $(st_neigh_env) "$SELF" run --no-camsim --cameras "$cams" -- \
      sh -c 'date +%s%N >"$1.start"; sleep 2; date +%s%N >"$1.end"' sh "$dir/$i" \
      >"$dir/$i.out" 2>&1 </dev/null &
    pids+=($!)
  done
  for i in 0 1; do
    wait "${pids[$i]}" || { echo "run $((i + 1)) failed: $(cat "$dir/$((i + 1)).out")"; return 1; }
  done
  s1=$(cat "$dir/1.start") e1=$(cat "$dir/1.end") s2=$(cat "$dir/2.start") e2=$(cat "$dir/2.end")
  if [ "$e1" -le "$s2" ] || [ "$e2" -le "$s1" ]; then echo serial; else echo together; fi
  cat "$dir/1.out" "$dir/2.out"
}

st_neigh_big_labs_wait() {
  local out
  out=$(st_neigh_pair 60) || { echo "$out"; return 1; }
  [ "$(head -n 1 <<<"$out")" = serial ] || { echo "$out"; return 1; }
  grep -q "waiting for another lab" <<<"$out" || { echo "no waiting message: $out"; return 1; }
}

st_neigh_small_labs_together() {
  local out
  out=$(st_neigh_pair 20) || { echo "$out"; return 1; }
  [ "$(head -n 1 <<<"$out")" = together ] || { echo "$out"; return 1; }
  ! grep -q "waiting" <<<"$out" || { echo "$out"; return 1; }
}

# A network kept by "up" keeps its entries until "down"; a lab that finds
# no room waits at most LAB_WAIT_TIMEOUT and says why.
st_neigh_up_holds_until_down() {
  local out name rc=0
  mkdir -p "$STATE_DIR/neigh-lock"
  # shellcheck disable=SC2046
  out=$(env $(st_neigh_env) "$SELF" up --no-camsim --cameras 60 2>/dev/null) || { echo "up failed"; return 1; }
  name=$(printf '%s\n' "$out" | sed -n 's/^VANTREL_LAB_NAME=//p')
  # shellcheck disable=SC2046
  out=$(env $(st_neigh_env) LAB_WAIT_TIMEOUT=1 "$SELF" run --no-camsim --cameras 60 -- true 2>&1) || rc=$?
  st_lab down "$name" >/dev/null 2>&1 || { echo "down failed"; return 1; }
  st_expect_eq "$rc" "$EXIT_SETUP" || { echo "$out"; return 1; }
  grep -q "waiting for another lab" <<<"$out" || { echo "$out"; return 1; }
  grep -q "no room in the neighbour table after 1s" <<<"$out" || { echo "$out"; return 1; }
  # shellcheck disable=SC2046
  out=$(env $(st_neigh_env) LAB_WAIT_TIMEOUT=1 "$SELF" run --no-camsim --cameras 60 -- true 2>&1) ||
    { echo "after down: $out"; return 1; }
  [ -z "$(ls -A "$STATE_DIR/neigh-lock/vantrel-lab-neigh.d")" ] || { echo "reservations left"; return 1; }
}

selftest_main() {
  local root_before id port=47001
  command -v "$PYTHON" >/dev/null 2>&1 || die "selftest needs $PYTHON"
  command -v ping >/dev/null 2>&1 || die "selftest needs ping (iputils-ping)"
  root_before=$(st_root_state)
  install_traps
  neigh_admit "$NEIGH_EXTRA"
  create_network
  id=$LAB_ID
  make_state_dir
  echo "# network $id"

  st_check "namespaces $NS_PC, $NS_CAM, $NS_SW exist" \
    sh -c "ip netns list | grep -q '^$NS_PC' && ip netns list | grep -q '^$NS_CAM' && ip netns list | grep -q '^$NS_SW'"
  st_check "nothing of the network in the machine's namespace" st_root_has_no_link_of "$id"
  st_check "PC: $PC_IP/$LAN_PREFIX, multicast and default routes, lo up" st_pc_config
  st_check "camera side: $CAM_IP/$LAN_PREFIX, lo up" st_cam_config
  st_check "switch: ports in the bridge, multicast snooping off" st_switch_config
  st_check "rp_filter off and ip_nonlocal_bind on, inside the namespaces" st_sysctls
  st_check "loopback answers in the PC namespace" st_ping "$NS_PC" 127.0.0.1
  st_check "loopback answers in the camera namespace" st_ping "$NS_CAM" 127.0.0.1
  st_check "PC pings $CAM_IP" st_ping "$NS_PC" "$CAM_IP"
  st_check "broadcast to 255.255.255.255 reaches the camera side and back" \
    st_udp bcast 255.255.255.255 $((port++)) "$CAM_IP"
  st_check "broadcast to $LAN_BROADCAST reaches the camera side and back" \
    st_udp bcast "$LAN_BROADCAST" $((port++)) "$CAM_IP"
  st_check "multicast to 239.255.255.239 reaches the camera side and back" \
    st_udp mcast 239.255.255.239 $((port++)) "$CAM_IP"
  st_check "add 198.19.0.1/16 on the camera side" \
    ip -n "$NS_CAM" addr add 198.19.0.1/16 dev "$IF_CAM"
  st_check "198.19.0.1 gets the broadcast and its answer reaches the PC" \
    st_udp bcast 255.255.255.255 $((port++)) 198.19.0.1
  st_check "198.19.0.1 is not reachable by unicast from the PC" st_no_route_to 198.19.0.1
  # What --routed adds: the camera side answers for the PC's gateway.
  st_check "routed: the camera side takes the PC's gateway $PC_GATEWAY" route_second_subnet
  st_check "routed: the PC reaches its gateway" st_ping "$NS_PC" "$PC_GATEWAY"
  st_check "routed: 198.19.0.1 answers ping from the PC" st_ping "$NS_PC" 198.19.0.1
  st_check "routed: unicast to 198.19.0.1 reaches it and its answer the PC" \
    st_udp ucast 198.19.0.1 $((port++)) 198.19.0.1
  st_check "routed: the camera side still answers the PC from $CAM_IP" st_routed_source
  st_check "a camera in 198.18.1.0 answers ping" \
    sh -c "ip -n '$NS_CAM' addr add 198.18.1.1/16 dev '$IF_CAM' && ip netns exec '$NS_PC' ping -n -c 1 -W 2 198.18.1.1 >/dev/null"

  # Remove it the way the exit handler does, then check it is gone.
  teardown "$id" >/dev/null 2>&1 || true
  LAB_ID=""
  st_check "after removal no namespace or link of $id remains" st_gone "$id"
  st_check "the machine's own sysctls are unchanged" st_expect_eq "$(st_root_state)" "$root_before"

  echo "# lab run / up / down"
  st_check "run: exit status, environment, stdin, cwd, user; removed after" st_run_passes_status_env_and_stdin
  st_check "run: simulator started with the agreed arguments, reachable, stopped" st_run_with_simulator
  st_check "run: a simulator that exits early fails the run with its log" st_run_simulator_fails
  st_check "run: a simulator ignoring SIGTERM is killed" st_run_simulator_stubborn
  st_check "run: SIGTERM stops the command and removes the network" st_run_interrupted TERM 143
  st_check "run: SIGINT stops the command and removes the network" st_run_interrupted INT 130
  st_check "up keeps the network and simulator; down removes them; down again is fine" st_up_down
  st_check "usage errors exit with $EXIT_USAGE" st_usage_errors
  st_check "four runs in parallel get their own networks" st_parallel
  echo "# the second subnet behind a router (--routed), with the simulator"
  st_check "run --routed: both subnets log in by unicast; udp_silent cameras of each stay out of discovery" \
    st_run_routed routed
  st_check "run without --routed: the second subnet is out of unicast reach; udp_silent as above" \
    st_run_routed flat
  echo "# the machine's neighbour table"
  st_check "two labs too big together run one after the other, with a message" \
    st_neigh_big_labs_wait
  st_check "two small labs run together" st_neigh_small_labs_together
  st_check "up holds its entries until down; waiting for room is bounded" \
    st_neigh_up_holds_until_down
  st_check "the machine's own sysctls are still unchanged" st_expect_eq "$(st_root_state)" "$root_before"

  echo "# $ST_PASS passed, $ST_FAIL failed"
  [ "$ST_FAIL" = 0 ]
}
