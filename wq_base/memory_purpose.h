#pragma once
// What the program allocates memory for, so that a run that runs out of memory
// ends with one sentence that says so ("out of memory while loading the map
// world") instead of an unexplained abort.
//
// A scope names its purpose with a `MemoryPurpose`; purposes nest per thread,
// the innermost counts. Once the watch is installed, an allocation that fails
// keeps the innermost purpose of its thread and throws std::bad_alloc: the run
// mode's entry catches it (its scopes unwound, an open recording closed as far
// as it got) and ends the run with `out_of_memory_sentence`; on a thread that
// does not catch it, the process ends with that sentence in the log, on
// standard error and exit code 1.

#include <string>

namespace wq {

class MemoryPurpose {
 public:
  explicit MemoryPurpose(std::string what);
  ~MemoryPurpose();
  MemoryPurpose(const MemoryPurpose&) = delete;
  MemoryPurpose& operator=(const MemoryPurpose&) = delete;
};

// Sets the allocator's new handler and the process's terminate handler, and
// puts a reserve of memory aside for the last sentence. Called once at start.
void install_out_of_memory_watch();

// "out of memory while PURPOSE" for the allocation that failed ("while
// running" without a purpose); lets go of the reserve first, so that the
// sentence can be made and said.
std::string out_of_memory_sentence();

}  // namespace wq
