// The research screen in the game's window: a realm with a Laboratory of its
// own opens Research, reads the header's labs line and the tree's texts through
// the interface pass, selects a card, starts Enrichment
// from the sheet's button and sees the tick take the order.
#include <gtest/gtest.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/session.h"
#include "wq_hud/research/window.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::app {
namespace {

using namespace test_support;

class WindowResearch : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "1280x720", "--map", "switzerland", "--res", "16x", "--infinite-gold",
           "--no-replay", "--quality", "low", "--spawn-seconds", "4", "--cultures", "off", "--seed", "7",
           "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
    steps(1);
    ASSERT_TRUE(w().session);
    ASSERT_TRUE(w().session->local_realm);
  }
  MatchSession& s() { return *w().session; }
  sim::Match& m() { return s().match; }
  u16 me() { return *s().local_realm; }

  // The realm seated on open land past the spawn phase, with a Laboratory.
  void stage_laboratory() {
    const sim::TileMap& map = *m().map;
    std::optional<u32> start;
    for (u32 z = map.height / 3; z < map.height - 2 && !start; ++z)
      for (u32 x = map.width / 3; x < map.width - 2 && !start; ++x) {
        const u32 t = z * map.width + x;
        if (map.is_land(t) && m().tile_owner[t] == 0 && map.is_land(t + 1) && map.is_land(t + map.width)) start = t;
      }
    ASSERT_TRUE(start);
    const std::optional<ui::Pos2> at = camera_over(*start);
    ASSERT_TRUE(at);
    push_pointer(SDL_MOUSEMOTION, *at);
    steps(2);
    push_pointer(SDL_MOUSEBUTTONDOWN, *at);
    push_pointer(SDL_MOUSEBUTTONUP, *at);
    steps(1);
    run_past_spawn();
    ASSERT_FALSE(m().spawn_phase);
    tick_steps(2);
    u32 own = map.tile_count();
    for (u32 t = 0; t < map.tile_count() && own == map.tile_count(); ++t)
      if (m().tile_owner[t] == me() && m().tile_unit[t] == 0) own = t;
    ASSERT_LT(own, map.tile_count()) << "the start took no land";
    sim::testing::put_structure(m(), me(), sim::UnitKind::Laboratory, own);
  }
  void press(std::string_view label) {
    const std::optional<ui::Rect> r = widget(label);
    ASSERT_TRUE(r) << label;
    push_pointer(SDL_MOUSEMOTION, r->center());
    steps(1);
    push_pointer(SDL_MOUSEBUTTONDOWN, r->center());
    push_pointer(SDL_MOUSEBUTTONUP, r->center());
    steps(1);
  }
};

TEST_F(WindowResearch, TheScreenShowsTheLabAndStartsEnrichment) {
  stage_laboratory();
  if (HasFatalFailure()) return;
  w().hud.open_sheet = hud::RESEARCH_SHEET;
  steps(2);
  for (const char* t : {"Research", "ATOM", "SPACE", "AIR", "LAND", "BUILDINGS", "Labs 1 \u00b7 speed \u00d71", "Labs idle",
                        "Start Enrichment"}) {
    EXPECT_TRUE(widget(t)) << t;
  }
  EXPECT_FALSE(widget("CULTURE")) << "no culture, no culture road";

  press("Enrichment");
  EXPECT_EQ(w().hud.research.selected, 0);
  steps(1);
  ASSERT_TRUE(widget("Start \u00b7 100K"));
  press("Start \u00b7 100K");
  tick_steps(3);
  const sim::RealmRules& r = m().realm_rules[me()];
  EXPECT_EQ(r.current, 0) << "the tick took the Research order";

  // The close cross shuts the screen.
  press("Close");
  EXPECT_EQ(w().hud.open_sheet, 0);
}

}  // namespace
}  // namespace wq::app
