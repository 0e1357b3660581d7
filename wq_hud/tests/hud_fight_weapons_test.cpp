// The Jam and Laser buttons of a war board fight and the laser's hover text,
// over a staged match (Zug pushes into Bern) in a headless GUI.
#include <gtest/gtest.h>

#include "wq_base/text.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/feed/wanderburg_arms.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_hud/warboard/fight_weapons.h"
#include "wq_hud/warboard/laser_hint.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/space/space.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

namespace act = sim::actions;
using ui::WidgetType;

class FightWeaponsDrawn : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    m_.tick = 700;
    m_.players[1].troops = 10000;
    m_.players[2].troops = 20000;
    fight_ = push(2, 1, 3000);
    other_fight_ = push(1, 2, 500);
  }
  u32 push(u16 attacker, u16 target, f64 troops) {
    sim::AttackState a;
    a.id = m_.next_attack_id++;
    a.attacker = attacker;
    a.target = target;
    a.troops = troops;
    const u32 x = target == 1 ? 99 : 100;
    for (u32 y = 40; y <= 60; ++y) a.front.insert(y * 300 + x);
    m_.attacks.push_back(a);
    return a.id;
  }
  void frames(u32 fight, u16 other, int n = 2) {
    for (int i = 0; i < n; ++i)
      h_.frame([&](ui::Ui& ui) {
        actions_.clear();
        ui.horizontal([&](ui::Ui& row) {
          fight_weapon_buttons(row, FightWeapons{.match = m_, .local = 1, .fight = fight, .other = other,
                                                 .jammed = jammed_, .height = 24, .hits = &hits_, .actions = actions_});
        });
      });
  }
  const ui::WidgetReport* button(std::string_view label) const { return h_.report(WidgetType::Button, label); }
  void click(u32 fight, u16 other, std::string_view label) {
    const ui::WidgetReport* w = button(label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frames(fight, other, 1);
    h_.press(at);
    frames(fight, other, 1);
    h_.release(at);
    frames(fight, other, 1);
  }
  sim::SatOrder& laser_order() { return m_.units[laser_].data.get_if<sim::UnitData::Satellite>()->order; }

  ui::testing::Harness h_{ui::Vec2{800, 200}};
  sim::Match m_ = test_support::three_named_realms();
  u32 fight_ = 0, other_fight_ = 0;
  u32 laser_ = 0;
  std::vector<JamTimer> jammed_;
  std::vector<ui::Rect> hits_;
  HudActions actions_;
};

TEST_F(FightWeaponsDrawn, WhenTheJamButtonShows) {
  const u32 craft = sim::testing::put_satellite(m_, 1, sim::SatKind::Beam, 50.5, 50.5);
  struct Case {
    std::string_view name;
    u16 other;
    std::vector<JamTimer> jammed;
    bool shown;
  };
  const Case cases[] = {
      {"a fight with another realm", 2, {}, true},
      {"no other realm", 0, {}, false},
      {"a realm the propaganda already goes for", 2, {{false, 40, 2}}, false},
      {"a realm the player is not at war with", 3, {}, false},
  };
  for (const Case& c : cases) {
    jammed_ = c.jammed;
    frames(fight_, c.other);
    EXPECT_EQ(button("Jam") != nullptr, c.shown) << c.name;
  }
  jammed_.clear();
  frames(fight_, 2);
  ASSERT_EQ(hits_.empty(), false) << "the button lies in the visible area";
  click(fight_, 2, "Jam");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<hud_action::Order>(actions_[0]).action,
            sim::Action(act::UnitOrder{.unit = craft, .order = sim::SatOrder::Realm{2}}));

  m_.units[craft].alive = false;
  frames(fight_, 2);
  EXPECT_FALSE(button("Jam")) << "without a propaganda satellite in orbit";
}

TEST_F(FightWeaponsDrawn, TheLaserButton) {
  frames(fight_, 2);
  EXPECT_FALSE(button("Laser")) << "no laser satellite";
  laser_ = sim::testing::put_satellite(m_, 1, sim::SatKind::Laser, 120.5, 50.5);

  // Not aimed: the burn estimate in the label; a click sends it over this fight.
  const std::optional<LaserBurn> burn = laser_burn_estimate(m_, 1, fight_);
  ASSERT_TRUE(burn);
  EXPECT_EQ(burn->loser, 2);
  const std::string estimate = "Laser " + game::format_compact_number(burn->troops);
  frames(fight_, 2);
  ASSERT_TRUE(button(estimate)) << estimate;
  EXPECT_TRUE(button(estimate)->info.enabled);
  click(fight_, 2, estimate);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<hud_action::Order>(actions_[0]).action,
            sim::Action(act::UnitOrder{.unit = laser_, .order = sim::SatOrder::Front{fight_}}));

  // Aimed at another fight: this one's button is not lit and sends it here.
  laser_order() = sim::SatOrder::Front{other_fight_};
  frames(fight_, 2);
  EXPECT_TRUE(button(laser_button_label(m_, 1, fight_, false)));
  EXPECT_FALSE(laser_button_label(m_, 1, fight_, false).starts_with("LASER"));

  // Aimed here: the clock until it fires; a click calls it off.
  laser_order() = sim::SatOrder::Front{fight_};
  const std::optional<u32> entry = sim::flight_entry_of(m_, laser_, sim::SatOrder{sim::SatOrder::Front{fight_}});
  ASSERT_TRUE(entry);
  const std::string aimed = "LASER " + game::format_clock(*entry - m_.tick);
  frames(fight_, 2);
  ASSERT_TRUE(button(aimed)) << aimed;
  click(fight_, 2, aimed);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<hud_action::Order>(actions_[0]).action, sim::Action(act::HoldFire{.unit = laser_, .hold = true}));
}

TEST_F(FightWeaponsDrawn, ARefusedLaserIsGreyAndSendsNothing) {
  laser_ = sim::testing::put_satellite(m_, 1, sim::SatKind::Laser, 120.5, 50.5);
  const u32 gone = 999;  // no such fight
  ASSERT_TRUE(sim::check_beam_order(m_, 1, laser_, sim::SatOrder{sim::SatOrder::Front{gone}}));
  frames(gone, 2);
  const ui::WidgetReport* b = button("Laser");
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->info.enabled);
  const ui::Rect greyed = b->rect;
  click(gone, 2, "Laser");
  EXPECT_TRUE(actions_.empty());
  // Resting on it tells the refusal, its first letter in capitals.
  const std::string refusal{*sim::check_beam_order(m_, 1, laser_, sim::SatOrder{sim::SatOrder::Front{gone}})};
  const std::string told = capitalize_first(refusal);
  ASSERT_NE(told, refusal) << "a refusal that starts in small letters";
  h_.move(greyed.center());
  h_.runner().set_time_step(1.0);
  frames(gone, 2, 3);
  EXPECT_TRUE(h_.report(WidgetType::Label, told)) << told;
}

TEST(LaserTexts, FireClock) {
  struct Case {
    u32 ticks;
    std::string_view text;
  };
  for (const Case c : {Case{95, "0:10"}, Case{0, "0:00"}, Case{1, "0:01"}, Case{600, "1:00"}, Case{601, "1:01"}})
    EXPECT_EQ(game::format_clock(c.ticks), c.text) << c.ticks;
}

TEST(LaserTexts, TheHintOverAFight) {
  sim::Match m = test_support::three_named_realms();
  m.players[2].troops = 20000;
  sim::AttackState a;
  a.id = m.next_attack_id++;
  a.attacker = 2;
  a.target = 1;
  a.troops = 3000;
  for (u32 y = 40; y <= 60; ++y) a.front.insert(y * 300 + 99);
  m.attacks.push_back(a);
  EXPECT_EQ(laser_over_fight_hint(m, 1, a.id, 40), "Nothing of theirs to burn there") << "no laser";
  sim::testing::put_satellite(m, 1, sim::SatKind::Laser, 120.5, 50.5);
  const std::optional<LaserBurn> burn = laser_burn_estimate(m, 1, a.id);
  ASSERT_TRUE(burn);
  const std::string troops = game::format_compact_number(burn->troops);
  const std::vector<u32> run = sim::attack_path_tiles(m, sim::laser_front_target(m, 1, a.id), false);
  ASSERT_FALSE(run.empty());
  struct Case {
    std::string_view name;
    std::optional<u32> structure_tile;  // a city of Zug's
    std::optional<u32> ticks;
    std::string structures, clock;
  };
  const Case cases[] = {
      {"no tick count fires in 0:00", std::nullopt, std::nullopt, "", "0:00"},
      {"a city on the run", run.front(), 95, " and 1 of their structures", "0:10"},
      {"a city far from the run counts none", 50 * 300 + 180, 95, "", "0:10"},
  };
  for (const Case& c : cases) {
    sim::Match staged = m;
    if (c.structure_tile) sim::testing::put_structure(staged, 2, sim::UnitKind::City, *c.structure_tile);
    EXPECT_EQ(laser_over_fight_hint(staged, 1, a.id, c.ticks),
              "Send your laser over this fight: it burns about " + troops + " of Zug's troops" + c.structures +
                  ", and fires in " + c.clock + ", told to everyone 12 s before.")
        << c.name;
  }
}

TEST(LaserTexts, TheStrikeLine) {
  struct Case {
    std::string_view source;
    bool own;
    u32 flattened, levelled;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {"Laser satellite", false, 1, 2, "Laser satellite flattened 1 structure of Zug \u00b7 2 more lost a level"},
      {"Wanderburg", true, 0, 1, "Wanderburg knocked 1 of your structures down a level"},
      {"Wanderburg", true, 1, 0, "Wanderburg flattened 1 of your structures"},
      {"Laser satellite", false, 0, 3, "Laser satellite knocked 3 structures of Zug down a level"},
      {"Wanderburg", false, 0, 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(beam_strike_line(c.source, c.own, "Zug", c.flattened, c.levelled), c.line) << c.source << c.flattened;
}

}  // namespace
}  // namespace wq::hud
