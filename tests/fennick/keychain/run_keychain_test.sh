#!/usr/bin/env bash
# Runs the credential-store test program against a real Secret Service, in
# three environments, each with a throwaway HOME and runtime folder so that
# the user's own keyring and settings are never touched:
#   unlocked  its own D-Bus session, gnome-keyring-daemon with an unlocked
#             login collection;
#   locked    its own D-Bus session, gnome-keyring-daemon without any
#             unlocked collection (and no display for a prompt);
#   silent    its own D-Bus session with a Secret Service that never
#             answers (silent_secret_service, beside the program);
#   nobus     no session bus at all;
#   session   tools/session.sh with a login handed over in a file: the
#             program's store reads it, and no process has it in its
#             environment.
# Usage: run_keychain_test.sh PROGRAM [gtest arguments...]
set -euo pipefail

program=$1
shift
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)

for tool in dbus-run-session gnome-keyring-daemon secret-tool; do
  if ! command -v "$tool" >/dev/null; then
    echo "missing $tool (tools/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_case() {
  local name=$1
  local root=$work/$name
  mkdir -p "$root/home/Documents" "$root/run"
  chmod 700 "$root/run"
  local -a envs=(
    "HOME=$root/home" "XDG_RUNTIME_DIR=$root/run" "XDG_DATA_HOME=$root/home/.local/share"
    "XDG_CONFIG_HOME=$root/home/.config" "XDG_CACHE_HOME=$root/home/.cache"
    "VANTREL_KEYCHAIN_ENV=$name" "VANTREL_KEYCHAIN_ROOT=$root"
  )
  echo "== credential store: $name"
  case $name in
    session)
      # A login of its own, so that finding it anywhere means it leaked.
      local login=$root/login
      (umask 077; printf "vantrel-session-%s-%s-%s" "$RANDOM" "$RANDOM" "$$" >"$login")
      env -u DISPLAY -u WAYLAND_DISPLAY VANTREL_KEYCHAIN_ENV=session VANTREL_KEYCHAIN_LOGIN_FILE="$login" \
        bash "$repo/tools/session.sh" --password-file "$login" -- \
        "$program" --gtest_filter='Session.*' "$@"
      ;;
    nobus)
      env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY "${envs[@]}" \
        "$program" --gtest_filter='NoBus.*' "$@"
      ;;
    unlocked|locked|silent)
      local filter
      case $name in
        unlocked) filter='Unlocked.*' ;;
        locked) filter='Locked.*' ;;
        silent) filter='Silent.*' ;;
      esac
      env -u DISPLAY -u WAYLAND_DISPLAY "${envs[@]}" dbus-run-session -- bash -c '
        set -u
        name=$1; program=$2; filter=$3; shift 3
        if [ "$name" = silent ]; then
          "$(dirname "$program")/silent_secret_service" >"$VANTREL_KEYCHAIN_ROOT/keyring.log" 2>&1 &
        elif [ "$name" = unlocked ]; then
          printf "%s" throwaway-keyring | gnome-keyring-daemon --unlock --components=secrets --foreground \
            >"$VANTREL_KEYCHAIN_ROOT/keyring.log" 2>&1 &
        else
          gnome-keyring-daemon --components=secrets --foreground </dev/null \
            >"$VANTREL_KEYCHAIN_ROOT/keyring.log" 2>&1 &
        fi
        keyring=$!
        # The daemon owns org.freedesktop.secrets once it is ready.
        for _ in $(seq 1 100); do
          if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
               org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; then
            break
          fi
          sleep 0.1
        done
        rc=0
        "$program" --gtest_filter="$filter" "$@" || rc=$?
        kill "$keyring" 2>/dev/null || true
        wait "$keyring" 2>/dev/null || true
        exit $rc
      ' keychain-case "$name" "$program" "$filter" "$@" \
        2> >(grep -v "Failed to set fd limit" >&2)
      ;;
  esac
}

status=0
for name in unlocked locked silent nobus session; do
  run_case "$name" "$@" || status=1
done
exit $status
