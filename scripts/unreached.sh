#!/usr/bin/env bash
# The unreached check on its own: builds the reach build (velmora and the test
# relay at -O0, the cmake preset det-gcc-O0, which also holds the determinism
# check's -O0 build) and holds every function the sources define against what
# the two executables reach (scripts/unreached.py). test.sh runs the same check
# after the determinism check's builds. Arguments go on to unreached.py
# (--list prints the unreached functions).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
cmake --preset det-gcc-O0 >/dev/null
cmake --build --preset det-gcc-O0
exec python3 scripts/unreached.py --exe build/det-gcc-O0/velmora/velmora \
  --relay-exe build/det-gcc-O0/tools/relay/wq-test-relay "$@"
