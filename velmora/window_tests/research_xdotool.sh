#!/bin/bash
# Drives the real game's research screen on a virtual X display with xdotool,
# as a player would: the start click, a Laboratory placed on the realm's land
# after the spawn phase, T 25 s later, a double click on Enrichment's card and,
# once the tick took the order, two clicks on the sheet's button within 4 s.
# Waits on the game's log and its replay file, checks that the replay holds one
# Research and then one CancelResearch for Enrichment, and leaves window shots.
#
#   velmora/window_tests/research_xdotool.sh BUILD/velmora/velmora OUT_DIR [WxH]
#
# With a size other than 1280x720 it only opens the screen and takes its shot.
# The places are those of the 1280 x 720 desktop layout: Enrichment's card
# centre and the sheet's button from the research screen's layout, the start
# near the middle of the map.
set -u
BIN=$(realpath "$1")
OUT=$(mkdir -p "$2" && realpath "$2")
SIZE=${3:-1280x720}
WW=${SIZE%x*}
HH=${SIZE#*x}
D=${RESEARCH_XDOTOOL_DISPLAY:-84}
cd "$OUT"
rm -rf home replay.txt game.log ./*.png
mkdir -p home
export DISPLAY=:$D HOME=$OUT/home XDG_DATA_HOME=$OUT/home/data XDG_CONFIG_HOME=$OUT/home/config
Xvfb ":$D" -screen 0 "${WW}x$((HH + 80))x24" -nolisten tcp >xvfb.log 2>&1 &
XVFB=$!
GAME=
finish() {
  [ -n "$GAME" ] && kill "$GAME" 2>/dev/null
  kill "$XVFB" 2>/dev/null
}
trap finish EXIT
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy VELMORA_NO_ERROR_BOX=1 "$BIN" --windowed --quick --map switzerland --nations 0 \
  --bots 6 --seed 7 --size "$SIZE" --infinite-gold --record-replay "$OUT/replay.txt" >game.log 2>&1 &
GAME=$!

# wait_for FILE PATTERN SECONDS
wait_for() {
  for _ in $(seq $(($3 * 10))); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  echo "research_xdotool: no '$2' in $1 after $3 s" >&2
  return 1
}
wait_for game.log "ready in" 60 || exit 1
W=$(xdotool search --sync --name '^Velmora$' | head -1)
shot() { import -window "$W" "$1"; }
click() {
  xdotool mousemove --window "$W" "$1" "$2"
  sleep 0.3
  xdotool click 1
}
CX=$((WW / 2))
CY=$((HH * 43 / 72))

shot 0-start.png
click "$CX" "$CY"
wait_for replay.txt '"Spawn"' 20 || exit 1
# The Laboratory on the realm's land beside its label (the label itself takes
# the click), tried again while the young realm has too little land for it.
# (No Escape here: with nothing open it leaves the quick match.)
place_lab() {
  for at in "$((CX - 55)) $((CY - 2))" "$((CX - 36)) $((CY + 15))" "$((CX - 20)) $((CY - 15))" "$((CX - 45)) $((CY - 20))"; do
    # shellcheck disable=SC2086
    xdotool mousemove --window "$W" $at
    sleep 0.3
    xdotool key --window "$W" 9
    sleep 0.3
    xdotool click 1
    sleep 0.6
    grep -q '"Build"' replay.txt && return 0
  done
  return 1
}
sleep 12
for _ in 1 2 3 4 5 6; do
  place_lab && break
  sleep 8
done
wait_for replay.txt '"Build"' 10 || exit 1
sleep 25
xdotool key --window "$W" t
sleep 1.5
shot 1-research.png
if [ "$SIZE" != 1280x720 ]; then
  echo "research_xdotool: the research screen at $SIZE is in $OUT/1-research.png"
  exit 0
fi

ENRICHMENT=(184 118) SHEET_BUTTON=(1135 474)
xdotool mousemove --window "$W" "${ENRICHMENT[@]}"
sleep 0.4
xdotool click --repeat 2 --delay 80 1
wait_for replay.txt '"Research"' 20 || exit 1
sleep 2
shot 2-learning.png
click "${SHEET_BUTTON[@]}"
sleep 0.8
shot 3-armed.png
xdotool click 1
wait_for replay.txt '"CancelResearch"' 20 || exit 1
sleep 1
shot 4-stopped.png

orders=$(grep -o '"\(Research\|CancelResearch\)":{"tech":"[A-Za-z]*"}' replay.txt | tr '\n' ' ')
echo "research_xdotool: research orders in the replay: $orders"
[ "$orders" = '"Research":{"tech":"Enrichment"} "CancelResearch":{"tech":"Enrichment"} ' ]
