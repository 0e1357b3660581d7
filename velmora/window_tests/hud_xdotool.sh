#!/bin/bash
# Drives the real game's HUD on a virtual X display with xdotool, as a player
# would: pause and resume on the clock panel, speed 2, the ATTACK meter dragged
# to its middle, Keep expanding. Waits on the game's log and its replay file,
# checks the orders the replay recorded, and leaves window shots to look at.
#
#   velmora/window_tests/hud_xdotool.sh BUILD/velmora/velmora OUT_DIR
#
# The clock's buttons and the dock's controls are found at their places in the
# 1280 x 720 desktop layout (the clock panel top right, the dock bottom centre).
set -u
BIN=$(realpath "$1")
OUT=$(mkdir -p "$2" && realpath "$2")
D=${HUD_XDOTOOL_DISPLAY:-91}
cd "$OUT"
rm -rf home replay.txt game.log ./*.png
mkdir -p home
export DISPLAY=:$D HOME=$OUT/home XDG_DATA_HOME=$OUT/home/data XDG_CONFIG_HOME=$OUT/home/config
Xvfb ":$D" -screen 0 1280x800x24 -nolisten tcp >xvfb.log 2>&1 &
XVFB=$!
GAME=
finish() {
  [ -n "$GAME" ] && kill "$GAME" 2>/dev/null
  kill "$XVFB" 2>/dev/null
}
trap finish EXIT
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy VELMORA_NO_ERROR_BOX=1 "$BIN" --windowed --quick --map switzerland --nations 0 \
  --bots 6 --seed 7 --size 1280x720 --record-replay "$OUT/replay.txt" >game.log 2>&1 &
GAME=$!

# wait_for FILE PATTERN SECONDS
wait_for() {
  for _ in $(seq $(($3 * 10))); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  echo "hud_xdotool: no '$2' in $1 after $3 s" >&2
  return 1
}
wait_for game.log "ready in" 60 || exit 1
W=$(xdotool search --sync --name '^Velmora$' | head -1)
shot() { import -window "$W" "$1"; }
click() {
  xdotool mousemove --window "$W" "$1" "$2"
  sleep 0.2
  xdotool click 1
}
PAUSE=(1133 37) SPEED1=(1169 37) SPEED2=(1205 37)
ATTACK_AT_20=(564 636) ATTACK_MIDDLE=(627 636) KEEP=(577 681)

shot 0-start.png
click "${PAUSE[@]}"
sleep 0.5
shot 1-paused-a.png
sleep 3
shot 1-paused-b.png
click "${PAUSE[@]}"
sleep 2
shot 2-running.png
click "${SPEED2[@]}"
sleep 0.5
shot 3-speed2-a.png
sleep 4
shot 3-speed2-b.png
click "${SPEED1[@]}"

# Pressed where the share stands (no change), moved to the middle in one step, let go.
xdotool mousemove --window "$W" "${ATTACK_AT_20[@]}"
sleep 0.3
xdotool mousedown 1
sleep 0.3
xdotool mousemove --window "$W" "${ATTACK_MIDDLE[@]}"
sleep 0.3
xdotool mouseup 1
wait_for replay.txt SetAttackRatio 20 || exit 1
shot 4-attack.png
click "${KEEP[@]}"
wait_for replay.txt SetAutoExpand 20 || exit 1
sleep 1
shot 5-keep.png

attack=$(grep -c SetAttackRatio replay.txt)
ratio=$(grep -o '"SetAttackRatio":{"ratio":[0-9.]*' replay.txt | grep -o '[0-9.]*$')
echo "hud_xdotool: SetAttackRatio orders: $attack (ratio $ratio); SetAutoExpand orders: $(grep -c SetAutoExpand replay.txt)"
echo "hud_xdotool: shots in $OUT: the clock reads the same in 1-paused-a and -b, and runs twice as fast between 3-speed2-a and -b"
[ "$attack" = 1 ] && awk -v r="$ratio" 'BEGIN { exit !(r > 0.45 && r < 0.55) }'
