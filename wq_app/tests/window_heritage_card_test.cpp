// The heritage path card in the window: on a staged cultures match, an
// Egyptian City with the Pyramid and a Swiss post with the Seilbahn are
// selected in turn; their cards are read through the interface pass and a shot
// of each goes to the build folder.
#include <gtest/gtest.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/session.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::app {
namespace {

using namespace test_support;
using sim::UnitKind;

class WindowHeritageCard : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "1280x720", "--map", "switzerland", "--res", "16x", "--infinite-gold",
           "--no-replay", "--quality", "low", "--spawn-seconds", "4", "--cultures", "on", "--culture", "Egypt",
           "--seed", "7", "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
    steps(1);
    ASSERT_TRUE(w().session);
    ASSERT_TRUE(w().session->local_realm);
  }
  sim::Match& m() { return w().session->match; }
  u16 me() { return *w().session->local_realm; }

  // A building of the player's on open land, with the path in force and selected.
  u32 stage(UnitKind kind, sim::PickKind path, u32 tile) {
    sim::tile_owner_change(m(), tile, me());
    const u32 slot = sim::testing::put_structure(m(), me(), kind, tile, 3);
    sim::testing::fit(m(), slot, path);
    w().session->controls.selected_unit = slot;
    camera_over(tile);
    steps(3);
    return slot;
  }
};

TEST_F(WindowHeritageCard, AnEgyptianCityAndASwissPostShowTheirHeritage) {
  run_past_spawn();
  sim::testing::grant(m(), me(), sim::TechId::Heritage);
  const u32 land = open_land();
  if (HasFatalFailure()) return;

  stage(UnitKind::City, sim::PickKind::Pyramid, land);
  EXPECT_TRUE(widget("The Pyramid"));
  EXPECT_TRUE(widget("sigil = a Heritage building"));
  shot(fs::path(WQ_ASSETS_DIR).parent_path() / "heritage_card_pyramid.png");

  sim::set_realm_culture(m(), me(), sim::Culture::Switzerland);
  sim::testing::grant(m(), me(), sim::TechId::Heritage);
  stage(UnitKind::DefensePost, sim::PickKind::Seilbahn, land + 2);
  EXPECT_TRUE(widget("Seilbahn"));
  EXPECT_TRUE(widget("No cable yet: aim it"));
  EXPECT_TRUE(widget("Aim cable"));
  shot(fs::path(WQ_ASSETS_DIR).parent_path() / "heritage_card_seilbahn.png");
}

}  // namespace
}  // namespace wq::app
