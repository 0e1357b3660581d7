// The research screens' shared record in the HUD, the feed's finished marks, and
// the icon tables and progress arc.
#include <gtest/gtest.h>

#include <cmath>

#include "wq_hud/hud.h"
#include "wq_hud/research/icons.h"
#include "wq_hud/research/state.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::hud::research {
namespace {

ResearchScreenState busy_state() {
  ResearchScreenState s;
  s.flash = NeedsFlash{1u << 13, 2.0};
  s.pending = {{4, 1.5}};
  s.waiting = {sim::Action{sim::Action::Research{sim::TechId::Rocketry}}};
  s.confirm = 4;
  s.confirm_time = 1.0;
  s.sticky = 5;
  s.sticky_time = 1.2;
  s.fresh = 0b11;
  s.selected = 9;
  return s;
}

TEST(ResearchState, ClosingAndReopeningKeepsOnlyThePendingOrders) {
  ResearchScreenState s = busy_state();
  research_screen_upkeep(s, true);
  EXPECT_EQ(s.open, 1);
  EXPECT_EQ(s.selected, 9) << "nothing is reset while the screen is open";
  research_screen_upkeep(s, false);
  EXPECT_EQ(s.open, 0);
  EXPECT_EQ(s.selected, -1);
  EXPECT_EQ(s.confirm, -1);
  EXPECT_EQ(s.confirm_time, 0);
  EXPECT_EQ(s.sticky, -1);
  EXPECT_EQ(s.sticky_time, 0);
  EXPECT_EQ(s.fresh, 0u);
  EXPECT_FALSE(s.flash);
  EXPECT_EQ(s.pending, (std::vector<PendingResearch>{{4, 1.5}}));
  EXPECT_EQ(s.waiting.size(), 1u);
  // A screen that was never opened is not reset.
  ResearchScreenState closed = busy_state();
  research_screen_upkeep(closed, false);
  EXPECT_EQ(closed.selected, 9);
}

TEST(ResearchState, AProjectFinishedWhileClosedIsMarkedFresh) {
  const sim::Match m = test_support::three_realms_in_a_row();
  Hud hud = new_hud({}, {}, false);
  EXPECT_EQ(hud.research.selected, -1);
  EXPECT_EQ(hud.research.confirm, -1);
  EXPECT_TRUE(hud.research.pending.empty());
  hud.research.open = 1;
  const std::vector<sim::Event> events{sim::events::ResearchDone{.owner = 1, .tech = sim::TechId::Satellites},
                                       sim::events::ResearchDone{.owner = 2, .tech = sim::TechId::Rocketry}};
  hud_event_feed(hud, m, u16{1}, events, 3.0f);
  EXPECT_EQ(hud.research.fresh, 1u << 5) << "only the local realm's project";
  EXPECT_EQ(hud.research.open, 0);
  hud_event_feed(hud, m, std::nullopt, events, 4.0f);
  EXPECT_EQ(hud.research.fresh, 1u << 5) << "a spectator marks nothing";
}

TEST(ResearchIcons, TheTables) {
  const std::pair<u8, u8> projects[] = {{0, 8}, {4, 13}, {7, 21}, {9, 14}, {13, 3}, {14, 9}, {15, 0}};
  for (const auto& [project, icon] : projects) EXPECT_EQ(project_icon_ids(project), icon) << int{project};
  struct Kind {
    sim::UnitKind kind;
    std::optional<u8> icon;
  };
  const Kind kinds[] = {{sim::UnitKind::City, 1},     {sim::UnitKind::Laboratory, 9}, {sim::UnitKind::Fortress, 11},
                        {sim::UnitKind::Train, {}},   {sim::UnitKind::Warship, {}},   {sim::UnitKind::Satellite, {}}};
  for (const Kind& k : kinds) EXPECT_EQ(kind_icon_ids(static_cast<u8>(k.kind)), k.icon) << static_cast<int>(k.kind);
}

TEST(ResearchIcons, TheProgressArc) {
  struct Case {
    f64 p;
    u32 n;
    std::vector<ui::Pos2> points;
  };
  const f32 h = 10 * std::sqrt(0.5f);
  const Case cases[] = {
      {0, 3, {{100, 90}, {100, 90}, {100, 90}, {100, 90}}},
      {0.25, 2, {{100, 90}, {100 + h, 100 - h}, {110, 100}}},
      {-1, 1, {{100, 90}, {100, 90}}},
      {2, 4, {{100, 90}, {110, 100}, {100, 110}, {90, 100}, {100, 90}}},
  };
  for (const Case& c : cases) {
    const std::vector<ui::Pos2> got = collect_index_range(c.p, c.n, {100, 100}, 10);
    ASSERT_EQ(got.size(), c.points.size()) << c.p;
    for (usize i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.points[i].x, 1e-4) << c.p << " " << i;
      EXPECT_NEAR(got[i].y, c.points[i].y, 1e-4) << c.p << " " << i;
    }
  }
}

}  // namespace
}  // namespace wq::hud::research
