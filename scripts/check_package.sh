#!/usr/bin/env bash
# Builds the Debian package in a build tree and checks it: its dependencies,
# and that the program unpacked from it (dpkg -x) finds its data directory
# there, with every data file of the build, and its manual page.
# Usage: scripts/check_package.sh BUILD_DIR
# Prints "ok - ..." or "FAILED - ..." for each check and ends with
# "N passed, M failed"; the exit status is 1 when a check failed.
set -uo pipefail
build="$(cd "${1:?usage: check_package.sh BUILD_DIR}" && pwd)"
passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
  local what="$1"
  shift
  if "$@" >"$log" 2>&1; then
    echo "ok - $what"
    passed=$((passed + 1))
  else
    echo "FAILED - $what"
    sed 's/^/    /' "$log"
    failed=$((failed + 1))
  fi
}

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
log="$tmp/log"
root="$tmp/root"

build_package() {
  rm -f "$build"/brimol_*.deb
  (cd "$build" && cpack -G DEB) && ls "$build"/brimol_*.deb >/dev/null
}
depends_on_libraries() {
  local deps
  deps="$(dpkg-deb -f "$build"/brimol_*.deb Depends)"
  echo "Depends: $deps"
  [[ "$deps" == *libncursesw6* && "$deps" == *libc6* && "$deps" == *libstdc++6* ]]
}
unpacks() {
  mkdir -p "$root" && dpkg -x "$build"/brimol_*.deb "$root" && [ -x "$root/usr/bin/brimol" ]
}
version_names_unpacked_data() {
  local out want
  out="$("$root/usr/bin/brimol" --version </dev/null)" || return 1
  want="$(cd "$root/usr/share/brimol" && pwd -P)"
  echo "$out"
  [[ "$out" == "brimol "*" (data directory: $want)" ]]
}
has_every_data_file() {
  diff <(cd "$build/data" && find . -type f | sort) <(cd "$root/usr/share/brimol" && find . -type f | sort)
}
has_manual_page() {
  local page="$root/usr/share/man/man1/brimol.1.gz"
  [ -f "$page" ] || return 1
  # It renders without a warning.
  local warnings
  warnings="$(zcat "$page" | groff -t -man -ww -z 2>&1)"
  echo "$warnings"
  [ -z "$warnings" ]
}

check "cpack -G DEB builds the package" build_package
check "the package depends on the libraries the program uses" depends_on_libraries
check "dpkg -x unpacks the program" unpacks
check "the unpacked brimol --version finds its data directory beside it" version_names_unpacked_data
check "the package holds every data file of the build" has_every_data_file
check "the package holds the manual page" has_manual_page
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
