#pragma once

// The main function of a benchmark executable. bench_check compiles every
// benchmark source into one object library, several sources per translation
// unit, only to keep them compiling: there each main is left out.
#include <benchmark/benchmark.h>

#ifdef WQ_BENCH_CHECK
#define WQ_BENCH_MAIN() static_assert(true)
#else
#define WQ_BENCH_MAIN() BENCHMARK_MAIN()
#endif
