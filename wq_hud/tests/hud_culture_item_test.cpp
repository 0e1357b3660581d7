// The culture item as the HUD sees it: its state, arming it (the card or I),
// and what a click names while it is armed, over a staged three-realm match;
// then the culture chips, pips, arc and world marks.
#include <gtest/gtest.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/culture_chip.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/navy_fixtures.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"

namespace wq::hud {
namespace {

using sim::Culture;
using sim::ItemTarget;

// A tile of the 300-wide staged map.
constexpr u32 tile_at(u32 x, u32 y) { return y * 300 + x; }
// Realm 1's land and realm 2's (at war with it).
constexpr u32 OWN = tile_at(50, 50);
constexpr u32 ENEMY = tile_at(150, 50);

class CultureItem : public ::testing::Test {
 protected:
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);

  void SetUp() override {
    m_.settings.cultures = true;
    m_.tick = 1000;
  }
  void give(Culture c, u8 charges = 2) {
    sim::set_realm_culture(m_, 1, c);
    sim::item_charges(m_.players[1]) = charges;
  }
  u32 silo(u32 tile, u32 bombs = 2, u32 pending = 0) {
    const u32 slot = sim::testing::put_structure(m_, 1, sim::UnitKind::MissileSilo, tile, 1, pending);
    if (bombs > 0) m_.ready_rounds[tile] = bombs;
    return slot;
  }
  u32 attack_on(u16 target, u32 id) {
    sim::AttackState a;
    a.attacker = 1;
    a.target = target;
    a.troops = 100;
    a.id = id;
    m_.attacks.push_back(a);
    return id;
  }
};

std::optional<std::string> refusal(const ItemClick& c) {
  if (const auto* r = std::get_if<ItemClick::Refused>(&c.value)) return r->text;
  return std::nullopt;
}
std::optional<ItemTarget> target_of(const ItemClick& c) {
  if (const auto* t = std::get_if<ItemClick::Target>(&c.value)) return t->target;
  return std::nullopt;
}
std::optional<ItemTarget> order_target(const std::optional<HudAction>& a) {
  if (!a) return std::nullopt;
  const auto* o = std::get_if<hud_action::Order>(&*a);
  if (!o) return std::nullopt;
  const auto* use = std::get_if<sim::actions::UseItem>(&o->action.value);
  if (!use) return std::nullopt;
  return use->target;
}

TEST_F(CultureItem, TheStateOfTheItem) {
  struct Case {
    std::string_view name;
    u8 charges;
    std::optional<u32> running_left;  // ticks the running item still runs
    bool spawn_phase;
    ItemPhase phase;
    u32 seconds_left;
  };
  const Case cases[] = {
      {"ready", 2, {}, false, ItemPhase::Ready, 0},
      {"no charge", 0, {}, false, ItemPhase::NoCharge, 0},
      {"running without a charge", 0, 1, false, ItemPhase::Running, 1},
      {"ten ticks left", 1, 10, false, ItemPhase::Running, 1},
      {"eleven ticks left", 1, 11, false, ItemPhase::Running, 2},
      {"run out this tick", 1, 0, false, ItemPhase::Ready, 0},
      {"start phase with charges", 3, {}, true, ItemPhase::WaitForLand, 0},
  };
  for (const Case& c : cases) {
    give(Culture::Switzerland, c.charges);
    m_.spawn_phase = c.spawn_phase;
    if (c.running_left)
      m_.players[1].item_running = sim::CultureItem{.started = 900, .kind = sim::ItemKind::Reduit,
                                                    .ends = m_.tick + *c.running_left};
    const std::optional<CulturePowerState> s = culture_power_state(m_, 1);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->phase, c.phase) << c.name;
    EXPECT_EQ(s->seconds_left, c.seconds_left) << c.name;
    EXPECT_EQ(s->charges, c.charges) << c.name;
    EXPECT_EQ(s->max_charges, 3) << c.name;
    if (c.phase == ItemPhase::Running)
      EXPECT_FLOAT_EQ(s->running_left, static_cast<f32>(*c.running_left) / static_cast<f32>(m_.tick + *c.running_left - 900))
          << c.name;
    else
      EXPECT_EQ(s->running_left, 0) << c.name;
  }
}

TEST_F(CultureItem, NoStateWithoutAnItem) {
  give(Culture::Egypt);
  EXPECT_FALSE(culture_power_state(m_, 99)) << "a realm past the list";
  EXPECT_FALSE(culture_power_state(m_, 2)) << "a realm without a culture";
  m_.players[1].seated = true;
  m_.players[1].alive = false;
  EXPECT_FALSE(culture_power_state(m_, 1)) << "an eliminated realm: no power to be ready";
  EXPECT_FALSE(culture_power_line(m_, 1));
  m_.players[1].seated = false;
  EXPECT_FALSE(culture_power_state(m_, 1)) << "a realm conquered whole, its seat gone with its land";
  m_.players[1].seated = true;
  m_.players[1].alive = true;
  EXPECT_TRUE(culture_power_state(m_, 1)) << "the same realm alive";
  m_.settings.cultures = false;
  EXPECT_FALSE(culture_power_state(m_, 1)) << "cultures off";
}

TEST_F(CultureItem, TheRecharge) {
  give(Culture::Switzerland, 1);  // charges every 6000 ticks
  struct Case {
    u32 next;  // the next charge's tick
    std::optional<ItemRecharge> recharge;
  };
  const Case cases[] = {
      {0, std::nullopt},
      {1000 + 3000, ItemRecharge{300, 0.5f}},
      {1000 + 1, ItemRecharge{1, 1.0f - 1.0f / 6000.0f}},
      {999, ItemRecharge{0, 1.0f}},  // come but not yet added
  };
  for (const Case& c : cases) {
    sim::next_charge_at(m_.players[1]) = c.next;
    EXPECT_EQ(culture_power_state(m_, 1)->recharge, c.recharge) << c.next;
  }
  sim::item_charges(m_.players[1]) = 3;
  sim::next_charge_at(m_.players[1]) = 4000;
  EXPECT_FALSE(culture_power_state(m_, 1)->recharge) << "full hand";
}

TEST_F(CultureItem, ArmingRefusesWithItsSentence) {
  struct Case {
    std::string_view name;
    Culture culture;
    u8 charges;
    bool running, spawn_phase;
    std::string_view caption;
  };
  const Case cases[] = {
      {"running", Culture::Egypt, 2, true, false, "it is already running"},
      {"no charge", Culture::Egypt, 0, false, false, "no charge left"},
      {"start phase", Culture::Egypt, 2, false, true, "wait until the land is claimed"},
      {"hussars without an attack", Culture::Poland, 2, false, false,
       "the Winged Hussars need one of your attacks on a realm"},
      {"parade without a silo", Culture::NorthKorea, 1, false, false, "that is not one of your silos"},
      {"delivery without an airport", Culture::Usa, 2, false, false, "you have no airport for the bombers"},
  };
  for (const Case& c : cases) {
    give(c.culture, c.charges);
    hud_ = new_hud({}, {}, false);
    m_.spawn_phase = c.spawn_phase;
    if (c.running) m_.players[1].item_running = sim::CultureItem{.started = 900, .ends = 2000};
    EXPECT_FALSE(arm_culture_item(hud_, m_, 1, 4.5f)) << c.name;
    EXPECT_EQ(hud_.aim_mode, static_cast<u8>(AimMode::NoAim)) << c.name;
    ASSERT_TRUE(hud_.notice) << c.name;
    EXPECT_EQ(hud_.notice->text, c.caption) << c.name;
    EXPECT_EQ(hud_.notice->time, 4.5f) << c.name;
  }
}

TEST_F(CultureItem, ASecondPressPlaysAnUntargetedItemOrOnlyDisarms) {
  struct Case {
    Culture culture;
    bool plays;
  };
  for (const Case c : {Case{Culture::Egypt, true}, Case{Culture::Switzerland, true}, Case{Culture::Greece, false}}) {
    give(c.culture);
    hud_ = new_hud({}, {}, false);
    EXPECT_FALSE(arm_culture_item(hud_, m_, 1, 0));
    EXPECT_EQ(hud_.aim_mode, static_cast<u8>(AimMode::CultureItem));
    const std::optional<HudAction> second = arm_culture_item(hud_, m_, 1, 0);
    EXPECT_EQ(hud_.aim_mode, static_cast<u8>(AimMode::NoAim));
    EXPECT_EQ(order_target(second), c.plays ? std::optional<ItemTarget>(ItemTarget::Nothing{}) : std::nullopt)
        << static_cast<int>(c.culture);
    EXPECT_FALSE(hud_.notice);
  }
}

TEST_F(CultureItem, ThePressWithoutACultureDoesNothing) {
  EXPECT_FALSE(arm_culture_item(hud_, m_, 1, 0));
  EXPECT_EQ(hud_.aim_mode, static_cast<u8>(AimMode::NoAim));
  EXPECT_FALSE(hud_.notice);
}

TEST_F(CultureItem, TheParadePreChoosesItsOnlySilo) {
  give(Culture::NorthKorea, 1);
  const u32 first = silo(tile_at(10, 10));
  ASSERT_FALSE(arm_culture_item(hud_, m_, 1, 0));
  EXPECT_EQ(hud_.chosen_silo, first);
  disarm_culture_item(hud_);
  EXPECT_FALSE(hud_.chosen_silo);
  silo(tile_at(90, 90));
  arm_culture_item(hud_, m_, 1, 0);
  EXPECT_EQ(hud_.aim_mode, static_cast<u8>(AimMode::CultureItem));
  EXPECT_FALSE(hud_.chosen_silo);
}

TEST_F(CultureItem, ClicksOfTheUntargetedAndAttackItems) {
  struct Case {
    std::string_view name;
    Culture culture;
    u32 tile;
    std::optional<u32> attack;
    std::optional<ItemTarget> target;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {"own land", Culture::Egypt, OWN, {}, ItemTarget::Nothing{}, {}},
      {"enemy land", Culture::Switzerland, ENEMY, {}, {}, "play it on your own land"},
      {"own attack", Culture::Poland, ENEMY, 7, ItemTarget::Attack{7}, {}},
      {"no attack under the pointer", Culture::Poland, ENEMY, {}, {},
       "the Winged Hussars need one of your attacks on a realm"},
      {"a claim of free land", Culture::Poland, ENEMY, 8, {}, "the Winged Hussars need one of your attacks on a realm"},
      {"a finished attack", Culture::Poland, ENEMY, 9, {}, "the Winged Hussars need one of your attacks on a realm"},
  };
  attack_on(2, 7);
  attack_on(0, 8);
  attack_on(2, 9);
  m_.attacks.back().finished = true;
  for (const Case& c : cases) {
    give(c.culture);
    const ItemClick click = item_target_at(m_, 1, std::nullopt, c.tile, c.attack, false);
    EXPECT_EQ(target_of(click), c.target) << c.name;
    EXPECT_EQ(refusal(click), c.refusal) << c.name;
  }
}

TEST_F(CultureItem, ClicksRefusedByThePhase) {
  give(Culture::Egypt, 0);
  EXPECT_EQ(refusal(item_target_at(m_, 1, std::nullopt, OWN, std::nullopt, false)), "no charge left");
  m_.settings.cultures = false;
  EXPECT_EQ(refusal(item_target_at(m_, 1, std::nullopt, OWN, std::nullopt, false)), "you have no culture");
}

TEST_F(CultureItem, TheParadeSilo) {
  struct Case {
    std::string_view name;
    std::optional<u32> chosen;  // index into the silos below
    u32 tile;
    bool no_silo_pick;
    bool doomsday;
    std::optional<usize> choose;  // the silo picked instead of firing
    std::optional<usize> fires;   // the silo that fires at the tile
    std::optional<std::string> refusal;
  };
  // Silos: 0 at (10,10) with 2 bombs, 1 at (14,10) with 2, 2 at (99,50)
  // unfinished, 3 at (95,50) with 1 bomb, 4 at (12,13) with 2.
  const Case cases[] = {
      {"a click near a silo chooses it", {}, tile_at(11, 10), false, false, 0, {}, {}},
      {"even over the chosen one", 1, tile_at(11, 10), false, false, 0, {}, {}},
      {"equal distances: the earlier", {}, tile_at(12, 10), false, false, 0, {}, {}},
      {"the chosen silo fires", 1, ENEMY, false, false, {}, 1, {}},
      {"no pick from the HUD's click", {}, tile_at(11, 10), true, false, {}, {}, "that is your own land"},
      {"the nearest with 2 bombs", {}, tile_at(150, 12), false, false, {}, 1, {}},
      {"any stock in Doomsday", {}, tile_at(150, 50), false, true, {}, 3, {}},
      {"the unfinished one never", {}, tile_at(102, 50), true, true, {}, 3, {}},
  };
  give(Culture::NorthKorea, 1);
  const std::vector<u32> silos{silo(tile_at(10, 10)), silo(tile_at(14, 10)), silo(tile_at(99, 50), 2, 50), silo(tile_at(95, 50), 1),
                               silo(tile_at(12, 13))};
  for (const Case& c : cases) {
    m_.settings.mode = c.doomsday ? sim::Mode::Doomsday : sim::Mode::Classic;
    const std::optional<u32> chosen = c.chosen ? std::optional<u32>(silos[*c.chosen]) : std::nullopt;
    const ItemClick click = item_target_at(m_, 1, chosen, c.tile, std::nullopt, c.no_silo_pick);
    if (c.choose) {
      EXPECT_EQ(click, (ItemClick{ItemClick::ChooseSilo{silos[*c.choose]}})) << c.name;
    } else if (c.fires) {
      EXPECT_EQ(target_of(click), ItemTarget(ItemTarget::SiloAt{silos[*c.fires], c.tile})) << c.name;
    } else {
      EXPECT_EQ(refusal(click), c.refusal) << c.name;
    }
  }
}

TEST_F(CultureItem, NoSiloToFireFrom) {
  give(Culture::NorthKorea, 1);
  silo(tile_at(10, 10), 1);
  EXPECT_EQ(refusal(item_target_at(m_, 1, std::nullopt, ENEMY, std::nullopt, false)), "that is not one of your silos");
  EXPECT_EQ(parade_silo_for(m_, 1, ENEMY), std::nullopt);
}

TEST_F(CultureItem, TheWindowsClickEndsKeepsOrRefuses) {
  give(Culture::NorthKorea, 1);
  silo(tile_at(10, 10));
  const u32 b = silo(tile_at(60, 60));
  arm_culture_item(hud_, m_, 1, 0);
  ASSERT_EQ(hud_.aim_mode, static_cast<u8>(AimMode::CultureItem));
  // A click beside a silo chooses it and keeps the item armed.
  EXPECT_FALSE(use_culture_item(hud_, m_, 1, tile_at(60, 61), std::nullopt, false, 1));
  EXPECT_EQ(hud_.chosen_silo, b);
  EXPECT_EQ(hud_.aim_mode, static_cast<u8>(AimMode::CultureItem));
  // A refused click keeps it armed and says why, replacing an older refusal
  // with the new time.
  hud_.notice = HudNotice{"no charge left", 0.5f, false};
  EXPECT_FALSE(use_culture_item(hud_, m_, 1, OWN, std::nullopt, false, 2));
  EXPECT_EQ(hud_.notice->text, "that is your own land");
  EXPECT_EQ(hud_.notice->time, 2);
  EXPECT_TRUE(hud_.notice->fresh);
  EXPECT_EQ(hud_.aim_mode, static_cast<u8>(AimMode::CultureItem));
  EXPECT_EQ(hud_.chosen_silo, b) << "the first step is kept through a refusal";
  // A target sends the order and ends the aiming.
  EXPECT_EQ(order_target(use_culture_item(hud_, m_, 1, ENEMY, std::nullopt, false, 3)),
            ItemTarget(ItemTarget::SiloAt{b, ENEMY}));
  EXPECT_EQ(hud_.aim_mode, static_cast<u8>(AimMode::NoAim));
  EXPECT_FALSE(hud_.chosen_silo);
  // A realm whose item is gone is disarmed and told nothing.
  hud_.aim_mode = static_cast<u8>(AimMode::CultureItem);
  hud_.chosen_silo = b;
  hud_.notice.reset();
  sim::set_realm_culture(m_, 1, Culture::None);
  EXPECT_FALSE(use_culture_item(hud_, m_, 1, ENEMY, std::nullopt, false, 4));
  EXPECT_EQ(hud_.aim_mode, static_cast<u8>(AimMode::NoAim));
  EXPECT_FALSE(hud_.chosen_silo);
  EXPECT_FALSE(hud_.notice);
}

TEST_F(CultureItem, TheAimMarks) {
  give(Culture::NorthKorea, 1);
  const u32 s = silo(tile_at(10, 10), 1);
  // Near the silo: it is marked with the hint, short of bombs.
  ItemAimMarks near = item_aim_marks(m_, 1, std::nullopt, tile_at(11, 10), std::nullopt, false);
  EXPECT_EQ(near.silo, s);
  EXPECT_EQ(near.hint, "a click chooses this silo");
  EXPECT_FALSE(near.valid);
  EXPECT_FLOAT_EQ(near.x, 11.5f);
  EXPECT_FLOAT_EQ(near.y, 10.5f);
  // Chosen and aimed at the enemy: valid, the silo marked as short.
  const ItemAimMarks aimed = item_aim_marks(m_, 1, s, ENEMY, std::nullopt, false);
  EXPECT_TRUE(aimed.valid);
  EXPECT_EQ(aimed.silo, s);
  EXPECT_TRUE(aimed.bombs_short);
  // Refused on its own land: the refusal is the hint, the chosen silo still marked.
  const ItemAimMarks own = item_aim_marks(m_, 1, s, OWN, std::nullopt, false);
  EXPECT_FALSE(own.valid);
  EXPECT_EQ(own.hint, "that is your own land");
  EXPECT_EQ(own.silo, s);
}

// A delivery aimed at enemy land marks the airport (its unit) that its bombers
// would leave from; running, it marks the tile they start from and its target.
TEST_F(CultureItem, TheDeliveryMarksTheAirportItsBombersLeaveFrom) {
  give(Culture::Usa);
  const u32 airport_tile = tile_at(90, 50);
  const u32 airport = sim::testing::put_structure(m_, 1, sim::UnitKind::Airport, airport_tile);
  m_.air->airport_hangars[airport_tile].stock = 15;
  const ItemAimMarks aimed = item_aim_marks(m_, 1, std::nullopt, ENEMY, std::nullopt, false);
  EXPECT_TRUE(aimed.valid);
  EXPECT_EQ(aimed.airport, airport);
  const ItemAimMarks own = item_aim_marks(m_, 1, std::nullopt, OWN, std::nullopt, false);
  EXPECT_EQ(own.hint, "that is your own land");
  EXPECT_FALSE(own.airport);

  m_.players[1].item_running = sim::CultureItem{.started = 900, .kind = sim::ItemKind::FreedomDelivery, .ends = 1050,
                                                .aim = {.variant = 3, .a = ENEMY, .c = airport_tile}};
  const TileProjector project = [](u32 tile) -> std::optional<std::pair<ui::Pos2, f32>> {
    return std::pair(ui::Pos2{static_cast<f32>(tile % 300), static_cast<f32>(tile / 300)}, 1.0f);
  };
  const std::vector<CultureMark> marks = culture_marks(m_, project, {}, {}, std::nullopt);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].kind, 1);
  EXPECT_EQ(marks[0].at, (ui::Pos2{90, 50}));
  EXPECT_EQ(marks[1].kind, 0);
  EXPECT_EQ(marks[1].at, (ui::Pos2{150, 50}));
  for (const CultureMark& mark : marks) {
    EXPECT_EQ(mark.item, 4);
    EXPECT_FLOAT_EQ(mark.seconds, 5);
  }
}

// The horse's click asks for a port of the realm that reaches the beach by
// sea, as the order does: an enemy beach alone is not enough.
TEST(CultureItemHorse, TheBeachNeedsAPortThatReachesItBySea) {
  sim::Match m = sim::testing::sea_match(sim::testing::two_coasts(), 2);
  m.settings.cultures = true;
  sim::set_realm_culture(m, 1, Culture::Greece);
  sim::item_charges(m.players[1]) = 1;
  const u32 beach = sim::testing::at(m, 56, 5);
  EXPECT_EQ(refusal(item_target_at(m, 1, std::nullopt, beach, std::nullopt, false)), "no port within reach by sea");
  EXPECT_EQ(item_aim_marks(m, 1, std::nullopt, beach, std::nullopt, false).hint, "no port within reach by sea");
  sim::testing::put_port(m, 1, sim::testing::at(m, 7, 5));
  EXPECT_EQ(target_of(item_target_at(m, 1, std::nullopt, beach, std::nullopt, false)), ItemTarget(ItemTarget::Tile{beach}));
  EXPECT_TRUE(item_aim_marks(m, 1, std::nullopt, beach, std::nullopt, false).valid);
  EXPECT_EQ(refusal(item_target_at(m, 1, std::nullopt, sim::testing::at(m, 30, 5), std::nullopt, false)),
            "not an enemy coast");
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

TEST(CultureChips, ThePipsAreElevenPointsApart) {
  ui::testing::Harness h;
  h.settle([](ui::Ui& ui) { paint_charge_pips(ui, 1, 3, ui::Color32::from_rgb(110, 127, 144)); });
  std::vector<ui::ClippedMesh> meshes = h.last().meshes();
  const ui::testing::Image img =
      ui::testing::rasterize(meshes, &h.ctx().fonts().image(), 400, 300, ui::BLACK, &h.ctx().textures());
  // Centres at x 6, 17 and 28 of the strip, on its middle (y 8): the first
  // filled, the others outlined (dark at their centres, slate on the ring).
  EXPECT_EQ(img.at(6, 8), ui::Color32::from_rgb(110, 127, 144));
  EXPECT_EQ(img.at(17, 8), ui::BLACK);
  EXPECT_EQ(img.at(28, 8), ui::BLACK);
  EXPECT_GT(img.at(17, 5).b, 100);  // the ring 3 points above the centre
  EXPECT_GT(img.at(31, 8).b, 40);  // half of the ring's width on the pixel
}

TEST(CultureChips, TheArcRunsClockwiseFromTheTop) {
  struct Case {
    f32 t;
    usize points;
    ui::Pos2 last;
  };
  for (const Case c : {Case{0, 3, {10, 0}}, Case{-1, 3, {10, 0}}, Case{0.25f, 13, {20, 10}}, Case{1, 49, {10, 0}}}) {
    const std::vector<ui::Pos2> pts = progress_arc_points({10, 10}, 10, c.t);
    ASSERT_EQ(pts.size(), c.points) << c.t;
    EXPECT_NEAR(pts.front().x, 10, 1e-4);
    EXPECT_NEAR(pts.front().y, 0, 1e-4);
    EXPECT_NEAR(pts.back().x, c.last.x, 1e-4) << c.t;
    EXPECT_NEAR(pts.back().y, c.last.y, 1e-4) << c.t;
  }
}

TEST(CultureChips, MarkLabels) {
  sim::Match m = test_support::three_realms_in_a_row();
  struct Case {
    u8 item;
    f32 seconds;
    std::string_view text;
  };
  for (const Case c : {Case{3, 61.2f, "HORSE \u00b7 1:02"}, Case{3, -4, "HORSE \u00b7 0:00"},
                       Case{5, 30, "Military Parade: 2 bombs \u00b7 0:30"}}) {
    EXPECT_EQ(culture_mark_label(m, CultureMark{.seconds = c.seconds, .realm = 1, .item = c.item}), c.text);
  }
  EXPECT_EQ(game::format_mm_ss(30), "0:30");
}

TEST(CultureChips, ALabelMovesClearOfOthersAtMostFourTimes) {
  // The box lies in the first label; its shortest way out (up, 15) runs into a
  // second label, whose shortest way out is to the left (5).
  const ui::Rect first = ui::Rect::from_min_max({0, 0}, {100, 20});
  const ui::Rect second = ui::Rect::from_min_max({58, -37}, {197, -4});
  const ui::Rect box = ui::Rect::from_min_max({40, 2}, {60, 12});
  EXPECT_EQ(clear_of(box, {first, second}), ui::Rect::from_min_max({35, -13}, {55, -3}));
  EXPECT_EQ(clear_of(box, {}), box);
  // Two labels that send it back and forth: four moves, then it stays.
  const ui::Rect above = ui::Rect::from_min_max({0, -30}, {100, -10});
  EXPECT_EQ(clear_of(box, {first, above}), box.translate({0, -15 + 6 - 6 + 6}));
}

class CultureMarks : public ::testing::Test {
 protected:
  sim::Match m_ = test_support::three_realms_in_a_row();
  // Tiles project to their own coordinates, one point a tile.
  TileProjector project_ = [](u32 tile) -> std::optional<std::pair<ui::Pos2, f32>> {
    return std::pair(ui::Pos2{static_cast<f32>(tile % 300), static_cast<f32>(tile / 300)}, 1.0f);
  };
  // Every border tile of the realm, as the view's list would give them with
  // the whole map on the screen.
  BorderMarks borders_ = [this](u16 realm) {
    std::vector<ui::Pos2> out;
    for (const u32 t : sim::border_tiles(m_, realm)) out.push_back(project_(t)->first);
    return out;
  };
  void SetUp() override {
    m_.settings.cultures = true;
    m_.tick = 1000;
  }
};

TEST_F(CultureMarks, RunningItemsAndTheirEnd) {
  sim::set_realm_culture(m_, 2, sim::Culture::Greece);
  sim::Realm& greek = m_.players[2];
  greek.item_running = sim::CultureItem{.started = 900, .kind = sim::ItemKind::TrojanHorse, .ends = 1100,
                                        .aim = {.variant = 3, .a = 300 * 5 + 7}};
  std::vector<CultureMark> marks = culture_marks(m_, project_, borders_, {}, std::nullopt);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].kind, 3);
  EXPECT_EQ(marks[0].item, 3);
  EXPECT_EQ(marks[0].at, (ui::Pos2{7, 5}));
  EXPECT_FLOAT_EQ(marks[0].seconds, 10);
  greek.item_running->ends = 1000;
  EXPECT_TRUE(culture_marks(m_, project_, borders_, {}, std::nullopt).empty()) << "its end tick has passed";
  m_.settings.cultures = false;
  greek.item_running->ends = 1100;
  EXPECT_TRUE(culture_marks(m_, project_, borders_, {}, std::nullopt).empty()) << "cultures off";
}

TEST_F(CultureMarks, AParadeWithAMissingSiloMarksOnlyItsTarget) {
  sim::set_realm_culture(m_, 1, sim::Culture::NorthKorea);
  m_.players[1].item_running = sim::CultureItem{.started = 900, .kind = sim::ItemKind::Doomsday, .ends = 1100,
                                                .aim = {.variant = 2, .a = 9999, .b = 300 * 50 + 150}};
  std::vector<CultureMark> marks = culture_marks(m_, project_, borders_, {}, std::nullopt);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].kind, 3);
  EXPECT_EQ(marks[0].item, 5);
}

TEST_F(CultureMarks, StrikesAndTheAimedHighlight) {
  const std::vector<ItemStrike> strikes{{300 * 2 + 3, 980, 2, 1}, {300 * 2 + 4, 1020, 3, 0}};
  std::vector<CultureMark> marks = culture_marks(m_, project_, borders_, strikes, std::nullopt);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].kind, 5);
  EXPECT_FLOAT_EQ(marks[0].progress, 0.5f);
  EXPECT_EQ(marks[0].item, 4);
  EXPECT_FLOAT_EQ(marks[1].progress, 0) << "a strike still to begin";
  EXPECT_EQ(marks[1].item, 3);
  // The aimed silo, and the own land of an item dropped there (kind 0 or 2).
  const u32 silo = sim::testing::put_structure(m_, 1, sim::UnitKind::MissileSilo, 300 * 10 + 10);
  marks = culture_marks(m_, project_, borders_, {}, ItemHighlight{silo, 1, 2});
  ASSERT_FALSE(marks.empty());
  EXPECT_EQ(marks[0].kind, 4);
  EXPECT_EQ(marks[0].at, (ui::Pos2{10, 10}));
  const usize border = sim::border_tiles(m_, 1).size();
  EXPECT_EQ(marks.size(), 1 + border);
  EXPECT_EQ(culture_marks(m_, project_, borders_, {}, ItemHighlight{std::nullopt, 1, 3}).size(), 0u) << "an aimed item";
}

TEST_F(CultureMarks, TheHighlightFollowsTheArmedItem) {
  Hud hud = new_hud({}, {}, false);
  sim::set_realm_culture(m_, 1, sim::Culture::NorthKorea);
  EXPECT_FALSE(item_aim_highlight(hud, m_, 1)) << "not armed";
  hud.aim_mode = static_cast<u8>(AimMode::CultureItem);
  hud.chosen_silo = 4;
  EXPECT_EQ(item_aim_highlight(hud, m_, 1)->silo, 4u);
  hud.item_aim = ItemAimMarks{.silo = 6};
  EXPECT_EQ(item_aim_highlight(hud, m_, 1)->silo, 6u);
  EXPECT_EQ(item_aim_highlight(hud, m_, 1)->item_kind, static_cast<u8>(sim::ItemKind::Doomsday));
  EXPECT_FALSE(item_aim_highlight(hud, m_, std::nullopt)) << "a spectator";
}

TEST(CultureChips, TheNationsOfEachCultureForTheHelp) {
  sim::Match m = test_support::three_realms_in_a_row();
  sim::set_realm_culture(m, 1, sim::Culture::Egypt);
  EXPECT_TRUE(culture_nation_lists(m).empty()) << "cultures off";
  m.settings.cultures = true;
  sim::set_realm_culture(m, 3, sim::Culture::Egypt);
  sim::set_realm_culture(m, 2, sim::Culture::Greece);
  m.players[2].seated = false;
  const auto lists = culture_nation_lists(m);
  ASSERT_EQ(lists.size(), 6u);
  for (u8 i = 0; i < 6; ++i) EXPECT_EQ(lists[i].first, i + 1) << "the culture table's order";
  EXPECT_EQ(lists[0].second, (std::vector<std::string>{m.players[1].name, m.players[3].name})) << "in realm order";
  EXPECT_TRUE(lists[3].second.empty()) << "an unseated realm is left out";
  EXPECT_TRUE(lists[1].second.empty());
}

}  // namespace
}  // namespace wq::hud
