#!/usr/bin/env bash
# Vantrel demonstration: builds if needed, starts a test network with a few
# simulated cameras and runs the program inside it, so that it finds and
# configures the cameras without touching the machine's own network.
#
#   tools/demo.sh [--cameras N] [--other-subnet M] [--rtsp K] [--no-build] [-- PROGRAM ARGS]
#
# Defaults: 8 cameras in 198.18.0.0/16, 2 in a second subnet (198.19.0.0/16,
# reachable only by broadcast), RTSP video on the first 4. The test network
# needs root: when run as another user, the build runs as that user and the
# network part through sudo; the program itself then runs as that user again.
# The program is a GUI: DISPLAY and XAUTHORITY are passed through (X11 over
# its Unix socket works across network namespaces; a display reached over
# TCP, such as ssh's forwarding, does not).
#
# Until the program exists the demonstration keeps the network up and shows
# the simulated cameras instead, until Enter or Ctrl-C.
#
# Environment: VANTREL_BUILD_DIR (default build), CMAKE_BUILD_TYPE (default
# RelWithDebInfo when the build folder is configured for the first time).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
LAB=$ROOT/tools/lab/lab

CAMERAS=8
OTHER=2
RTSP=4
BUILD=1
PROGRAM_ARGS=()

usage() {
  sed -n '2,21p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
}

while [ $# -gt 0 ]; do
  case $1 in
    --cameras) CAMERAS=${2:?--cameras needs a number}; shift 2 ;;
    --other-subnet) OTHER=${2:?--other-subnet needs a number}; shift 2 ;;
    --rtsp) RTSP=${2:?--rtsp needs a number}; shift 2 ;;
    --no-build) BUILD=0; shift ;;
    -h|--help) usage; exit 0 ;;
    --) shift; PROGRAM_ARGS=("$@"); break ;;
    *) echo "demo: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
for n in "$CAMERAS" "$OTHER" "$RTSP"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "demo: '$n' is not a number" >&2; exit 2; }
done

BUILD_DIR=${VANTREL_BUILD_DIR:-build}
case $BUILD_DIR in /*) ;; *) BUILD_DIR=$ROOT/$BUILD_DIR ;; esac
PROGRAM=$BUILD_DIR/vantrel

# --- 1. Build (as the calling user; the second, root half skips this)
if [ "$BUILD" = 1 ] && [ -z "${VANTREL_DEMO_BUILT:-}" ]; then
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    echo "demo: configuring $BUILD_DIR"
    cmake -S . -B "$BUILD_DIR" -G Ninja \
      -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  fi
  echo "demo: building in $BUILD_DIR"
  if ! cmake --build "$BUILD_DIR"; then
    if [ -x "$PROGRAM" ]; then
      echo "demo: the build failed; the program built earlier is used" >&2
    else
      echo "demo: the build failed" >&2
    fi
  fi
fi

# --- 2. Root for the test network
if [ "$(id -u)" != 0 ]; then
  if [ -n "${DISPLAY:-}" ] && [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
    export XAUTHORITY=$HOME/.Xauthority
  fi
  echo "demo: the test network needs root; asking sudo"
  args=(--cameras "$CAMERAS" --other-subnet "$OTHER" --rtsp "$RTSP")
  if [ ${#PROGRAM_ARGS[@]} -gt 0 ]; then args+=(-- "${PROGRAM_ARGS[@]}"); fi
  exec sudo VANTREL_DEMO_BUILT=1 VANTREL_DEMO_USER="$(id -un)" \
    VANTREL_BUILD_DIR="$BUILD_DIR" DISPLAY="${DISPLAY:-}" XAUTHORITY="${XAUTHORITY:-}" \
    "$ROOT/tools/demo.sh" "${args[@]}"
fi

# --- 3. What runs inside the network
RUN_AS=${VANTREL_DEMO_USER:-}
[ "$RUN_AS" = root ] && RUN_AS=""

if [ -x "$PROGRAM" ]; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "demo: no DISPLAY: start the demonstration from a desktop session" >&2
    exit 1
  fi
  case $DISPLAY in
    :*|unix:*) ;;
    *) echo "demo: warning: DISPLAY=$DISPLAY is reached over TCP, which the test network" \
            "cannot reach; use a local display" >&2 ;;
  esac
  # Settings and data below the build folder; a throwaway HOME with its own
  # D-Bus session and Secret Service holding the cameras' login
  # (tools/session.sh), so the user's own settings and keyring stay untouched.
  DOCUMENTS=$BUILD_DIR/run-documents
  mkdir -p "$DOCUMENTS"
  [ -z "$RUN_AS" ] || chown "$RUN_AS" "$DOCUMENTS"
  INNER=("$ROOT/tools/session.sh" -- "$PROGRAM" --documents "$DOCUMENTS"
         ${PROGRAM_ARGS[@]+"${PROGRAM_ARGS[@]}"})
  if [ -n "$RUN_AS" ]; then
    INNER=(runuser -u "$RUN_AS" -- env DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}"
           "${INNER[@]}")
  fi
  echo "demo: starting $PROGRAM with $CAMERAS cameras (+$OTHER in a second subnet," \
       "RTSP on $RTSP)"
  exec "$LAB" run --cameras "$CAMERAS" --other-subnet "$OTHER" --rtsp "$RTSP" -- "${INNER[@]}"
fi

echo "demo: the program is not built yet ($PROGRAM is missing); showing the simulated"
echo "      cameras in the test network instead"
SHOW_CAMERAS=$(cat <<'PY'
import json
import os
import socket
import sys

rtsp = int(sys.argv[1])
host, port = os.environ["VANTREL_LAB_CAMSIM"].rsplit(":", 1)


def control(path):
    with socket.create_connection((host, int(port)), timeout=10) as s:
        s.sendall(("GET %s HTTP/1.0\r\n\r\n" % path).encode())
        raw = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            raw += chunk
    return json.loads(raw.partition(b"\r\n\r\n")[2].decode())


cams = control("/cameras")
print("Test network %s: %d simulated cameras (user admin, password admin123)"
      % (os.environ.get("VANTREL_LAB_NAME", "?"), len(cams)))
print("%3s  %-13s %-17s %-6s %-6s %-31s %-9s %s"
      % ("#", "address", "hardware", "subnet", "http", "firmware", "model", "video"))
for c in cams:
    video = ("rtsp://%s:%d/media/live/1/1" % (c["ip"], c["rtsp_port"])
             if c["index"] < rtsp else "")
    print("%3d  %-13s %-17s %-6s %-6d %-31s %-9s %s"
          % (c["index"], c["ip"], c["mac"], c["subnet"], c["http_port"], c["firmware"],
             c["model"], video))
print()
print("The PC side of the network is the namespace %s (address %s). Another"
      % (os.environ.get("VANTREL_LAB_PCNS", "?"), os.environ.get("VANTREL_LAB_PC_IP", "?")))
print("terminal can reach the cameras through it, for example:")
print("  sudo ip netns exec %s ffprobe -rtsp_transport tcp "
      "rtsp://admin:admin123@198.18.1.1:554/media/live/1/1"
      % os.environ.get("VANTREL_LAB_PCNS", "?"))
print()
print("Press Enter (or Ctrl-C) to stop and remove the network.")
sys.stdout.flush()
try:
    sys.stdin.readline()
except KeyboardInterrupt:
    pass
PY
)
exec "$LAB" run --cameras "$CAMERAS" --other-subnet "$OTHER" --rtsp "$RTSP" -- \
  /usr/bin/python3 -c "$SHOW_CAMERAS" "$RTSP"
