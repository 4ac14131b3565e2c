#!/usr/bin/env bash
# Installs what building, running and testing Brimol needs on a Debian
# machine, when it is missing.  clang and its runtime (libFuzzer) build the
# fuzz targets.
set -euo pipefail
packages=(build-essential cmake pkg-config libncurses-dev googletest libgtest-dev libbenchmark-dev
          python3 python3-pexpect python3-pyte wamerican ghostscript dpkg-dev groff-base
          clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  # apt's own output is shown only when it fails.
  log="$(mktemp)"
  if ! { $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"; } \
      >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
fi
