#!/usr/bin/env bash
# The desktop program's start-up against a minimal Qt Quick program, and its frames and speed
# while converting the 1 GB archive against brenmoor-convert; on an X server of its own.
#   bench/desktop.sh        STARTUP_ROUNDS=10 and CONVERSION_ROUNDS=2 by default
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target brenmoor brenmoor-convert make_bench_inputs \
  minimal_quick_view >/dev/null
inputs=build-bench/inputs
[ -f "$inputs/flat-1g.rar" ] || build-bench/bench/make_bench_inputs "$inputs"

echo "Machine: $(nproc) cores, $(uname -sr); $(date -u +%Y-%m-%d); Xvfb, Mesa llvmpipe"
echo
python3 bench/desktop_bench.py build-bench "$inputs/flat-1g.rar" \
  "${STARTUP_ROUNDS:-10}" "${CONVERSION_ROUNDS:-2}"
