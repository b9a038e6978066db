#!/usr/bin/env bash
# The end-to-end run: the console under Xvfb, driven by X input events against the standalone
# simulated processor (see e2e.py). Usage: tests/e2e/run.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
exec python3 -B tests/e2e/e2e.py "${1:-build}"
