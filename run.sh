#!/usr/bin/env bash
# Sets up this machine, builds the game (release) and runs it with the given
# arguments. The build happens in the project folder; the game runs in the
# caller's folder, so relative paths in the arguments mean what they say.
set -euo pipefail
project=$(cd "$(dirname "$0")" && pwd)
(
  cd "$project"
  bash scripts/setup.sh
  source scripts/build-env.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target velmora >&2
)
exec "$project/build/release/velmora/velmora" "$@"
