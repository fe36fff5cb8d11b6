# The machine-wide lab lock (tools/lab/README.md), for the scripts that start
# a test network: sourced by tools/run.sh and tools/screenshots.sh.
#
#   lab_lock NAME    takes the lock for the rest of the script (file
#                    descriptor 9, inherited by what it starts), saying that
#                    it waits when another lab run holds it; returns at once
#                    when a caller already holds it (e.g.
#                    "flock /tmp/vantrel-lab.lock ctest ..." or
#                    "flock /tmp/vantrel-lab.lock tools/screenshots.sh").
#
# Environment: VANTREL_LAB_LOCK (default /tmp/vantrel-lab.lock).

LAB_LOCK_FILE=${VANTREL_LAB_LOCK:-/tmp/vantrel-lab.lock}

# True when a process that holds a flock on the lock file is this shell or
# one of its ancestors (/proc/locks names the process that took each lock).
lab_lock_held_by_caller() {
  [ -e "$LAB_LOCK_FILE" ] && [ -r /proc/locks ] || return 1
  local inode holders pid
  inode=$(stat -L -c %i "$LAB_LOCK_FILE" 2>/dev/null) || return 1
  holders=$(awk -v inode="$inode" '$2 == "FLOCK" {
              n = split($6, f, ":"); if (f[n] == inode) print $5 }' /proc/locks)
  [ -n "$holders" ] || return 1
  pid=$$
  while [ -n "$pid" ] && [ "$pid" -gt 1 ]; do
    grep -qx "$pid" <<<"$holders" && return 0
    # Field 4 of /proc/PID/stat, after the command's name in parentheses.
    pid=$(sed -n 's/^.*) [A-Za-z] \([0-9]*\) .*$/\1/p' "/proc/$pid/stat" 2>/dev/null)
  done
  return 1
}

lab_lock() {
  local who=$1
  if lab_lock_held_by_caller; then
    return 0
  fi
  # Made readable and writable for everybody, so that root and the other
  # users of the machine share it; opened without creating it otherwise (a
  # file of another user in /tmp may refuse an open that creates).
  [ -e "$LAB_LOCK_FILE" ] || (umask 000 && : >>"$LAB_LOCK_FILE") 2>/dev/null || true
  exec 9<"$LAB_LOCK_FILE" || { echo "$who: cannot open the lab lock $LAB_LOCK_FILE" >&2; return 1; }
  if ! flock -n 9; then
    echo "$who: another test network runs on this machine (lock $LAB_LOCK_FILE); waiting for it to finish"
    flock 9
  fi
}
