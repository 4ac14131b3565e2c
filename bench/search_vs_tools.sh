#!/usr/bin/env bash
# Find and replace in a 100 MB document of two million lines, side by side
# with grep -c and sed on the same file, in the same run.  Prints both
# comparisons and whether their goals are met: the find at most grep's time,
# replace all (GN) of 30,000 occurrences at most twice sed's.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build-rel}"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBRIMOL_TESTS=OFF >/dev/null
cmake --build "$build" --target brimol_bench -j2 >/dev/null
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$build/brimol_bench" --benchmark_filter='BM_Search|BM_Grep|BM_Sed' \
  --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def ms(name):
    b = runs.get(name)
    if not b or b.get("error_occurred"):
        return None
    return b["real_time"]  # the benchmarks report milliseconds
find, grep = ms("BM_SearchFindLastLine"), ms("BM_GrepCount")
repl, sed = ms("BM_SearchReplaceAll"), ms("BM_SedReplace")
if find and grep:
    print("find on the last line: %8.1f ms   grep -c: %8.1f ms   ratio %.2f (goal: at most 1) %s"
          % (find, grep, find / grep, "met" if find <= grep else "NOT met"))
if repl and sed:
    print("replace all (GN):      %8.1f ms   sed:     %8.1f ms   ratio %.2f (goal: at most 2) %s"
          % (repl, sed, repl / sed, "met" if repl <= 2 * sed else "NOT met"))
PY
