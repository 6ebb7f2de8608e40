#!/usr/bin/env bash
# The desktop program's start-up against a minimal Qt Quick program, its frames and speed while
# converting the 1 GB archive against brenmoor-convert, and its frames while cards lift; on an
# X server of its own.
#   bench/desktop.sh        STARTUP_ROUNDS=10, CONVERSION_ROUNDS=2 and LIFT_ROUNDS=10 by default;
#                           BENCH_BUILD names the build folder (build-bench by default)
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
build=${BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target brenmoor brenmoor-convert make_bench_inputs \
  minimal_quick_view >/dev/null
inputs=$build/inputs
[ -f "$inputs/flat-1g.rar" ] || "$build/bench/make_bench_inputs" "$inputs"

echo "Machine: $(nproc) cores, $(uname -sr); $(date -u +%Y-%m-%d); Xvfb, Mesa llvmpipe"
echo
python3 bench/desktop_bench.py "$build" "$inputs/flat-1g.rar" \
  "${STARTUP_ROUNDS:-10}" "${CONVERSION_ROUNDS:-2}" "${LIFT_ROUNDS:-10}"
