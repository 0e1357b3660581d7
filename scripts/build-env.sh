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
# Compilers at once: the cores, and no more than the memory holds. One large
# compile (a unity batch of the HUD's, the shell's or the simulation's tests,
# or of the simulation) peaks at about WQ_COMPILE_MB with g++'s large heap;
# WQ_MEM_SLOTS is how many of them MemAvailable holds with a gigabyte to
# spare. Every compile of the build runs in a ninja pool of WQ_COMPILE_JOBS
# (CMakeLists.txt reads it when it configures); links, the listing of suites
# and the tests take the WQ_JOBS. test.sh splits the slots between the release
# build and the determinism check's builds, which run beside it.
WQ_COMPILE_MB=${WQ_COMPILE_MB:-4096}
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
if [ -z "${WQ_MEM_SLOTS:-}" ]; then
  avail_mb=$(wq_available_mb)
  WQ_MEM_SLOTS=$(( avail_mb > 1024 + WQ_COMPILE_MB ? (avail_mb - 1024) / WQ_COMPILE_MB : 1 ))
fi
WQ_COMPILE_JOBS=${WQ_COMPILE_JOBS:-$(( WQ_JOBS < WQ_MEM_SLOTS ? WQ_JOBS : WQ_MEM_SLOTS ))}
export WQ_COMPILE_MB WQ_MEM_SLOTS WQ_COMPILE_JOBS
