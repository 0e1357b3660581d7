#!/usr/bin/env bash
# Sets up this machine, builds everything (release) and runs the tests, then the
# determinism check across compilers and optimisation levels and the unreached
# check.
#   ./test.sh           the tests and the determinism check (what CI runs)
#   ./test.sh --asan    the tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh --bench   also builds and runs the benchmarks
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
source scripts/build-env.sh
start=$(date +%s)

preset=release
[ "${1:-}" = "--asan" ] && preset=asan

det_pid=
if [ "$preset" = release ]; then
  # The determinism check's g++ -O0 and clang++ builds compile and run their
  # matches beside the release build and its tests, with half the jobs (at
  # least one): their long batches and runs then fill the cores instead of
  # waiting at the end. Their compilers count in the memory's slots
  # (scripts/build-env.sh): a quarter of them at most, at least one, and the
  # release build has the rest. Their own process group, stopped when this
  # script ends early.
  det_jobs=$(( WQ_JOBS > 1 ? WQ_JOBS / 2 : 1 ))
  det_compile=$(( WQ_MEM_SLOTS / 4 < det_jobs ? WQ_MEM_SLOTS / 4 : det_jobs ))
  det_compile=$(( det_compile > 0 ? det_compile : 1 ))
  WQ_COMPILE_JOBS=$(( WQ_MEM_SLOTS - det_compile < WQ_JOBS ? WQ_MEM_SLOTS - det_compile : WQ_JOBS ))
  WQ_COMPILE_JOBS=$(( WQ_COMPILE_JOBS > 0 ? WQ_COMPILE_JOBS : 1 ))
  export WQ_COMPILE_JOBS
  mkdir -p build
  # The two builds' compilers share one slot per core (scripts/compile_slot.sh):
  # their pools are sized for memory and together hold more compilers than
  # there are cores. This shell keeps the pipe open for as long as it runs.
  slots=build/compile-slots
  rm -f "$slots"
  mkfifo "$slots"
  exec 7<>"$slots"
  for ((slot = 0; slot < WQ_JOBS; slot++)); do printf x; done >&7
  export WQ_SLOT_FIFO="$PWD/$slots"
  WQ_JOBS=$det_jobs WQ_COMPILE_JOBS=$det_compile \
    setsid bash scripts/determinism.sh --build > build/determinism-build.log 2>&1 &
  det_pid=$!
  trap 'kill -- -"$det_pid" 2>/dev/null || true' EXIT
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
# One rerun of a failed test: a few end-to-end tests over real sockets and
# wall-clock turns can miss under a heavily loaded machine; the end of the run
# names those that needed it (scripts/test_reruns.sh). Two tests more than
# cores run at once: the tests that wait out real time (a silent server, a
# time-out, a lagging peer) leave their core idle, and on two cores that was
# an eighth of the run.
tests_status=0
ctest --preset "$preset" -j "$((WQ_JOBS + 2))" --repeat until-pass:2 || tests_status=$?
if [ "$tests_status" -ne 0 ]; then
  bash scripts/test_reruns.sh "build/$preset"
  exit "$tests_status"
fi

if [ "$preset" = release ]; then
  if ! wait "$det_pid"; then
    cat build/determinism-build.log >&2
    exit 1
  fi
  bash scripts/determinism.sh --check
  # The unreached check, on the determinism check's -O0 build, which also made
  # velmora and the test relay with every function in a section of its own.
  python3 scripts/unreached.py --exe build/det-gcc-O0/velmora/velmora \
    --relay-exe build/det-gcc-O0/tools/relay/wq-test-relay
fi

if [ "${1:-}" = "--bench" ]; then
  cmake --build --preset release --target benches
  for b in build/release/bench/*_bench; do
    echo "== $b"
    "$b"
  done
fi
bash scripts/test_reruns.sh "build/$preset"
echo "test.sh: all passed in $(( $(date +%s) - start )) s"
