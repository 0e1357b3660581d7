# Sourced by run.sh and test.sh: settings shared by every build.
# ccache's folder survives between clones on the same machine; hashing paths
# relative to the checkout lets a fresh clone reuse it.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,pch_defines,time_macros
# Depend mode: a miss never runs the preprocessor (the compiler's own dependency
# file names the headers), which saved about a second of each large batch's
# compile, the whole cost of the cache in a build that starts with it empty.
export CCACHE_DEPEND=true
WQ_JOBS=${WQ_JOBS:-$(nproc)}
export WQ_JOBS
export CMAKE_BUILD_PARALLEL_LEVEL="$WQ_JOBS"
