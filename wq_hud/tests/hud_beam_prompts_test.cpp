// The lines beside the pointer while the realm's beams are aimed or its
// Wanderburg marched: the laser's aim, the guns' summary, the march and
// spearhead prompt, the breach line and a shot's target words.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/aiming/beam_prompts.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_hud/status/status_lines.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/space/space.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/war/unit_reach.h"
#include "wq_view/orbit/strike_preview.h"

namespace wq::hud {
namespace {

using sim::testing::at;

constexpr std::array<u8, 4> BP_RED{255, 92, 92, 255}, BP_LIME{190, 255, 90, 255}, BP_GREEN{94, 227, 111, 255},
    BP_ORANGE{255, 179, 71, 255}, BP_DIM{132, 142, 166, 255};
const std::string LETS_GO = "  \u00b7  Esc lets go";
const std::string CANCELS = "  \u00b7  Esc cancels";

std::string bp_clock(u64 ticks) {
  const u64 s = (ticks + 9) / 10;
  return fmt::format("{}:{:02}", s / 60, s % 60);
}

// Plains 300 x 100 cut by a strait at x 60-64: realm 1 holds x 0-99 (both
// shores), realm 2 x 100-199 and realm 3 x 200-299; 1 and 2 are at war.
// Realm 1's Wanderburg stands at (85, 50), east of the strait.
class BeamPrompts : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> rows(100, std::string(300, '.'));
    for (std::string& row : rows) row.replace(60, 5, 5, '~');
    m_ = sim::testing::war_match(sim::testing::map_from_rows(rows), 3);
    for (usize r = 1; r < m_.players.size(); ++r) m_.players[r].gold = 100'000'000.0;
    m_.players[1].name = "Bern";
    m_.players[2].name = "Zug";
    m_.players[3].name = "Uri";
    for (u32 y = 0; y < 100; ++y)
      for (u32 x = 0; x < 300; ++x)
        if (x < 60 || x > 64) sim::tile_owner_change(m_, at(m_, x, y), x < 100 ? 1 : x < 200 ? 2 : 3);
    sim::testing::embargo(m_, 1, 2);
    hull_ = sim::testing::put_wanderburg(m_, 1, at(m_, 85, 50));
  }
  sim::UnitData::Fortress& hull() { return *m_.units[hull_].data.get_if<sim::UnitData::Fortress>(); }
  sim::Match m_;
  u32 hull_ = 0;
};

TEST_F(BeamPrompts, TheMarchPromptByTheTileUnderThePointer) {
  const std::string troops_own = game::format_compact_number(m_.players[1].attack_ratio * m_.players[1].troops);
  const std::string troops_half = game::format_compact_number(0.5 * m_.players[1].troops);
  const std::string ring = "held inside its 30-tile ring and following it";
  struct Case {
    const char* name;
    u32 x, y;
    bool has_share;
    f64 share;
    bool held;
    PointerLine want;  // an empty text: the march with its reach clock
  };
  const Case cases[] = {
      {"own land on its landmass", 90, 50, false, 0, false, {"", BP_ORANGE}},
      {"its own tile", 85, 50, false, 0, false, {"It is already there" + LETS_GO, BP_DIM}},
      {"another landmass", 40, 50, false, 0, false,
       {"Cannot cross the sea: it stays on its landmass" + LETS_GO, BP_RED}},
      {"water", 62, 50, false, 0, false, {"The sea: a click here lets it go" + LETS_GO, BP_DIM}},
      {"enemy land in its ring, the realm's own share", 110, 50, false, 0, false,
       {"Spearhead into Zug \u00b7 " + troops_own + ", " + ring + LETS_GO, BP_GREEN}},
      {"enemy land in its ring, a given share", 110, 50, true, 0.5, false,
       {"Spearhead into Zug \u00b7 " + troops_half + ", " + ring + LETS_GO, BP_GREEN}},
      {"a held Wanderburg only marches", 110, 50, false, 0, true, {"", BP_ORANGE}},
      {"enemy land beyond its ring is a march", 120, 50, false, 0, false, {"", BP_ORANGE}},
  };
  for (const Case& c : cases) {
    hull().ready_at = c.held ? m_.tick + 50 : 0;
    const u32 tile = at(m_, c.x, c.y);
    PointerLine want = c.want;
    if (want.text.empty())
      want.text = "March here \u00b7 5 tiles/s \u00b7 stays on its landmass \u00b7 at least " +
                  bp_clock(sim::unit_reach_to(m_, hull_, tile)) + LETS_GO;
    EXPECT_EQ(wanderburg_march_prompt(m_, 1, hull_, tile, c.has_share, c.share), want) << c.name;
  }
}

TEST_F(BeamPrompts, TheMarchClockFollowsTheHoldAhead) {
  const u32 tile = at(m_, 95, 50);
  const std::string free = wanderburg_march_prompt(m_, 1, hull_, tile, false, 0).text;
  hull().ready_at = m_.tick + 600;
  const std::string held = wanderburg_march_prompt(m_, 1, hull_, tile, false, 0).text;
  EXPECT_NE(free, held);
  EXPECT_NE(held.find("at least " + bp_clock(sim::unit_reach_to(m_, hull_, tile))), std::string::npos) << held;
}

TEST_F(BeamPrompts, TheGunSummaryByReachHoldAndLaser) {
  struct Case {
    const char* name;
    u16 realm;
    u32 x;
    bool hold;
    std::string want;
  };
  const Case cases[] = {
      {"neither gun", 3, 250, false, "No laser in orbit and no Wanderburg"},
      {"exactly 60 tiles is in reach", 1, 145, false, "The Wanderburg burns it when its gun is ready"},
      {"beyond 60 tiles, rounded", 1, 146, false, "The Wanderburg is out of reach \u00b7 61 tiles, it reaches 60"},
      {"a held gun", 1, 120, true, "The Wanderburg burns it if you release its gun within 2:30"},
  };
  for (const Case& c : cases) {
    hull().hold = c.hold;
    EXPECT_EQ(gun_prompt(m_, c.realm, at(m_, c.x, 50)), c.want) << c.name;
  }
}

TEST_F(BeamPrompts, ALaserInOrbitComesFirstAndKeepsTheLowerCase) {
  const u32 sat = sim::testing::put_satellite(m_, 1, sim::SatKind::Laser, 120, 50);
  const u32 tile = at(m_, 120, 50);
  const std::optional<u32> fire = sim::flight_entry_of(m_, sat, sim::SatOrder{sim::SatOrder::Tile{tile}});
  ASSERT_TRUE(fire);
  const std::string laser =
      "Your laser flies there and fires in " + bp_clock(*fire > m_.tick ? *fire - m_.tick : 0);
  EXPECT_EQ(gun_prompt(m_, 1, tile), laser + "; the Wanderburg burns it when its gun is ready");
  m_.units[hull_].alive = false;
  EXPECT_EQ(gun_prompt(m_, 1, tile), laser);
}

TEST_F(BeamPrompts, TheLaserAimRefusedOrWithItsRun) {
  // At peace with Uri: the refusal points at the embargo.
  EXPECT_EQ(laser_aim_prompt(m_, 1, at(m_, 250, 50)),
            (PointerLine{"Aim the laser: you are at peace with them \u00b7 right-click their land: Embargo and burn" +
                             CANCELS,
                         BP_RED}));
  EXPECT_EQ(laser_aim_prompt(m_, 3, at(m_, 120, 50)),
            (PointerLine{"Aim the laser: no laser in orbit and no Wanderburg" + CANCELS, BP_RED}));

  const u32 sat = sim::testing::put_satellite(m_, 1, sim::SatKind::Laser, 120, 50);
  const u32 tile = at(m_, 120, 50);
  const std::optional<u32> fire = sim::flight_entry_of(m_, sat, sim::SatOrder{sim::SatOrder::Tile{tile}});
  ASSERT_TRUE(fire);
  const std::string head = "Aim the laser here: Zug's ground  \u00b7  fires in " +
                           bp_clock(*fire > m_.tick ? *fire - m_.tick : 0);
  // No structure in the run: no flattening part, whatever the troop loss.
  EXPECT_EQ(laser_aim_prompt(m_, 1, tile), (PointerLine{head + CANCELS, BP_LIME}));

  sim::testing::put_structure(m_, 2, sim::UnitKind::City, tile);
  const view::StrikePreview preview = view::attack_front_preview(m_, 1, tile, true);
  ASSERT_FALSE(preview.structures.empty());
  EXPECT_EQ(laser_aim_prompt(m_, 1, tile).text,
            head + "  \u00b7  this run flattens: City \u00b7 ~" + game::format_compact_number(preview.troop_loss) +
                " troops" + CANCELS);
}

TEST_F(BeamPrompts, FlattenedNamesByKindLevelAndArming) {
  const u32 city = sim::testing::put_structure(m_, 2, sim::UnitKind::City, at(m_, 120, 40), 3);
  const u32 sam = sim::testing::put_structure(m_, 2, sim::UnitKind::SamLauncher, at(m_, 120, 42));
  const u32 dead = sim::testing::put_structure(m_, 2, sim::UnitKind::Port, at(m_, 120, 44));
  m_.units[dead].alive = false;
  view::StrikePreview p;
  p.structures = {{m_.units[city].tile, false},
                  {m_.units[sam].tile, true},
                  {m_.units[dead].tile, true},
                  {at(m_, 150, 50), true},  // no structure there
                  {m_.units[hull_].tile, true}};  // a Wanderburg is no structure
  EXPECT_EQ(flattened_structure_names(m_, p), (std::vector<std::string>{"City Lv3", "SAM Launcher"}));
}

TEST(BeamLines, TheBreachLine) {
  TargetPreview none;
  EXPECT_EQ(breach_line(none), std::nullopt);
  TargetPreview open;
  open.breach = true;
  open.breach_ticks = 341;
  EXPECT_EQ(breach_line(open),
            (PointerLine{"your Breach here \u00b7 losses -67% \u00b7 tiles twice as fast \u00b7 open 0:35", BP_GREEN}));
}

TEST_F(BeamPrompts, ShotTargetWords) {
  EXPECT_EQ(shot_target_words(m_, ShotTarget{.kind = 1, .plating = 12'500, .realm = 2}),
            "Zug's Wanderburg, " + game::format_compact_number(12'500) + " of its plating");
  EXPECT_EQ(shot_target_words(m_, ShotTarget{.kind = 0, .realm = 2}), "Zug's ground");
}

}  // namespace
}  // namespace wq::hud
