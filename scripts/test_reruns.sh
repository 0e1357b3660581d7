#!/usr/bin/env bash
# Names the tests of the last ctest run that failed and then passed on their
# rerun (`ctest --repeat until-pass:2`), so that a flaky test is seen: ctest's
# own summary counts them as passed. Reads LastTest.log of the build folder
# given (default build/release), where every attempt of a test is a block that
# ends in "Test Passed." or "Test Failed."; the tests' own output, between
# "Output:" and "<end of output>", is skipped.
#   scripts/test_reruns.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
log=${1:-build/release}/Testing/Temporary/LastTest.log
[ -f "$log" ] || { echo "test_reruns: no $log" >&2; exit 1; }
flaky=$(awk '
  /^Output:$/ { in_output = 1; next }
  /^<end of output>$/ { in_output = 0; next }
  in_output { next }
  /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); name = $0; next }
  /^Test Failed\.$/ { failed[name] = 1; next }
  /^Test Passed\.$/ { if (name in failed && !(name in shown)) { print name; shown[name] = 1 } }
' "$log" | sort)
if [ -z "$flaky" ]; then
  echo "test.sh: no test needed its rerun"
else
  echo "test.sh: passed only on their rerun (flaky; see $log):"
  printf '  %s\n' $flaky
fi
