// The Wanderburg's words: the gun chip, the task, disc and siege lines, the
// answer cost, the rule paragraphs and the rules table, as values over staged
// matches; and the own card drawn in a headless GUI, read through the
// widget-info log.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/burg_words.h"
#include "wq_hud/cards/firing_caption.h"
#include "wq_hud/cards/wanderburg_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/status/status_lines.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/research.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/war/fronts.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

constexpr u32 WORDS_NOW = 10'000;
const ui::Color32 WORDS_RED = ui::Color32::from_rgb(255, 92, 92), WORDS_GREEN = ui::Color32::from_rgb(94, 227, 111),
                  WORDS_AMBER = ui::Color32::from_rgb(255, 179, 71), WORDS_SLATE = ui::Color32::from_rgb(132, 142, 166),
                  WORDS_BRIGHT = ui::Color32::from_rgb(242, 244, 248);

struct BurgStage {
  sim::Match m;
  u32 slot = 0;
  sim::UnitData::Fortress& f() { return *m.units[slot].data.get_if<sim::UnitData::Fortress>(); }
};
// Bern (1) holds a Wanderburg in the middle of its land, at war with Zug (2).
BurgStage burg_stage(u32 x = 50) {
  BurgStage s{test_support::three_named_realms(), 0};
  s.m.tick = WORDS_NOW;
  s.slot = sim::testing::put_wanderburg(s.m, 1, 50 * 300 + x);
  return s;
}

u64 gun_state(u64 code, u32 ticks, bool hold = false) { return code | (hold ? u64{1} << 8 : 0) | u64{ticks} << 32; }

TEST(BurgGunChip, EveryStateCode) {
  struct Case {
    u64 state;
    BurgLine chip;
  };
  const Case cases[] = {
      {255, {"", WORDS_BRIGHT}},
      {gun_state(0, 40), {"FIRING", WORDS_RED}},
      {gun_state(1, 0), {"OFF", WORDS_RED}},
      {gun_state(2, 650), {"1:05", WORDS_AMBER}},
      {gun_state(3, 1), {"0:01", WORDS_AMBER}},
      {gun_state(4, 300), {"0:30", WORDS_RED}},
      {gun_state(5, 7200), {"12:00", WORDS_RED}},
      {gun_state(6, 125), {"0:13", WORDS_SLATE}},
      {gun_state(6, 125, true), {"0:13", WORDS_RED}},
      {gun_state(7, 0, true), {"HELD", WORDS_RED}},
      {gun_state(8, 0), {"READY", WORDS_GREEN}},
      {gun_state(9, 50), {"0:05", WORDS_AMBER}},
  };
  for (const Case& c : cases) EXPECT_EQ(gun_chip_of_state(c.state), c.chip) << (c.state & 0x1ff);
}

TEST(BurgGunChip, FromTheMatch) {
  using Stage = void (*)(BurgStage&);
  struct Case {
    std::string_view name;
    Stage stage;
    BurgLine chip;
  };
  const Case cases[] = {
      {"ready", [](BurgStage&) {}, {"READY", WORDS_GREEN}},
      {"ready and held", [](BurgStage& s) { s.f().hold = true; }, {"HELD", WORDS_RED}},
      {"reloading", [](BurgStage& s) { s.f().next_shot = WORDS_NOW + 125; }, {"0:13", WORDS_SLATE}},
      {"reloading and held",
       [](BurgStage& s) {
         s.f().next_shot = WORDS_NOW + 125;
         s.f().hold = true;
       },
       {"0:13", WORDS_RED}},
      {"assembling", [](BurgStage& s) { s.f().ready_at = WORDS_NOW + 650; }, {"1:05", WORDS_AMBER}},
      {"cold after a stun", [](BurgStage& s) { s.f().stunned_until = WORDS_NOW + 95; }, {"0:10", WORDS_RED}},
      {"refitting, and cold too: the refit shows",
       [](BurgStage& s) {
         s.f().refit_until = WORDS_NOW + 300;
         s.f().stunned_until = WORDS_NOW + 95;
       },
       {"0:30", WORDS_AMBER}},
      {"charging its beam", [](BurgStage& s) { s.f().charge_from = WORDS_NOW; }, {"0:03", WORDS_RED}},
      {"charging waits on the next shot", [](BurgStage& s) {
         s.f().charge_from = WORDS_NOW;
         s.f().next_shot = WORDS_NOW + 50;
       },
       {"0:05", WORDS_RED}},
      {"a charge on its yard shows the yard",
       [](BurgStage& s) {
         s.f().ready_at = WORDS_NOW + 650;
         s.f().charge_from = WORDS_NOW;
       },
       {"1:05", WORDS_AMBER}},
      {"a charge while refitting shows the refit",
       [](BurgStage& s) {
         s.f().refit_until = WORDS_NOW + 300;
         s.f().charge_from = WORDS_NOW;
       },
       {"0:30", WORDS_AMBER}},
      {"its beam burns while it reloads",
       [](BurgStage& s) {
         s.f().next_shot = WORDS_NOW + 125;
         s.f().stunned_until = WORDS_NOW + 95;
         s.m.space->orbital_strikes.push_back(sim::Sweep{.owner = 1, .victim = 2, .gun = s.slot});
       },
       {"FIRING", WORDS_RED}},
      {"scuttled", [](BurgStage& s) { s.f().scuttle_at = WORDS_NOW + 100; }, {"OFF", WORDS_RED}},
      {"its beam burns",
       [](BurgStage& s) { s.m.space->orbital_strikes.push_back(sim::Sweep{.owner = 1, .victim = 2, .gun = s.slot}); },
       {"FIRING", WORDS_RED}},
      {"a laser satellite's beam is not its own",
       [](BurgStage& s) {
         s.m.space->orbital_strikes.push_back(sim::Sweep{.owner = 1, .victim = 2, .from_high = true, .gun = s.slot});
       },
       {"READY", WORDS_GREEN}},
  };
  for (const Case& c : cases) {
    BurgStage s = burg_stage();
    c.stage(s);
    EXPECT_EQ(wanderburg_gun_chip(s.m, s.slot), c.chip) << c.name;
  }
  BurgStage s = burg_stage();
  EXPECT_EQ(wanderburg_gun_chip(s.m, static_cast<u32>(s.m.units.size()) + 3), (BurgLine{"", WORDS_BRIGHT}));
  s.m.units[s.slot].alive = false;
  EXPECT_EQ(wanderburg_gun_chip(s.m, s.slot), (BurgLine{"", WORDS_BRIGHT}));
}

// The codes themselves: the yard (2) and a running refit (3) count down to the
// later of the two hold ticks; a charge (4) comes after both.
TEST(BurgGunChip, TheStateCodesOfTheHoldsAndTheCharge) {
  using Stage = void (*)(BurgStage&);
  struct Case {
    std::string_view name;
    Stage stage;
    u64 code;
    u32 ticks;
  };
  const Case cases[] = {
      {"on its yard", [](BurgStage& s) { s.f().ready_at = WORDS_NOW + 650; }, 2, 650},
      {"on its yard, a refit after it",
       [](BurgStage& s) {
         s.f().ready_at = WORDS_NOW + 100;
         s.f().refit_until = WORDS_NOW + 300;
       },
       2, 300},
      {"refitting", [](BurgStage& s) { s.f().refit_until = WORDS_NOW + 300; }, 3, 300},
      {"charging", [](BurgStage& s) { s.f().charge_from = WORDS_NOW - 10; }, 4, 20},
      {"a charge that started long ago", [](BurgStage& s) { s.f().charge_from = WORDS_NOW - 100; }, 4, 0},
  };
  for (const Case& c : cases) {
    BurgStage s = burg_stage();
    c.stage(s);
    const u64 state = wanderburg_gun_state(s.m, s.slot);
    EXPECT_EQ(state & 0xff, c.code) << c.name;
    EXPECT_EQ(state >> 32, c.ticks) << c.name;
  }
}

// ---- the disc line

sim::WanderburgCard disc(u32 state, std::vector<sim::DiscEntry> entries = {}) {
  sim::WanderburgCard s;
  s.state = state;
  s.entries = std::move(entries);
  s.health = 100;
  s.full = 40'000;
  s.own = 100;
  return s;
}

TEST(BurgDiscLine, ByStateAndLeaners) {
  using E = sim::DiscEntry;
  struct Case {
    std::string_view name;
    sim::WanderburgCard status;
    std::optional<u16> local;
    std::optional<BurgLine> line;
  };
  auto with = [](sim::WanderburgCard s, auto&& change) {
    change(s);
    return s;
  };
  const std::vector<Case> cases = {
      {"no leaners: the forecast only", with(disc(3), [](auto& s) { s.rate = -1; }), 1,
       BurgLine{"WEARING DOWN \u00b7 falls in 0:10 at this rate", WORDS_RED}},
      {"leaners of share 0 are not named", with(disc(3, {E{.share = 0, .realm = 2}}), [](auto& s) { s.rate = -1; }),
       std::nullopt, BurgLine{"WEARING DOWN \u00b7 falls in 0:10 at this rate", WORDS_AMBER}},
      {"equal shares name the earlier, the leaner sees green",
       disc(3, {E{.share = 0.4, .realm = 2}, E{.share = 0.4, .realm = 3}}), 3,
       BurgLine{"WEARING DOWN \u00b7 behind their push \u00b7 Zug holds 40% of the land round it", WORDS_GREEN}},
      {"a larger share later replaces it", disc(3, {E{.share = 0.3, .realm = 2}, E{.share = 0.45, .realm = 3}}), 2,
       BurgLine{"WEARING DOWN \u00b7 behind their push \u00b7 Uri holds 45% of the land round it", WORDS_GREEN}},
      {"off the owner's own ground, seen by the owner",
       with(disc(3, {E{.share = 0.5, .realm = 2}}), [](auto& s) { s.foreign = true; }), 1,
       BurgLine{"WEARING DOWN \u00b7 off your ground \u00b7 Zug holds 50% of the land round it", WORDS_RED}},
      {"the taker as the leaner: nothing about taking",
       with(disc(3, {E{.share = 0.1, .realm = 3}, E{.share = 0.3, .realm = 2}}), [](auto& s) { s.top = 3; }), 2,
       BurgLine{"WEARING DOWN \u00b7 behind their push \u00b7 Uri holds 10% of the land round it", WORDS_GREEN}},
      {"the taker is named", with(disc(3, {E{.share = 0.5, .realm = 2}}), [](auto& s) { s.top = 3; }), std::nullopt,
       BurgLine{"WEARING DOWN \u00b7 behind their push \u00b7 Zug holds 50% of the land round it \u00b7 Uri would take it",
                WORDS_AMBER}},
      {"the taker listed and named", with(disc(3, {E{.share = 0.2, .realm = 2}}), [](auto& s) { s.top = 2; }), 2,
       BurgLine{"WEARING DOWN \u00b7 behind their push \u00b7 You hold 20% of the land round it", WORDS_GREEN}},
      {"the local realm would take it",
       with(disc(3, {E{.share = 0.5, .realm = 2}}), [](auto& s) { s.top = 3; }), 3,
       BurgLine{"WEARING DOWN \u00b7 behind their push \u00b7 Zug holds 50% of the land round it \u00b7 you would take it",
                WORDS_AMBER}},
      {"on its yard: never taken, scrapped",
       with(disc(3, {E{.share = 0.5, .realm = 2}}),
            [](auto& s) {
              s.top = 3;
              s.refit_pending = true;
              s.health = 50;
              s.rate = -1;
            }),
       1,
       BurgLine{"WEARING DOWN \u00b7 behind your push \u00b7 Zug holds 50% of the land round it \u00b7 scrapped in 0:05 "
                "at this rate",
                WORDS_RED}},
      {"an assault names the odds", disc(3, {E{.pressure = 150, .share = 0.2, .realm = 2}, E{.pressure = 150, .share = 0.3, .realm = 3}}),
       1, BurgLine{"WEARING DOWN \u00b7 Uri's assault at 3.0 to 1", WORDS_RED}},
      {"the local realm's own assault",
       with(disc(3, {E{.pressure = 250, .share = 0.2, .realm = 2}}), [](auto& s) { s.top = 2; }), 2,
       BurgLine{"WEARING DOWN \u00b7 your assault at 2.5 to 1", WORDS_GREEN}},
      {"over 600 s is barely pressed",
       with(disc(3), [](auto& s) {
         s.health = 6001;
         s.rate = -1;
       }),
       1, BurgLine{"WEARING DOWN \u00b7 barely pressed", WORDS_RED}},
      {"exactly 600 s still shows its clock",
       with(disc(3), [](auto& s) {
         s.health = 6000;
         s.rate = -1;
       }),
       1, BurgLine{"WEARING DOWN \u00b7 falls in 10:00 at this rate", WORDS_RED}},
      {"a rate of 0 has no forecast", disc(3), 1, BurgLine{"WEARING DOWN", WORDS_RED}},
      {"off its ground", disc(0), 1, BurgLine{"NOT MENDING \u00b7 off your ground", WORDS_SLATE}},
      {"off their ground", disc(0), 2, BurgLine{"NOT MENDING \u00b7 off their ground", WORDS_SLATE}},
      {"state 1 passed", with(disc(1), [](auto& s) { s.tick = WORDS_NOW - 5; }), 1,
       BurgLine{"NOT MENDING YET \u00b7 mends in 0:00 if left alone", WORDS_SLATE}},
      {"state 1 ahead", with(disc(1), [](auto& s) { s.tick = WORDS_NOW + 41; }), 1,
       BurgLine{"NOT MENDING YET \u00b7 mends in 0:05 if left alone", WORDS_SLATE}},
      {"on its yard", disc(2), 1, BurgLine{"NOT MENDING \u00b7 still on its yard", WORDS_SLATE}},
      {"mending by a city at rate 0", with(disc(4), [](auto& s) { s.tick = 1; }), 1,
       BurgLine{"MENDING \u00b7 by a city", WORDS_GREEN}},
      {"mending with a clock, seen by another",
       with(disc(4), [](auto& s) {
         s.health = 39'000;
         s.rate = 8;
       }),
       2, BurgLine{"MENDING \u00b7 full in 0:13", WORDS_SLATE}},
      {"mending by at least a tick",
       with(disc(4), [](auto& s) {
         s.health = 40'000;
         s.rate = 8;
       }),
       1, BurgLine{"MENDING \u00b7 full in 0:01", WORDS_GREEN}},
      {"whole: no line", disc(6), 1, std::nullopt},
      {"cold and passed, the leaner sees green",
       with(disc(7, {E{.share = 0.5, .realm = 2}}), [](auto& s) { s.tick = WORDS_NOW - 1; }), 2,
       BurgLine{"COLD 0:00 \u00b7 neither wears nor mends \u00b7 behind their push \u00b7 You hold 50% of the land round it",
                WORDS_GREEN}},
      {"cold without a viewer", with(disc(7), [](auto& s) { s.tick = WORDS_NOW + 200; }), std::nullopt,
       BurgLine{"COLD 0:20 \u00b7 neither wears nor mends", WORDS_AMBER}},
  };
  const BurgStage s = burg_stage();
  for (const Case& c : cases) EXPECT_EQ(disc_state_line(s.m, c.status, 1, c.local), c.line) << c.name;
}

// ---- the task line

TEST(BurgTaskLine, HomeAndFollowing) {
  const f64 full = sim::wanderburg_full_health(1);
  struct Case {
    std::string_view name;
    sim::FortressOrder order;
    f64 health;
    std::optional<BurgLine> line;
  };
  const Case cases[] = {
      {"no order", sim::FortressOrder::Sent, full / 2, std::nullopt},
      {"whole at home", sim::FortressOrder::Home, full, BurgLine{"HOME \u00b7 whole", WORDS_GREEN}},
      // (36,000 - 20,000) / 8 = 2,000 ticks to 90%.
      {"mending to 90%", sim::FortressOrder::Home, full / 2, BurgLine{"HOME \u00b7 3:20 to 90%", WORDS_GREEN}},
      // 90% reached: 3,000 / 8 = 375 ticks to whole.
      {"90% reached counts to 100%", sim::FortressOrder::Home, 0.925 * full, BurgLine{"HOME \u00b7 0:38 to 100%", WORDS_GREEN}},
      {"following with no fight", sim::FortressOrder::Follow, full,
       BurgLine{"FOLLOWING no fight on its landmass yet \u00b7 falls back at 40%", WORDS_AMBER}},
  };
  for (const Case& c : cases) {
    BurgStage s = burg_stage();
    s.f().order = c.order;
    s.f().health = c.health;
    s.f().quiet = sim::QUIET_TICKS;
    EXPECT_EQ(unit_task_line(s.m, s.slot), c.line) << c.name;
  }
  // On the way home: the mending after the march, plus the march.
  BurgStage s = burg_stage();
  s.f().order = sim::FortressOrder::Home;
  s.f().path = {s.m.units[s.slot].tile, s.m.units[s.slot].tile + 1, s.m.units[s.slot].tile + 2};
  const u32 march = sim::fortress_eta(s.m, s.slot).arrival;
  ASSERT_GT(march, 0u);
  const std::optional<BurgLine> whole = unit_task_line(s.m, s.slot);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->text, "GOING HOME \u00b7 whole");
  s.f().health = full / 2;
  const sim::FortressEta eta = sim::fortress_eta(s.m, s.slot);
  const auto clock = [](u32 t) { return fmt::format("{}:{:02}", (t + 9) / 10 / 60, (t + 9) / 10 % 60); };
  EXPECT_EQ(unit_task_line(s.m, s.slot),
            (BurgLine{fmt::format("GOING HOME \u00b7 {} to 90%, plus {} on the march", clock(eta.to_90 - eta.arrival),
                                  clock(eta.arrival)),
                      WORDS_GREEN}));
  // Another unit gives none.
  const u32 post = sim::testing::put_post(s.m, 1, 10 * 300 + 10);
  EXPECT_EQ(unit_task_line(s.m, post), std::nullopt);
}

// ---- the siege line

TEST(BurgSiegeLine, OnFireAndTakeBack) {
  struct Case {
    std::string_view name;
    std::optional<u16> viewer;
    BurgLine line;
  };
  const Case fire[] = {
      {"the owner",
       1,
       {"ON FIRE \u00b7 break Zug's siege within 0:00 or it goes up: keep ground in its ring and hold them under 1 to 1 "
        "there for 5 s",
        WORDS_RED}},
      {"the setter", 2, {"ON FIRE \u00b7 hold its disc 0:00 and it goes up", WORDS_GREEN}},
      {"anyone else", 3, {"ON FIRE \u00b7 set by Zug \u00b7 it goes up in 0:00 unless its siege breaks", WORDS_RED}},
      {"a viewer without a realm", std::nullopt,
       {"ON FIRE \u00b7 set by Zug \u00b7 it goes up in 0:00 unless its siege breaks", WORDS_RED}},
  };
  BurgStage s = burg_stage();
  EXPECT_EQ(wanderburg_siege_line(s.m, 1, s.slot), std::nullopt);
  s.f().claim.doomed_by = 2;
  s.f().scuttle_at = WORDS_NOW - 30;  // its deadline passed, still burning
  for (const Case& c : fire) EXPECT_EQ(wanderburg_siege_line(s.m, c.viewer, s.slot), c.line) << c.name;

  // Taken from Uri, cold for 10 s: nobody presses the disc yet.
  BurgStage t = burg_stage();
  t.f().claim.taken_from = 3;
  t.f().stunned_until = WORDS_NOW + 95;
  const Case back[] = {
      {"the realm it was taken from", 3, {"TAKE IT BACK \u00b7 you bring 0.0 to 1 to its disc \u00b7 2 to 1 for 5 s within 0:10", WORDS_RED}},
      {"its captor", 1, {"Uri may take it back within 0:10 \u00b7 0.0 to 1 at its disc of 2 to 1", WORDS_RED}},
      {"a viewer without a realm", std::nullopt,
       {"Uri may take it back within 0:10 \u00b7 0.0 to 1 at its disc of 2 to 1", WORDS_AMBER}},
      {"a bystander", 2, {"Uri may take it back within 0:10 \u00b7 0.0 to 1 at its disc of 2 to 1", WORDS_AMBER}},
  };
  for (const Case& c : back) EXPECT_EQ(wanderburg_siege_line(t.m, c.viewer, t.slot), c.line) << c.name;
  t.f().stunned_until = WORDS_NOW;
  EXPECT_EQ(wanderburg_siege_line(t.m, 3, t.slot), std::nullopt) << "the chance has passed";

  struct Odds {
    f64 odds;
    ui::Color32 colour;
    std::string_view shown;
  };
  for (const Odds& o : {Odds{2.0, WORDS_GREEN, "2.0"}, Odds{1.99, WORDS_RED, "2.0"}, Odds{3.25, WORDS_GREEN, "3.2"}}) {
    const BurgLine line = retake_line(t.m, 3, 1, 3, o.odds, 50);
    EXPECT_EQ(line.colour, o.colour) << o.odds;
    EXPECT_EQ(line.text, fmt::format("TAKE IT BACK \u00b7 you bring {} to 1 to its disc \u00b7 2 to 1 for 5 s within 0:05",
                                     o.shown));
  }
}

// ---- the answer cost

TEST(BurgAnswerCost, ATenthOfTheTilesAndThePrices) {
  BurgStage s = burg_stage();
  s.m.players[1].tiles = 1000;
  s.m.players[3].tiles = 100;
  EXPECT_EQ(answer_wanderburg_line(s.m, 3, s.slot), std::nullopt) << "exactly a tenth";
  EXPECT_EQ(answer_wanderburg_line(s.m, 1, s.slot), std::nullopt) << "its own";
  s.m.players[3].tiles = 99;
  // An Egyptian nation of 100,000 workers earns (300 + 100) x 600 = 240,000 a
  // minute: its culture's cut of the gold is no part of the figure.
  s.m.settings.cultures = true;
  s.m.players[3].culture = sim::Culture::Egypt;
  s.m.players[3].kind = sim::RealmKind::Nation;
  s.m.players[3].workers = 100'000.0;
  constexpr f64 INCOME = 240'000.0;
  const f64 atoms = 2 * sim::nuke_price(s.m, 3, sim::NukeKind::Atom);
  const f64 all = atoms + sim::build_price(s.m, 3, sim::UnitKind::MissileSilo) + sim::build_price(s.m, 3, sim::UnitKind::Reactor);
  const std::optional<sim::WanderburgCard> status = sim::wanderburg_state(s.m, s.slot);
  ASSERT_TRUE(status);
  const std::string siege =
      fmt::format(" \u00b7 a siege at 2 to 1: {} at its ring", game::format_compact_number(2 * status->own));
  const std::string time = income_time_words(all, INCOME);
  EXPECT_EQ(answer_wanderburg_line(s.m, 3, s.slot),
            fmt::format("TO ANSWER IT \u00b7 two atoms: {}, {} of your income{}", game::format_compact_number(all), time,
                        siege));
  sim::testing::put_structure(s.m, 3, sim::UnitKind::MissileSilo, 50 * 300 + 250);
  sim::testing::put_structure(s.m, 3, sim::UnitKind::Reactor, 60 * 300 + 250);
  EXPECT_EQ(answer_wanderburg_line(s.m, 3, s.slot),
            fmt::format("TO ANSWER IT \u00b7 two atoms: {}, {} of your income{}", game::format_compact_number(atoms),
                        income_time_words(atoms, INCOME), siege))
      << "a silo and a reactor of its own";
}

TEST(BurgAnswerCost, TheIncomeTime) {
  struct Case {
    f64 gold, income;
    std::string_view words;
  };
  const Case cases[] = {
      {1'000'000, 0, "1000000 min"},  // no income still divides by 1
      {1'000'000, 0.5, "1000000 min"},
      {500, 1000, "under a minute"},
      {1000, 1000, "1 min"},
      {25'000, 1000, "25 min"},
  };
  for (const Case& c : cases) EXPECT_EQ(income_time_words(c.gold, c.income), c.words) << c.gold << " " << c.income;
}

// ---- the rules

TEST(BurgRules, TheReloadPeriodByLevel) {
  const std::pair<u32, u32> cases[] = {{0, 750}, {1, 750}, {2, 650}, {3, 550}, {7, 550}};
  for (const auto& [level, ticks] : cases) EXPECT_EQ(sim::level_period(level), ticks) << "level " << level;
  EXPECT_EQ(wanderburg_stats_line(2).substr(wanderburg_stats_line(2).find(',')), ", 65 s reload");
}

TEST(BurgRules, TheParagraphsFollowTheSimulation) {
  const std::vector<std::string> p = wanderburg_rule_paragraphs();
  ASSERT_EQ(p.size(), 8u);
  struct Case {
    usize paragraph;
    std::string piece;
  };
  const std::string reloads = fmt::format("reloads in {} s at level 1, {} at level 2 and {} at level 3",
                                          sim::fortress_reload(1) / 10, sim::fortress_reload(2) / 10,
                                          sim::fortress_reload(3) / 10);
  const Case cases[] = {
      {0, "attackers lose \u00d75 and pay \u00d73 a tile"},
      {1, "a push on a realm takes them in \u00d70.6 of the time (in a breach there the breach's \u00d70.5"},
      {2, reloads},
      {2, "reloads in 75 s at level 1, 65 at level 2 and 55 at level 3"},
      {2, "right-click one at peace for Embargo and burn, an embargo of 5:00 and the aim"},
      {2, "It burns about 9.5% of an attack on you"},
      {2, "The gun reaches 60 tiles"},
      {2, "A shot lasts 6 s however long its run (up to 48 tiles)"},
      {2, "The scorched track it leaves fades 60 s after the beam last crossed it."},
      {4, "Whoever takes it gets it with 40% of its plating, cold for 20 s"},
      {3, "fight at \u00d70.33 losses, tiles twice as fast, and take those tiles first"},
      {4, "At 2 to 1 it lasts 160 s from whole, and nothing wears it faster than 53 s"},
      {4, "held all round, 6:40 from whole"},
      {4, "from a quarter to nine tenths in 325 s or 130 s"},
      {4, "as it falls past 75, 50 and 25% of its plating"},
      {5, "an atom bomb takes 50% of it within 12 tiles, falling to 20% at 30"},
      {5, "a MIRV warhead 25% within 12, falling to 10% at 18"},
      {5, "a hydrogen bomb destroys it within 80 and takes 50% falling to 20% out to 100"},
      {5, "An enemy's laser satellite whose beam crosses it takes 6000."},
      {6, "Refit it to level 2 for 2.50M gold and level 3 for 5.00M"},
      {6, "Levels 1, 2 and 3 have 40K, 55K and 70K plating and reload in 75, 65 and 55 s"},
      {6, "at 2 to 1 it lasts 160, 220 and 280 s, and never under 53, 73 and 93 s"},
      {7, "while it is under 50% within 30 tiles of your border with them"},
  };
  for (const Case& c : cases)
    EXPECT_NE(p[c.paragraph].find(c.piece), std::string::npos) << c.paragraph << ": " << c.piece;
  const WanderburgRuleTexts t = wanderburg_rule_texts();
  EXPECT_EQ(t.post,
            "Your ground within 30 tiles of it fights as if a defence post stood there: attackers lose \u00d75 and pay "
            "\u00d73 a tile. Not while its guns are cold.");
  EXPECT_EQ(p[7], t.notice);
}

TEST(BurgRules, TheClockForms) {
  struct Case {
    u64 ticks;
    std::string up, down;
  };
  const Case cases[] = {
      {4800, "8:00", "8:00"}, {4801, "8:01", "8:00"}, {1200, "2:00", "2:00"}, {1201, "2:01", "2:00"},
      {1600, "2:40", "2:40"}, {534, "0:54", "0:53"},  {0, "0:00", "0:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::format_clock(c.ticks), c.up) << c.ticks;
    EXPECT_EQ(game::clock_text_down(c.ticks), c.down) << c.ticks;
  }
  // 4,801 ticks at four labs: 1,201 ticks, rounded up.
  EXPECT_EQ(game::format_clock((4801 + 3) / 4), "2:01");
}

TEST(BurgRules, TheTableFollowsTheSimulation) {
  const std::vector<RulesRow> rows = wanderburg_rules_rows();
  ASSERT_EQ(rows.size(), 64u);
  EXPECT_EQ(rows.front().label, "Cost");
  EXPECT_EQ(rows.back().label, "Who hears");
  // The chain follows first prerequisites only.
  using T = sim::TechId;
  ASSERT_GE(sim::research_project_info(T::Fortification).needs.size(), 2u);
  f64 gold = 0;
  u64 ticks = 0;
  for (const T t : {T::Logistics, T::Fortification, T::Wanderburg}) {
    gold += sim::research_project_info(t).cost;
    ticks += sim::research_project_info(t).ticks;
  }
  const auto text_of = [&](std::string_view label) {
    for (const RulesRow& r : rows)
      if (r.label == label) return r.text;
    return std::string("(no row)");
  };
  struct Case {
    std::string_view label;
    std::string text;
  };
  const Case cases[] = {
      {"Cost", fmt::format("{} gold once its project is done; you can build one, and K finds it",
                           game::format_compact_number(sim::unit_cost(sim::UnitKind::Fortress, 0)))},
      {"Research", fmt::format("Logistics, Fortification, Wanderburg: {} in gold; {} of lab work at one lab, {} at 4 labs",
                               game::format_compact_number(gold), game::format_clock(ticks), game::format_clock((ticks + 3) / 4))},
      {"Pace", "5 tiles/s \u00b7 stays on its landmass; at least M:SS before the click"},
      {"Levels", "U on its card, only while it mends: 2 for 2.50M, 3 for 5.00M; 30 s standing, holding fire"},
      {"By level", "plating 40K / 55K / 70K, reload 75 / 65 / 55 s; reach and ring the same; a captor keeps it"},
      {"Cover", "in a fight with a realm, tile by tile in the ring: your side loses 30% less, the other 30% more"},
      {"Gun", "60 tiles, reloading by level: a 6 s shot, about 9.5% of an attack on you or up to 3% of an army"},
      {"Hostile", "it fires only on a realm at war with you or under an embargo; ring: Embargo and burn"},
      {"Odds", "its troops at the ring against yours: 2 to 1 is 2:40 from whole at level 1, never under 0:53"},
      {"Bombs", "an atom takes 50% of its plating within 12 tiles, 20% at 30; hydrogen kills it within 80"},
      {"From orbit", "an enemy laser satellite's beam crossing it takes 6.0K"},
      {"Warnings", "at 75, 50 and 25% plating, and when it would fall within a minute"},
      {"Mending", "on your ground after 15 s unpressed: 8 a tick, 20 within 30 tiles of a city of yours"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(c.label), c.text) << c.label;
  // In this build the chain costs 850K and 8:00 of lab work.
  EXPECT_EQ(text_of("Research"), "Logistics, Fortification, Wanderburg: 850K in gold; 8:00 of lab work at one lab, 2:00 at 4 labs");
}

// ---- the card drawn

class BurgCardDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &s_.m;
      in.local_realm = viewer_;
      h_.frame([&](ui::Ui& ui) { wanderburg_card(ui, hud_, in, s_.slot, actions_); });
    }
  }
  bool shows(std::string_view label) const { return h_.report(ui::WidgetType::Label, label) != nullptr; }
  void open_rules() {
    frames();
    const ui::WidgetReport* help = h_.report(ui::WidgetType::Button, "?");
    ASSERT_TRUE(help);
    const ui::Pos2 at = help->rect.center();
    h_.move(at);
    frames(1);
    h_.press(at);
    frames(1);
    h_.release(at);
    frames(2);
  }

  ui::testing::Harness h_{ui::Vec2{1280, 4000}};
  BurgStage s_ = burg_stage();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> viewer_ = 1;
  HudActions actions_;
};

TEST_F(BurgCardDrawn, TheOwnCardsDiscLine) {
  struct Case {
    std::string_view name;
    void (*stage)(BurgStage&);
    std::string disc;
  };
  const Case cases[] = {
      {"mending",
       [](BurgStage& s) {
         s.f().health = 39'000;
         s.f().quiet = 1000;
       },
       "MENDING \u00b7 full in 0:13"},
      {"waiting to mend",
       [](BurgStage& s) {
         s.f().health = 39'000;
         s.f().quiet = 100;
       },
       "NOT MENDING YET \u00b7 mends in 0:05 if left alone"},
  };
  for (const Case& c : cases) {
    s_ = burg_stage();
    c.stage(s_);
    frames();
    EXPECT_TRUE(shows(c.disc)) << c.name;
  }
}

// The own card in four states, drawn with its rules open: the gun chip, the
// header chip, the disc line and the rules' first paragraph, read from the
// widget-info log.
TEST_F(BurgCardDrawn, TheOwnCardByState) {
  struct Case {
    std::string_view name;
    u32 x;  // where it stands
    void (*stage)(BurgStage&);
    std::vector<std::string> shown;
    std::string chip_hover;  // the NEXT SHOT chip's hover: task, gun and siege lines
  };
  const Case cases[] = {
      {"mending", 50,
       [](BurgStage& s) {
         s.f().health = 39'000;
         s.f().quiet = 1000;
       },
       {"READY", "GUN READY", "MENDING \u00b7 full in 0:13"}, "NEXT: nothing in reach"},
      {"wearing down", 105,
       [](BurgStage& s) {
         // Off its ground, in Zug's land, while Zug attacks Bern.
         sim::AttackState a;
         a.id = 1;
         a.attacker = 2;
         a.target = 1;
         a.troops = 5'000;
         a.front.insert(50 * 300 + 99);
         s.m.attacks.push_back(std::move(a));
       },
       {"READY", "GUN READY", "WEARING DOWN \u00b7 Zug's assault at 4.6 to 1 \u00b7 falls in 1:03 at this rate"},
       "NEXT: Zug's 5.0K assault \u00b7 fires in 0:04"},
      {"on fire", 50,
       [](BurgStage& s) {
         s.f().claim.doomed_by = 2;
         s.f().scuttle_at = WORDS_NOW + 120;
       },
       {"OFF", "ON FIRE \u00b7 12s"},
       "ON FIRE \u00b7 break Zug's siege within 0:12 or it goes up: keep ground in its ring and hold them under 1 to 1 "
       "there for 5 s"},
      {"firing at a push", 50,
       [](BurgStage& s) {
         sim::Sweep beam;
         beam.owner = 1;
         beam.victim = 2;
         beam.gun = s.slot;
         beam.attack = 7;
         s.m.space->orbital_strikes.push_back(std::move(beam));
       },
       {"FIRING", "FIRING \u00b7 Zug's push"}, "NEXT: nothing in reach"},
      {"held and following", 50,
       [](BurgStage& s) {
         s.f().hold = true;
         s.f().order = sim::FortressOrder::Follow;
       },
       {"HELD", "HOLDING FIRE", "Release the gun"},
       "FOLLOWING no fight on its landmass yet \u00b7 falls back at 40% \u00b7 NEXT: nothing in reach"},
  };
  for (const Case& c : cases) {
    s_ = burg_stage(c.x);
    c.stage(s_);
    h_.ctx().data().insert_temp(ui::Id::make("burg_rules"), true);
    frames();
    for (const std::string& text : c.shown)
      EXPECT_TRUE(shows(text) || h_.report(ui::WidgetType::Button, text)) << c.name << ": " << text;
    EXPECT_TRUE(shows(wanderburg_rule_paragraphs().front())) << c.name;
    EXPECT_TRUE(shows(wanderburg_rules_rows().front().text)) << c.name;
    const ui::WidgetReport* chip = h_.report(ui::WidgetType::Label, c.shown.front());
    ASSERT_TRUE(chip) << c.name;
    h_.move(chip->rect.center());
    // The hover shows after the pointer rests a moment.
    for (int i = 0; i < 90 && !shows(c.chip_hover); ++i) frames(1);
    EXPECT_TRUE(shows(c.chip_hover)) << c.name;
  }
}

TEST_F(BurgCardDrawn, TheRulesSection) {
  open_rules();
  const std::vector<std::string> paragraphs = wanderburg_rule_paragraphs();
  for (const std::string& p : paragraphs) EXPECT_TRUE(shows(p)) << p.substr(0, 40);
  for (const RulesRow& r : wanderburg_rules_rows()) {
    EXPECT_TRUE(shows(r.label)) << r.label;
    EXPECT_TRUE(shows(r.text)) << r.text;
  }
}

}  // namespace
}  // namespace wq::hud

namespace wq::hud {
namespace {

class FiringChipText : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  f32 width(std::string_view text) { return caption_width(h_.ctx(), text); }
  ui::testing::Harness h_{ui::Vec2{640, 480}};
};

TEST_F(FiringChipText, NamesAreCutACharacterAtATime) {
  struct Case {
    std::string_view name;
    bool push;
    std::string fitted;  // the caption whose width is the limit
    std::string expected;
  };
  const Case cases[] = {
      {"Bern", true, "FIRING \u00b7 Bern's push", "FIRING \u00b7 Bern's push"},
      {"Appenzell", false, "FIRING \u00b7 Appenzell's line", "FIRING \u00b7 Appenzell's line"},
      {"Appenzell", false, "FIRING \u00b7 Appenz\u2026's line", "FIRING \u00b7 Appenz\u2026's line"},
      {"Appenzell", true, "FIRING \u00b7 App\u2026's push", "FIRING \u00b7 App\u2026's push"},
      {"Z\u00fcrich", true, "FIRING \u00b7 Z\u00fc\u2026's push", "FIRING \u00b7 Z\u00fc\u2026's push"},
      {"Z\u00fcrich", true, "FIRING \u00b7 Z\u2026's push", "FIRING \u00b7 Z\u2026's push"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(firing_chip_text(h_.ctx(), c.name, width(c.fitted), c.push), c.expected) << c.fitted;
  // A point short of the whole caption: never the whole name.
  const std::string cut = firing_chip_text(h_.ctx(), "Appenzell", width("FIRING \u00b7 Appenzell's line") - 1, false);
  EXPECT_TRUE(cut.starts_with("FIRING \u00b7 Appenz") && cut.ends_with("\u2026's line")) << cut;
  // Nothing fits: the name becomes the ellipsis alone, a one-letter name too.
  EXPECT_EQ(firing_chip_text(h_.ctx(), "Appenzell", 1, true), "FIRING \u00b7 \u2026's push");
  EXPECT_EQ(firing_chip_text(h_.ctx(), "U", width("FIRING \u00b7 U's line") - 1, false), "FIRING \u00b7 \u2026's line");
}

}  // namespace
}  // namespace wq::hud
