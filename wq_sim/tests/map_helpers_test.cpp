// The match's small helpers: the distance test and the nations' spoken lines.
#include "wq_sim/game/map_helpers.h"

#include <array>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "wq_sim/testing/drawn_realms.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::drawn_realms;

TEST(MapHelpers, DistanceTests) {
  const u32 w = 100;
  struct Case {
    u32 a, b;
    bool within;
  };
  const Case cases[] = {{0, 30, true}, {0, 30 + w, false}, {5 * w + 50, 5 * w + 20, true}, {0, 21 * w + 21, true},
                        {0, 22 * w + 22, false}};
  for (const Case& c : cases) EXPECT_EQ(within_thirty(w, c.a, c.b), c.within) << c.a << " " << c.b;
}

TEST(MapHelpers, ANationsLineFollowsTheTickAndTheNationAndDrawsNothing) {
  Match m = drawn_realms({"ab"}, 2);
  m.players[1].kind = RealmKind::Nation;
  constexpr std::array<std::string_view, 3> lines{"one", "two", "three"};
  const MatchRng before = m.rng;
  std::set<std::string> said;
  for (u32 tick = 0; tick < 12; ++tick) {
    m.tick = tick;
    m.events.clear();
    nation_reply_line(m, 1, lines, 2);
    nation_reply_line(m, 1, lines, 0);
    nation_reply_line(m, 2, lines, 1);  // not a nation: says nothing
    ASSERT_EQ(m.events.size(), 2u);
    const auto* a = m.events[0].get_if<events::Emote>();
    const auto* b = m.events[1].get_if<events::Emote>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->text, b->text);
    EXPECT_EQ(a->player, 1);
    EXPECT_EQ(a->to, std::optional<u16>(2));
    said.insert(a->text);
  }
  EXPECT_GT(said.size(), 1u);
  EXPECT_EQ(m.rng, before);
}

}  // namespace
}  // namespace wq::sim
