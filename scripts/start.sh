#!/usr/bin/env bash
# Builds the console and starts it. Arguments are passed to the program (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target mvt330
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start the console from a desktop session (or under xvfb-run)." >&2
  exit 1
fi
exec build/app/mvt330 "$@"
