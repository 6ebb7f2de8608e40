#!/usr/bin/env bash
# Builds the core with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, and
# fuzzes whole conversions: fuzz/run.sh [SECONDS] (default 60). Seeds come from the fixture
# writer and, when present, the shared corpus of real archives beside the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRENMOOR_WERROR=ON -DBRENMOOR_FUZZ=ON -DBRENMOOR_SANITIZE=address,undefined >/dev/null
cmake --build "$build" --target brenmoor_core_fuzzer make_fuzz_seeds

seeds=$build/fuzz-seeds
corpus=$build/fuzz-corpus
mkdir -p "$seeds" "$corpus"
"$build/fuzz/make_fuzz_seeds" "$seeds"
if [ -d ../shared/corpus ]; then
  find ../shared/corpus -maxdepth 1 -type f ! -name '*.md' ! -name '*.tsv' -exec cp -f {} "$seeds/" \;
fi

cd "$build"
# A crafted size can make libarchive ask malloc for nearly 2^64 bytes; the real allocator then
# returns null and libarchive reports an error, so the sanitizer must answer the same way.
export ASAN_OPTIONS="allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Each run writes and flushes a ZIP; on tmpfs the flush costs nothing and runs go far faster.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# -timeout: any single conversion over 10 s counts as a hang.
# -close_fd_mask=2: the second decoder writes its own diagnostics to standard error; libFuzzer
# keeps its output and any sanitizer report on a copy of it.
exec ./fuzz/brenmoor_core_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -close_fd_mask=2 \
  -print_final_stats=1 fuzz-corpus fuzz-seeds
