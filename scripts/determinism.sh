#!/usr/bin/env bash
# Builds the determinism check with g++ -O2 (the release build), g++ -O0 and
# clang++ -O2 and fails when their outputs differ: detcheck's digests, and the
# hash log of a headless bot match on a bundled map. The match is run by
# `velmora --headless` of the release build and by `detcheck --headless` of each
# build, which builds the same match from the simulation alone (the -O0 and
# clang++ builds hold only the simulation and the reports). velmora's log and the release
# detcheck's must agree too, or the two no longer run the same match.
set -euo pipefail
cd "$(dirname "$0")/.."
# Its compile slots are sized by its own builds' compiles.
WQ_BUILD=det
source scripts/build-env.sh

# The headless match that is compared, by its hash log and its report blocks:
# small enough that the -O0 build plays it
# in a few seconds (the state hash of every step is most of the cost).
headless_map=switzerland
headless_args=(--res 16x --bots 20 --seed 7 --ticks 2000)

quiet() {
  local log
  log=$("$@" 2>&1) || { echo "$log" >&2; echo "determinism: failed: $*" >&2; exit 1; }
}
# --build builds the two other builds and runs their digests and headless
# matches (test.sh runs it beside the release build: the -O0 digests are the
# longest run of the check, and at the end of a two-core run they left a core
# idle); --check runs the release build's and compares; no argument does both.
# Their presets set their batches: clang++ one per library, -O0 the libraries'
# own. The -O0 build also makes velmora and the test relay for the unreached
# check (its build preset's targets), and its compiles load the field check's
# plugin; test.sh runs both checks after this one.
mode=${1:-all}
case "$mode" in
  all|--build|--check) ;;
  *) echo "usage: scripts/determinism.sh [--build|--check]" >&2; exit 2 ;;
esac
out=build/determinism
mkdir -p "$out"
if [ "$mode" != --check ]; then
  # The clang++ build first: its one batch of the simulation is the longest compile.
  for p in det-clang-O2 det-gcc-O0; do
    quiet cmake --preset "$p"
    quiet cmake --build --preset "$p"
  done
fi
declare -A detcheck=(
  [gcc-O2]=build/release/tools/detcheck/detcheck
  [gcc-O0]=build/det-gcc-O0/tools/detcheck/detcheck
  [clang-O2]=build/det-clang-O2/tools/detcheck/detcheck
)

# Every run at once; each writes its own files, and its standard error is kept
# to be shown when it fails.
pids=()
names=()
start() {
  local name=$1
  shift
  "$@" 2> "$out/$name.err" &
  pids+=($!)
  names+=("$name")
}
digest() { "${detcheck[$1]}" > "$out/$1.txt"; }
headless() {
  "${detcheck[$1]}" --headless --map-folder "assets/maps/$headless_map" "${headless_args[@]}" \
    --hash-log "$out/headless-$1.txt" --report-every 500 --report "$out/report-$1.txt"
}
# velmora unpacks its maps into a data folder of its own under the build folder.
headless_velmora() {
  WQ_DATA_DIR="$out/data" build/release/velmora/velmora --headless --map "$headless_map" "${headless_args[@]}" \
    --hash-log "$out/headless-velmora.txt" > "$out/headless-velmora.out"
}
# Waits for every run started; fails when one did.
finish() {
  local status=0 i
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "determinism: ${names[$i]} failed:" >&2
      tail -20 "$out/${names[$i]}.err" >&2
      status=1
    fi
  done
  pids=()
  names=()
  return $status
}
others=(gcc-O0 clang-O2)
if [ "$mode" != --check ]; then
  # A run of an earlier check is not compared again: the files are made anew.
  for b in "${others[@]}"; do
    rm -f "$out/$b.txt" "$out/headless-$b.txt" "$out/report-$b.txt"
    start "$b" digest "$b"
    start "headless-$b" headless "$b"
  done
  finish || exit 1
fi
[ "$mode" = --build ] && exit 0
quiet cmake --build --preset release --target detcheck velmora fuzz_targets
for b in "${others[@]}"; do
  for f in "$b.txt" "headless-$b.txt" "report-$b.txt"; do
    [ -f "$out/$f" ] || { echo "determinism: no $out/$f: run scripts/determinism.sh --build first" >&2; exit 1; }
  done
done
start gcc-O2 digest gcc-O2
start headless-gcc-O2 headless gcc-O2
start headless-velmora headless_velmora
finish || exit 1
status=0

# compare FIRST SECOND WHAT
compare() {
  if ! cmp -s "$out/$1.txt" "$out/$2.txt"; then
    echo "determinism: $3:" >&2
    diff "$out/$1.txt" "$out/$2.txt" | head -20 >&2 || true
    status=1
  fi
}
for other in gcc-O0 clang-O2; do
  compare gcc-O2 "$other" "the digests of g++ -O2 and $other differ"
  compare headless-gcc-O2 "headless-$other" "the headless match's hash logs of g++ -O2 and $other differ"
  compare report-gcc-O2 "report-$other" "the headless match's report blocks of g++ -O2 and $other differ"
done
compare headless-velmora headless-gcc-O2 \
  "velmora --headless and detcheck --headless (both g++ -O2) ran different matches; detcheck's headless_settings must give what velmora's command line gives"
# The fuzz targets, built by the release build with a driver that reads a
# corpus, each read theirs once.
fuzz=build/release/tools/fuzz
for t in orders server_msg lobby_extra online_client lobby_lines; do
  corpus=()
  [ -d "tools/fuzz/corpus/$t" ] && corpus=("tools/fuzz/corpus/$t")
  if ! "$fuzz/${t}_fuzz" -runs=0 "${corpus[@]}" > "$out/fuzz-$t.err" 2>&1; then
    echo "determinism: the fuzz target ${t}_fuzz failed on its corpus:" >&2
    tail -20 "$out/fuzz-$t.err" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "determinism: g++ -O2, g++ -O0 and clang++ -O2 agree ($(wc -l < "$out/gcc-O2.txt") digest lines, $(wc -l < "$out/headless-gcc-O2.txt") steps of the headless match on $headless_map, $(wc -l < "$out/report-gcc-O2.txt") report lines)"
exit $status
