#!/usr/bin/env bash
# Converts an archive whose result needs ZIP64 (one 4.5 GiB entry and 70 000 small ones) and
# has every independent ZIP reader check the result: unzip -t, Python's zipfile, bsdtar and
# 7-Zip. Run by hand: it writes about 5 GiB and takes minutes, so it is no test.
#   bench/zip64_check.sh        inputs and outputs in build-bench/zip64
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target brenmoor-convert make_bench_inputs >/dev/null
dir=build-bench/zip64
[ -f "$dir/zip64.rar" ] || build-bench/bench/make_bench_inputs --zip64 "$dir"
rm -f "$dir/zip64.zip"

status=0
step() {  # step LABEL COMMAND...: prints the command's exit status, wall time and last line
  local label=$1
  shift
  local start end output code=0
  start=$(date +%s.%N)
  output=$("$@" 2>&1) || code=$?
  end=$(date +%s.%N)
  [ "$code" -eq 0 ] || status=1
  awk -v l="$label" -v c="$code" -v s="$start" -v e="$end" -v o="$(tail -n 1 <<<"$output")" \
    'BEGIN { printf "| %s | %d | %.1f s | %s |\n", l, c, e - s, o }'
}

echo "| step | exit | wall | last line |"
echo "|---|---|---|---|"
step "brenmoor-convert" /usr/bin/time -f "peak %M KiB, exit %x" \
  build-bench/cli/brenmoor-convert -q -o "$dir/zip64.zip" "$dir/zip64.rar"
step "unzip -t" unzip -tq "$dir/zip64.zip"
step "Python zipfile" python3 -c '
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    big = max(z.infolist(), key=lambda i: i.file_size)
    print("%d entries, largest %d bytes, %s" % (len(z.infolist()), big.file_size,
          "all CRCs match" if bad is None else "bad: " + bad))
' "$dir/zip64.zip"
step "bsdtar" bash -c 'set -o pipefail; bsdtar -xOf "$1" | wc -c' bash "$dir/zip64.zip"
step "7zz t" 7zz t "$dir/zip64.zip"
exit $status
