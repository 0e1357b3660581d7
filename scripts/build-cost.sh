#!/usr/bin/env bash
# What a finished build folder's compile cost: the summed compile time per
# component (its library, its tests, its test support) and the slowest objects,
# read from ninja's log. A maintainer's tool: run it after a clean build, as
#   scripts/build-cost.sh [BUILD_DIR] [COUNT]
# (build/release and 20 by default). Times are wall-clock seconds of each
# compiler run; on a loaded machine they include the time it waited.
set -euo pipefail
dir=${1:-build/release}
count=${2:-20}
log="$dir/.ninja_log"
if [ ! -f "$log" ]; then
  echo "build-cost: no $log (build first)" >&2
  exit 1
fi
python3 - "$log" "$count" <<'EOF'
import collections, re, sys

log, count = sys.argv[1], int(sys.argv[2])
latest = {}
with open(log, encoding='utf-8') as f:
    for line in f:
        if line.startswith('#'):
            continue
        parts = line.rstrip('\n').split('\t')
        if len(parts) < 5:
            continue
        start, end, _, out = int(parts[0]), int(parts[1]), parts[2], parts[3]
        # the last run of an output is the one that counts (ninja appends)
        latest[out] = (end - start) / 1000.0
# objects and precompiled headers
objects = {o: t for o, t in latest.items() if o.endswith(('.o', '.gch'))}

def group(out):
    m = re.match(r'(?:(.*?)/)?CMakeFiles/([^/]+)\.dir/', out)
    target = m.group(2) if m else out.split('/')[0]
    return target

per_target = collections.defaultdict(lambda: [0.0, 0])
for o, t in objects.items():
    g = group(o)
    per_target[g][0] += t
    per_target[g][1] += 1
per_component = collections.defaultdict(lambda: [0.0, 0])
for target, (t, n) in per_target.items():
    comp = re.sub(r'_(tests|testing|alloc_tests)$', '', target)
    if comp.endswith('_bench') or comp == 'benches':
        comp = 'bench'
    elif comp.endswith('_fuzz'):
        comp = 'fuzz'
    per_component[comp][0] += t
    per_component[comp][1] += n
total = sum(t for t, _ in per_component.values())
print(f'compile time summed over {len(objects)} objects: {total:.0f} s')
print()
print(f'{"component":<24} {"seconds":>9} {"objects":>8}')
for comp, (t, n) in sorted(per_component.items(), key=lambda kv: -kv[1][0]):
    print(f'{comp:<24} {t:>9.0f} {n:>8}')
print()
print(f'the {count} slowest objects:')
for o, t in sorted(objects.items(), key=lambda kv: -kv[1])[:count]:
    print(f'{t:>8.1f} s  {o}')
EOF
