#!/usr/bin/env bash
# Installs what is missing, builds, and starts Brenmoor.
# Until the desktop application lands this runs the core's smoke conversion: it writes a small
# RAR, converts it into a new ZIP and lists what the ZIP holds. Pass a RAR file to convert that.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh build
exec ./build/tests/smoke_conversion "$@"
