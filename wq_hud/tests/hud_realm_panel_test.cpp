// The realm panel: its clock line, ARMY card, tags and crisis block as plain
// values, then drawn over a staged match in a headless GUI and read through the
// widget-info log.
#include <gtest/gtest.h>

#include <optional>

#include <functional>
#include <numbers>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/gauges/goal_gauge.h"
#include "wq_hud/panels/culture_chip.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/research.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
using ui::WidgetType;

sim::AttackState staged_attack(u16 attacker, u16 target, f64 troops) {
  sim::AttackState a;
  a.attacker = attacker;
  a.target = target;
  a.troops = troops;
  return a;
}

TEST(RealmPanelClock, TheBellAndTheHegemony) {
  struct Case {
    std::string_view name;
    sim::Mode mode;
    u32 bell_in;          // 0: no bell
    std::optional<u32> hegemony_left;  // ticks the hegemony still runs
    bool decided;
    std::optional<std::string> text;
    ui::Color32 colour;
  };
  const Case cases[] = {
      {"6001 ticks", sim::Mode::Classic, 6001, {}, false, "BELL 10:00", PANEL_PALE},
      {"3001 ticks", sim::Mode::Classic, 3001, {}, false, "BELL 5:00", PANEL_PALE},
      {"3000 ticks", sim::Mode::Classic, 3000, {}, false, "BELL 5:00", PANEL_GOLD},
      {"one tick", sim::Mode::Classic, 1, {}, false, "BELL 0:00", PANEL_GOLD},
      {"no bell", sim::Mode::Classic, 0, {}, false, std::nullopt, {}},
      {"hegemony sooner", sim::Mode::Classic, 3000, 1200, false, "ZUG HEGEMON 2:00", {}},
      {"hegemony over an equal bell", sim::Mode::Classic, 2000, 2000, false, "ZUG HEGEMON 3:20", {}},
      {"bell sooner", sim::Mode::Classic, 1200, 2000, false, "BELL 2:00", PANEL_GOLD},
      {"hegemony run out", sim::Mode::Classic, 0, 0, false, "ZUG HEGEMON 0:00", {}},
      {"decided", sim::Mode::Classic, 3000, {}, true, std::nullopt, {}},
      {"doomsday", sim::Mode::Doomsday, 3000, {}, false, std::nullopt, {}},
      {"tour", sim::Mode::TourDeSuisse, 3000, 1200, false, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.tick = 5000;
    m.settings.mode = c.mode;
    m.settings.match_ticks = c.bell_in == 0 ? 0 : m.tick + c.bell_in;
    if (c.hegemony_left) {
      m.hegemony_held = true;
      m.hegemony_holder = 2;
      m.hegemony_since = m.tick + *c.hegemony_left - 3000;
    }
    if (c.decided) m.winner = 1;
    const std::optional<ClockLine> line = match_clocks_label(m, 0);
    ASSERT_EQ(line.has_value(), c.text.has_value()) << c.name;
    if (!line) continue;
    // The bell names the leader after its time.
    EXPECT_TRUE(line->text.starts_with(*c.text)) << c.name << ": " << line->text;
    if (c.text->starts_with("BELL")) {
      EXPECT_EQ(line->colour, c.colour) << c.name;
      EXPECT_EQ(line->hover, realm_text::BELL_HOVER);
      EXPECT_FALSE(line->display);
    } else {
      EXPECT_EQ(line->text, *c.text) << c.name;
      EXPECT_EQ(line->hover, realm_text::HEGEMONY_HOVER);
      EXPECT_TRUE(line->display);
    }
  }
}

TEST(RealmPanelClock, TheBellNamesTheLeaderAndTheHegemonPulses) {
  sim::Match m = test_support::three_named_realms();
  m.settings.match_ticks = 6000;
  sim::testing::claim_rect(m, 2, 0, 0, 49, 99);  // Zug now holds the most land
  EXPECT_EQ(match_clocks_label(m, 0)->text, "BELL 10:00 \u00b7 Zug leads");

  m.hegemony_held = true;
  m.hegemony_holder = 2;
  m.players[2].name = "\u00e9cosse";
  // sin(4t) = -1 at t = 3pi/8 gives red; sin(4t) = 1 at t = pi/8 gives the light end.
  EXPECT_EQ(match_clocks_label(m, 1.1780972f)->colour, ui::Color32::from_rgb(255, 92, 92));
  EXPECT_EQ(match_clocks_label(m, 0.3926991f)->colour, ui::Color32::from_rgb(242, 244, 248));
  EXPECT_EQ(match_clocks_label(m, 0)->text, "\u00c9COSSE HEGEMON 5:00");
}

TEST(RealmPanelClock, ASpectatorReadsTheModesOwnBell) {
  sim::Match m = test_support::three_named_realms();
  m.settings.mode = sim::Mode::Whiteout;
  m.settings.match_ticks = 601;
  m.tick = 0;
  const std::optional<ClockLine> line = spectator_clock_line(m, 0);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "BELL 1:00");
  EXPECT_EQ(line->hover, realm_text::MODE_BELL_HOVER);
  m.tick = 601;
  EXPECT_FALSE(spectator_clock_line(m, 0));
}

TEST(RealmPanelArmy, TheCardsValueFillAndHover) {
  struct Case {
    f64 troops, out, cap;
    std::string_view value;
    f32 fill;
  };
  const Case cases[] = {
      {12300, 4000, 20000, "12K ready \u00b7 4.0K out", 0.615f},
      {1230, 400, 20000, "1.2K ready \u00b7 400 out", 0.0615f},
      {12300, 0, 20000, "12K", 0.615f},  // troops alone without attacks
      {0.6, 0, 0.5, "1", 0.6f},         // a cap below 1 taken as 1
      {500, 0, 0, "500", 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(army_value(c.troops, c.out), c.value);
    EXPECT_NEAR(army_fill(c.troops, c.cap), c.fill, 1e-5) << c.value;
  }
  EXPECT_EQ(army_hover(12300, 20000), "Troops 12K of a cap of 20K. Cities raise the cap.");
  EXPECT_EQ(under_attack_text(4200), "UNDER ATTACK \u00b7 4.2K enemy troops");
  EXPECT_EQ(last_stand_hover(),
            "Once a match. Every worker takes up arms now and your troop slider goes to 100%; attackers kill half as "
            "many on your ground for 60 s, and for 60 s you neither grow nor earn gold. Then the slider goes back.");
}

TEST(RealmPanelTags, TheStatusRowsTagsInOrder) {
  struct Case {
    std::string_view name;
    std::function<void(sim::Match&)> stage;
    std::vector<std::string_view> tags;
  };
  const Case cases[] = {
      {"none", [](sim::Match&) {}, {}},
      {"traitor", [](sim::Match& m) { m.players[1].traitor_until = m.tick + 1; }, {"TRAITOR"}},
      {"traitor ends on its tick", [](sim::Match& m) { m.players[1].traitor_until = m.tick; }, {}},
      {"playing on", [](sim::Match& m) { m.playing_on = true; }, {"PLAYING ON"}},
      {"surrendered", [](sim::Match& m) { m.players[1].surrendered_at = 10; }, {"SURRENDERED"}},
      {"eliminated over surrendered",
       [](sim::Match& m) {
         m.players[1].surrendered_at = 10;
         m.players[1].alive = false;
       },
       {"ELIMINATED"}},
      {"not yet started in the spawn phase",
       [](sim::Match& m) {
         m.spawn_phase = true;
         m.players[1].alive = false;
       },
       {}},
      {"last stand's last tick", [](sim::Match& m) { m.players[1].last_stand_at = m.tick - 599; }, {"LAST STAND"}},
      {"last stand over", [](sim::Match& m) { m.players[1].last_stand_at = m.tick - 600; }, {}},
      {"several",
       [](sim::Match& m) {
         m.players[1].traitor_until = m.tick + 50;
         m.players[1].last_stand_at = m.tick;
       },
       {"TRAITOR", "LAST STAND"}},
      {"team",
       [](sim::Match& m) {
         m.players[1].in_team = true;
         m.players[1].team = 1;
       },
       {"Blue"}},
      {"ASAT one tick", [](sim::Match& m) { m.space->realm_marks[1] = m.tick + 1; }, {"ASAT 0:01"}},
      {"ASAT 600 ticks", [](sim::Match& m) { m.space->realm_marks[1] = m.tick + 600; }, {"ASAT 1:00"}},
      {"ASAT 601 ticks", [](sim::Match& m) { m.space->realm_marks[1] = m.tick + 601; }, {"ASAT 1:01"}},
      {"ASAT over", [](sim::Match& m) { m.space->realm_marks[1] = m.tick; }, {}},
      {"jammed", [](sim::Match& m) { m.jam_ends[1] = m.tick + 150; }, {"JAMMED 0:15"}},
      {"martial law", [](sim::Match& m) { m.martial_law_ends[1] = m.tick + 300; }, {"MARTIAL LAW 0:30"}},
      {"decided: can continue", [](sim::Match& m) { m.winner = 2; }, {"CAN CONTINUE"}},
      {"playing on replaces can continue",
       [](sim::Match& m) {
         m.winner = 2;
         m.playing_on = true;
       },
       {"PLAYING ON"}},
      {"surrendered never continues",
       [](sim::Match& m) {
         m.winner = 2;
         m.players[1].surrendered_at = 10;
       },
       {"SURRENDERED"}},
      {"in order",
       [](sim::Match& m) {
         m.players[1].in_team = true;
         m.players[1].traitor_until = m.tick + 50;
         m.space->realm_marks[1] = m.tick + 10;
         m.jam_ends[1] = m.tick + 10;
         m.martial_law_ends[1] = m.tick + 10;
         m.winner = 2;
         m.players[1].last_stand_at = m.tick;
       },
       {"Red", "TRAITOR", "ASAT 0:01", "JAMMED 0:01", "MARTIAL LAW 0:01", "CAN CONTINUE", "LAST STAND"}},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.tick = 1000;
    c.stage(m);
    std::vector<std::string> texts;
    for (const StatusTag& t : status_tags(m, 1)) texts.push_back(t.text);
    EXPECT_EQ(std::vector<std::string>(c.tags.begin(), c.tags.end()), texts) << c.name;
  }
}

TEST(RealmPanelTags, AnEndRecordHidesCanContinue) {
  sim::Match m = test_support::three_named_realms();
  m.winner = 2;
  const std::vector<StatusTag> tags = status_tags(m, 1, 0);
  EXPECT_TRUE(tags.empty());
  const std::vector<StatusTag> shown = status_tags(m, 1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].look, TagLook::Chip);
  EXPECT_EQ(shown[0].hover, CAN_CONTINUE_HOVER);
}

TEST(RealmPanelGrowthStop, TheChipAndItsClock) {
  struct Case {
    std::string_view name;
    std::function<void(sim::Match&)> stage;
    std::optional<GrowthStopChip> chip;
  };
  const Case cases[] = {
      {"growing", [](sim::Match&) {}, std::nullopt},
      {"last stand, 600 ticks", [](sim::Match& m) { m.players[1].last_stand_at = m.tick; },
       GrowthStopChip{"LAST STAND \u00b7 no growth 1:00",
                      "Not growing: your Last Stand's price is no growth and no gold for 1:00 more. Then it grows "
                      "again and your troop slider goes back."}},
      {"martial law, 601 ticks", [](sim::Match& m) { m.martial_law_ends[1] = m.tick + 601; },
       GrowthStopChip{"MARTIAL LAW \u00b7 no growth 1:01",
                      "Not growing: martial law holds your realm still for 1:01 more. Then it grows again."}},
      {"mourning, 2 ticks",
       [](sim::Match& m) { m.leaders.push_back(sim::LeaderRecord{.mourning_until = m.tick + 2, .realm = 1}); },
       GrowthStopChip{"MOURNING \u00b7 no growth 0:01",
                      "Not growing: your realm mourns its Supreme Leader for 0:01 more, starts no attack and defends "
                      "at x0.75. Then his Sister takes over."}},
      {"ends on the next tick: never 0:00", [](sim::Match& m) { m.martial_law_ends[1] = m.tick + 1; }, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.tick = 1000;
    c.stage(m);
    EXPECT_EQ(growth_stop_chip(m, 1), c.chip) << c.name;
  }
}

TEST(RealmPanelEconomy, FightersResearchAndWarheads) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 1000;
  auto chip = [&](ui::IconKind icon) -> std::optional<EconomyChip> {
    for (EconomyChip& c : economy_chips(m, 1, {}))
      if (c.icon == icon) return c;
    return std::nullopt;
  };
  // Wings without an airport give no fighters chip.
  sim::UnitData wing;
  wing.value = sim::UnitData::Fighter{.planes = 4};
  sim::create_unit(m, sim::UnitKind::Fighter, 1, 300 * 20 + 20, wing);
  EXPECT_FALSE(chip(ui::IconKind::Airport));
  const u32 airport = sim::testing::put_structure(m, 1, sim::UnitKind::Airport, 300 * 30 + 30);
  m.air->airport_hangars[m.units[airport].tile].stock = 6;
  std::optional<EconomyChip> fighters = chip(ui::IconKind::Airport);
  ASSERT_TRUE(fighters);
  EXPECT_EQ(fighters->value, "10");
  EXPECT_EQ(fighters->note, "\u25b24");
  EXPECT_EQ(fighters->hover, "10 fighters, 6 ready.");
  // On a front: the wing covers one of the two.
  m.attacks.push_back(staged_attack(1, 2, 500));
  m.attacks.back().id = 5;
  m.attacks.push_back(staged_attack(3, 1, 500));
  m.attacks.back().id = 6;
  for (sim::Unit& u : m.units)
    if (auto* f = u.data.get_if<sim::UnitData::Fighter>()) f->job.value = sim::FighterJob::Support{5};
  EXPECT_EQ(chip(ui::IconKind::Airport)->hover, "10 fighters: 4 over 1 of 2 fronts, 6 ready.");
  EXPECT_EQ(fighters_hover(0, 0, 0, 0), "0 fighters, 0 ready.");

  // Research: a project just started shows 0 and a percent sign.
  EXPECT_FALSE(chip(ui::IconKind::Laboratory));
  m.realm_rules[1].current = 0;
  m.realm_rules[1].progress = 0;
  std::optional<EconomyChip> research = chip(ui::IconKind::Laboratory);
  ASSERT_TRUE(research);
  EXPECT_EQ(research->value, "0%");
  const auto tech = static_cast<sim::TechId>(0);
  EXPECT_EQ(research->hover, fmt::format("{}: {:.0f} s left at your labs. Press T.",
                                         sim::research_project_name(tech, m.players[1].culture),
                                         sim::research_time_for(m, 1, tech) / 10.0));
  m.realm_rules[1].progress = sim::research_project_info(tech).ticks / 2;
  EXPECT_EQ(chip(ui::IconKind::Laboratory)->value, "50%");

  // Warheads: with a reactor even at 0; gone for a surrendered realm.
  EXPECT_FALSE(chip(ui::IconKind::Reactor));
  sim::testing::put_structure(m, 1, sim::UnitKind::Reactor, 300 * 40 + 40);
  ASSERT_TRUE(chip(ui::IconKind::Reactor));
  EXPECT_EQ(chip(ui::IconKind::Reactor)->value, "0");
  EXPECT_EQ(chip(ui::IconKind::Reactor)->hover, WARHEADS_HOVER);
  m.players[1].surrendered_at = 10;
  EXPECT_FALSE(chip(ui::IconKind::Reactor));
  EXPECT_FALSE(chip(ui::IconKind::Laboratory));
}

TEST(RealmPanelEconomy, TheRealmsItFightsAndTheCountChip) {
  sim::Match m = test_support::three_named_realms();
  struct Attack {
    u16 attacker, target;
    f64 troops;
    bool finished;
  };
  struct Case {
    const char* what;
    std::vector<Attack> attacks;
    std::vector<u16> want;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"both ways, ascending, once", {{1, 3, 50, false}, {2, 1, 9, false}, {3, 1, 5, false}}, {2, 3}},
      {"finished, under a troop, on nobody's land, between others",
       {{1, 2, 50, true}, {1, 3, 0.5, false}, {1, 0, 50, false}, {2, 3, 50, false}},
       {}},
  };
  for (const Case& c : cases) {
    m.attacks.clear();
    for (const Attack& a : c.attacks) {
      m.attacks.push_back(staged_attack(a.attacker, a.target, a.troops));
      m.attacks.back().finished = a.finished;
    }
    EXPECT_EQ(fighting_realms(m, 1), c.want) << c.what;
  }
  const EconomyChip plain = count_chip(ui::IconKind::Airport, 7, 0, "h");
  EXPECT_EQ(plain.value, "7");
  EXPECT_EQ(plain.ink, ui::LIGHT_TEXT);
  EXPECT_FALSE(plain.note) << "no gain, no note";
  const EconomyChip gained = count_chip(ui::IconKind::Airport, 4294967295u, 12, "h");
  EXPECT_EQ(gained.value, "4294967295");
  EXPECT_EQ(gained.note, "\u25b212");
  EXPECT_EQ(gained.note_colour, PANEL_GREEN);
}

TEST(RealmPanelCrisis, WhenTheCrisisRowRuns) {
  struct Case {
    std::string_view name;
    f64 incoming;
    std::optional<i64> stand_ago;  // ticks since the Last Stand
    CrisisBlock block;
  };
  const Case cases[] = {
      {"fewer than ready", 9000, {}, CrisisBlock::None},
      {"more than ready", 11000, {}, CrisisBlock::Crisis},
      {"after the Last Stand", 11000, 100, CrisisBlock::CrisisAfterLastStand},
      {"used, calm", 0, 598, CrisisBlock::LastStandUsed},
      {"used, calm, last tick", 0, 599, CrisisBlock::None},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.tick = 2000;
    m.players[1].troops = 10000;
    if (c.incoming > 0) m.attacks.push_back(staged_attack(2, 1, c.incoming));
    if (c.stand_ago) m.players[1].last_stand_at = static_cast<u32>(m.tick - *c.stand_ago);
    EXPECT_EQ(crisis_block(m, 1), c.block) << c.name;
  }
}

TEST(RealmPanelEconomy, TheChipsValuesAndHovers) {
  sim::Match m = test_support::three_named_realms();
  sim::Realm& r = m.players[1];
  r.gold = 15300;
  r.troops = 3000;
  r.workers = 7000;
  const f64 cap = sim::realm_troop_cap(m, 1);
  const std::vector<EconomyChip> chips = economy_chips(m, 1, {});
  ASSERT_EQ(chips.size(), 4u);
  EXPECT_EQ(chips[0].value, "15K");
  EXPECT_EQ(chips[0].icon, ui::IconKind::Coin);
  EXPECT_TRUE(chips[0].hover.starts_with("Gold. Workers, trade ships and trains earn it: about +")) << chips[0].hover;
  EXPECT_EQ(chips[1].value, "10K");
  EXPECT_TRUE(chips[1].hover.starts_with(population_hover(3000, 7000, 0, cap))) << chips[1].hover;
  EXPECT_EQ(chips[2].value, "0");
  EXPECT_EQ(chips[2].hover, "City levels: 0 in 0 cities. Each level raises your population cap by 250K.");
  EXPECT_EQ(chips[3].value, "0");
  EXPECT_EQ(chips[3].hover, "Warships");

  // A surrendered realm keeps its chips, without the rate and the growth note.
  r.surrendered_at = m.tick;
  const std::vector<EconomyChip> after = economy_chips(m, 1, {});
  EXPECT_EQ(after[0].hover, "Gold. Workers, trade ships and trains earn it.");
  EXPECT_FALSE(after[1].note);
}

TEST(RealmPanelEconomy, TheTextsOfTheHovers) {
  EXPECT_EQ(population_hover(3000, 7000, 1500, 20000),
            "Population 12K: 7.0K workers, 4.5K army (3.0K ready, 1.5K out). Max 20K.");
  struct Growth {
    f64 ready, workers, cap;
    bool free;
  };
  const Growth growth[] = {{100, 400, 1000, true}, {250, 500, 1000, false}, {0.5, 0, 0, true}, {1, 0, 0, false}};
  for (const Growth& g : growth) EXPECT_EQ(growth_sentence(g.ready, g.workers, g.cap).second, g.free) << g.ready + g.workers;
  EXPECT_EQ(growth_sentence(1, 0, 0).first, "Still growing, but the cap is slowing it. Build cities.");
  EXPECT_EQ(growth_sentence(0, 0, 10).first, "Population is growing freely.");
  EXPECT_EQ(city_hover(3, 1, 250000, 0), "City levels: 3 in 1 city. Each level raises your population cap by 250K.");
  EXPECT_EQ(city_hover(4, 2, 275000, 1),
            "City levels: 4 in 2 cities. Each level raises your population cap by 275K. 1 more building.");
}

TEST(RealmPanelEconomy, TheLastStandsPriceStopsTheWorkersGold) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 1000;
  m.players[1].workers = 50000;
  const f64 earning = gold_rate(m, 1, {});
  EXPECT_GT(earning, 0);
  m.players[1].last_stand_at = 401;
  EXPECT_EQ(gold_rate(m, 1, {}), 0);
  // The income of the last ten seconds still counts, a tenth of it a second.
  const std::vector<std::pair<u32, f64>> income{{950, 300}, {990, 200}};
  EXPECT_DOUBLE_EQ(gold_rate(m, 1, income), 50);
  m.players[1].last_stand_at = 400;
  EXPECT_EQ(gold_rate(m, 1, {}), earning);
  EXPECT_DOUBLE_EQ(gold_rate(m, 1, income), earning + 50);
}

// A level of a city whose culture's heritage strengthens its cities raises the
// cap by a tenth more.
TEST(RealmPanelEconomy, TheCityLevelsFigureFollowsTheCultureAndItsHeritage) {
  struct Case {
    sim::Culture culture;
    bool heritage;
    f64 per_level;
  };
  for (const Case& c : {Case{sim::Culture::None, false, 250'000}, Case{sim::Culture::Egypt, false, 275'000},
                        Case{sim::Culture::Egypt, true, 302'500}}) {
    sim::Match m = test_support::three_named_realms();
    m.settings.cultures = true;
    sim::set_realm_culture(m, 1, c.culture);
    m.realm_rules[1].research = 0;
    if (c.heritage) sim::testing::grant(m, 1, sim::TechId::Heritage);
    const std::vector<EconomyChip> chips = economy_chips(m, 1, {});
    ASSERT_GE(chips.size(), 3u);
    EXPECT_TRUE(chips[2].hover.ends_with(fmt::format("by {}.", game::format_compact_number(c.per_level))))
        << chips[2].hover;
  }
}

// Puts `n` units of the kind on realm 1's land and returns their slots.
std::vector<u32> add_units(sim::Match& m, sim::UnitKind kind, u32 n, sim::UnitData data = {}) {
  std::vector<u32> slots;
  for (u32 i = 0; i < n; ++i) {
    slots.push_back(static_cast<u32>(m.units.size()));
    sim::create_unit(m, kind, 1, 10 + 5 * i + 300 * 10, data);
  }
  return slots;
}

TEST(RealmPanelForces, TheSatellitesAndWarshipsWords) {
  using Order = sim::SatOrder;
  struct Case {
    std::vector<Order> sats;
    std::optional<std::string_view> label;
    ui::Color32 colour;
  };
  const Case sat_cases[] = {
      {{}, std::nullopt, {}},
      {{Order{Order::Auto{}}}, "AUTO", ui::DIM_TEXT},
      {{Order{Order::Hold{}}, Order{Order::Hold{}}, Order{Order::Auto{}}}, "2 HELD", ui::DIM_TEXT},
      {{Order{Order::Hold{}}, Order{Order::Hold{}}, Order{Order::Hold{}}}, "HELD", ui::DIM_TEXT},
      {{Order{Order::Hold{}}, Order{Order::Tile{5}}, Order{Order::Realm{2}}}, "2 AIMED", ui::AMBER},
  };
  for (const Case& c : sat_cases) {
    sim::Match m = test_support::three_named_realms();
    for (const Order& o : c.sats) {
      sim::UnitData data;
      data.value = sim::UnitData::Satellite{.order = o};
      add_units(m, sim::UnitKind::Satellite, 1, data);
    }
    const std::optional<ForceChip> chip = satellite_chip(m, 1);
    ASSERT_EQ(chip.has_value(), c.label.has_value()) << c.sats.size();
    if (!chip) continue;
    EXPECT_EQ(chip->count, c.sats.size());
    EXPECT_EQ(chip->label, *c.label);
    EXPECT_EQ(chip->colour, c.colour) << chip->label;
  }

  struct Ships {
    u32 ships, held;
    std::optional<std::string_view> label;
  };
  const Ships ship_cases[] = {{0, 0, std::nullopt}, {3, 0, "PATROL"}, {3, 1, "1 HELD"}, {2, 2, "HELD"}};
  for (const Ships& c : ship_cases) {
    sim::Match m = test_support::three_named_realms();
    const std::vector<u32> slots = add_units(m, sim::UnitKind::Warship, c.ships);
    for (u32 i = 0; i < c.held; ++i) m.navy->held_ships.insert(slots[i]);
    const std::optional<ForceChip> chip = warship_chip(m, 1);
    ASSERT_EQ(chip.has_value(), c.label.has_value()) << c.ships;
    if (chip) {
      EXPECT_EQ(chip->label, *c.label);
    }
  }
}

// The Wanderburg's tag: the gun's word or clock, the plating share in its
// colour, and the line that says what the hull is doing.
TEST(RealmPanelForces, TheWanderburgTagWords) {
  struct Case {
    const char* name;
    u64 state;
    bool hold;
    sim::GunStance stance;
    sim::FortressOrder order;
    f64 health;
    std::string gun;
    ui::Color32 gun_colour;
    std::string plating;
    ui::Color32 plating_colour;
    std::string doing;
  };
  constexpr ui::Color32 GREEN = PANEL_GREEN, RED = PANEL_RED, ORANGE = ui::Color32::from_rgb(235, 150, 60);
  const u64 in_75 = u64{75} << 32;
  const std::vector<Case> cases = {
      {"ready", 8, false, sim::GunStance::Defend, sim::FortressOrder::Sent, 40000, "READY", GREEN, " 100%", GREEN,
       "defending"},
      {"firing", 0, false, sim::GunStance::Support, sim::FortressOrder::Follow, 24000, "FIRING", RED, " 60%", ORANGE,
       "supporting, following your main front"},
      {"cold", 5 | in_75, false, sim::GunStance::Defend, sim::FortressOrder::Home, 12000, "COLD 0:08", RED, " 30%", RED,
       "defending, going home to mend"},
      {"charging", 3 | in_75, true, sim::GunStance::Defend, sim::FortressOrder::Sent, 40000, "CHARGING 0:08", RED,
       " 100%", GREEN, "holding fire on your order"},
      {"held", 7, true, sim::GunStance::Support, sim::FortressOrder::Home, 40000, "HELD", RED, " 100%", GREEN,
       "holding fire on your order"},
      {"no gun state", 255, false, sim::GunStance::Defend, sim::FortressOrder::Sent, 40000, "", ui::LIGHT_TEXT, "100%",
       GREEN, "defending"},
  };
  for (const Case& c : cases) {
    sim::UnitData::Fortress hull;
    hull.hold = c.hold;
    hull.stance = c.stance;
    hull.order = c.order;
    hull.health = c.health;
    const WanderburgTag tag = wanderburg_tag_of(c.state, hull, 40000, 7);
    EXPECT_EQ(tag.gun, c.gun) << c.name;
    EXPECT_EQ(tag.gun_colour, c.gun_colour) << c.name;
    EXPECT_EQ(tag.plating, c.plating) << c.name;
    EXPECT_EQ(tag.plating_colour, c.plating_colour) << c.name;
    EXPECT_EQ(tag.line, fmt::format("The Wanderburg: {}. Click to open the card and change it.", c.doing)) << c.name;
    EXPECT_EQ(tag.unit, 7u) << c.name;
  }
}

TEST(RealmPanelLastStand, ThePricesCountdown) {
  EXPECT_EQ(game::format_clock(1), "0:01");
  EXPECT_EQ(game::format_clock(600), "1:00");
  EXPECT_EQ(game::format_clock(601), "1:01");
  struct Case {
    u32 ago;
    std::optional<std::string> line;
  };
  const Case cases[] = {{0, "no growth or gold 1:00"}, {598, "no growth or gold 0:01"}, {599, std::nullopt}};
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.tick = 5000;
    m.players[1].last_stand_at = m.tick - c.ago;
    EXPECT_EQ(last_stand_price_line(m, 1), c.line) << c.ago;
  }
  sim::Match m = test_support::three_named_realms();
  EXPECT_FALSE(last_stand_price_line(m, 1));
}

// ---- drawn

class RealmPanelDrawn : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &m_;
      in.local_realm = local_;
      h_.frame_ctx([&](ui::Context& ctx) { actions_ = run_hud(ctx, hud_, in); });
    }
  }
  const ui::WidgetReport* widget(WidgetType type, std::string_view label) const { return h_.report(type, label); }
  bool shows_hover(WidgetType type, std::string_view label, std::string_view text) {
    const ui::WidgetReport* w = widget(type, label);
    if (!w) return false;
    h_.move(w->rect.center());
    for (int i = 0; i < 90; ++i) {
      frames();
      if (widget(WidgetType::Label, text)) return true;
    }
    return false;
  }
  void click(WidgetType type, std::string_view label) {
    const ui::WidgetReport* w = widget(type, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frames();
    h_.press(at);
    frames();
    h_.release(at);
    frames();
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> local_ = 1;
  HudActions actions_;
};

TEST_F(RealmPanelDrawn, TheRealmsNameClockAndArmy) {
  m_.players[1].troops = 12300;
  m_.attacks.push_back(staged_attack(1, 2, 4000));
  m_.settings.match_ticks = 6000;
  sim::testing::claim_rect(m_, 1, 100, 0, 149, 99);
  frames(3);
  for (std::string_view label : {"Bern", "BELL 10:00 \u00b7 Bern leads", "ARMY", "12K ready \u00b7 4.0K out"})
    EXPECT_TRUE(widget(WidgetType::Label, label)) << label;
  EXPECT_FALSE(widget(WidgetType::Button, realm_text::ASK_FOR_ALLIES));
  EXPECT_FALSE(widget(WidgetType::Label, under_attack_text(0)));
  const std::string hover = army_hover(12300, sim::realm_troop_cap(m_, 1));
  EXPECT_TRUE(shows_hover(WidgetType::Label, "12K ready \u00b7 4.0K out", hover)) << hover;
  EXPECT_GT(hud_.realm_panel_bottom, 12.0f);
}

TEST_F(RealmPanelDrawn, AnAttackLargerThanTheArmyOffersAlliesAndTheLastStand) {
  m_.players[1].troops = 3000;
  m_.attacks.push_back(staged_attack(2, 1, 7500));
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, "UNDER ATTACK \u00b7 7.5K enemy troops"));
  EXPECT_TRUE(widget(WidgetType::Button, realm_text::LAST_STAND));
  click(WidgetType::Button, realm_text::ASK_FOR_ALLIES);
  ASSERT_EQ(actions_.size(), 1u);
  const auto* order = std::get_if<ha::Order>(&actions_[0]);
  ASSERT_TRUE(order);
  EXPECT_TRUE(order->action.get_if<sim::actions::AskForAllies>());
  click(WidgetType::Button, realm_text::LAST_STAND);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_TRUE(std::get<ha::Order>(actions_[0]).action.get_if<sim::actions::LastStand>());

  // A surrendered realm keeps only the alarm line.
  m_.players[1].surrendered_at = m_.tick;
  frames(2);
  EXPECT_TRUE(widget(WidgetType::Label, "UNDER ATTACK \u00b7 7.5K enemy troops"));
  EXPECT_FALSE(widget(WidgetType::Button, realm_text::ASK_FOR_ALLIES));
  EXPECT_FALSE(widget(WidgetType::Button, realm_text::LAST_STAND));
}

TEST_F(RealmPanelDrawn, AUsedLastStandShowsItsDeadButtonAndPrice) {
  m_.tick = 3000;
  m_.players[1].last_stand_at = 2900;
  m_.players[1].troops = 3000;
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Button, LAST_STAND_USED));
  EXPECT_TRUE(widget(WidgetType::Label, "no growth or gold 0:50"));
  EXPECT_FALSE(widget(WidgetType::Button, realm_text::ASK_FOR_ALLIES));
  // Under a larger attack the crisis row comes back, without the Last Stand.
  m_.attacks.push_back(staged_attack(2, 1, 7500));
  frames(2);
  EXPECT_TRUE(widget(WidgetType::Button, realm_text::ASK_FOR_ALLIES));
  EXPECT_FALSE(widget(WidgetType::Button, realm_text::LAST_STAND));
  EXPECT_TRUE(widget(WidgetType::Button, LAST_STAND_USED));
}

TEST_F(RealmPanelDrawn, TheEconomyChipsAndTheirHovers) {
  m_.players[1].gold = 15300;
  frames(3);
  const std::vector<EconomyChip> chips = economy_chips(m_, 1, {});
  for (const EconomyChip& c : {chips[0], chips[1], chips[2]}) {
    ASSERT_TRUE(widget(WidgetType::Label, c.value)) << c.value;
    EXPECT_TRUE(shows_hover(WidgetType::Label, c.value, c.hover)) << c.hover;
  }
}

TEST_F(RealmPanelDrawn, TheWarshipsButtonSelectsTheFirstWarship) {
  add_units(m_, sim::UnitKind::City, 1);
  const std::vector<u32> ships = add_units(m_, sim::UnitKind::Warship, 2);
  frames(3);
  // The count chip names itself by its count and word.
  ASSERT_TRUE(widget(WidgetType::Button, "2 PATROL"));
  EXPECT_TRUE(shows_hover(WidgetType::Button, "2 PATROL", WARSHIPS_HOVER));
  click(WidgetType::Button, "2 PATROL");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<ha::Select>(actions_[0]).unit, sim::unit_id_of(m_, ships[0]));
}

TEST_F(RealmPanelDrawn, MartialLawIsOfferedWhileJammed) {
  frames(3);
  EXPECT_FALSE(widget(WidgetType::Button, realm_text::MARTIAL_LAW));
  m_.jam_ends[1] = m_.tick + 100;
  frames(2);
  EXPECT_TRUE(shows_hover(WidgetType::Button, realm_text::MARTIAL_LAW,
                          "Ends the jam now. Your realm does not grow for 30s. Everyone is told."));
  click(WidgetType::Button, realm_text::MARTIAL_LAW);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_TRUE(std::get<ha::Order>(actions_[0]).action.get_if<sim::actions::MartialLaw>());
}

TEST_F(RealmPanelDrawn, TheSatellitesButtonOpensTheOrbitSheet) {
  sim::UnitData data;
  data.value = sim::UnitData::Satellite{};
  add_units(m_, sim::UnitKind::Satellite, 1, data);
  frames(3);
  EXPECT_TRUE(shows_hover(WidgetType::Button, "1 AUTO", SATELLITES_HOVER));
  click(WidgetType::Button, "1 AUTO");
  EXPECT_EQ(hud_.open_sheet, 3);
  EXPECT_TRUE(actions_.empty());
}

TEST_F(RealmPanelDrawn, TheAirFocusChipSaysWhereTheWingsGoAndReleasesThem) {
  frames(3);
  const std::string text = fmt::format("Air focus: {} \u00b7 no airport in reach \u00d7", m_.players[2].name);
  EXPECT_FALSE(widget(WidgetType::Button, text));
  m_.players[1].air_focus = 2;
  frames(3);
  ASSERT_TRUE(widget(WidgetType::Button, text));
  EXPECT_TRUE(shows_hover(WidgetType::Button, text,
                          "None of your finished airports reaches this realm's border: without Aviation fighters "
                          "reach 150 tiles from their airports, with it the whole map."));
  click(WidgetType::Button, text);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<ha::Order>(actions_[0]).action, sim::Action(sim::actions::AirFocus{std::nullopt}));
}

TEST_F(RealmPanelDrawn, TheWanderburgTagOpensItsCard) {
  sim::UnitData data;
  sim::UnitData::Fortress hull;
  hull.health = 40000;
  data.value = hull;
  const std::vector<u32> burg = add_units(m_, sim::UnitKind::Fortress, 1, data);
  frames(3);
  const std::optional<WanderburgTag> tag = wanderburg_tag(m_, 1);
  ASSERT_TRUE(tag);
  const std::string label = tag->gun + tag->plating;
  ASSERT_TRUE(widget(WidgetType::Button, label)) << label;
  EXPECT_TRUE(shows_hover(WidgetType::Button, label, tag->line));
  click(WidgetType::Button, label);
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<ha::Select>(actions_[0]).unit, sim::unit_id_of(m_, burg[0]));
}

TEST_F(RealmPanelDrawn, WithoutARealmTheViewerIsSpectating) {
  local_.reset();
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, realm_text::SPECTATING));
  EXPECT_TRUE(widget(WidgetType::Label, realm_text::SPECTATOR_HINT));
  EXPECT_FALSE(widget(WidgetType::Label, realm_text::ARMY));
}

TEST_F(RealmPanelDrawn, TheFirstTwoThreatsGetARowWhoseGoLooksThere) {
  WanderburgThreat t{.x = 150.5f, .y = 40.5f, .troops = 3000, .ticks = 400, .owner = 2};
  hud_.wanderburg_threats = {t, t, t};
  hud_.wanderburg_threats[1].owner = 3;
  hud_.wanderburg_threats[2].owner = 1;
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, "Zug's Wanderburg \u00b7 fires in 0:40 \u00b7 about 3.0K troops"));
  EXPECT_TRUE(widget(WidgetType::Label, "Uri's Wanderburg \u00b7 fires in 0:40 \u00b7 about 3.0K troops"));
  EXPECT_FALSE(widget(WidgetType::Label, "Bern's Wanderburg \u00b7 fires in 0:40 \u00b7 about 3.0K troops"))
      << "a third threat gets no row";
  click(WidgetType::Button, "Go");
  ASSERT_EQ(actions_.size(), 1u);
  const auto* look = std::get_if<ha::LookAt>(&actions_[0]);
  ASSERT_TRUE(look);
  EXPECT_EQ(std::pair(look->x, look->z), std::pair(150.5f, 40.5f));
}

// The beams and laser strikes announced on the realm, soonest first; the panel
// shows the first two.
TEST_F(RealmPanelDrawn, TheFirstTwoBeamsAboutToLandOnTheRealm) {
  m_.tick = 1000;
  m_.space->beam_assignments = {
      sim::BeamWarning{.due = 1145, .owner = 2, .victim = 1},  // 14.5 s: 15 s
      sim::BeamWarning{.due = 1050, .owner = 3, .victim = 2},  // on another realm
      sim::BeamWarning{.due = 1000, .owner = 3, .victim = 1},  // landing now: gone
  };
  m_.space->satellite_aims = {
      sim::StrikeWarning{.due = 1301, .owner = 3, .victim = 1},                // 31 s
      sim::StrikeWarning{.due = 1020, .owner = 2, .victim = 1, .fired = true},  // fired
      sim::StrikeWarning{.due = 1900, .owner = 2, .victim = 1},                // 90 s: the third
  };
  EXPECT_EQ(incoming_beams(m_, 1), (std::vector<IncomingBeam>{{"Zug", true, 15}, {"Uri", false, 31}, {"Zug", false, 90}}));
  frames(3);
  EXPECT_TRUE(widget(WidgetType::Label, "Zug's beam over you in 0:15"));
  EXPECT_TRUE(widget(WidgetType::Label, "Uri's laser over you in 0:31"));
  EXPECT_FALSE(widget(WidgetType::Label, "Zug's laser over you in 1:30")) << "a third gets no line";

  struct Case {
    u32 seconds;
    ui::Color32 colour;
  };
  for (const Case c : {Case{29, PANEL_RED}, Case{30, PANEL_LIME}})
    EXPECT_EQ(incoming_beam_line({"Zug", false, c.seconds}).second, c.colour) << c.seconds;
}

// The culture chip's click asks for the help at the culture's page through the
// action list; the panel itself opens no sheet.
TEST_F(RealmPanelDrawn, TheCultureChipAsksForItsHelpPage) {
  m_.settings.cultures = true;
  sim::set_realm_culture(m_, 1, sim::Culture::Poland);
  frames(3);
  const std::string name(sim::culture_by_id(static_cast<u8>(sim::Culture::Poland))->name);
  click(WidgetType::Button, name);
  ASSERT_EQ(actions_.size(), 1u);
  const auto* open = std::get_if<ha::OpenGlossary>(&actions_[0]);
  ASSERT_TRUE(open);
  EXPECT_FALSE(open->entry.empty());
  EXPECT_EQ(hud_.open_sheet, 0);
}

TEST(RealmPanelThreats, TheWanderburgLine) {
  sim::Match m = test_support::three_named_realms();
  m.players[2].name = "Appenzell Innerrhoden";
  struct Case {
    std::string_view name;
    WanderburgThreat threat;
    std::string_view text;
    ui::Color32 colour;
  };
  const Case cases[] = {
      {"150 ticks", {.troops = 1200, .ticks = 150, .owner = 3}, "Uri's Wanderburg \u00b7 fires in 0:15 \u00b7 about 1.2K troops",
       PANEL_RED},
      {"151 ticks", {.troops = 1200, .ticks = 151, .owner = 3}, "Uri's Wanderburg \u00b7 fires in 0:16 \u00b7 about 1.2K troops",
       PANEL_LIME},
      {"burning, no shot", {.ticks = 0, .owner = 3, .burning = true}, "Uri's Wanderburg is burning you", PANEL_RED},
      {"burning", {.ticks = 601, .owner = 3, .burning = true}, "Uri's Wanderburg is burning you \u00b7 next shot in 1:01",
       PANEL_RED},
      {"gun ready at your Wanderburg", {.ticks = 900, .owner = 3, .gun_ready = true, .at_your_wanderburg = true},
       "Uri's Wanderburg \u00b7 gun ready \u00b7 at your Wanderburg", PANEL_RED},
      {"firing", {.troops = 50, .ticks = 900, .owner = 3, .firing = true},
       "Uri's Wanderburg \u00b7 fires in 1:30 \u00b7 about 50 troops", PANEL_RED},
      {"a long name", {.troops = 50, .ticks = 900, .owner = 2},
       "Appenzell Inner\u2026's Wanderburg \u00b7 fires in 1:30 \u00b7 about 50 troops", PANEL_LIME},
  };
  for (const Case& c : cases) {
    const auto [text, colour] = wanderburg_threat_line(m, c.threat);
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(colour, c.colour) << c.name;
  }
  // An urgent one pulses towards light; a calm one keeps its colour.
  const std::vector<WanderburgThreat> two{{.ticks = 900, .owner = 3, .gun_ready = true}, {.ticks = 900, .owner = 3}};
  const auto rows = threat_rows(m, two, std::numbers::pi_v<f32> / 8);  // sin(4 t) = 1: all the way
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].second, ui::LIGHT_TEXT);
  EXPECT_EQ(rows[1].second, PANEL_LIME);
}

TEST(RealmPanelBeams, TheBeamLabels) {
  EXPECT_EQ(realm_jam_label({.jammed = true, .ticks = 5, .realm = 2}, "Zug"), "Zug jammed \u00b7 0:01");
  EXPECT_EQ(realm_jam_label({.jammed = false, .ticks = 600, .realm = 2}, "Zug"), "Zug jammed in 1:00");
}


// ---- the phone HUD's branch

// The panel as the phone HUD draws it: the same rows at the phone layout's
// flag and scale, read from the widget-info log.
class RealmPanelOnThePhone : public ::testing::Test {
 public:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    hud_.layout_class = 2;
    hud_.touch_scale = 1.25f;
    hud_.phone_layout = PhonePanelLayout{.scale = 1.25f};
  }
  // The panel drawn n frames, over the whole screen or in a sheet of its own.
  void frames(int n = 2, std::optional<ui::Rect> sheet = std::nullopt) {
    for (int i = 0; i < n; ++i) {
      actions_.clear();
      HudInput in;
      in.match = &m_;
      in.local_realm = local_;
      h_.frame([&](ui::Ui& ui) {
        if (!sheet) return realm_panel(ui, hud_, in, actions_);
        ui::Ui narrow = ui.child_ui(*sheet, ui::Layout::top_down());
        realm_panel(narrow, hud_, in, actions_);
      });
    }
  }
  const ui::WidgetReport* shown(std::string_view label) const {
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.label == label) return &w;
    return nullptr;
  }

  ui::testing::Harness h_{ui::Vec2{390, 844}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  std::optional<u16> local_ = 1;
  HudActions actions_;
};

TEST_F(RealmPanelOnThePhone, TheRowsAndTheirTexts) {
  struct Case {
    std::string_view name;
    sim::Mode mode;
    f64 enemy;  // troops of an attack on the local realm; 0: none
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  };
  const std::string under_attack = under_attack_text(7500);
  const Case cases[] = {
      {"classic", sim::Mode::Classic, 0, {"ARMY", "3.0K ready \u00b7 1.2K out"}, {"Bern", under_attack}},
      {"under attack",
       sim::Mode::Classic,
       7500,
       {"Under attack \u00b7 7.5K", std::string(realm_text::ASK_FOR_ALLIES), std::string(realm_text::LAST_STAND)},
       {under_attack}},
      {"whiteout", sim::Mode::Whiteout, 0, {"ARMY"}, {"Bern"}},
  };
  for (const Case& c : cases) {
    m_ = test_support::three_named_realms();
    m_.settings.mode = c.mode;
    m_.players[1].troops = 3000;
    m_.attacks.push_back(staged_attack(1, 2, 1200));
    if (c.enemy > 0) m_.attacks.push_back(staged_attack(2, 1, c.enemy));
    frames();
    for (const std::string& label : c.shown) EXPECT_TRUE(shown(label)) << c.name << ": " << label;
    for (const std::string& label : c.hidden) EXPECT_FALSE(shown(label)) << c.name << ": " << label;
    // The goal gauge's line stands over the header outside Classic only.
    const std::optional<std::string> goal = phone_goal_text(m_, 1);
    EXPECT_EQ(goal.has_value(), c.mode != sim::Mode::Classic) << c.name;
    if (goal) {
      EXPECT_EQ(*goal, goal_gauge(m_, 1).summary);
      const ui::WidgetReport* line = shown(*goal);
      ASSERT_TRUE(line) << c.name << ": " << *goal;
      EXPECT_LT(line->rect.max.y, shown("ARMY")->rect.min.y) << c.name;
    }
  }
}

TEST_F(RealmPanelOnThePhone, TheGoalLineIsSetAtThePhonesScale) {
  m_.settings.mode = sim::Mode::Whiteout;
  const std::string goal = *phone_goal_text(m_, 1);
  frames();
  ASSERT_TRUE(shown(goal));
  const f32 at_scale = shown(goal)->rect.height();
  hud_.phone_layout->scale = 2.5f;
  frames();
  ASSERT_TRUE(shown(goal));
  EXPECT_GT(shown(goal)->rect.height(), at_scale * 1.5f);
}

// The own-realm sheet of a phone held sideways is narrower than the chip rows:
// they go on under themselves, so that no chip, culture chip or power line is
// cut at the sheet's edge.
TEST_F(RealmPanelOnThePhone, ANarrowSheetWrapsItsChipRows) {
  m_.settings.cultures = true;
  sim::set_realm_culture(m_, 1, sim::Culture::Egypt);
  m_.players[1].troops = 3000;
  m_.players[1].gold = 42'000;
  const ui::Rect sheet{{10, 10}, {300, 800}};
  frames(2, sheet);
  const std::string power = culture_power_line(m_, 1)->text;
  usize chips = 0;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets) {
    if (w.info.label != "42K" && w.info.label != "0" && w.info.label != power && w.info.label != "Egypt") continue;
    ++chips;
    EXPECT_LE(w.rect.max.x, sheet.max.x + 0.5f) << w.info.label;
  }
  EXPECT_GE(chips, 4u) << "the gold, the cities, the warships and the culture chip";
  ASSERT_TRUE(shown("42K"));
  ASSERT_TRUE(shown(power));
}

// The beam line runs in a wrapping row: three beams on the own realm go on
// under each other in a narrow sheet instead of past its edge.
TEST_F(RealmPanelOnThePhone, TheBeamLineWrapsInANarrowSheet) {
  hud_.own_jam_timer_list = {{false, 300, 2}, {true, 120, 3}, {false, 90, 2}};
  const ui::Rect sheet{{10, 10}, {300, 800}};
  frames(2, sheet);
  std::vector<ui::Rect> beams;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    if (w.info.label.find(" jammed") != std::string::npos) beams.push_back(w.rect);
  ASSERT_EQ(beams.size(), 3u);
  for (const ui::Rect& r : beams) EXPECT_LE(r.max.x, sheet.max.x + 0.5f);
  EXPECT_GT(beams.back().min.y, beams.front().min.y) << "the row went on under itself";
}

TEST_F(RealmPanelOnThePhone, ASpectatorReadsTheSameLines) {
  local_.reset();
  frames();
  EXPECT_TRUE(shown(realm_text::SPECTATING));
  EXPECT_TRUE(shown(realm_text::SPECTATOR_HINT));
  EXPECT_FALSE(shown(realm_text::ARMY));
}

}  // namespace
}  // namespace wq::hud
