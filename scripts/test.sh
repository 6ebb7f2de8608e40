#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the core's tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, its concurrency tests under ThreadSanitizer,
# a minute of fuzzing, the whole suite, and last the Windows pieces under Wine. Exits non-zero
# when anything failed.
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

# The sanitizer builds make only what their tests need.
core_targets="brenmoor_core core_unit_tests core_tests core_concurrency_tests core_out_of_memory_tests"
BRENMOOR_BUILD_TARGETS=$core_targets \
  run_suite "AddressSanitizer + UndefinedBehaviorSanitizer: core" build-asan "core|concurrency" \
  -DBRENMOOR_SANITIZE=address,undefined
BRENMOOR_BUILD_TARGETS="brenmoor_core core_concurrency_tests" TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" \
  run_suite "ThreadSanitizer: concurrency" build-tsan concurrency -DBRENMOOR_SANITIZE=thread
echo "== Fuzzing the core for ${BRENMOOR_FUZZ_SECONDS:-60} s"
./fuzz/run.sh "${BRENMOOR_FUZZ_SECONDS:-60}" >build-fuzz.log 2>&1 || {
  tail -n 60 build-fuzz.log
  echo "fuzzing found a fault (full log: build-fuzz.log)"
  status=1
}
grep -E '^Done [0-9]+ runs' build-fuzz.log || true
run_suite "All tests" build ""
# The Windows pieces, cross-compiled and run under Wine; the resource script takes the icon the
# native build drew.
run_suite "Windows pieces: MinGW-w64, tests under Wine" build-windows windows \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DBRENMOOR_WINDOWS_PIECES=ON \
  -DBRENMOOR_ICON_ICO="$PWD/build/assets/icon/generated/brenmoor.ico"
exit $status
