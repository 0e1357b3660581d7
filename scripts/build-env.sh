# Sourced by run.sh and test.sh: settings shared by every build.
# ccache's folder survives between clones on the same machine; hashing paths
# relative to the checkout lets a fresh clone reuse it.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
# No sloppiness about the times of the files a compile reads: ccache stores no
# result when a source or header changed after the compile started. In depend
# mode it hashes those files only once the compiler is done, so an edit saved
# while a unity batch compiles (the batch includes its sources by path) would
# otherwise be stored as the hash of the new text with the object of the old,
# and every later build of the new text would get the old object
# (scripts/tests/ccache_unity_test.py).
export CCACHE_SLOPPINESS=pch_defines,time_macros
# Depend mode: a miss never runs the preprocessor (the compiler's own dependency
# file names the headers), which saved about a second of each large batch's
# compile, the whole cost of the cache in a build that starts with it empty.
export CCACHE_DEPEND=true
WQ_JOBS=${WQ_JOBS:-$(nproc)}
export WQ_JOBS
export CMAKE_BUILD_PARALLEL_LEVEL="$WQ_JOBS"
# Compilers at once: the cores, and no more than the memory holds. What one
# compile takes at its peak (g++'s large heap on) was measured, build by build,
# with /usr/bin/time -v on single batches; the two figures below are each
# build's largest compile and its second largest, which stands for every other
# one, rounded up by about a twentieth (MiB):
#   release       wq_app_tests batch 0: 5446    wq_hud_tests batch 1: 3802
#   asan          wq_app_tests batch 0: 10328   wq_hud_tests batch 2: 6735
#   det-gcc-O0    wq_app batch 0: 2922          wq_app batch 2: 2872
#   det-clang-O2  wq_sim (one batch): 1478      wq_report: 783
# (scripts/build-cost.sh shows a finished build's compiles; a build whose
# batches grow is measured again.) WQ_BUILD names the build: release (the
# default), asan, or det for the determinism check's two builds, which run one
# after the other. WQ_MEM_SLOTS is how many compiles MemAvailable holds with a
# gigabyte to spare, one of them the largest; WQ_COMPILE_MB (the second
# largest) and WQ_COMPILE_MB_LARGEST may be given instead of the figures. Every
# compile of the build runs in a ninja pool of WQ_COMPILE_JOBS (CMakeLists.txt
# reads it when it configures), and so does every link of the asan build, whose
# test programs' links take 5-6 GiB (the release build's take under half a
# GiB); the other links, the listing of suites and the tests take the WQ_JOBS.
# test.sh splits the memory between the release build and the determinism
# check's builds, which run beside it.
WQ_BUILD=${WQ_BUILD:-release}
# "LARGEST SECOND" of a build, in MiB.
wq_compile_sizes() {
  case "$1" in
    asan) echo "10850 7100" ;;
    det) echo "3100 3050" ;;
    *) echo "5750 4000" ;;
  esac
}
# How many compiles AVAILABLE MiB hold with a gigabyte to spare, when one is
# of LARGEST MiB and the others of SECOND: at least one.
wq_compile_slots() {
  local avail=$1 largest=$2 second=$3
  if [ "$avail" -lt $(( 1024 + largest )) ]; then
    echo 1
  else
    echo $(( 1 + (avail - 1024 - largest) / second ))
  fi
}
read -r wq_largest wq_second <<< "$(wq_compile_sizes "$WQ_BUILD")"
WQ_COMPILE_MB=${WQ_COMPILE_MB:-$wq_second}
WQ_COMPILE_MB_LARGEST=${WQ_COMPILE_MB_LARGEST:-$(( wq_largest > WQ_COMPILE_MB ? wq_largest : WQ_COMPILE_MB ))}
# In a container the memory cgroup's limit can be far below what the machine
# has: what is left under it counts when it is less.
wq_available_mb() {
  local mb limit used path
  mb=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo 2>/dev/null || true)
  path=$(awk -F: '$1 == "0" && $2 == "" {print $3}' /proc/self/cgroup 2>/dev/null || true)
  if [ -n "$path" ] && [ -r "/sys/fs/cgroup$path/memory.max" ]; then
    limit=$(cat "/sys/fs/cgroup$path/memory.max")
    used=$(cat "/sys/fs/cgroup$path/memory.current" 2>/dev/null || echo 0)
  else
    path=$(awk -F: '$2 == "memory" {print $3}' /proc/self/cgroup 2>/dev/null || true)
    limit=$(cat "/sys/fs/cgroup/memory$path/memory.limit_in_bytes" 2>/dev/null || echo max)
    used=$(cat "/sys/fs/cgroup/memory$path/memory.usage_in_bytes" 2>/dev/null || echo 0)
  fi
  if [[ "$limit" =~ ^[0-9]+$ ]] && [ "$limit" -lt $(( 1 << 50 )) ]; then
    local left=$(( (limit - used) / 1048576 ))
    if [ -z "$mb" ] || [ "$left" -lt "$mb" ]; then mb=$left; fi
  fi
  echo "${mb:-0}"
}
WQ_AVAILABLE_MB=$(wq_available_mb)
if [ -z "${WQ_MEM_SLOTS:-}" ]; then
  WQ_MEM_SLOTS=$(wq_compile_slots "$WQ_AVAILABLE_MB" "$WQ_COMPILE_MB_LARGEST" "$WQ_COMPILE_MB")
fi
WQ_COMPILE_JOBS=${WQ_COMPILE_JOBS:-$(( WQ_JOBS < WQ_MEM_SLOTS ? WQ_JOBS : WQ_MEM_SLOTS ))}
export WQ_BUILD WQ_COMPILE_MB WQ_COMPILE_MB_LARGEST WQ_AVAILABLE_MB WQ_MEM_SLOTS WQ_COMPILE_JOBS
