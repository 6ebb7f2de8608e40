#!/usr/bin/env bash
# Configures and builds one build tree: build.sh DIR [extra CMake arguments...]
# BRENMOOR_BUILD_TARGETS, when set, names the only targets to build (space-separated).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENMOOR_WERROR=ON "$@" >/dev/null
targets=()
[ -n "${BRENMOOR_BUILD_TARGETS:-}" ] && read -ra targets <<<"$BRENMOOR_BUILD_TARGETS"
cmake --build "$dir" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
