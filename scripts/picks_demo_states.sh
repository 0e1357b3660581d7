#!/usr/bin/env bash
# Captures every state of the picked-moment scenes on the map (the Defense Post
# states, the trench lines, the Airlift and its Supply Hubs, the air focus, the
# heritage buildings, the culture specials, the path tiers written into the
# match, the culture buildings from afar, the Factory and Laboratory paths, the
# air and boat looks)
# through the release build, one PNG each, and writes one summary line per
# state: its exit status and the lines the staging printed. Run by hand; CI
# keeps one state per scene.
#   scripts/picks_demo_states.sh [OUT_DIR]
set -uo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/picks_demo_states}
mkdir -p "$out"
velmora=build/release/velmora/velmora
base=(--hud --res 16x --bots 10 --seed 7 --ticks 300)

map_states=(tiers map-fitting tarp scorched-ring belt-armed belt-spent mines fuse-9 fuse-2 fuse-6 blow crater
  hatch count count-plain far spark battery-fire)
# The chain runs 88 tiles inland: it is staged for the largest realm, not the HUD's.
trench_states=(chain chain-near chain-400 chain-far water-gap cut trench-hover)
# The heritage buildings and the culture specials, each with the culture it is
# meant for and its map (a name with no culture runs without cultures).
culture_states=(research-heritage-egypt:egypt:switzerland research-noculture::switzerland
  heritage-locked:usa:switzerland silo-nk:northkorea:switzerland city-egypt:egypt:switzerland
  post-swiss:switzerland:switzerland port-greece:greece:greece airport-usa:usa:switzerland
  factory-poland:poland:switzerland special-locked:egypt:switzerland special-limit:egypt:switzerland
  special-loot:greece:greece pens-card:greece:greece parade-card:northkorea:switzerland
  parade-plate-3:northkorea:switzerland pyramid-card:egypt:switzerland pyramid-second:egypt:switzerland
  armoury-captor:poland:switzerland seilbahn-captured-tarp:switzerland:switzerland
  armoury-card:poland:switzerland bomber-card:usa:switzerland bomber-feed:usa:switzerland bomber-why:usa:switzerland
  bomber-why-focus:usa:switzerland bomber-why-war:usa:switzerland bomber-why-contested:usa:switzerland
  bomber-why-planes:usa:switzerland seilbahn-card:switzerland:switzerland seilbahn-trenched:switzerland:switzerland
  seilbahn-aim-ok:switzerland:switzerland seilbahn-aim-bad:switzerland:switzerland
  boat-preview-trireme:greece:greece
  sigils-far:egypt:switzerland pyramid-400:egypt:switzerland pyramid-far:egypt:switzerland
  pyramid-near:egypt:switzerland winged-hall:poland:switzerland winged-train:poland:switzerland
  parade-square:northkorea:switzerland seilbahn-far:switzerland:switzerland seilbahn-cut:switzerland:switzerland
  seilbahn-lake:switzerland:switzerland bomber-parked:usa:switzerland bomber-sortie:usa:switzerland
  bomber-down:usa:switzerland trireme-at-sea:greece:greece trireme-detail:greece:greece pens-tiers:greece:greece
  pens-detail-1:greece:greece pens-detail-3:greece:greece pens-detail-6:greece:greece pens-detail-2:greece:greece
  sweep-circling::switzerland focused-raid-far::switzerland contested-dot::switzerland decoy-far::switzerland
  decoy-badge::switzerland)
# The Airlift from the seat's Airport and the Supply Hubs it raises.
airhead_states=(drop-parked drop-climb drop-cruise drop-sam drop-sheet airhead-aim airhead-reach airhead-near
  airhead-deep airhead-full airhead-flight airhead-victim-flight airhead-landed airhead-victim-landed airhead-lost
  airhead-linked airhead-reinforce airhead-reinforced)
# The Factory and Laboratory paths on the seat's and its rival's buildings.
path_states=(lab-tiers factory-tiers troop-chip foundry-band observatory-band far-factory-lab far-factory-lab-sparse
  visual-close-hub visual-close-arms visual-close-foundry visual-close-observatory visual-close-think-tank
  visual-close-salvage salvage-chip)
# The air focus on the seat's nearest rival.
air_states=(air-chip air-chip-noairport air-phone-chip air-card-row air-card-row-noairport air-phone-card-row
  air-card-row-ally air-list-tags air-label-mark air-sweep air-contested-airport air-focused-raid
  air-target-warned air-city-card)

# The path tiers and effects written into the match.
part2_states=(city-tiers port-tiers airport-tiers silo-tiers cracked shelter-band battery-fire harbour-ring
  airlift-apron airlift-flight airlift-landing far spark spark-part2 chips-part2)
# The Factory's and the Laboratory's paths played out.
part3_states=(arms-cap arms-full factory-hub foundry-cap foundry-ghost factory-card shift-all-factory lab-card
  lab-locked think-tank-card observatory-watching salvage-card salvage-idle)

run() {
  local state=$1 map=$2
  shift 2
  local log status
  log=$(xvfb-run -a "$velmora" --capture "$out/$state.png" "${base[@]}" --map "$map" "$@" --picks-demo "$state" 2>&1)
  status=$?
  printf '%s (exit %d): %s\n' "$state" "$status" "$(grep -E -- '--picks-demo|staged|framed|chain|pushes|took|fuse|belt|post|reach|Batteries|holds|water|hover|air |sigil|after |lake|winged|Wing|real |paired|s10|SAM combat|airfront|low-plane|^Error' <<<"$log" | tr '\n' '|')"
}

for s in "${map_states[@]}"; do run "$s" switzerland --hud-as-player; done
for s in "${trench_states[@]}"; do run "$s" switzerland; done
for s in "${airhead_states[@]}"; do run "$s" switzerland --hud-as-player; done
for s in "${air_states[@]}"; do run "$s" switzerland --hud-as-player; done
for s in "${part2_states[@]}" "${part3_states[@]}"; do run "$s" switzerland --hud-as-player; done
for s in "${path_states[@]}"; do run "$s" switzerland --hud-as-player; done
for entry in "${culture_states[@]}"; do
  IFS=: read -r state culture map <<<"$entry"
  if [[ -n $culture ]]; then
    run "$state" "$map" --hud-as-player --cultures on --culture "$culture"
  else
    run "$state" "$map" --hud-as-player
  fi
done
