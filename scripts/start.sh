#!/usr/bin/env bash
# Builds the console and starts it. Arguments are passed to the program (see --help); with
# none, it talks to the processor on USB, or to the built-in simulated one when none is there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target mvt330 mvt330-sim
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start the console from a desktop session (or under xvfb-run)." >&2
  exit 1
fi
# Without arguments: the processor on USB when one is plugged in, else the simulated one.
if [ $# -eq 0 ] && ! grep -qs 'HID_ID=0003:00004084:00004357' /sys/class/hidraw/*/device/uevent; then
  echo "No MVT330 found on USB: starting with the simulated processor."
  set -- --simulator
fi
exec build/app/mvt330 "$@"
