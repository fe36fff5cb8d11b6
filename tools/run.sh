#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/vantrel ]; then
  exec build/vantrel "$@"
fi
echo "The program itself is not built yet: so far the libraries below it and"
echo "their tests are. Once it exists, this command starts the Vantrel window,"
echo "which searches the local network for cameras."
