#!/usr/bin/env bash
# The field check on its own: builds the reach build (velmora and the test
# relay at -O0, the cmake preset det-gcc-O0, whose compiles load the field
# check's plugin of tools/fieldcheck) and lists the members of the game's
# records that its code reads and never writes, held against
# scripts/unwritten_allow.txt (scripts/unwritten.py). test.sh runs the same
# check after the unreached check. Arguments go on to unwritten.py (--list
# prints the members read and never written, --list-unread those written and
# never read).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh
cmake --preset det-gcc-O0 >/dev/null
cmake --build --preset det-gcc-O0
exec python3 scripts/unwritten.py --exe build/det-gcc-O0/velmora/velmora "$@"
