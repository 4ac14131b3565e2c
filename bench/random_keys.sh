#!/bin/sh
# Long random-keystroke runs against the headless editor, with the line
# store's structures checked after every key.
#   bench/random_keys.sh SEED [KEYS] [BUILD_DIR]
# KEYS (default 1000000) are shared out over five setups: a small document,
# the same in two windows, an empty start, a large document, the large one in
# two windows.  Each setup runs with its own seed derived from SEED.  Exits
# non-zero on the first broken structure, printing the seed, the key number
# and the last keys typed.
set -eu
seed=${1:?usage: random_keys.sh SEED [KEYS] [BUILD_DIR]}
keys=${2:-1000000}
build=${3:-$(dirname "$0")/../build}
driver=$build/brimol-random-keys
if [ ! -x "$driver" ]; then
  echo "no $driver: build the target brimol_random_keys first" >&2
  exit 2
fi
share=$((keys / 5))
status=0
start=$(date +%s)
i=0
for setup in "small" "small two" "empty" "large" "large two"; do
  # shellcheck disable=SC2086
  "$driver" "$share" $((seed * 10 + i)) $setup || status=1
  i=$((i + 1))
done
echo "total: $keys keys from seed $seed in $(( $(date +%s) - start )) s"
exit $status
