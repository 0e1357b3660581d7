#!/usr/bin/env bash
# Regenerates the game's maps from their public sources, byte for byte:
#   tools/mapgen/regenerate.sh [--update] [ID ...]
# 1. installs the sources (sources.sh), 2. builds the generator, 3. runs GMT and the
# generator for each map (all ten by default, several at once), 4. checks every
# output against tools/mapgen/maps.lock (SHA-256), or rewrites the lock with
# --update, 5. runs the map checker (the ShippedMaps tests of wq_sim) on assets/maps.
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
cmake --build --preset release --target mapgen wq_sim_tests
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

# The lock lists the SHA-256 of every generated file; check (or, with --update,
# replace) the lines of the maps regenerated now.
lock=$here/maps.lock
touch "$lock"
alt='assets/maps/LICENSE\.txt'
for id in "${ids[@]}"; do alt="$alt|assets/maps/$id/|docs/maps/$id\.png"; done
pattern="^[0-9a-f]+  ($alt)"
current=$(for id in "${ids[@]}"; do find "assets/maps/$id" "docs/maps/$id.png" -type f; done |
          { cat; echo assets/maps/LICENSE.txt; } | LC_ALL=C sort | xargs sha256sum)
expected=$(grep -E "$pattern" "$lock" || true)
if [ $update -eq 1 ]; then
  { grep -v -E "$pattern" "$lock" || true; echo "$current"; } | LC_ALL=C sort -k2 > "$lock.new"
  mv "$lock.new" "$lock"
  echo "regenerate: updated $lock"
elif [ "$current" = "$expected" ]; then
  echo "regenerate: every output matches maps.lock"
else
  echo "regenerate: outputs differ from maps.lock:" >&2
  diff <(echo "$expected") <(echo "$current") >&2 || true
  exit 1
fi
build/release/wq_sim/wq_sim_tests --gtest_filter="*ShippedMaps*"
echo "regenerate: done in $(( $(date +%s) - start )) s"
