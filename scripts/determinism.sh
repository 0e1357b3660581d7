#!/usr/bin/env bash
# Builds the determinism check with g++ -O2 (the release build), g++ -O0 and
# clang++ -O2, runs each and fails when their outputs differ.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

quiet() {
  local log
  log=$("$@" 2>&1) || { echo "$log" >&2; echo "determinism: failed: $*" >&2; exit 1; }
}
quiet cmake --build --preset release --target detcheck
for p in det-gcc-O0 det-clang-O2; do
  quiet cmake --preset "$p"
  quiet cmake --build --preset "$p"
done

out=build/determinism
mkdir -p "$out"
build/release/tools/detcheck/detcheck > "$out/gcc-O2.txt"
build/det-gcc-O0/tools/detcheck/detcheck > "$out/gcc-O0.txt"
build/det-clang-O2/tools/detcheck/detcheck > "$out/clang-O2.txt"

status=0
for other in gcc-O0 clang-O2; do
  if ! cmp -s "$out/gcc-O2.txt" "$out/$other.txt"; then
    echo "determinism: g++ -O2 and $other differ:" >&2
    diff "$out/gcc-O2.txt" "$out/$other.txt" | head -20 >&2 || true
    status=1
  fi
done
[ $status -eq 0 ] && echo "determinism: g++ -O2, g++ -O0 and clang++ -O2 agree ($(wc -l < "$out/gcc-O2.txt") lines)"
exit $status
