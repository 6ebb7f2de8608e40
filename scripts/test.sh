#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole suite, then the core's tests
# again under AddressSanitizer + UndefinedBehaviorSanitizer and its concurrency tests under
# ThreadSanitizer. Exits non-zero when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh || exit 1

status=0
run_suite() {  # run_suite TITLE BUILD_DIR CTEST_LABEL [CMake arguments...]
  local title=$1 dir=$2 label=$3
  shift 3
  echo "== $title"
  if ! ./scripts/build.sh "$dir" "$@"; then
    echo "build failed: $title"
    status=1
    return
  fi
  local select=()
  [ -n "$label" ] && select=(-L "$label")
  (cd "$dir" && ctest --output-on-failure --no-tests=error --timeout 600 -j "$(nproc)" "${select[@]}") || status=1
}

run_suite "AddressSanitizer + UndefinedBehaviorSanitizer: core" build-asan "core|concurrency" \
  -DBRENMOOR_SANITIZE=address,undefined
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" \
  run_suite "ThreadSanitizer: concurrency" build-tsan concurrency -DBRENMOOR_SANITIZE=thread
run_suite "All tests" build ""
exit $status
