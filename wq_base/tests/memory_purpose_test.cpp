// Memory that runs out: the failed allocation's purpose becomes the run's last
// sentence, whether the run mode catches it or another thread does not.
#include "wq_base/memory_purpose.h"

#include <new>
#include <thread>

#include <gtest/gtest.h>

namespace wq {
namespace {

// What the allocator does when the system gives it no more memory.
[[noreturn]] void run_out_of_memory() {
  std::new_handler handler = std::get_new_handler();
  if (handler != nullptr) handler();
  throw std::bad_alloc();
}

// Each case in a process of its own: the sentence is that of the first failure.
TEST(MemoryPurposeDeathTest, TheFailedAllocationsPurposeIsTheSentence) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    void (*run)();
    const char* said;
  };
  const Case cases[] = {
      {"the innermost purpose",
       [] {
         install_out_of_memory_watch();
         const MemoryPurpose outer("running the match on world");
         const MemoryPurpose inner("loading the map world");
         run_out_of_memory();
       },
       "out of memory while loading the map world"},
      {"the outer purpose once the inner one is done",
       [] {
         install_out_of_memory_watch();
         const MemoryPurpose outer("running the match on world");
         { const MemoryPurpose inner("loading the map world"); }
         run_out_of_memory();
       },
       "out of memory while running the match on world"},
      {"no purpose", [] {
         install_out_of_memory_watch();
         run_out_of_memory();
       },
       "out of memory while running"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Caught by the run mode's entry: its scopes unwound, the sentence made.
    EXPECT_EXIT(
        {
          try {
            c.run();
          } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "caught: %s\n", out_of_memory_sentence().c_str());
            std::exit(1);
          }
        },
        ::testing::ExitedWithCode(1), std::string("caught: ") + c.said);
    // Uncaught on a thread of its own: the process ends with the sentence.
    EXPECT_EXIT(std::thread(c.run).join(), ::testing::ExitedWithCode(1), std::string("Error: ") + c.said);
  }
}

}  // namespace
}  // namespace wq
