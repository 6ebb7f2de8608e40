#!/usr/bin/env bash
# Compares brenmoor-convert with bsdtar's own RAR-to-ZIP conversion of the same archives, in
# alternating rounds, and prints a Markdown table of median wall times, their ratio, peak
# memory and the ZIPs' sizes. Also times the large archive on 1, 2 and every thread, gzip -6
# over its bytes (the single-core deflate yardstick), and brenmoor-convert's peak memory for a
# 10 MB and a 1 GB archive, RAR5 file copies against the same files stored in full, and a ZIP
# protected with a password against a plain one.
#   bench/run.sh            ROUNDS=5 by default; inputs are written once into build-bench/inputs
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-5}

./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target brenmoor-convert make_bench_inputs protected_zip_bench >/dev/null
inputs=build-bench/inputs
[ -f "$inputs/set.part01.rar" ] && [ -f "$inputs/copies-many.rar" ] || build-bench/bench/make_bench_inputs "$inputs"
convert=build-bench/cli/brenmoor-convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
max() { sort -n | tail -n 1; }

# run_timed LABEL COMMAND...: appends "seconds max_rss_kib" to $work/LABEL
run_timed() {
  local label=$1
  shift
  rm -f "$work/out.zip"
  # A refusal (the links archive) is a result too.
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1 || true
  tail -n 1 "$work/time" >>"$work/$label"  # time puts a line of its own before a failure's
}

bsdtar_zip=(bsdtar --format zip
  --options zip:compression=deflate,zip:compression-level=6,zip:hdrcharset=UTF-8 -cf "$work/out.zip")

compare() {  # compare NAME RAR
  local name=$1 rar=$2
  rm -f "$work/brenmoor" "$work/bsdtar"
  for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then
      run_timed brenmoor "$convert" -q -o "$work/out.zip" "$rar"
      run_timed bsdtar "${bsdtar_zip[@]}" "@$rar"
    else
      run_timed bsdtar "${bsdtar_zip[@]}" "@$rar"
      run_timed brenmoor "$convert" -q -o "$work/out.zip" "$rar"
    fi
  done
  # The sizes of the two ZIPs: blocks deflated apart against one deflate stream per file.
  rm -f "$work/out.zip"
  "$convert" -q -o "$work/out.zip" "$rar"
  local ours_zip theirs_zip
  ours_zip=$(stat -c %s "$work/out.zip")
  rm -f "$work/out.zip"
  "${bsdtar_zip[@]}" "@$rar"
  theirs_zip=$(stat -c %s "$work/out.zip")
  local ours theirs ours_mem theirs_mem size
  ours=$(cut -d' ' -f1 "$work/brenmoor" | median)
  theirs=$(cut -d' ' -f1 "$work/bsdtar" | median)
  ours_mem=$(cut -d' ' -f2 "$work/brenmoor" | max)
  theirs_mem=$(cut -d' ' -f2 "$work/bsdtar" | max)
  size=$(stat -c %s "$rar")
  last_ours=$ours
  awk -v n="$name" -v s="$size" -v a="$ours" -v b="$theirs" -v am="$ours_mem" -v bm="$theirs_mem" \
    -v az="$ours_zip" -v bz="$theirs_zip" \
    'BEGIN { printf "| %s | %.1f MiB | %.3f | %.3f | %.2f | %.1f | %.1f | %+.2f %% |\n", n, s/1048576, a, b, (b > 0 ? a/b : 0), am/1024, bm/1024, (bz > 0 ? 100*(az-bz)/bz : 0) }'
}

echo "Machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(uname -sr); $(date -u +%Y-%m-%d); $rounds rounds"
echo
echo "| input | size | brenmoor-convert s | bsdtar s | ratio | brenmoor peak MiB | bsdtar peak MiB | ZIP size against bsdtar's |"
echo "|---|---|---|---|---|---|---|---|"
compare "large (text + random)" "$inputs/large.rar"
large_ours=$last_ours
compare "20 000 small files" "$inputs/small-files.rar"
if [ -f ../shared/corpus/INDEX.tsv ]; then
  while IFS=$'\t' read -r file statuses what; do
    case "$file" in \#*|"") continue ;; esac
    # bsdtar cannot read the archives only the second decoder does; those are timed below.
    case "$what" in *"reference: unar"*) continue ;; esac
    [ "$statuses" = "0" ] && compare "corpus: $file" "../shared/corpus/$file"
  done <../shared/corpus/INDEX.tsv
fi

# The large archive on 1, 2 and every thread (the default).
echo
echo "| large.rar on | brenmoor-convert s | peak MiB |"
echo "|---|---|---|"
for threads in 1 2 default; do
  rm -f "$work/threads"
  option=()
  [ "$threads" != default ] && option=(-j "$threads")
  for _ in $(seq "$rounds"); do
    run_timed threads "$convert" -q "${option[@]}" -o "$work/out.zip" "$inputs/large.rar"
  done
  label="$threads threads"
  [ "$threads" = 1 ] && label="1 thread"
  [ "$threads" = default ] && label="every core ($(nproc))"
  awk -v n="$label" -v a="$(cut -d' ' -f1 "$work/threads" | median)" \
    -v m="$(cut -d' ' -f2 "$work/threads" | max)" 'BEGIN { printf "| %s | %.3f | %.1f |\n", n, a, m/1024 }'
done

# The same files once as one archive and once as a set of 10 volumes (bsdtar reads no sets).
echo
echo "| the large archive's files as | brenmoor-convert s | peak MiB |"
echo "|---|---|---|"
for kind in one set; do
  rar=$inputs/large.rar
  [ "$kind" = set ] && rar=$inputs/set.part01.rar
  rm -f "$work/kind"
  for _ in $(seq "$rounds"); do
    run_timed kind "$convert" -q -o "$work/out.zip" "$rar"
  done
  label="one archive"
  [ "$kind" = set ] && label="$(ls "$inputs"/set.part*.rar | wc -l) volumes"
  awk -v n="$label" -v a="$(cut -d' ' -f1 "$work/kind" | median)" \
    -v m="$(cut -d' ' -f2 "$work/kind" | max)" 'BEGIN { printf "| %s | %.3f | %.1f |\n", n, a, m/1024 }'
done

echo
rm -f "$work/gzip"
for _ in $(seq "$rounds"); do
  /usr/bin/time -f "%e %M" -o "$work/time" gzip -6 -c "$inputs/large.payload" >/dev/null
  cat "$work/time" >>"$work/gzip"
done
gzip_s=$(cut -d' ' -f1 "$work/gzip" | median)
awk -v g="$gzip_s" -v b="$large_ours" \
  'BEGIN { printf "gzip -6 over the large archive'"'"'s bytes: %.3f s; brenmoor-convert / gzip = %.2f\n", g, b/g }'

echo
echo "| archive | brenmoor-convert peak MiB |"
echo "|---|---|"
for flat in flat-10m flat-1g; do
  rm -f "$work/flat"
  run_timed flat "$convert" -q -o "$work/out.zip" "$inputs/$flat.rar"
  awk -v n="$flat" -v m="$(cut -d' ' -f2 "$work/flat")" 'BEGIN { printf "| %s | %.1f |\n", n, m/1024 }'
done

# What the header walk keeps must not grow with what the headers hold: 120 link headers with
# 1 MiB targets each (the conversion refuses the first link, after the walk has read them all).
echo
echo "| archive | link target bytes | brenmoor-convert peak MiB |"
echo "|---|---|---|"
rm -f "$work/links"
run_timed links "$convert" -q -o "$work/out.zip" "$inputs/links.rar"
awk -v m="$(cut -d' ' -f2 "$work/links")" 'BEGIN { printf "| links | 120.0 MiB | %.1f |\n", m/1024 }'

# RAR5 file copies, against the same archives with the copies' data stored in full: 200 copies of
# a 1-byte file behind 64 MiB of solid data, and 1 000 copies in a 20 000-file archive, each
# copy's target before the one of the copy before it. bsdtar writes copies empty, so it is left
# out.
echo
echo "| RAR5 file copies | size | brenmoor-convert s | stored in full s | peak MiB |"
echo "|---|---|---|---|---|"
for kind in solid many; do
  rm -f "$work/copies" "$work/full"
  for _ in $(seq "$rounds"); do
    run_timed copies "$convert" -q -o "$work/out.zip" "$inputs/copies-$kind.rar"
    run_timed full "$convert" -q -o "$work/out.zip" "$inputs/copies-$kind-plain.rar"
  done
  awk -v n="$kind" -v s="$(stat -c %s "$inputs/copies-$kind.rar")" \
    -v a="$(cut -d' ' -f1 "$work/copies" | median)" -v b="$(cut -d' ' -f1 "$work/full" | median)" \
    -v m="$(cut -d' ' -f2 "$work/copies" | max)" \
    'BEGIN { printf "| %s | %.1f MiB | %.3f | %.3f | %.1f |\n", n, s/1048576, a, b, m/1024 }'
done

# A ZIP protected with a password (WinZip AES-256) against a plain one: every file's key
# derivation (PBKDF2-HMAC-SHA1, 1000 rounds, on the compressing threads) and the encryption.
echo
echo "| archive | plain ZIP s | protected ZIP s | protected / plain |"
echo "|---|---|---|---|"
for rar in large small-files; do
  build-bench/bench/protected_zip_bench "$inputs/$rar.rar" "$work" "$rounds"
done

# RAR 2.9 compressed data: the same files once as a solid stream, which only the second decoder
# reads, and once compressed file by file, which libarchive reads; unar (an independent RAR
# decoder) unpacks the solid one as a yardstick.
echo
echo "| RAR 2.9 compressed (12 files; small: 2) | size | decoder | brenmoor-convert s | peak MiB | unar s |"
echo "|---|---|---|---|---|---|"
for kind in separate solid solid-small; do
  rar=$inputs/rar29-$kind.rar
  rm -f "$work/brenmoor" "$work/unar"
  for _ in $(seq "$rounds"); do
    run_timed brenmoor "$convert" -q -o "$work/out.zip" "$rar"
    if [ "$kind" != separate ]; then
      rm -rf "$work/unar-out"
      /usr/bin/time -f "%e %M" -o "$work/time" unar -q -o "$work/unar-out" "$rar" >/dev/null 2>&1
      cat "$work/time" >>"$work/unar"
    fi
  done
  decoder=libarchive
  [ "$kind" != separate ] && decoder="second decoder"
  unar_s=-
  [ -f "$work/unar" ] && unar_s=$(cut -d' ' -f1 "$work/unar" | median)
  awk -v n="$kind" -v d="$decoder" -v s="$(stat -c %s "$rar")" \
    -v a="$(cut -d' ' -f1 "$work/brenmoor" | median)" -v m="$(cut -d' ' -f2 "$work/brenmoor" | max)" \
    -v u="$unar_s" 'BEGIN { printf "| %s | %.1f MiB | %s | %.3f | %.1f | %s |\n", n, s/1048576, d, a, m/1024, u }'
done
