#!/usr/bin/env bash
# The compiler launcher in front of ccache. While test.sh runs the determinism
# check's builds beside the release build it sets WQ_SLOT_FIFO, a pipe holding
# one byte for each core: a compile takes a byte before it starts and gives it
# back when it ends, so the two builds together run no more compilers than there
# are cores. A core shared by two compilers costs each a fifth more processor
# time (their caches are lost at every switch), and both builds' ninja pools,
# sized for memory, would otherwise put three on two cores. The read blocks
# until a byte is there, so a waiting compile costs nothing; a compile that
# has waited ten minutes runs anyway (a byte lost with a killed launcher must
# not stop the build). Without the variable the compile runs at once.
[ -n "${WQ_SLOT_FIFO:-}" ] && [ -p "$WQ_SLOT_FIFO" ] || exec "$@"
exec 9<>"$WQ_SLOT_FIFO"
IFS= read -r -n 1 -t 600 -u 9 token || exec "$@"
trap 'printf %s "$token" >&9' EXIT
"$@"
