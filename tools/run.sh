#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
#
#   bash tools/run.sh [-- PROGRAM ARGS]
#       Inside a test network with simulated cameras (8, and 2 in a second
#       subnet; RTSP video on 4): the program finds them, logs in and shows
#       them, without touching the computer's own network. Its settings and
#       data stay in <build>/run-documents; it runs with a throwaway HOME, its
#       own D-Bus session and Secret Service holding the cameras' login, so
#       your own settings and keyring are never touched. Needs a desktop
#       session (DISPLAY) and root or sudo for the test network: run as a
#       user it asks sudo for that part and runs the program as you; run as
#       root it needs no sudo. Takes the machine-wide lab lock
#       (/tmp/vantrel-lab.lock, tools/lab/README.md) while the program runs,
#       waiting while another test network runs.
#   bash tools/run.sh --lan [-- PROGRAM ARGS]
#       On the computer's own networks, for managing real cameras: discovery
#       and configuration by broadcast and multicast on every interface, with
#       your own settings (Documents/Vantrel) and keyring.
#
# Without a display, tools/screenshots.sh shows the windows as pictures.
# Debug lines go to <data folder>/log/debug.log; "-- --debug-output" (or
# VANTREL_DEBUG_OUTPUT=1) shows them in the terminal instead.
# Environment: VANTREL_BUILD_DIR (default build), JOBS (build jobs, default
# all processors).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

LAN=0
PROGRAM_ARGS=()
while [ $# -gt 0 ]; do
  case $1 in
    --lan) LAN=1; shift ;;
    -h|--help) sed -n "2,$(($(grep -n '^set -euo' "${BASH_SOURCE[0]}" | cut -d: -f1) - 1))p" "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    --) shift; PROGRAM_ARGS=("$@"); break ;;
    *) echo "run: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done

BUILD_DIR=${VANTREL_BUILD_DIR:-build}
case $BUILD_DIR in /*) ;; *) BUILD_DIR=$ROOT/$BUILD_DIR ;; esac
PROGRAM=$BUILD_DIR/vantrel
JOBS=${JOBS:-$(nproc)}
[[ $JOBS =~ ^[1-9][0-9]*$ ]] || { echo "run: JOBS='$JOBS' is not a number of jobs" >&2; exit 2; }

# The second half (root, inside the test network) skips the set-up.
if [ -z "${VANTREL_RUN_BUILT:-}" ]; then
  if [ -z "${DISPLAY:-}" ]; then
    echo "run: no display (DISPLAY is not set): the program is a desktop window." >&2
    echo "     Start it from a desktop session, or see every window as pictures with" >&2
    echo "       sudo bash tools/screenshots.sh --out DIR" >&2
    exit 1
  fi
  # The test network needs root: without root and without sudo, stop before
  # installing or building anything.
  if [ "$LAN" = 0 ] && [ "$(id -u)" != 0 ] && ! command -v sudo >/dev/null; then
    echo "run: the test network needs root and sudo is not installed: run this as root (bash tools/run.sh)" >&2
    exit 1
  fi
  bash tools/install-deps.sh
  [ -f "$BUILD_DIR/build.ninja" ] ||
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS" --target vantrel
fi

if [ "$LAN" = 1 ]; then
  exec "$PROGRAM" ${PROGRAM_ARGS[@]+"${PROGRAM_ARGS[@]}"}
fi

# --- The test network needs root; the program then runs as the calling user.
if [ "$(id -u)" != 0 ]; then
  if [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
    export XAUTHORITY=$HOME/.Xauthority
  fi
  echo "run: the test network needs root; asking sudo"
  exec sudo VANTREL_RUN_BUILT=1 VANTREL_RUN_USER="$(id -un)" VANTREL_BUILD_DIR="$BUILD_DIR" \
    VANTREL_DEBUG_OUTPUT="${VANTREL_DEBUG_OUTPUT:-}" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" \
    bash "$ROOT/tools/run.sh" -- ${PROGRAM_ARGS[@]+"${PROGRAM_ARGS[@]}"}
fi
case $DISPLAY in
  :*|unix:*) ;;
  *) echo "run: warning: DISPLAY=$DISPLAY is reached over TCP, which the test network cannot" \
          "reach; use a local display" >&2 ;;
esac

DOCUMENTS=$BUILD_DIR/run-documents
mkdir -p "$DOCUMENTS"
INNER=("$ROOT/tools/session.sh" -- "$PROGRAM" --documents "$DOCUMENTS" ${PROGRAM_ARGS[@]+"${PROGRAM_ARGS[@]}"})
RUN_AS=${VANTREL_RUN_USER:-}
if [ -n "$RUN_AS" ] && [ "$RUN_AS" != root ]; then
  chown "$RUN_AS" "$DOCUMENTS"
  INNER=(runuser -u "$RUN_AS" -- env DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" "${INNER[@]}")
fi
# One test network at a time on the machine, as the lab tests run.
# shellcheck source=tools/lablock.sh
source "$ROOT/tools/lablock.sh"
lab_lock run
echo "run: starting $PROGRAM in a test network with 8 simulated cameras (+2 in a second subnet)"
echo "     settings and data: $DOCUMENTS (debug lines: $DOCUMENTS/Vantrel/log/debug.log)"
echo "     The two cameras in the second subnet (198.19.0.x) show \"Login failed!\": they answer"
echo "     broadcasts but not this computer's unicast, as on a LAN without a router. Check them"
echo "     and use \"Config IP\" to give them addresses in 198.18.0.0/16; they log in then."
exec "$ROOT/tools/lab/lab" run --cameras 8 --other-subnet 2 --rtsp 4 -- "${INNER[@]}"
