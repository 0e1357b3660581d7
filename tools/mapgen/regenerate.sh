#!/usr/bin/env bash
# Regenerates the game's maps from their public sources, byte for byte:
#   tools/mapgen/regenerate.sh [--update] [ID ...]
# 1. installs the sources (sources.sh), 2. builds the generator, 3. runs GMT and the
# generator for each map (all ten by default, several at once), 4. checks every
# output against tools/mapgen/maps.lock (SHA-256), or rewrites the lock with
# --update, 5. runs the map checker on assets/maps.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
cache=${MAPGEN_CACHE:-$repo/.cache/mapgen}
export MAPGEN_CACHE=$cache
update=0
if [ "${1:-}" = "--update" ]; then update=1; shift; fi
ids=("$@")
[ ${#ids[@]} -eq 0 ] && ids=(blacksea britannia egypt europe greece switzerland switzerlandneighbours usa world yugoslavia)
start=$(date +%s)

bash "$here/sources.sh"
cd "$repo"
bash scripts/setup.sh
source scripts/build-env.sh
cmake --preset release >/dev/null
cmake --build --preset release --target mapgen mapcheck
mapgen=$repo/build/release/tools/mapgen/mapgen
mkdir -p "$cache" assets/maps docs/maps

run_one() {
  local id=$1 cfg=$here/maps/$1.json log=$cache/$1.log
  {
    (cd "$cache" && "$mapgen" gmt "$cfg" "$cache" | bash)
    "$mapgen" make "$cfg" "$cache" "assets/maps/$id" "docs/maps/$id.png"
  } >"$log" 2>&1 || { echo "regenerate: $id failed:"; cat "$log"; return 1; }
  tail -n 1 "$log"
}
# GMT's masks of the large maps take most of the time: run up to four maps at once.
pids=()
for id in "${ids[@]}"; do
  run_one "$id" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge 4 ]; do sleep 1; done
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ $failed -eq 0 ] || exit 1
cp "$here/LICENSE.txt" assets/maps/LICENSE.txt

# The lock lists the SHA-256 of every generated file.
lock=$here/maps.lock
current=$(cd "$repo" && find assets/maps docs/maps -type f | LC_ALL=C sort | xargs sha256sum)
if [ $update -eq 1 ]; then
  echo "$current" > "$lock"
  echo "regenerate: wrote $lock"
else
  if diff <(echo "$current") "$lock" >/dev/null; then
    echo "regenerate: every output matches maps.lock"
  elif [ ${#ids[@]} -lt 10 ] && (cd "$repo" && for id in "${ids[@]}"; do grep -E " (assets/maps/$id/|docs/maps/$id\.png)" "$lock"; done | sha256sum -c --quiet); then
    echo "regenerate: the regenerated maps match maps.lock"
  else
    echo "regenerate: outputs differ from maps.lock:" >&2
    diff <(echo "$current") "$lock" >&2 || true
    exit 1
  fi
fi
build/release/tools/mapcheck/mapcheck assets/maps
echo "regenerate: done in $(( $(date +%s) - start )) s"
