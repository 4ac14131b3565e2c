#!/usr/bin/env bash
# Installs what is missing, builds Brimol and starts it: ./run.sh [FILE [FILE2]]
# The first run says that it builds; the build's own output is shown only
# when it fails.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/build"
"$here/scripts/setup.sh" >&2
[ -x "$build/brimol" ] || echo "Building Brimol (on the first run only)..." >&2
mkdir -p "$build"
log="$build/run-build.log"
if ! { cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" -j"$(nproc)" --target brimol; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "The build failed (its output is above and in $log)." >&2
  exit 1
fi
exec "$build/brimol" "$@"
