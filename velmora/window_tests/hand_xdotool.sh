#!/bin/bash
# Drives the real game's hand of culture cards on a virtual X display with
# xdotool, as a player would: Switzerland's match, the start click, a shot of
# the hand once the spawn phase is over, a drag of the top card onto the
# land outside the realm, which must add nothing, then onto the realm's own
# land and, after the tick, a shot of the map. Waits on the game's log and its
# replay file: the first drop must append no UseItem, the second one.
#
#   velmora/window_tests/hand_xdotool.sh BUILD/velmora/velmora OUT_DIR
#
# The places are those of the 1280 x 720 desktop layout: the hand at the
# bottom right, the start near the middle of the map.
set -u
BIN=$(realpath "$1")
OUT=$(mkdir -p "$2" && realpath "$2")
WW=1280
HH=720
D=${HAND_XDOTOOL_DISPLAY:-94}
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

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy VELMORA_NO_ERROR_BOX=1 "$BIN" --windowed --quick --cultures on \
  --culture Switzerland --map switzerland --nations 0 --bots 6 --seed 7 --size "${WW}x${HH}" --spawn-seconds 4 \
  --record-replay "$OUT/replay.txt" >game.log 2>&1 &
GAME=$!

# wait_for FILE PATTERN SECONDS
wait_for() {
  for _ in $(seq $(($3 * 10))); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  echo "hand_xdotool: no '$2' in $1 after $3 s" >&2
  return 1
}
uses() { grep -c '"UseItem"' replay.txt 2>/dev/null || true; }
wait_for game.log "ready in" 60 || exit 1
W=$(xdotool search --sync --name '^Velmora$' | head -1)
shot() { import -window "$W" "$1"; }
CX=$((WW / 2))
CY=$((HH * 43 / 72))

shot 0-start.png
xdotool mousemove --window "$W" "$CX" "$CY"
sleep 0.3
xdotool click 1
wait_for replay.txt '"Spawn"' 20 || exit 1
# The spawn phase runs 4 s; the cards show once it is over.
sleep 8
shot 1-hand.png
# Closer in, so that the young realm's land is more than its label.
xdotool mousemove --window "$W" "$CX" "$CY"
for _ in $(seq "${HAND_ZOOM_STEPS:-20}"); do
  xdotool click 4
  sleep 0.15
done
sleep 1
shot 1-zoomed.png

# drag X0 Y0 X1 Y1: press, move in steps past the drag threshold, release.
drag() {
  xdotool mousemove --window "$W" "$1" "$2"
  sleep 0.4
  xdotool mousedown 1
  sleep 0.2
  for k in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$W" $(($1 + ($3 - $1) * k / 10)) $(($2 + ($4 - $2) * k / 10))
    sleep 0.05
  done
  sleep 0.3
  [ -n "${5:-}" ] && shot "$5"
  xdotool mouseup 1
}
# The top card of the fan stands at the right of the hand.
CARD_X=${HAND_CARD_X:-1236}
CARD_Y=${HAND_CARD_Y:-660}
# First onto land outside the realm, away from it: nothing is sent and the
# card comes back.
before=$(uses)
drag "$CARD_X" "$CARD_Y" $((WW - 200)) 260 2-foreign-drag.png
sleep 2
shot 3-foreign.png
after=$(uses)
echo "hand_xdotool: UseItem before $before, after the foreign drop $after"
[ "$after" -eq "$before" ] || { echo "hand_xdotool: the drop outside the realm sent a UseItem" >&2; exit 1; }

# Then onto the realm's own land, beside its label.
drag "$CARD_X" "$CARD_Y" "${HAND_OWN_X:-641}" "${HAND_OWN_Y:-440}" 4-dragging.png
for _ in $(seq 40); do [ "$(uses)" -gt "$after" ] && break; sleep 0.1; done
sleep 1.5
shot 5-played.png
last=$(uses)
echo "hand_xdotool: UseItem after the own-land drop $last"
[ "$last" -eq $((after + 1)) ] || { echo "hand_xdotool: the drop on own land sent no UseItem" >&2; exit 1; }
echo "hand_xdotool: ok"
