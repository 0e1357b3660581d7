#!/usr/bin/env bash
# Sets up this machine, builds the game (release) and runs it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
source scripts/build-env.sh
cmake --preset release >/dev/null
cmake --build --preset release --target velmora >&2
exec build/release/velmora/velmora "$@"
