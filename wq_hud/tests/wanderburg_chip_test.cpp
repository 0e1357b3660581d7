// The chip beside the pointer while the Wanderburg's gun is aimed: what it
// would strike (ground, or an assault, line or push on a front), how far off,
// or why it cannot.
#include <gtest/gtest.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/land_war_record.h"

namespace wq::hud {
namespace {

using sim::testing::at;

constexpr std::array<u8, 3> WANDERBURG_CHIP_RED{255, 92, 92}, LIME{190, 255, 90};
const std::string ESC = "  \u00b7  Esc cancels";

// The three realms in a row (1 and 2 at war); realm 1's Wanderburg stands at (95, 50).
class WanderburgChip : public ::testing::Test {
 protected:
  void SetUp() override {
    hull_ = sim::testing::put_wanderburg(m_, 1, at(m_, 95, 50));
  }
  // A running attack of `attacker` on `target` whose front is the tile.
  u32 attack(u16 attacker, u16 target, u32 front_tile, f64 troops) {
    sim::AttackState a;
    a.attacker = attacker;
    a.target = target;
    a.troops = troops;
    a.id = ++ids_;
    a.front.insert(front_tile);
    m_.attacks.push_back(std::move(a));
    return ids_;
  }
  std::string name(u16 r) const { return m_.players[r].name; }
  sim::Match m_ = test_support::three_realms_in_a_row();
  u32 hull_ = 0;
  u32 ids_ = 0;
};

TEST_F(WanderburgChip, RefusalsAndTheGroundByReach) {
  const std::string peace =
      "Aim the Wanderburg: you are at peace with them \u00b7 right-click their land: Embargo and burn" + ESC;
  const std::string ground = "Aim the Wanderburg: " + name(2) + "'s ground";
  struct Case {
    u16 realm;
    u32 x, y;
    u32 hull_x;  // where the Wanderburg stands
    ChipLine want;
  };
  const Case cases[] = {
      {3, 110, 50, 95, {"You have no Wanderburg" + ESC, WANDERBURG_CHIP_RED}},
      {1, 150, 50, 95, {"Aim the Wanderburg: none of their border within 30 tiles" + ESC, WANDERBURG_CHIP_RED}},
      {1, 250, 50, 95, {peace, WANDERBURG_CHIP_RED}},
      {1, 50, 50, 95, {"Aim the Wanderburg: that is your own land" + ESC, WANDERBURG_CHIP_RED}},
      {1, 110, 50, 95, {ground + " \u00b7 15 tiles" + ESC, LIME}},
      {1, 110, 50, 50, {ground + " \u00b7 60 tiles" + ESC, LIME}},  // exactly the reach
      {1, 110, 50, 20, {ground + " \u00b7 out of reach \u00b7 90 tiles, it reaches 60" + ESC, WANDERBURG_CHIP_RED}},
  };
  for (const Case& c : cases) {
    m_.units[hull_].tile = at(m_, c.hull_x, 50);
    EXPECT_EQ(wanderburg_aim_prompt(m_, c.realm, at(m_, c.x, c.y)), c.want) << c.realm << " at " << c.x;
  }
}

// A refusal about the neighbours' closed land names the invaders while one of
// the match's outsiders is an invader.
TEST_F(WanderburgChip, ARefusalTakesTheInvadersWording) {
  m_.settings.mode = sim::Mode::Neighbours;
  m_.closed_on = 1;
  const u32 closed = at(m_, 110, 50);
  m_.closed_mask[closed] = 1;
  EXPECT_EQ(wanderburg_aim_prompt(m_, 1, closed).text, "Aim the Wanderburg: the neighbours' land" + ESC);
  m_.players[3].outsider = true;
  m_.players[3].outsider_group = 0;
  m_.settings.outsiders = sim::Outsiders{};
  m_.settings.outsiders->cast = {sim::Outsider{.how = sim::Entry::Island{}}};
  EXPECT_EQ(wanderburg_aim_prompt(m_, 1, closed).text, "Aim the Wanderburg: the invaders' land" + ESC);
}

TEST_F(WanderburgChip, AFrontIsWordedByTheRealmsPartInIt) {
  const std::string troops = game::format_compact_number(12'000.0);
  // Realm 2 presses on realm 1: its assault, 4 tiles from the Wanderburg.
  attack(2, 1, at(m_, 99, 50), 12'000.0);
  EXPECT_EQ(wanderburg_aim_prompt(m_, 1, at(m_, 100, 52)),
            (ChipLine{"Aim the Wanderburg: " + name(2) + "'s " + troops + " assault \u00b7 4 tiles" + ESC, LIME}));
  // Realm 1's own push on realm 2 further north.
  m_.attacks.clear();
  attack(1, 2, at(m_, 100, 40), 5'000.0);
  EXPECT_EQ(wanderburg_aim_prompt(m_, 1, at(m_, 101, 40)).text,
            "Aim the Wanderburg: " + name(2) + "'s line before your push \u00b7 11 tiles" + ESC);

  // A third party's war: standing with the attacker (at war with its target)
  // or against it.
  const u32 id = attack(2, 3, at(m_, 200, 50), 12'000.0);
  EXPECT_EQ(aim_target_text(m_, 2, true, id, true, 2), name(2) + "'s " + troops + " push on " + name(3));
  EXPECT_EQ(aim_target_text(m_, 3, true, id, false, 2), name(3) + "'s line before " + name(2) + "'s push");
  EXPECT_EQ(aim_target_text(m_, 3, true, id, false, 7), name(3) + "'s ground");
  // An attack that has just ended, or no attack of that id: the ground.
  m_.attacks.back().finished = true;
  EXPECT_EQ(aim_target_text(m_, 2, true, id, true, 2), name(2) + "'s ground");
  EXPECT_EQ(aim_target_text(m_, 2, true, 99, true, 0), name(2) + "'s ground");
}

}  // namespace
}  // namespace wq::hud
