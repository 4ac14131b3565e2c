#!/usr/bin/env bash
# Installs what is missing, builds Brimol and runs every test, stage by
# stage: the unit and integration tests, the end-to-end tests in a
# pseudo-terminal, the unit tests and the end-to-end tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short run of each fuzz
# target, and the Debian package.  What each stage
# prints goes to build/test-logs/; only failures are shown.  The output ends
# with one line per stage and the total, "N passed, M failed"; the exit
# status is 1 when anything failed.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
jobs="$(nproc)"
logs="$here/build/test-logs"

"$here/scripts/setup.sh" || { echo "Installing what the build needs failed." >&2; exit 1; }
mkdir -p "$logs"

summary=()
total_passed=0
total_failed=0
stage_started=$SECONDS
begin_stage() { stage_started=$SECONDS; }
record() {  # record STAGE PASSED FAILED [NOTE]: with the time since begin_stage
  summary+=("$1: $2 passed, $3 failed${4:+ ($4)}, $((SECONDS - stage_started)) s")
  stage_started=$SECONDS
  total_passed=$((total_passed + $2))
  total_failed=$((total_failed + $3))
}

# Runs a build step with its output in a log; on failure shows the log.
build_quietly() {  # build_quietly LOG COMMAND...
  local log="$1"
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "(the whole output is in $log)"
    return 1
  fi
}

# Runs ctest in a build tree and records the stage from its count; the
# output of each test that failed is shown.
run_ctest() {  # run_ctest STAGE BUILD_DIR LOG [CTEST ARGUMENTS...]
  local stage="$1" dir="$2" log="$3"
  shift 3
  (cd "$dir" && ctest --output-on-failure -j"$jobs" "$@") >"$log" 2>&1
  local line failed total
  line="$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)"
  if [[ "$line" =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed="${BASH_REMATCH[1]}"
    total="${BASH_REMATCH[2]}"
  else
    record "$stage" 0 1 "no tests ran, see $log"
    return
  fi
  if [ "$failed" -gt 0 ]; then
    # Each failed test's output: from its result line to the next test.
    awk '/\*\*\*(Failed|Exception|Timeout)|Not Run/ {show = 1}
         /^ *Start +[0-9]+:/ || /tests passed, / || (/^ *[0-9]+\/[0-9]+ Test +#/ && !/\*\*\*|Not Run/) {show = 0}
         show' "$log"
    sed -n '/The following tests FAILED:/,/^Errors while running/p' "$log" | grep -v '^Errors while running'
    echo "(the whole output is in $log)"
  fi
  record "$stage" $((total - failed)) "$failed"
}

echo "Building..."
begin_stage
if build_quietly "$logs/build.log" bash -c "cmake -S '$here' -B '$here/build' -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
                                            cmake --build '$here/build' -j$jobs"; then
  echo "Running the unit and integration tests..."
  run_ctest "unit and integration" "$here/build" "$logs/unit.log" -E '^e2e\.'
  echo "Running the end-to-end tests..."
  run_ctest "end to end" "$here/build" "$logs/e2e.log" -R '^e2e\.'
  built=yes
else
  record "unit and integration" 0 1 "the build failed"
  record "end to end" 0 1 "the build failed"
  built=no
fi

echo "Building with the sanitizers..."
begin_stage
if build_quietly "$logs/build-sanitize.log" bash -c "cmake -S '$here' -B '$here/build-sanitize' -DCMAKE_BUILD_TYPE=Debug \
      -DBRIMOL_SANITIZE=ON -DBRIMOL_BENCH=OFF &&
      cmake --build '$here/build-sanitize' -j$jobs --target brimol_tests brimol brimol_dict"; then
  echo "Running the tests under the sanitizers..."
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest "sanitizers" "$here/build-sanitize" "$logs/sanitize.log" -E '^e2e\.'
  # The program built with the sanitizers in the pseudo-terminal: any report
  # fails the test that ran it (tests/e2e/brimol_pty.py).
  echo "Running the end-to-end tests under the sanitizers..."
  run_ctest "end to end, sanitizers" "$here/build-sanitize" "$logs/e2e-sanitize.log" -R '^e2e\.'
else
  record "sanitizers" 0 1 "the build failed"
  record "end to end, sanitizers" 0 1 "the build failed"
fi

# Each fuzz target for a short while (scripts/fuzz.sh runs them longer).
echo "Fuzzing each input format briefly..."
begin_stage
"$here/scripts/fuzz.sh" all "${BRIMOL_FUZZ_SECONDS:-20}" "$jobs" >"$logs/fuzz.log" 2>&1
fuzz_ok="$(grep -c '^[a-z_0-9]* *ok:' "$logs/fuzz.log")"
fuzz_failed="$(grep -c '^[a-z_0-9]* *FAILED:' "$logs/fuzz.log")"
if [ "$fuzz_ok" -eq 0 ] && [ "$fuzz_failed" -eq 0 ]; then
  tail -n 20 "$logs/fuzz.log"
  record "fuzzing" 0 1 "see $logs/fuzz.log"
else
  grep -v '^[a-z_0-9]* *ok:' "$logs/fuzz.log"
  record "fuzzing" "$fuzz_ok" "$fuzz_failed"
fi

if [ "$built" = yes ]; then
  echo "Checking the package..."
  begin_stage
  if ! "$here/scripts/check_package.sh" "$here/build" >"$logs/package.log" 2>&1; then
    grep -v '^ok - ' "$logs/package.log"
  fi
  counts="$(tail -n 1 "$logs/package.log")"
  if [[ "$counts" =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
    record "package" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
  else
    record "package" 0 1 "see $logs/package.log"
  fi
else
  record "package" 0 1 "the build failed"
fi

echo
for line in "${summary[@]}"; do echo "$line"; done
echo "($SECONDS s in all)"
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
