#!/bin/sh
# The compiler launcher of bench_check and fuzz_check: a source is only checked
# (parsed, its templates instantiated, no code made), and its object file is
# left empty, which is all the build needs of it. The compiler runs behind
# CCACHE_PREFIX when it is set, as every compile of a cached build does, and
# in a core's slot (scripts/compile_slot.sh) like every other compile.
out=
prev=
for arg in "$@"; do
  [ "$prev" = -o ] && out=$arg
  prev=$arg
done
case "$out" in
  *.o) "$(dirname "$0")/../scripts/compile_slot.sh" ${CCACHE_PREFIX:+"$CCACHE_PREFIX"} "$@" -fsyntax-only && : > "$out" ;;
  *) exec "$@" ;;
esac
