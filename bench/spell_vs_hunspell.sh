#!/usr/bin/env bash
# Spell-checks a 1 MB document with Brimol and with `hunspell -l` (en_US) in
# the same run and prints both rates and their ratio (the goal: at least 3).
# hunspell is needed for the benchmark only; it is installed here when it is
# missing and this machine lets us, otherwise its part is skipped.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build-rel}"

if ! command -v hunspell >/dev/null 2>&1 || [ ! -f /usr/share/hunspell/en_US.dic ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  if command -v apt-get >/dev/null 2>&1 && { [ -z "$SUDO" ] || sudo -n true 2>/dev/null; }; then
    echo "Installing hunspell and hunspell-en-us for the comparison"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq hunspell hunspell-en-us
  else
    echo "hunspell with en_US is missing and cannot be installed here: only Brimol is measured"
  fi
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBRIMOL_TESTS=OFF >/dev/null
cmake --build "$build" --target brimol_bench -j2 >/dev/null
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$build/brimol_bench" --benchmark_filter='SpellCheckDocument|Hunspell' \
  --benchmark_out="$json" --benchmark_out_format=json
python3 - "$json" <<'EOF'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ours = runs.get("BM_SpellCheckDocument", {}).get("words_per_second")
theirs = runs.get("BM_HunspellList", {}).get("words_per_second")
if ours:
    print("Brimol:         %10.0f words/s" % ours)
if theirs:
    print("hunspell -l:    %10.0f words/s" % theirs)
if ours and theirs:
    print("ratio:          %10.2f (goal: at least 3)" % (ours / theirs))
EOF
