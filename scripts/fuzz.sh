#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs them.
#
#   scripts/fuzz.sh TARGET|all SECONDS [JOBS]
#
# TARGET is a name of fuzz/<name>_fuzz.cpp (key_decoder, reader, ...); "all"
# runs every target for SECONDS each, JOBS of them at a time (1 by default).
# Each run starts from the seed corpus in fuzz/corpus/<name>/ and what
# earlier runs found in build-fuzz/corpus/<name>/, and adds new inputs to
# the latter.  An input that fails is kept in build-fuzz/findings/<name>/.
# One line a target tells the executions, time, executions a second,
# findings and corpus size; the exit status is 1 when anything failed.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BRIMOL_FUZZ_BUILD:-$here/build-fuzz}"
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET|all SECONDS [JOBS]" >&2
  exit 2
fi
which="$1"
seconds="$2"
jobs="${3:-1}"

targets=()
for f in "$here"/fuzz/*_fuzz.cpp; do
  name="$(basename "$f" _fuzz.cpp)"
  if [ "$which" = all ] || [ "$which" = "$name" ]; then targets+=("$name"); fi
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz target named $which" >&2
  exit 2
fi

mkdir -p "$build"
log="$build/build.log"
# One build at a time in the tree (a long run and a short one may meet).
exec 9>"$build/.lock"
flock 9
if ! { cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
         -DBRIMOL_FUZZ=ON -DBRIMOL_TESTS=OFF -DBRIMOL_BENCH=OFF &&
       cmake --build "$build" -j"$(nproc)" --target fuzz_all; } >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "building the fuzz targets failed (the whole output is in $log)" >&2
  exit 1
fi
flock -u 9

# Longer inputs than the seeds for the formats whose reading goes in chunks.
options_for() {
  case "$1" in
    reader) echo "-max_len=12000" ;;
    postscript|key_decoder|host_text) echo "-max_len=4096" ;;
    *) echo "" ;;
  esac
}

run_one() {  # run_one NAME: fuzzes one target, prints its line
  local name="$1"
  local corpus="$build/corpus/$name" findings="$build/findings/$name" out="$build/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$build/logs"
  # Any sanitizer report ends the run as a finding.
  # shellcheck disable=SC2046
  ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:${ASAN_OPTIONS:-}" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}" \
    "$build/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" $(options_for "$name") "$corpus" "$here/fuzz/corpus/$name" >"$out" 2>&1
  local rc=$?
  local execs rate size found
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$out" | tail -n 1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out" | tail -n 1)"
  size="$(find "$corpus" "$here/fuzz/corpus/$name" -type f | wc -l)"
  found="$(find "$findings" -type f -newer "$out.start" | wc -l)"
  [ "$rc" -ne 0 ] && [ "$found" -eq 0 ] && found=1
  printf '%-15s %s: %s executions in %s s, %s/s, %s findings, corpus %s\n' "$name" \
    "$([ "$rc" -eq 0 ] && [ "$found" -eq 0 ] && echo ok || echo FAILED)" "${execs:-?}" "$seconds" "${rate:-?}" \
    "$found" "$size"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    grep -m 1 -E 'ERROR:|runtime error|deadly signal|SUMMARY' "$out" | sed 's/^/    /'
    echo "    (the whole output is in $out)"
    return 1
  fi
}

status=0
running=0
results="$(mktemp -d)"
for name in "${targets[@]}"; do
  mkdir -p "$build/logs"
  touch "$build/logs/$name.log.start"
  ( run_one "$name" >"$results/$name" 2>&1; echo $? >"$results/$name.rc" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
for name in "${targets[@]}"; do
  cat "$results/$name"
  [ "$(cat "$results/$name.rc")" = 0 ] || status=1
done
rm -rf "$results"
exit "$status"
