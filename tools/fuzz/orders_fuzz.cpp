// libFuzzer target for the order readers: every input goes through the three
// routes (JSON text, buffered value, value tree); a crash, a sanitizer report or
// a broken property (see wq_sim/tests/orders_check.h) stops the run.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "wq_sim/testing/orders_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (auto problem = wq::sim::test::check_order_input(input)) {
    std::fprintf(stderr, "orders_fuzz: %s\n", problem->c_str());
    std::abort();
  }
  return 0;
}
