#!/usr/bin/env bash
# Captures every state of the picked-moment scenes on the map (the Defense Post
# states, the trench lines, the heritage buildings) through the release build,
# one PNG each, and writes one summary line per state: its exit status and the
# lines the staging printed. Run by hand; CI keeps one state per scene.
#   scripts/picks_demo_states.sh [OUT_DIR]
set -uo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/picks_demo_states}
mkdir -p "$out"
velmora=build/release/velmora/velmora
base=(--hud --hud-as-player --res 16x --bots 10 --seed 7 --ticks 300)

map_states=(tiers map-fitting tarp scorched-ring belt-armed belt-spent mines fuse-9 fuse-2 fuse-6 blow crater
  hatch count count-plain far spark battery-fire)
trench_states=(chain chain-near chain-400 chain-far water-gap cut trench-hover)
# The heritage buildings, each with the culture it is meant for.
heritage_states=(research-heritage-egypt:egypt research-noculture: heritage-locked:usa silo-nk:northkorea
  city-egypt:egypt post-swiss:switzerland port-greece:greece airport-usa:usa factory-poland:poland
  special-locked:egypt special-limit:egypt special-loot:greece)

run() {
  local state=$1 map=$2
  shift 2
  local log status
  log=$(xvfb-run -a "$velmora" --capture "$out/$state.png" "${base[@]}" --map "$map" "$@" --picks-demo "$state" 2>&1)
  status=$?
  printf '%s (exit %d): %s\n' "$state" "$status" "$(grep -E -- '--picks-demo|staged|framed|chain|pushes|took|fuse|belt|post|reach|Batteries|holds|water' <<<"$log" | tr '\n' '|')"
}

for s in "${map_states[@]}" "${trench_states[@]}"; do run "$s" switzerland; done
for entry in "${heritage_states[@]}"; do
  state=${entry%%:*} culture=${entry#*:}
  if [[ -n $culture ]]; then
    run "$state" switzerland --cultures on --culture "$culture"
  else
    run "$state" switzerland
  fi
done
