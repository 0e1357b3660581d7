// Allocations while decoding: this binary's operator new counts the allocations
// made on the counting thread, so that a test can see that none is made.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "wq_net/wire/server_msg.h"

namespace {
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace wq::net;

// Decodes `text` with allocations counted; gives the count and whether it was read.
std::pair<std::size_t, bool> counted(wq::net::TurnCursor& cursor, std::string_view text) {
  allocations = 0;
  counting = true;
  bool ok;
  {
    auto msg = wq::net::decode_server_text(cursor, text);
    ok = msg.has_value() && std::holds_alternative<wq::net::Turn>(*msg);
  }
  counting = false;
  return {allocations, ok};
}

TEST(CompactTurnAllocations, NoneForACompactTurn) {
  wq::net::TurnCursor cursor{true, 64};
  for (wq::u32 n = 64; n < 64 + 200; ++n) {
    auto [count, ok] = counted(cursor, wq::net::COMPACT_TURNS.substr(n % 64, 1));
    ASSERT_TRUE(ok) << n;
    EXPECT_EQ(count, 0u) << n;
  }
  // The counter sees what a full turn costs.
  auto [count, ok] = counted(cursor, R"({"type":"turn","number":300,"actions":[{"player":1,"action":"AutoExpand"}]})");
  EXPECT_TRUE(ok);
  EXPECT_GT(count, 0u);
}

}  // namespace
