#!/usr/bin/env bash
# Runs a command in a session of its own, so that the user's own settings and
# keyring are never touched: a throwaway HOME and runtime folder, its own
# D-Bus session bus and an unlocked Secret Service (gnome-keyring-daemon)
# holding the camera login that the program reads at start-up (service
# "Vantrel", key "User/Password", as QtKeychain's libsecret backend stores
# it: schema org.qt.keychain, attributes user=<key>, server=<service>,
# type=plaintext; with the same schema, the program's own write of a new
# password replaces this entry instead of adding a second one beside it).
#
#   tools/session.sh [--password TEXT | --password-file FILE] -- CMD [ARGS...]
#
# --password: the login to seed (default: the simulated cameras' admin123;
# empty: seed nothing); it shows in the process list while this script
# runs, so for anything but a test login use --password-file (a file, or
# "-" for standard input). The exit status is CMD's.
#
# The login reaches the keyring in a file only the session's user can read
# (inside the session's private folder), read once by secret-tool and
# removed before CMD starts: it is never in an environment variable, so it
# does not show in /proc/<pid>/environ of the D-Bus daemon, the keyring
# daemon or CMD.
set -euo pipefail

PASSWORD=admin123
PASSWORD_FILE=
while [ $# -gt 0 ]; do
  case $1 in
    --password) PASSWORD=${2?--password needs a value}; PASSWORD_FILE=; shift 2 ;;
    --password-file) PASSWORD_FILE=${2?--password-file needs a file}; shift 2 ;;
    --) shift; break ;;
    *) echo "session: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "session: no command given" >&2; exit 2; }

for tool in dbus-run-session gnome-keyring-daemon secret-tool dbus-send; do
  command -v "$tool" >/dev/null || { echo "session: missing $tool (tools/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/vantrel-session.XXXXXX)
chmod 755 "$work"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$work/home/Documents" "$work/run"
chmod 700 "$work/run"

# The login, for the keyring only: mode 600 in the session's private runtime
# folder (mode 700).
login=$work/run/login
(
  umask 077
  if [ -n "$PASSWORD_FILE" ]; then
    if [ "$PASSWORD_FILE" = - ]; then cat; else cat -- "$PASSWORD_FILE"; fi
  else
    printf "%s" "$PASSWORD"
  fi >"$login"
)
PASSWORD=

export HOME=$work/home XDG_RUNTIME_DIR=$work/run
export XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
unset DBUS_SESSION_BUS_ADDRESS
export VANTREL_SESSION_ROOT=$work

# The inner half runs on the new bus: keyring first, then the login, then CMD.
rc=0
dbus-run-session -- bash -c '
  set -u
  printf "%s" throwaway-keyring | gnome-keyring-daemon --unlock --components=secrets --foreground \
    >"$VANTREL_SESSION_ROOT/keyring.log" 2>&1 &
  keyring=$!
  ready=0
  for _ in $(seq 1 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; then
      ready=1; break
    fi
    sleep 0.1
  done
  [ $ready = 1 ] || echo "session: the Secret Service did not start (see the program'"'"'s warning)" >&2
  login=$VANTREL_SESSION_ROOT/run/login
  if [ -s "$login" ] && [ $ready = 1 ]; then
    secret-tool store --label="Vantrel User/Password" \
      xdg:schema org.qt.keychain user User/Password server Vantrel type plaintext <"$login" \
      || echo "session: could not seed the login" >&2
  fi
  rm -f "$login"
  rc=0
  "$@" || rc=$?
  kill "$keyring" 2>/dev/null || true
  wait "$keyring" 2>/dev/null || true
  exit $rc
' session "$@" 2> >(grep --line-buffered -v "Failed to set fd limit" >&2) || rc=$?
exit $rc
