#!/usr/bin/env bash
# Pictures of every window of the program, in each skin and language.
#
#   tools/screenshots.sh [--out DIR] [--cameras N] [--no-build] [--build-dir DIR] [--check CHECKER]
#
# Starts a test network with simulated cameras (N in the first subnet,
# default 8, and 2 in a second one; RTSP on 4, on 7 when camera 6 exists),
# and inside it, under Xvfb at 1920x1080 with a throwaway HOME, its own
# D-Bus session and Secret Service seeded with the cameras' login
# (tools/session.sh), runs the screenshot tour (tools/screenshottour: the
# program's own start-up, then a walk through its windows): once the N
# cameras are logged in it shows each main tab, the search tab's context
# menu and failed-device pop-up, the option menu, the skin window and a
# message box of each type, for the default, black, gray and a sample custom
# skin, in English and in Chinese; in the default skin also the add-device
# pop-up (as it opens and refusing an address), the talk pop-up as it
# opens, the information window (as a user and as staff see it) and each tab
# of the customization window of the first camera, each after its load, the
# live view (the search tab's "Video" menu, 2x2 with the RTSP cameras
# playing, 5x5 with every camera: those without RTSP fail to connect, one
# RTSP camera is asked with a wrong password), and the configuration tab's
# first group, its gated groups and every page offered to the camera (after
# its read; a page with video after its first picture) for one camera of
# each simulator profile (full, basic, ptz, single: the main subnet's
# cameras 0, 1, 2 and 4, and camera 6 started with the profile "every",
# which offers every page; those that exist), and on camera 6 (else the
# first) the pages' pop-ups and editors; in every other skin each group of
# the configuration tab for the first of those cameras. It saves the whole
# screen after each step as DIR/NNN.png with a line in DIR/index.txt, and
# closes its window the normal way.
#
# DIR defaults to <build folder>/screenshots (earlier pictures there are
# removed). --check CHECKER runs "CHECKER DIR COUNT 1920 1080" afterwards
# (tests/shell/check: every picture exists and is not blank) and checks the
# lists beside them (every camera listed, the skins' palettes, the pages
# each profile is offered, no "Failed to get parameters!" box but those of
# the PTZ pages of cameras without PTZ). A message box that opened while a
# page or window loaded is answered and listed in DIR/boxes.txt; the
# program's debug lines are kept as DIR/debug.log.
# Needs root (network namespaces): a user runs it with sudo, root without.
# Only one test network may run at a time on a shared machine: it takes the
# machine-wide lab lock (/tmp/vantrel-lab.lock, tools/lab/README.md) for the
# test network, waiting while another one runs (or runs under a caller that
# holds it, e.g. "flock /tmp/vantrel-lab.lock ctest ...").
# Environment: VANTREL_BUILD_DIR (default build), JOBS (build jobs, default
# all processors).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

ARGS_GIVEN="$*"
OUT=""
CAMERAS=8
BUILD=1
BUILD_DIR=${VANTREL_BUILD_DIR:-build}
CHECKER=""
JOBS=${JOBS:-$(nproc)}
# Pictures per skin and language: two tabs, the search tab's context menu
# and failed-device pop-up, the option menu, the skin window, four message
# boxes.
PER_ROUND=10
# The search tab's windows of one camera in the default skin, per language:
# the add-device pop-up twice, the talk pop-up, the information window
# twice, the three tabs of the customization window.
PER_LANGUAGE=8
# The live view's pictures per language: the "Video" menu, 2x2 and 5x5.
PER_LIVE_VIEW=3
# Configuration-tab pictures per profile camera in the default skin: the
# first group, the six groups with gated pages, and each page whose form is
# built (every row of the page list, params/parampagelist.h) that the camera
# is offered (counted from pages.txt afterwards).
BUILT_PAGES=$(grep -c '^VANTREL_PAGE(' "$ROOT/params/parampagelist.h" || true)
GROUP_PICTURES=7
# The pages' pop-ups and editors (the tour's list, on the camera that
# offers every page): the schedule editor, the alarm action editor (of the
# first action, and of the voice action with the voice files), the motion
# page's week and area editors, the alarm input's week editor, the
# four AI area and line editors, the face page's week editor, the Wi-Fi
# scan, the access point's clients, the account's add and modify editors.
PAGE_POPUPS=15
# In each other skin: every group of the configuration tab, for the first
# profile camera.
CONFIG_GROUPS=$(sed -n 's/^constexpr int kGroupCount = \([0-9]*\);.*/\1/p' "$ROOT/params/parampages.h")

while [ $# -gt 0 ]; do
  case $1 in
    --out) OUT=${2:?--out needs a folder}; shift 2 ;;
    --cameras) CAMERAS=${2:?--cameras needs a number}; shift 2 ;;
    --no-build) BUILD=0; shift ;;
    --build-dir) BUILD_DIR=${2:?--build-dir needs a folder}; shift 2 ;;
    --check) CHECKER=${2:?--check needs a program}; shift 2 ;;
    -h|--help) sed -n "2,$(($(grep -n '^set -euo' "${BASH_SOURCE[0]}" | cut -d: -f1) - 1))p" "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "screenshots: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
done
[[ $CAMERAS =~ ^[0-9]+$ ]] || { echo "screenshots: '$CAMERAS' is not a number" >&2; exit 2; }
[[ $JOBS =~ ^[1-9][0-9]*$ ]] || { echo "screenshots: JOBS='$JOBS' is not a number of jobs" >&2; exit 2; }
# Without a camera only the add-device pop-up is shown.
[ "$CAMERAS" -gt 0 ] || PER_LANGUAGE=2
# The simulator's first RTSP cameras (at most 4) play in the live view.
RTSP=$((CAMERAS < 4 ? CAMERAS : 4))
[ "$RTSP" -gt 0 ] || PER_LIVE_VIEW=0
PER_LANGUAGE=$((PER_LANGUAGE + PER_LIVE_VIEW))
case $BUILD_DIR in /*) ;; *) BUILD_DIR=$ROOT/$BUILD_DIR ;; esac
[ -n "$OUT" ] || OUT=$BUILD_DIR/screenshots
case $OUT in /*) ;; *) OUT=$PWD/$OUT ;; esac
TOUR=$BUILD_DIR/screenshottour

if [ "$(id -u)" != 0 ]; then
  if command -v sudo >/dev/null; then
    echo "screenshots: the test network needs root; run it with sudo: sudo bash tools/screenshots.sh $ARGS_GIVEN" >&2
  else
    echo "screenshots: the test network needs root and sudo is not installed: run it as root" >&2
  fi
  exit 1
fi
command -v xvfb-run >/dev/null || { echo "screenshots: missing xvfb-run (tools/install-deps.sh installs it)" >&2; exit 1; }

if [ "$BUILD" = 1 ]; then
  [ -f "$BUILD_DIR/build.ninja" ] ||
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS" --target screenshottour
fi
[ -x "$TOUR" ] || { echo "screenshots: $TOUR is not built" >&2; exit 1; }

# One camera per simulator profile (tools/camsim: profile by index i % 5,
# main-subnet address 198.18.1.(1 + i) for i below 250), and camera 6 (the
# newest firmware, as camera 0) with the profile that offers every gated
# page (--profile 6=every).
PARAM_CAMERAS=""
CAMSIM_ARGS=""
LAB_RTSP=$RTSP
if [ "$CAMERAS" -gt 6 ]; then
  CAMSIM_ARGS="--profile 6=every"
  # Its pop-ups over video show its own picture: RTSP on cameras 0 to 6 (the
  # tour plays the first four in the live view).
  LAB_RTSP=7
fi
for entry in full=0 basic=1 ptz=2 single=4 every=6; do
  index=${entry#*=}
  [ "$index" -lt "$CAMERAS" ] || continue
  PARAM_CAMERAS+="${PARAM_CAMERAS:+,}${entry%=*}=198.18.1.$((index + 1))"
done
PROFILES=$(tr ',' '\n' <<<"$PARAM_CAMERAS" | grep -c . || true)

mkdir -p "$OUT"
rm -f "$OUT"/[0-9][0-9][0-9].png "$OUT/index.txt" "$OUT/cameras.txt" "$OUT/skins.txt" "$OUT/window.txt" "$OUT/pages.txt" \
  "$OUT/boxes.txt" "$OUT/debug.log"
rm -rf "$OUT/documents"
chmod 755 "$OUT"

# One test network at a time on the machine, as the lab tests run.
# shellcheck source=tools/lablock.sh
source "$ROOT/tools/lablock.sh"
lab_lock screenshots

# Inside the lab: the session, then Xvfb, then the tour. It ends itself after
# the last picture; the time-out only bounds a hang.
rc=0
"$ROOT/tools/lab/lab" run --cameras "$CAMERAS" --other-subnet 2 --rtsp "$LAB_RTSP" \
  ${CAMSIM_ARGS:+--camsim-args "$CAMSIM_ARGS"} -- \
  "$ROOT/tools/session.sh" -- \
  timeout --kill-after=10 1800 \
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  env QT_QPA_PLATFORM=xcb "$TOUR" --documents "$OUT/documents" \
      --out "$OUT" --cameras "$CAMERAS" --rtsp-cameras "$RTSP" \
      ${PARAM_CAMERAS:+--param-cameras "$PARAM_CAMERAS"} || rc=$?
# The close button wrote the settings before the program ended.
settings_written=0
[ -f "$OUT/documents/Vantrel/config.ini" ] && settings_written=1
cp "$OUT/documents/Vantrel/log/debug.log" "$OUT/debug.log" 2>/dev/null || true
rm -rf "$OUT/documents"
if [ $rc != 0 ]; then
  echo "screenshots: the tour ended with status $rc" >&2
fi
count=$(grep -c . "$OUT/index.txt" 2>/dev/null || true)
echo "screenshots: ${count:-0} pictures in $OUT (index.txt)"
if [ -n "$CHECKER" ]; then
  # One more: the first configuration page while it reads.
  LOADING=$(( PROFILES > 0 ? 1 : 0 ))
  # The pages offered to the profile cameras, in both languages (pages.txt:
  # "<language> <label> <group>" TAB "<title>|<title>...").
  OFFERED=$(awk -F '\t' '$2 != "" { n += split($2, t, "|") } END { print n + 0 }' "$OUT/pages.txt" 2>/dev/null || echo 0)
  SKIN_GROUPS=$(( PROFILES > 0 ? 3 * CONFIG_GROUPS : 0 ))
  # The pages' pop-ups and editors, per language: all of them on the camera
  # with every service; without it, those the first camera's pages offer.
  if [[ $PARAM_CAMERAS == *every=* ]]; then
    POPUPS=$PAGE_POPUPS
  else
    POPUPS=$(( $(grep -cE $'\t[^\t]*, (.*editor.*|Wi-Fi scan|access point\'s clients|add account|modify account.*)$' \
                 "$OUT/index.txt" 2>/dev/null || true) / 2 ))
  fi
  "$CHECKER" "$OUT" $((PER_ROUND * 4 * 2 + (PER_LANGUAGE + PROFILES * GROUP_PICTURES + SKIN_GROUPS + POPUPS) * 2 \
                       + OFFERED + LOADING)) 1920 1080 || rc=1
  # The camera of the profile with every service is offered every page, in
  # each language.
  if grep -q "^en every " "$OUT/pages.txt" 2>/dev/null; then
    for language in en zh; do
      n=$(awk -F '\t' -v l="$language" '$1 ~ ("^" l " every ") && $2 != "" { n += split($2, t, "|") }
                END { print n + 0 }' "$OUT/pages.txt")
      if [ "$n" != "$BUILT_PAGES" ]; then
        echo "screenshots: the camera with every service was offered $n of $BUILT_PAGES pages ($language)" >&2
        rc=1
      fi
    done
  fi
  [ $settings_written = 1 ] || { echo "screenshots: no settings file written at the close" >&2; rc=1; }
  # Each language (English first, then Chinese) listed every camera logged in.
  if ! awk -v want="$CAMERAS" 'BEGIN { n = 0 } { n++; if ($2 != want) bad = 1 }
         END { exit (n == 2 && !bad) ? 0 : 1 }' "$OUT/cameras.txt" 2>/dev/null; then
    echo "screenshots: not every camera was listed logged in, in each language:" >&2
    cat "$OUT/cameras.txt" >&2 2>/dev/null || true
    rc=1
  fi
  # Every skin gives its own palette, in each language.
  if ! awk '{ seen[$1 " " $3] = 1; n[$1]++ } END { for (k in seen) { split(k, p, " "); d[p[1]]++ }
              ok = 1; c = 0; for (l in n) { c++; if (n[l] != 4 || d[l] != 4) ok = 0 }
              exit (ok && c == 2) ? 0 : 1 }' "$OUT/skins.txt" 2>/dev/null; then
    echo "screenshots: the skins did not each give their own palette:" >&2
    cat "$OUT/skins.txt" >&2 2>/dev/null || true
    rc=1
  fi
  # The configuration tab's gates followed each simulator profile (English
  # titles): camera label, group, and an extended pattern that the group's
  # page titles must match (or, after "!", must not).
  while read -r label group want; do
    grep -q "^en $label " "$OUT/pages.txt" 2>/dev/null || continue
    line=$(awk -F '\t' -v key="en $label $group" '$1 == key { print $2; exit }' "$OUT/pages.txt")
    if [ "${want:0:1}" = "!" ]; then
      if grep -qE -- "${want:1}" <<<"$line"; then ok=0; else ok=1; fi
    else
      if grep -qE -- "$want" <<<"$line"; then ok=1; else ok=0; fi
    fi
    if [ $ok = 0 ]; then
      echo "screenshots: $label camera, group $group: '$line' does not match '$want'" >&2
      rc=1
    fi
  done <<'PAGES'
full 1 WIFIAP\|WIFI$
full 1 !RS485
full 2 !Stitch
full 5 Face Detection
full 6 !MEARI
basic 1 !WIFI
basic 2 Stitch$
basic 5 ^Motion Detection\|Digital I/O Alarm$
ptz 1 RS485
ptz 7 !Digital Zoom
single 5 ^Motion Detection\|Digital I/O Alarm$
single 9 ^FTP\|NAS$
every 6 MEARI
every 7 Special Preset
every 2 Stitch
every 1 RS485
PAGES
  # Every built configuration page was shown after a read that ended well,
  # but for the PTZ pages of a camera without PTZ: the simulator's full,
  # basic and single cameras refuse the PTZ records, and those two pages
  # say so with "Failed to get parameters!".
  NO_PTZ='(full|basic|single) camera [^,]*, (PTZ|云台)[^/]*/ (PTZ Control|PTZ Setup|云台控制|云台设置), not read'
  if grep ', not read' "$OUT/index.txt" 2>/dev/null | grep -qvE -- "$NO_PTZ"; then
    echo "screenshots: configuration pages shown without their read:" >&2
    grep ', not read' "$OUT/index.txt" | grep -vE -- "$NO_PTZ" >&2
    cat "$OUT/boxes.txt" >&2 2>/dev/null || true
    rc=1
  fi
  # No "Failed to get parameters!" box but those the PTZ pages of cameras
  # without PTZ cause (the full, basic and single cameras: 198.18.1.1, .2
  # and .5), in any window the tour opened.
  FAILED_BOX='Failed to get parameters!|获取参数失败'
  ALLOWED_BOX='(the read of|the return to) (PTZ Control|PTZ Setup|云台控制|云台设置) on 198\.18\.1\.[125]'$'\t'
  if grep -E -- "$FAILED_BOX" "$OUT/boxes.txt" 2>/dev/null | grep -qvE -- "$ALLOWED_BOX"; then
    echo "screenshots: \"Failed to get parameters!\" boxes the cameras' profiles do not cause:" >&2
    grep -E -- "$FAILED_BOX" "$OUT/boxes.txt" | grep -vE -- "$ALLOWED_BOX" >&2
    rc=1
  fi
  # The window opened maximised, the title bar offering to restore it.
  if ! grep -qx "maximised 1 restore-button 1" "$OUT/window.txt" 2>/dev/null; then
    echo "screenshots: the window did not open maximised: $(cat "$OUT/window.txt" 2>/dev/null)" >&2
    rc=1
  fi
fi
exit $rc
