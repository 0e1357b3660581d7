// Borrows of a guarded value: shared ones side by side, an exclusive one alone,
// and every overlap ending the run with the value's name.
#include <map>

#include <gtest/gtest.h>

#include "wq_base/borrow.h"

namespace wq {
namespace {

TEST(Guarded, BorrowsThatDoNotOverlap) {
  Guarded<std::map<int, int>> voices("the keyed voices");
  voices.write()->emplace(1, 10);
  {
    const auto a = voices.read();
    const auto b = voices.read();
    EXPECT_EQ(a->at(1), 10);
    EXPECT_EQ(b->size(), 1u);
    EXPECT_TRUE(voices.lent());
  }
  EXPECT_FALSE(voices.lent());
  (*voices.write())[2] = 20;
  // Moved when nothing is lent out, the value goes along.
  Guarded<std::map<int, int>> moved(std::move(voices));
  EXPECT_EQ(moved.read()->size(), 2u);
}

TEST(GuardedDeathTest, OverlapsEndTheRun) {
  struct Case {
    const char* what;
    void (*run)(Guarded<int>&);
    const char* message;
  };
  const Case cases[] = {
      {"write while reading", [](Guarded<int>& g) { const auto r = g.read(); (void)g.write(); },
       "an exclusive borrow of the value overlaps another borrow"},
      {"write while writing", [](Guarded<int>& g) { const auto w = g.write(); (void)g.write(); },
       "an exclusive borrow of the value overlaps another borrow"},
      {"read while writing", [](Guarded<int>& g) { const auto w = g.write(); (void)g.read(); },
       "a shared borrow of the value overlaps an exclusive one"},
      {"moved while lent", [](Guarded<int>& g) { const auto r = g.read(); Guarded<int> other(std::move(g)); },
       "the value moved or copied while lent out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Guarded<int> g("the value", 1);
    EXPECT_DEATH(c.run(g), c.message);
  }
}

}  // namespace
}  // namespace wq
