#!/bin/sh
# The compiler launcher of bench_check: a benchmark source is only checked
# (parsed, its templates instantiated, no code made), and its object file is
# left empty, which is all the build needs of it.
out=
prev=
for arg in "$@"; do
  [ "$prev" = -o ] && out=$arg
  prev=$arg
done
case "$out" in
  *.o) "$@" -fsyntax-only && : > "$out" ;;
  *) exec "$@" ;;
esac
