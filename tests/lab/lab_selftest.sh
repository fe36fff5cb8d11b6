#!/usr/bin/env bash
# Checks the test network: builds one, probes it from the inside (ping,
# broadcast, multicast, a second subnet on the link), removes it, and drives
# "lab run/up/down" (exit status, environment, simulator start and stop,
# signals, parallel runs, labs waiting for room in the machine's neighbour
# table). Needs root; everything stays inside the namespaces it creates.
set -euo pipefail
exec "$(dirname "$0")/../../tools/lab/lab" selftest
