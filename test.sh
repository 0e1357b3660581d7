#!/usr/bin/env bash
# Sets up this machine, builds everything (release) and runs the tests, then the
# determinism check across compilers and optimisation levels.
#   ./test.sh           the tests and the determinism check (what CI runs)
#   ./test.sh --asan    the tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh --bench   also builds and runs the benchmarks
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
source scripts/build-env.sh
start=$(date +%s)

preset=release
[ "${1:-}" = "--asan" ] && preset=asan

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
# One rerun of a failed test: a few end-to-end tests over real sockets and
# wall-clock turns can miss under a heavily loaded machine.
ctest --preset "$preset" -j "$WQ_JOBS" --repeat until-pass:2

if [ "$preset" = release ]; then
  bash scripts/determinism.sh
fi

if [ "${1:-}" = "--bench" ]; then
  cmake --build --preset release --target benches
  for b in build/release/bench/*_bench; do
    echo "== $b"
    "$b"
  done
fi
echo "test.sh: all passed in $(( $(date +%s) - start )) s"
