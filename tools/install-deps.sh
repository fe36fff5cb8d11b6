#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests, the fuzzers,
# the test network and the camera simulator need. Safe to run again: only
# packages that are missing are installed. Root installs them directly, a
# user through sudo; a user without sudo is told so and nothing is done.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build ccache g++ pkg-config
  clang-14 libclang-rt-14-dev clang-tidy-14
  # libraries
  qtbase5-dev qtbase5-dev-tools qtmultimedia5-dev libqt5multimedia5-plugins libqt5opengl5-dev
  qttools5-dev qttools5-dev-tools libqt5svg5-dev qttranslations5-l10n libqt5x11extras5-dev libxcb1-dev
  libtinyxml-dev libhttp-parser-dev libssl-dev libqrencode-dev qtkeychain-qt5-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev xvfb xauth libgl1-mesa-dri nginx-light wrk
  # credential store: QtKeychain loads libsecret at run time; the keychain
  # tests run their own D-Bus session and Secret Service
  libsecret-1-0 gnome-keyring libsecret-tools dbus
  # test network and camera simulator
  iproute2 iputils-ping python3 python3-gi gir1.2-gstreamer-1.0 gir1.2-gst-rtsp-server-1.0
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav ffmpeg
  # fonts
  fonts-font-awesome fonts-wqy-microhei
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "install-deps: missing packages (${missing[*]}) need root to install and sudo is not installed: run this as root" >&2
      exit 1
    fi
    SUDO="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
