#!/usr/bin/env bash
# Writes cmake/test_costs.txt from the times of the last test run of the
# release build: the suites that took three seconds or more, longest first.
# CTest starts the costly tests first; a fresh build has no times of its own
# and reads these (cmake/suite_tests_list.cmake). Run it after a full
# `ctest --preset release` when suites have grown or shrunk a lot.
set -euo pipefail
cd "$(dirname "$0")/.."
data=build/release/Testing/Temporary/CTestCostData.txt
[ -f "$data" ] || { echo "test_costs: no $data; run the tests first" >&2; exit 1; }
{
  echo "# Seconds that each long test suite takes, from scripts/test_costs.sh."
  awk '/^---/ {exit} $3 >= 3 && $1 ~ /:/ {printf "%s %.0f\n", $1, $3}' "$data" | sort -k2,2rn -k1,1
} > cmake/test_costs.txt
echo "test_costs: $(($(wc -l < cmake/test_costs.txt) - 1)) suites in cmake/test_costs.txt"
