#!/usr/bin/env bash
# Sets up this machine, builds everything (release) and runs the tests, then the
# determinism check across compilers and optimisation levels, the unreached
# check and the field check.
#   ./test.sh           the tests and the determinism check (what CI runs)
#   ./test.sh --asan    the tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh --bench   also builds and runs the benchmarks
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
preset=release
[ "${1:-}" = "--asan" ] && preset=asan
# The compile slots are sized by the build's own compiles (scripts/build-env.sh).
export WQ_BUILD=$preset
source scripts/build-env.sh
start=$(date +%s)

det_pid=
if [ "$preset" = release ]; then
  # The determinism check's g++ -O0 and clang++ builds compile and run their
  # matches beside the release build and its tests, with half the jobs (at
  # least one): their long batches and runs then fill the cores instead of
  # waiting at the end. Their compilers have a quarter of the memory (at least
  # one compiler), sized by their own compiles, and the release build's the
  # rest, sized by its own (scripts/build-env.sh). Their own process group,
  # stopped when this script ends early.
  det_jobs=$(( WQ_JOBS > 1 ? WQ_JOBS / 2 : 1 ))
  read -r det_largest det_second <<< "$(wq_compile_sizes det)"
  det_compile=$(wq_compile_slots $(( (WQ_AVAILABLE_MB - 1024) / 4 + 1024 )) "$det_largest" "$det_second")
  det_compile=$(( det_compile < det_jobs ? det_compile : det_jobs ))
  det_memory=$(( det_largest + (det_compile - 1) * det_second ))
  WQ_COMPILE_JOBS=$(wq_compile_slots $(( WQ_AVAILABLE_MB - det_memory )) "$WQ_COMPILE_MB_LARGEST" "$WQ_COMPILE_MB")
  WQ_COMPILE_JOBS=$(( WQ_COMPILE_JOBS < WQ_JOBS ? WQ_COMPILE_JOBS : WQ_JOBS ))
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
  WQ_JOBS=$det_jobs WQ_COMPILE_JOBS=$det_compile WQ_BUILD=det \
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
  # The field check, on the same build, whose compiles loaded the plugin of
  # tools/fieldcheck: the members of records the game reads and never writes.
  python3 scripts/unwritten.py --exe build/det-gcc-O0/velmora/velmora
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
