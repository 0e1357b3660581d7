#!/usr/bin/env bash
# The release link of velmora: runs the link command that follows FILE and
# keeps the linker's list of the sections it drops (--print-gc-sections) in
# FILE, so the build log stays what it was (lld prints that list on standard
# output); any other line of the linker's goes to standard error. scripts/unreached.py reads FILE.
#   gc_link.sh FILE LINK-COMMAND...
set -uo pipefail
out=$1
shift
log=$(mktemp)
"$@" > "$log" 2>&1
status=$?
grep -F "removing unused section" "$log" > "$out.part"
mv -f "$out.part" "$out"
grep -vF "removing unused section" "$log" >&2
rm -f "$log"
exit "$status"
