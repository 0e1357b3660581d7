// The war board: its fitting rules, lists, rows and labels as plain values, the
// jam timers and the boats' arrival, then the board drawn over a staged match
// in a headless GUI and read through the widget-info log.
#include <gtest/gtest.h>

#include "wq_ui/widgets/paint.h"

#include "wq_sim/cultures/cultures.h"

#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/frame/columns.h"
#include "wq_hud/frame/opening.h"
#include "wq_hud/frame/run.h"
#include "wq_hud/panels/realm_panel.h"
#include "wq_hud/prompts/air_balance_bar.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_hud/feed_record.h"
#include "wq_hud/warboard/arrival.h"
#include "wq_hud/warboard/board.h"
#include "wq_hud/warboard/counter.h"
#include "wq_hud/warboard/fit.h"
#include "wq_hud/warboard/jam_timers.h"
#include "wq_hud/warboard/rows.h"
#include "wq_sim/air/air.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/leader.h"
#include "wq_sim/space/space.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

namespace ha = hud_action;
namespace act = sim::actions;
using ui::WidgetType;

sim::AttackState& board_attack(sim::Match& m, u16 attacker, u16 target, f64 troops) {
  sim::AttackState a;
  a.id = m.next_attack_id++;
  a.attacker = attacker;
  a.target = target;
  a.troops = troops;
  a.started_at = m.tick;
  m.attacks.push_back(a);
  return m.attacks.back();
}

u32 board_boat(sim::Match& m, u16 owner, u32 tile, usize path, f64 troops, bool returning = false) {
  sim::UnitData::Transport t;
  t.path.assign(path, tile);
  t.troops = troops;
  t.returning = returning;
  return sim::testing::put_unit(m, owner, sim::UnitKind::Transport, tile, t);
}

u32 board_warship(sim::Match& m, u16 owner, u32 tile, f64 health = 1000) {
  sim::UnitData::Warship w;
  w.health = health;
  return sim::testing::put_unit(m, owner, sim::UnitKind::Warship, tile, w);
}

// ---- fitting

TEST(WarBoardFit, RowsThatFit) {
  // Each row below the 18-point lead takes its height and a 7-point gap.
  struct Case {
    std::string_view name;
    std::vector<f32> heights;
    f32 available;
    bool show_all;
    RowFit fit;
  };
  const std::vector<f32> ten(10, 24.0f);
  const Case cases[] = {
      {"every row when asked", ten, 50, true, {10, false}},
      {"one row always", {500}, 10, false, {1, false}},
      {"four rows and the footer", ten, 18 + 4 * 31 + 31, false, {4, false}},
      {"three that fit exactly", {24, 24, 24}, 18 + 3 * 31, false, {3, false}},
      {"the footer takes a row's place", {24, 24, 24}, 110, false, {1, false}},
      {"six at most", std::vector<f32>(7, 24.0f), 1000, false, {6, false}},
      {"a tall first row leaves no room for the footer", {500, 24}, 300, false, {1, true}},
      {"no rows", {}, 100, false, {0, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(rows_that_fit(c.heights, c.available, c.show_all, 24), c.fit) << c.name;
}

TEST(WarBoardFit, ColumnsThatFit) {
  struct Case {
    std::string_view name;
    std::vector<f32> widths;
    u64 count;
    f32 width;
    bool expanded;
    f32 trailing;
    ColumnFit fit;
  };
  const std::vector<f32> seven(7, 100);
  const Case cases[] = {
      {"expanded", {100, 100, 100}, 3, 10, true, 50, {3, false}},
      {"none", {}, 0, 10, false, 50, {0, false}},
      {"one", {100}, 1, 10, false, 50, {1, false}},
      {"two that fit whatever the trailing", {100, 100}, 2, 232, false, 500, {2, false}},
      {"a hair short of the second column (125 + 7 + 100)", {100, 100}, 2, 231.9f, false, 0, {1, false}},
      {"the trailing after two", {100, 100, 100}, 3, 300, false, 50, {2, false}},
      {"a column dropped for the trailing", {100, 100, 100}, 3, 260, false, 50, {1, false}},
      {"never none", {100, 100, 100}, 3, 150, false, 500, {1, true}},
      {"six at most are measured, the rest wait behind the trailing", seven, 7, 10000, false, 50, {6, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(war_board_column_fit(c.widths, c.count, c.width, c.expanded, c.trailing), c.fit) << c.name;
}

TEST(WarBoardFit, MessagesByPriority) {
  // The highest is kept even over the budget; equal priorities are taken later first.
  EXPECT_EQ(fit_by_priority(std::vector<u8>{1, 3}, std::vector<f32>{5, 50}, 20), (std::vector<u8>{0, 1}));
  EXPECT_EQ(fit_by_priority(std::vector<u8>{2, 2, 2}, std::vector<f32>{10, 10, 10}, 20), (std::vector<u8>{0, 1, 1}));
  // A smaller later record still fits after a larger one did not.
  EXPECT_EQ(fit_by_priority(std::vector<u8>{3, 2, 1}, std::vector<f32>{10, 30, 5}, 20), (std::vector<u8>{1, 0, 1}));
  EXPECT_TRUE(fit_by_priority({}, {}, 20).empty());
}

TEST(WarBoardFit, WhoHasRows) {
  sim::Match m = test_support::three_named_realms();
  EXPECT_FALSE(war_board_has_rows(m, 1, {}));
  board_boat(m, 1, 5, 10, 100);
  EXPECT_TRUE(war_board_has_rows(m, 1, {}));
  sim::Match finished = test_support::three_named_realms();
  board_attack(finished, 1, 2, 100).finished = true;
  EXPECT_FALSE(war_board_has_rows(finished, 1, {}));
}

// ---- the lists and the header

TEST(WarBoardLists, AccentCountsAndOrder) {
  sim::Match m = test_support::three_named_realms();
  board_warship(m, 1, 5);
  WarBoardLists l = war_board_lists(m, 1, {});
  EXPECT_EQ(war_board_accent(l), BOARD_AMBER);
  EXPECT_EQ(war_board_counts(l), (std::pair<std::string, std::string>{"0 on you", " · 1 yours"}));

  sim::Match t = test_support::three_named_realms();
  t.space->beam_assignments.push_back({.satellite = 0, .due = 45, .tile = 150, .owner = 2, .victim = 1});
  l = war_board_lists(t, 1, {});
  ASSERT_EQ(l.threats.size(), 1u);
  EXPECT_EQ(l.threats[0].text, "Jam from Zug · lands in 5s");
  EXPECT_EQ(war_board_accent(l), BOARD_ALARM);

  sim::Match o = test_support::three_named_realms();
  const u32 first = board_attack(o, 1, 2, 500).id;
  const u32 second = board_attack(o, 1, 3, 500).id;
  const u32 larger = board_attack(o, 1, 0, 900).id;
  board_attack(o, 2, 3, 5000);  // nobody's of ours
  l = war_board_lists(o, 1, {});
  ASSERT_EQ(l.mine.size(), 3u);
  EXPECT_EQ(l.mine[0]->id, larger);
  EXPECT_EQ(l.mine[1]->id, first);
  EXPECT_EQ(l.mine[2]->id, second);
  EXPECT_EQ(war_board_row_heights(l, 44, 30), (std::vector<f32>{66, 66, 66}));
}

TEST(WarBoardLists, Threats) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 100;
  m.space->satellite_aims.push_back(
      {.satellite = 0, .due = 131, .owner = 3, .victim = 1, .tile = 310, .path = {300, 310, 320}});
  m.space->beam_assignments.push_back({.satellite = 0, .due = 120, .tile = 150, .owner = 2, .victim = 1});
  const u32 bound = board_boat(m, 2, 150, 30, 2500);
  std::get<sim::UnitData::Transport>(m.units[bound].data.value).target = 1;
  board_boat(m, 2, 151, 30, 2500, true);  // going home: no threat
  const std::vector<ThreatRow> t = incoming_threats(m, 1);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].text, "Jam from Zug · lands in 2s");
  EXPECT_EQ(t[1].text, "Laser from Uri · fires in 4s");
  EXPECT_EQ(t[2].text, "Landing boat from Zug · 2.5K · lands in 3s");
  EXPECT_EQ(t[1].x, 10.5f);
  EXPECT_EQ(t[1].y, 1.5f);
}

// The feed's marks of hostile Wanderburgs follow what is on its way, the first
// two of them, each titled by its owner and placed at its tile for "Go".
TEST(WarBoardLists, TheMarkedWanderburgsFollowTheThreats) {
  struct Case {
    const char* what;
    std::vector<HullMark> hulls;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"none marked", {}, {"Jam from Zug \u00b7 lands in 5s"}},
      {"one", {{.position = {4.5f, 2.5f}, .ticks = 41, .owner = 3}}, {"Jam from Zug \u00b7 lands in 5s", "Uri's Wanderburg"}},
      {"three: the first two in the marks' order",
       {{.position = {4.5f, 2.5f}, .ticks = 41, .owner = 3},
        {.position = {6.5f, 2.5f}, .owner = 2},
        {.position = {8.5f, 2.5f}, .owner = 9}},
       {"Jam from Zug \u00b7 lands in 5s", "Uri's Wanderburg", "Zug's Wanderburg"}},
      {"an owner past the realm list", {{.owner = 9}}, {"Jam from Zug \u00b7 lands in 5s", "?'s Wanderburg"}},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.space->beam_assignments.push_back({.satellite = 0, .due = 45, .tile = 150, .owner = 2, .victim = 1});
    const WarBoardLists l = war_board_lists(m, 1, c.hulls);
    std::vector<std::string> texts;
    for (const ThreatRow& t : l.threats) texts.push_back(t.text);
    EXPECT_EQ(texts, c.texts) << c.what;
  }
  const HullMark hull{.position = {4.5f, 2.5f}, .ticks = 41, .owner = 3};
  const WarBoardLists l = war_board_lists(test_support::three_named_realms(), 1, std::span(&hull, 1));
  ASSERT_EQ(l.threats.size(), 1u);
  EXPECT_EQ(l.threats[0], (ThreatRow{"Uri's Wanderburg", 4.5f, 2.5f, 5}));
  EXPECT_EQ(war_board_accent(l), BOARD_ALARM);
  EXPECT_EQ(war_board_counts(l).first, "1 on you");
}

// ---- the rows' labels and the counter

TEST(WarBoardControls, RetreatBoatAndRetaliateLabels) {
  EXPECT_EQ(retreat_label(0), (std::pair<std::string, std::string>{"Call off (free)", "Bring them home. Nobody is lost."}));
  EXPECT_EQ(retreat_label(25),
            (std::pair<std::string, std::string>{"Retreat (-25%)", "Bring them home. 25% are lost on the way."}));
  EXPECT_EQ(boat_label(false, 14), "landing boat, lands in 14s");
  EXPECT_EQ(boat_label(true, 14), "landing boat, home in 14s");
  EXPECT_EQ(retaliate_label(false, 2100), "Retaliate");
}

TEST(WarBoardCounter, OrdersAndLine) {
  struct Case {
    f64 own_troops, inbound, share;
    std::string label;
    f64 ratio;
  };
  const Case cases[] = {
      {10000, 3000, 0.5, "Retaliate 3.0K", 0.3},
      {4000, 3000, 0.5, "Retaliate 2.0K", 0.5},
      {0, 3000, 0.5, "Retaliate 0", 0.0},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.players[1].troops = c.own_troops;
    const auto orders = counter_attack_orders(m, 1, 2, c.inbound, c.share);
    ASSERT_TRUE(orders) << c.label;
    EXPECT_EQ(retaliate_label(true, counter_troops(m, 1, c.inbound, c.share)), c.label);
    ASSERT_EQ(orders->size(), 3u);
    EXPECT_EQ((*orders)[0], sim::Action(act::SetAttackRatio{c.ratio})) << c.label;
    // The first border tile of Bern is (99, 0); Zug's (100, 0) beside it.
    EXPECT_EQ((*orders)[1], sim::Action(act::Attack{100})) << c.label;
    EXPECT_EQ((*orders)[2], sim::Action(act::SetAttackRatio{c.share})) << c.label;
  }
  sim::Match m = test_support::three_named_realms();
  EXPECT_FALSE(counter_attack_orders(m, 1, 2, 0.5, 0.5));
  EXPECT_FALSE(counter_attack_orders(m, 1, 3, 3000, 0.5));  // Uri touches Bern nowhere

  m.players[1].troops = 10000;
  EXPECT_EQ(counter_line(m, 1, 2, 3000, 0.5), "COUNTER · Zug · 3.0K cancels all 3.0K of their inbound");
  EXPECT_EQ(counter_line(m, 1, 2, 3000, 0.1), "COUNTER · Zug · 1.0K cancels 1.0K of their 3.0K inbound");
}

// The realm's focus line as a fresh cache gives it.
std::optional<AirFocusLine> air_focus_line(const sim::Match& m, u16 realm) {
  std::optional<AirFocusCache> cache;
  const auto focus = cached_air_focus(cache, m, realm);
  if (!focus) return std::nullopt;
  return air_focus_line_of(m, focus->first, focus->second);
}

TEST(WarBoardCounter, AirFocusButtonAndLine) {
  sim::Match m = test_support::three_named_realms();
  AirFocusButton b = air_focus_button(m, 1, 2);
  EXPECT_EQ(b.label, "Focus air force");
  EXPECT_FALSE(b.enabled);
  EXPECT_FALSE(b.order);
  EXPECT_EQ(b.explanation, *sim::check_air_focus(m, 1, 2));

  m.players[1].air_focus = 2;
  b = air_focus_button(m, 1, 2);
  EXPECT_EQ(b.label, "Release air force");
  EXPECT_TRUE(b.enabled);
  EXPECT_EQ(b.order, sim::Action(act::AirFocus{std::nullopt}));
  const std::optional<AirFocusLine> line = air_focus_line(m, 1);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "Air focus: Zug · no airport in reach");
  EXPECT_EQ(line->colour, (std::array<u8, 4>{255, 92, 92, 255}));
  EXPECT_FALSE(line->reach);

  sim::testing::put_structure(m, 1, sim::UnitKind::Airport, 98);
  EXPECT_EQ(air_focus_line(m, 1)->text, "Air focus: Zug · 1 airport · 0 planes · other fronts: no air");
  EXPECT_TRUE(air_focus_line(m, 1)->reach);

  // A focus on a fallen realm counts as none.
  m.players[2].alive = false;
  EXPECT_EQ(air_focus_button(m, 1, 2).label, "Focus air force");
  EXPECT_FALSE(air_focus_line(m, 1));
}

// The planes waiting at an airport count for the focus while no hostile wing
// contests the airport, or while the nearest hostile wing over it (within 35
// tiles of its centre, at x 98.5) is one of the focused realm's.
TEST(WarBoardCounter, AirFocusCountsThePlanesOfAirportsFreeForTheFocus) {
  struct Wing {
    u16 owner;
    f64 x;
  };
  struct Case {
    std::string_view name;
    std::vector<Wing> wings;
    u32 planes;
  };
  const Case cases[] = {
      {"no wing over it", {}, 40},
      {"a wing of the focused realm", {{2, 110.0}}, 40},
      {"a wing of another foe", {{3, 110.0}}, 0},
      {"the focused realm's wing nearer", {{3, 120.0}, {2, 100.0}}, 40},
      {"the other foe's wing nearer", {{2, 120.0}, {3, 100.0}}, 0},
      {"the other foe's wing beyond reach", {{3, 133.6}}, 40},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    sim::testing::embargo(m, 1, 3);
    m.players[1].air_focus = 2;
    sim::testing::put_structure(m, 1, sim::UnitKind::Airport, 98);
    m.air->airport_hangars[98].stock = 40;
    for (const Wing& w : c.wings) {
      sim::UnitData::Fighter f;
      f.x = w.x;
      f.y = 0.5;
      f.planes = 10;
      sim::testing::put_unit(m, w.owner, sim::UnitKind::Fighter, 150, f);
    }
    const std::optional<AirFocusLine> line = air_focus_line(m, 1);
    ASSERT_TRUE(line) << c.name;
    EXPECT_EQ(line->text, "Air focus: Zug · 1 airport · " + std::to_string(c.planes) + " planes · other fronts: no air")
        << c.name;
  }
}

// An airport in reach always counts as one; its planes count only while it can
// send a wing: not grounded and holding a whole wing of 10.
TEST(WarBoardCounter, AirFocusCountsThePlanesOfAirportsReadyToSendAWing) {
  struct Case {
    std::string_view name;
    u32 stock;
    u8 grounded;
    u32 planes;
  };
  const Case cases[] = {
      {"a whole wing waiting", 10, 0, 10},
      {"less than a wing", 9, 0, 0},
      {"grounded", 40, 1, 0},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.players[1].air_focus = 2;
    sim::testing::put_structure(m, 1, sim::UnitKind::Airport, 98);
    m.air->airport_hangars[98].stock = c.stock;
    m.air->airport_hangars[98].grounded = c.grounded;
    const AirFocusSummary s = air_focus_summary(m, 1);
    EXPECT_EQ(s.airports, 1u) << c.name;
    EXPECT_EQ(s.planes_at_airports, c.planes) << c.name;
  }
}

// ---- the rows

TEST(WarBoardRows, AnAttackOnTheRealm) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 1000;
  sim::AttackState& a = board_attack(m, 2, 1, 2100);
  a.front.insert(99);
  a.front.insert(199);
  WarRow row = incoming_war_row(m, a, {});
  EXPECT_EQ(row.figure, "2.1K");
  EXPECT_EQ(row.name, "Zug");
  EXPECT_EQ(row.detail, "Zug is pressing you across 2 tiles of your border");
  EXPECT_TRUE(row.chips.empty());
  EXPECT_FALSE(row.note);
  EXPECT_EQ(row.marker, marker_colour(m, 2));

  // Led by the attacker's hussars and about to be jammed by the realm's beam.
  m.players[2].item_running = sim::CultureItem{.started = 900, .kind = sim::ItemKind::GreatRaid, .ends = 1300,
                                               .aim = {.variant = 1, .a = a.id}};
  const std::vector<JamTimer> jams{{false, 45, 2}};
  row = incoming_war_row(m, a, jams);
  ASSERT_EQ(row.chips.size(), 2u);
  EXPECT_EQ(row.chips[0], (RowChip{"HUSSARS", board_colour::RED}));
  EXPECT_EQ(row.chips[1], (RowChip{"JAM IN 0:05", board_colour::GREEN}));
  EXPECT_EQ(row.note, "Winged Hussars: your defence posts do not count against it, JAM IN 0:05");
}

TEST(WarBoardRows, ThePlayersOwnPush) {
  struct Case {
    std::string_view name;
    u16 target;
    u8 lead;
    bool retreating;
    std::string_view pace;
    std::vector<std::string> chips;
    std::optional<std::string> note;
  };
  const Case cases[] = {
      {"open land", 0, sim::LEAD_PLAIN, false, "", {}, std::nullopt},
      {"a spearhead going fast", 3, sim::LEAD_OWN, false, "FAST", {"SPEARHEAD", "FAST"}, "SPEARHEAD, FAST"},
      {"a retake retreating", 3, sim::LEAD_RETAKE, true, "FAST", {"RETAKE", "RETREATING"}, "RETAKE, RETREATING"},
      {"stalled", 3, sim::LEAD_PLAIN, false, "STALLED", {"STALLED"}, "STALLED"},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.tick = 700;
    sim::AttackState& a = board_attack(m, 1, c.target, 800);
    a.started_at = 41;  // 659 ticks ago
    a.lead = c.lead;
    a.retreating = c.retreating;
    const WarRow row = own_war_row(m, 1, a, {}, c.pace, 0);
    std::vector<std::string> chips;
    for (const RowChip& chip : row.chips) chips.push_back(chip.text);
    EXPECT_EQ(chips, c.chips) << c.name;
    EXPECT_EQ(row.note, c.note) << c.name;
    EXPECT_EQ(row.detail, "Sent 1:05 ago") << c.name;
    EXPECT_EQ(row.figure_colour, board_colour::WHITE) << c.name;
  }
  sim::Match m = test_support::three_named_realms();
  const WarRow open = own_war_row(m, 1, board_attack(m, 1, 0, 800), {}, "", 0);
  EXPECT_EQ(open.name, "open land");
  EXPECT_EQ(open.name_colour, board_colour::GREY);
  EXPECT_EQ(open.marker, board_colour::OPEN_LAND);
  const WarRow steady = own_war_row(m, 1, board_attack(m, 1, 3, 800), {}, "STEADY", 0);
  EXPECT_EQ(steady.chips.at(0).colour, board_colour::GREY);
  EXPECT_FALSE(steady.chips.at(0).display);
}

// The own push led by the realm's Winged Hussars: the chip in the realm's
// culture colour, lightened a third of the way to white; orange without one.
TEST(WarBoardRows, TheHussarsChipTakesTheRealmsCultureColour) {
  struct Case {
    std::string_view name;
    sim::Culture culture;
    ui::Color32 base;
  };
  const sim::CultureCard* poland = sim::culture_by_id(sim::Culture::Poland);
  ASSERT_TRUE(poland);
  const Case cases[] = {
      {"a Polish realm", sim::Culture::Poland, ui::Color32::from_rgb(poland->colour[0], poland->colour[1], poland->colour[2])},
      {"a realm without a culture", sim::Culture::None, board_colour::ORANGE},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.tick = 1000;
    m.settings.cultures = true;
    m.players[1].culture = c.culture;
    sim::AttackState& a = board_attack(m, 1, 3, 800);
    m.players[1].item_running = sim::CultureItem{.started = 900, .kind = sim::ItemKind::GreatRaid, .ends = 1300,
                                                 .aim = {.variant = 1, .a = a.id}};
    const WarRow row = own_war_row(m, 1, a, {}, "", 0);
    ASSERT_FALSE(row.chips.empty()) << c.name;
    EXPECT_EQ(row.chips[0].text, "HUSSARS") << c.name;
    EXPECT_EQ(row.chips[0].colour, ui::lerp_colour(c.base, ui::Color32::from_rgb(255, 255, 255), 0.32f)) << c.name;
    EXPECT_EQ(row.note, "Winged Hussars: no defence post's bonus") << c.name;
  }
}

TEST(WarBoardRows, UnderTheBeamTheFigurePulses) {
  sim::Match m = test_support::three_named_realms();
  sim::AttackState& a = board_attack(m, 1, 3, 800);
  m.space->satellite_aims.push_back({.satellite = 0, .due = 50, .owner = 3, .victim = 1, .attack = a.id});
  // sin(4t) = -1 at t = 3pi/8 gives alarm red; sin(4t) = 1 at t = pi/8 near white.
  WarRow row = own_war_row(m, 1, a, {}, "", 1.1780972f);
  EXPECT_EQ(row.figure_colour, ui::Color32::from_rgb(255, 92, 92));
  EXPECT_EQ(row.chips.at(0), (RowChip{"UNDER THE BEAM", board_colour::RED}));
  row = own_war_row(m, 1, a, {}, "", 0.3926991f);
  EXPECT_EQ(row.figure_colour, ui::Color32::from_rgb(242, 244, 248));
  // An ally's laser on the same front is no beam against the push.
  sim::testing::ally(m, 1, 3);
  EXPECT_FALSE(wing_supports_attack(m, a.id, 1));
}

TEST(WarBoardRows, ASupremeLeaderNearTheFront) {
  // Bern (1) pushes into Zug (2) on one tile at (100, 50); each side's Leader
  // stands where the case puts him, none when the column is negative.
  struct Case {
    std::string_view name;
    bool cultures;
    u16 target;
    i32 bern_x, bern_y, zug_x;
    std::optional<u16> near;
  };
  const Case cases[] = {
      {"Bern's Leader 40 tiles off", true, 2, 60, 50, -1, 1},
      {"40.01 tiles off", true, 2, 60, 51, -1, std::nullopt},
      {"cultures off", false, 2, 60, 50, 140, std::nullopt},
      {"both sides near: the attacker", true, 2, 60, 50, 140, 1},
      {"only the target's Leader near", true, 2, 10, 50, 140, 2},
      {"open land and a far Leader", true, 0, 10, 50, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.settings.cultures = c.cultures;
    const auto seat = [&](u16 realm, i32 x, i32 y) {
      m.players[realm].culture = sim::Culture::NorthKorea;
      m.leaders.push_back(sim::LeaderRecord{.realm = realm});
      if (x >= 0) sim::raise_leader(m, realm, static_cast<u32>(y) * m.map->width + static_cast<u32>(x), false);
    };
    seat(1, c.bern_x, c.bern_y);
    seat(2, c.zug_x, 50);
    sim::AttackState& a = board_attack(m, 1, c.target, 800);
    a.front.insert(50 * m.map->width + 100);
    EXPECT_EQ(dear_leader_on_attack(a, m), c.near) << c.name;
    const WarRow row = own_war_row(m, 1, a, {}, "", 0);
    const bool badge = std::any_of(row.chips.begin(), row.chips.end(), [](const RowChip& chip) {
      return chip == RowChip{"DEAR LEADER", board_colour::GOLD};
    });
    EXPECT_EQ(badge, c.near.has_value()) << c.name;
  }
  // An empty front has no Leader near it.
  sim::Match m = test_support::three_named_realms();
  m.settings.cultures = true;
  m.players[1].culture = sim::Culture::NorthKorea;
  m.leaders.push_back(sim::LeaderRecord{.realm = 1});
  sim::raise_leader(m, 1, 50 * m.map->width + 99, false);
  const sim::AttackState& a = board_attack(m, 2, 1, 800);
  EXPECT_EQ(dear_leader_on_attack(a, m), std::nullopt);
  EXPECT_TRUE(incoming_war_row(m, a, {}).chips.empty());
}

TEST(WarBoardRows, Warships) {
  struct Case {
    std::string_view name;
    f64 health;
    sim::ShipMend mend;
    bool held, hunting, shelled;
    std::string state;
    f64 hull;
  };
  const Case cases[] = {
      {"patrol", 1200, sim::ShipMend::Patrol{}, false, false, false, "PATROL", 100},
      {"hunting", 500, sim::ShipMend::Patrol{}, false, true, false, "HUNTING", 50},
      {"held", 500, sim::ShipMend::Patrol{}, true, true, false, "HOLD", 50},
      {"home to mend", 200, sim::ShipMend::Retreat{310}, true, false, false, "HOME TO MEND", 20},
      {"docked", 200, sim::ShipMend::Docked{310}, false, false, false, "DOCKED, MENDING", 20},
      {"docked under fire", 200, sim::ShipMend::Docked{310}, false, false, true, "UNDER FIRE from Zug", 20},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    const u32 slot = board_warship(m, 1, 5, c.health);
    auto& ship = std::get<sim::UnitData::Warship>(m.units[slot].data.value);
    ship.mend = c.mend;
    if (c.hunting) ship.target = 99;
    if (c.held) m.navy->held_ships.insert(slot);
    if (c.shelled)
      sim::testing::put_unit(m, 2, sim::UnitKind::Shell, 6, sim::UnitData::Shell{.target = sim::unit_id_of(m, slot)});
    const WarshipLine line = warship_line(m, slot, 0);
    EXPECT_EQ(line.state, c.state) << c.name;
    EXPECT_EQ(line.hull, c.hull) << c.name;
    const bool in_port = !std::holds_alternative<sim::ShipMend::Patrol>(c.mend.value);
    const std::pair<f32, f32> port{10.5f, 1.5f}, own{5.5f, 0.5f};
    EXPECT_EQ(line.point, in_port ? port : own) << c.name;
  }
}

// ---- arrival and jams

TEST(WarBoardArrival, ThePaceStepOneTickOn) {
  // Three steps every two ticks reach 1, 3, 4, 6, 7, 9 on their ticks.
  std::vector<u64> walk;
  for (u64 e = 0; walk.size() < 6; e = walk.back()) walk.push_back(pace_next_step(e, 3, 2));
  EXPECT_EQ(walk, (std::vector<u64>{1, 3, 4, 6, 7, 9}));
  struct Case {
    std::string_view name;
    u64 e;
    u32 b, c;
    u64 next;
  };
  const Case cases[] = {
      {"one step a tick", 41, 1, 1, 42},
      {"five steps a tick", 10, 5, 1, 15},
      {"no pace counts as one step a tick", 7, 0, 0, 8},
      {"a third of a step a tick: still short of the next one", 0, 1, 3, 0},
      {"a third of a step, from a reached step", 1, 1, 3, 1},
      {"far along, in 64-bit sums", 4'000'000'000ull, 3, 2, 4'000'000'002ull},
  };
  for (const Case& c : cases) EXPECT_EQ(pace_next_step(c.e, c.b, c.c), c.next) << c.name;
}

TEST(WarBoardArrival, StepsToFinish) {
  struct Case {
    std::string_view name;
    sim::Culture culture;
    usize path;
    u64 step;
    std::optional<std::pair<u32, u32>> pace;
    bool heritage_off;
    u32 ticks;
  };
  const Case cases[] = {
      {"plain, 10 steps", sim::Culture::None, 10, 0, {}, false, 10},
      {"arrived", sim::Culture::None, 10, 10, {}, false, 0},
      {"Greek from the start", sim::Culture::Greece, 10, 0, {}, false, 7},
      {"Greek from step 2", sim::Culture::Greece, 10, 2, {}, false, 5},
      {"its own pace", sim::Culture::None, 10, 0, std::pair<u32, u32>{5, 1}, false, 2},
      {"its own pace, 11 steps", sim::Culture::None, 11, 0, std::pair<u32, u32>{5, 1}, false, 3},
      {"slower than a step a tick", sim::Culture::None, 10, 0, std::pair<u32, u32>{2, 3}, false, 10},
      {"a third of a step", sim::Culture::None, 10, 0, std::pair<u32, u32>{1, 3}, false, 10},
      {"no pace at all", sim::Culture::None, 10, 0, std::pair<u32, u32>{0, 0}, false, 10},
      {"its pace out of play", sim::Culture::None, 10, 0, std::pair<u32, u32>{5, 1}, true, 10},
      {"the cap, whole steps", sim::Culture::None, 250000, 0, {}, false, 100000},
      {"the cap, tick by tick", sim::Culture::None, 250000, 0, std::pair<u32, u32>{2, 3}, false, 100000},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.settings.cultures = true;
    m.players[1].culture = c.culture;
    m.settings.part3_off.heritage = c.heritage_off;
    const u32 slot = board_boat(m, 1, 5, c.path, 100);
    auto& boat = std::get<sim::UnitData::Transport>(m.units[slot].data.value);
    boat.step = c.step;
    boat.pace = c.pace;
    EXPECT_EQ(steps_to_finish(m, m.units[slot]), c.ticks) << c.name;
  }
  sim::Match m = test_support::three_named_realms();
  EXPECT_FALSE(steps_to_finish(m, m.units[board_warship(m, 1, 5)]));
  EXPECT_EQ(seconds_rounded_up(0), 0u);
  EXPECT_EQ(seconds_rounded_up(1), 1u);
  EXPECT_EQ(seconds_rounded_up(140), 14u);
  EXPECT_EQ(seconds_rounded_up(141), 15u);
}

TEST(WarBoardJams, Labels) {
  struct Case {
    u32 ticks;
    std::string clock;
  };
  const Case cases[] = {{0, "0:00"}, {1, "0:01"}, {600, "1:00"}, {601, "1:01"}, {6000, "10:00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(jam_label({false, c.ticks, 2}), "JAM IN " + c.clock);
    EXPECT_EQ(jam_label({true, c.ticks, 2}), "JAMMED " + c.clock);
    EXPECT_EQ(realm_jam_label({false, c.ticks, 2}, "Zug"), "Zug jammed in " + c.clock);
    EXPECT_EQ(realm_jam_label({true, c.ticks, 2}, "Zug"), "Zug jammed · " + c.clock);
  }
}

TEST(WarBoardJams, TheTimerLists) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 1000;
  // Two crafts on their way to Uri: one entry, the nearer start.
  m.space->beam_assignments.push_back({.satellite = 0, .due = 1090, .owner = 2, .victim = 3});
  m.space->beam_assignments.push_back({.satellite = 1, .due = 1040, .owner = 1, .victim = 3});
  EXPECT_EQ(other_jam_timers(m, {}), (std::vector<JamTimer>{{false, 40, 3}}));
  // A landing whose tick has passed while the jam is not yet in force.
  m.space->beam_assignments.push_back({.satellite = 2, .due = 990, .owner = 3, .victim = 2});
  EXPECT_EQ(other_jam_timers(m, {}), (std::vector<JamTimer>{{false, 0, 2}, {false, 40, 3}}));
  // Jammed wins over a craft on its way.
  m.jam_ends[3] = 1100;
  EXPECT_EQ(other_jam_timers(m, {}), (std::vector<JamTimer>{{false, 0, 2}, {true, 100, 3}}));

  // Bern's own: its landing on Uri, and its jam of Uri while the match holds the same end.
  std::map<u32, Hud::JamStart> cache;
  EXPECT_EQ(own_jam_timers(m, 1, cache, {{3, 1100}}), (std::vector<JamTimer>{{true, 100, 3}}));
  const std::vector<JamTimer> own = own_jam_timers(m, 1, cache, {{3, 1200}});
  EXPECT_EQ(own, (std::vector<JamTimer>{{false, 40, 3}}));
  // Its targets stand only in its own list.
  EXPECT_EQ(other_jam_timers(m, own), (std::vector<JamTimer>{{false, 0, 2}}));

  // The frame drops an own jam that the match no longer confirms.
  Hud hud = new_hud({}, {}, false);
  hud.own_jams = {{3, 1200}, {2, 1500}};
  rebuild_jam_list(hud, m, u16{1});
  EXPECT_TRUE(hud.own_jams.empty());
  EXPECT_EQ(hud.own_jam_timer_list, (std::vector<JamTimer>{{false, 40, 3}}));
  EXPECT_EQ(hud.other_jam_list, (std::vector<JamTimer>{{false, 0, 2}}));
}

// A craft's reckoned flight is kept for 19 ticks, for the same realm, unless it
// said the craft lands now or earlier; an answer that it cannot get there is kept too.
TEST(WarBoardJams, AReckonedFlightIsKeptForNineteenTicks) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 1000;
  const u32 slot = sim::testing::put_satellite(m, 1, sim::SatKind::Beam, 50, 50, sim::SatOrder::Realm{3});
  const u32 craft = sim::unit_id_of(m, slot);
  const std::optional<u32> fresh = sim::flight_entry_of(m, slot, sim::SatOrder::Realm{3});
  ASSERT_TRUE(fresh.has_value());
  ASSERT_NE(*fresh, 5000u);
  struct Case {
    const char* name;
    Hud::JamStart kept;
    std::optional<u32> answer;
  };
  const Case cases[] = {
      {"reckoned 19 ticks ago: kept", {3, 981, true, 5000}, 5000},
      {"reckoned 20 ticks ago: reckoned again", {3, 980, true, 5000}, fresh},
      {"lands at the current tick: reckoned again", {3, 995, true, 1000}, fresh},
      {"cannot get there, 10 ticks ago: kept", {3, 990, false, 0}, std::nullopt},
      {"reckoned for another realm: reckoned again", {2, 999, true, 5000}, fresh},
      {"reckoned after this tick (a replay went back): kept", {3, 1005, true, 5000}, 5000},
  };
  for (const Case& c : cases) {
    std::map<u32, Hud::JamStart> cache{{craft, c.kept}};
    EXPECT_EQ(flight_entry_cached(cache, m, craft, 3), c.answer) << c.name;
    const bool kept = c.answer != fresh;
    EXPECT_EQ(cache.at(craft).made, kept ? c.kept.made : 1000u) << c.name;
  }
  // An announced landing comes before any kept answer.
  m.space->beam_assignments.push_back({.satellite = slot, .due = 1030, .owner = 1, .victim = 3});
  std::map<u32, Hud::JamStart> cache{{craft, {3, 999, true, 5000}}};
  EXPECT_EQ(flight_entry_cached(cache, m, craft, 3), 1030u);
}

TEST(WarBoardJams, ANewMatchForgetsTheLastOnesJams) {
  Hud hud = new_hud({}, {}, false);
  hud.own_jams = {{3, 1200}};
  hud.jam_start_cache[7] = {3, 100, true, 140};
  hud.show_every_row = true;
  hud.feed_state.warships_lost = 2;
  reset_hud_for_match(hud);
  EXPECT_TRUE(hud.own_jams.empty());
  EXPECT_TRUE(hud.jam_start_cache.empty());
  EXPECT_FALSE(hud.show_every_row);
  EXPECT_EQ(hud.feed_state.warships_lost, 0u);
}

TEST(WarBoardJams, TheVeil) {
  struct Case {
    u32 left;
    f32 fraction;
  };
  const Case cases[] = {{250, 0.0f}, {100, 0.0f}, {40, 0.6f}, {1, 0.99f}};
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.tick = 500;
    m.jam_ends[2] = 500 + c.left;
    const std::optional<JamVeil> veil = jam_veil_state(m, 2);
    ASSERT_TRUE(veil) << c.left;
    EXPECT_NEAR(veil->fraction, c.fraction, 1e-6) << c.left;
    EXPECT_EQ(veil->name, "Zug");
    EXPECT_FALSE(veil->greek);
  }
  sim::Match m = test_support::three_named_realms();
  m.players[2].culture = sim::Culture::Greece;
  m.jam_ends[2] = 10;
  EXPECT_TRUE(jam_veil_state(m, 2)->greek);
  m.tick = 10;
  EXPECT_FALSE(jam_veil_state(m, 2));
  EXPECT_FALSE(jam_veil_state(m, 200));
}

// ---- drawn

class WarBoardDrawn : public ::testing::Test {
 public:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    m_.players[1].troops = 10000;
    m_.tick = 700;
  }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &m_;
      in.local_realm = u16{1};
      in.front_points = fronts_;
      h_.frame_ctx([&](ui::Context& ctx) { actions_ = run_hud(ctx, hud_, in); });
    }
  }
  // Frames of the board alone in a given column, as the HUD's columns give it.
  void board_frames(BoardPlace place, int n = 1) {
    for (int i = 0; i < n; ++i) {
      HudInput in;
      in.match = &m_;
      in.local_realm = u16{1};
      in.front_points = fronts_;
      h_.frame_ctx([&](ui::Context& ctx) {
        actions_.clear();
        war_board_panel(ctx, hud_, in, 1, actions_, place);
      });
    }
  }
  void board_click(BoardPlace place, WidgetType type, std::string_view label) {
    const ui::WidgetReport* w = h_.report(type, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    board_frames(place);
    h_.press(at);
    board_frames(place);
    h_.release(at);
    board_frames(place);
  }
  bool shows(std::string_view label) const {
    return h_.report(WidgetType::Label, label) || h_.report(WidgetType::Button, label);
  }
  usize count(std::string_view label) const {
    usize n = 0;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets) n += w.info.label == label;
    return n;
  }
  // The guide anchors of one kind: (16-bit key, 32-bit key).
  std::vector<std::pair<u16, u32>> anchors(u8 kind) const {
    std::vector<std::pair<u16, u32>> out;
    for (const GuideAnchor& e : hud_.element_list)
      if (e.code == kind) out.emplace_back(e.value16, e.value32);
    return out;
  }
  void click(WidgetType type, std::string_view label) {
    const ui::WidgetReport* w = h_.report(type, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frames();
    h_.press(at);
    frames();
    h_.release(at);
    frames();
  }
  // An attack of Zug on Bern, Bern's push into Uri, and Bern's landing boat.
  void stage() {
    board_attack(m_, 2, 1, 2100).front.insert(99);
    push_ = board_attack(m_, 1, 3, 800).id;
    m_.attacks.back().started_at = 41;
    boat_ = board_boat(m_, 1, 5, 10, 500);
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  std::vector<FrontPoint> fronts_{{2, 1, 99.5f, 0.5f}};
  HudActions actions_;
  u32 push_ = 0;
  u32 boat_ = 0;
};

// The air over Zug's front: no row without an airport or a focus on Zug; with
// an airport in reach of the front's point the wings' count, else "-"; the
// button names the focus while it is on Zug.
TEST_F(WarBoardDrawn, TheAirFocusRowByAirportReachAndFocus) {
  struct Case {
    std::string_view name;
    std::optional<u32> airport_x;  // an airport of Bern's at (x, 0)
    bool focus;
    bool point;
    std::optional<std::string> button, count;
  };
  const Case cases[] = {
      {"no airport, no focus", std::nullopt, false, true, std::nullopt, std::nullopt},
      {"an airport in reach", 90, false, true, "Focus air", "0"},
      {"an airport beyond reach", 99 * 300 + 290, false, true, "Focus air", "-"},
      {"the focus on Zug without a front point", std::nullopt, true, false, "Air focus (realm)", "-"},
  };
  for (const Case& c : cases) {
    m_ = test_support::three_named_realms();
    m_.players[1].troops = 10000;
    m_.tick = 700;
    board_attack(m_, 2, 1, 2100).front.insert(99);
    fronts_ = c.point ? std::vector<FrontPoint>{{2, 1, 99.5f, 0.5f}} : std::vector<FrontPoint>{};
    if (c.airport_x) sim::testing::put_structure(m_, 1, sim::UnitKind::Airport, *c.airport_x);
    if (c.focus) m_.players[1].air_focus = 2;
    frames(3);
    EXPECT_EQ(shows("Focus air") || shows("Air focus (realm)"), c.button.has_value()) << c.name;
    if (c.button) {
      EXPECT_TRUE(shows(*c.button)) << c.name;
      EXPECT_TRUE(shows(*c.count)) << c.name;
    }
  }
}

TEST_F(WarBoardDrawn, NothingToShow) {
  frames(2);
  EXPECT_FALSE(shows("War board"));
  EXPECT_FALSE(hud_.war_board_shown);
  EXPECT_FALSE(hud_.war_board_rect);
}

TEST_F(WarBoardDrawn, TheRowsTexts) {
  stage();
  frames(3);
  for (std::string_view label :
       {"War board", "1 on you", " · 2 yours", "2.1K", "Zug", "Zug is pressing you across 1 tiles of your border",
        "Retaliate 2.0K", "800", "Uri", "Sent 1:05 ago", "Retreat (-25%)", "500", "landing boat, lands in 1s",
        "Turn back", "Go"})
    EXPECT_TRUE(shows(label)) << label;
  EXPECT_TRUE(hud_.war_board_shown);
  ASSERT_TRUE(hud_.war_board_rect);
  // Under the clock panel at the right edge.
  EXPECT_GE(hud_.war_board_rect->min.y, hud_.top_right_stack.max.y);
  EXPECT_NEAR(hud_.war_board_rect->max.x, 1280 - 12, 1.0f);
  // The push into Uri has no front point: its "Go" is dim; the attack's is live.
  int live = 0, dim = 0;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    if (w.info.typ == WidgetType::Button && w.info.label == "Go") (w.info.enabled ? live : dim) += 1;
  EXPECT_EQ(live, 1);
  EXPECT_EQ(dim, 1);
}

TEST_F(WarBoardDrawn, TheAnswersPushTheirOrders) {
  stage();
  frames(3);
  click(WidgetType::Button, "Retaliate 2.0K");
  ASSERT_EQ(actions_.size(), 3u);
  // A fifth of Bern's 10K is below Zug's 2.1K: the counter sends the share.
  const auto* first = std::get<ha::Order>(actions_[0]).action.get_if<act::SetAttackRatio>();
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->ratio, 0.2, 1e-6);
  EXPECT_EQ(std::get<ha::Order>(actions_[1]).action, sim::Action(act::Attack{100}));
  EXPECT_EQ(std::get<ha::Order>(actions_[2]).action, sim::Action(act::SetAttackRatio{static_cast<f64>(0.2f)}));

  click(WidgetType::Button, "Retreat (-25%)");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<ha::Order>(actions_[0]).action, sim::Action(act::Retreat{push_}));

  click(WidgetType::Button, "Turn back");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<ha::Order>(actions_[0]).action, sim::Action(act::RetreatBoat{sim::unit_id_of(m_, boat_)}));

  // The attack's "Go" looks at its front.
  const ui::WidgetReport* go = nullptr;
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    if (w.info.typ == WidgetType::Button && w.info.label == "Go" && w.info.enabled) go = &w;
  ASSERT_TRUE(go);
  const ui::Pos2 at = go->rect.center();
  h_.move(at);
  frames();
  h_.press(at);
  frames();
  h_.release(at);
  frames();
  ASSERT_EQ(actions_.size(), 1u);
  const auto* look = std::get_if<ha::LookAt>(&actions_[0]);
  ASSERT_TRUE(look);
  EXPECT_EQ(look->x, 99.5f);
  EXPECT_EQ(look->z, 0.5f);
}

TEST_F(WarBoardDrawn, RetreatingAndReturning) {
  stage();
  m_.attacks.back().retreating = true;
  std::get<sim::UnitData::Transport>(m_.units[boat_].data.value).returning = true;
  frames(3);
  EXPECT_TRUE(shows("RETREATING"));
  EXPECT_TRUE(shows("landing boat, home in 1s"));
  EXPECT_FALSE(shows("Retreat (-25%)"));
  EXPECT_FALSE(shows("Turn back"));
}

TEST_F(WarBoardDrawn, NoSharedBorderLeavesRetaliateDim) {
  // Uri lies beyond Zug: no tile of Bern touches it.
  board_attack(m_, 3, 1, 3000);
  frames(3);
  const ui::WidgetReport* r = h_.report(WidgetType::Button, "Retaliate");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->info.enabled);
  EXPECT_FALSE(shows("No shared border to answer across."));
  click(WidgetType::Button, "Retaliate");
  EXPECT_TRUE(actions_.empty());
  // The touch layouts say why under the button.
  hud_.touch_scale = 1.0f;
  hud_.layout_class = 1;
  frames(3);
  EXPECT_TRUE(shows("No shared border to answer across."));
}

TEST_F(WarBoardDrawn, APushIntoOpenLandComesHomeFree) {
  const u32 claim = board_attack(m_, 1, 0, 300).id;
  frames(3);
  EXPECT_TRUE(shows("open land"));
  EXPECT_TRUE(shows(" · 1 yours"));
  click(WidgetType::Button, "Call off (free)");
  ASSERT_EQ(actions_.size(), 1u);
  EXPECT_EQ(std::get<ha::Order>(actions_[0]).action, sim::Action(act::Retreat{claim}));
}

TEST_F(WarBoardDrawn, MoreRowsAndFewer) {
  stage();
  // A column with room for one row, as tall as it is drawn, and the footer.
  const BoardPlace place{.top = 300, .height = 200, .allowance = 200};
  board_frames(place, 3);
  EXPECT_TRUE(shows("Retaliate 2.0K"));
  EXPECT_FALSE(shows("Turn back"));
  board_click(place, WidgetType::Button, "+2 more");
  EXPECT_TRUE(hud_.show_every_row);
  board_frames(place);
  EXPECT_TRUE(shows("Turn back"));
  EXPECT_FALSE(shows("+2 more"));
  board_click(place, WidgetType::Label, "fewer");
  EXPECT_FALSE(hud_.show_every_row);
  board_frames(place);
  EXPECT_FALSE(shows("Turn back"));
}

// The rows fit by their height as drawn: a column that holds two rows at the
// rows' measure (and the footer) holds one as tall as they are drawn, and the
// board keeps inside the column (its frame's margins aside).
TEST_F(WarBoardDrawn, TheRowsFitAsTallAsTheyAreDrawn) {
  stage();
  const BoardPlace place{.top = 300, .height = 190, .allowance = 190};
  board_frames(place, 3);
  ASSERT_TRUE(hud_.war_board_rect);
  EXPECT_LE(hud_.war_board_rect->max.y, place.top + place.height + 16) << "the board runs past its column";
  EXPECT_TRUE(shows("Retaliate 2.0K"));
  EXPECT_FALSE(shows("Retreat (-25%)"));
  EXPECT_TRUE(shows("+2 more"));
}

// What the rows need past the board's allowance scrolls inside it: the board
// never grows past the allowance.
TEST_F(WarBoardDrawn, TheRowsScrollWithinTheBoardsAllowance) {
  stage();
  hud_.show_every_row = true;
  const BoardPlace place{.top = 300, .height = 400, .allowance = 100};
  board_frames(place, 3);
  ASSERT_TRUE(hud_.war_board_rect);
  // The scrolling part is at most the allowance less the title band (24); the
  // frame adds its margins of 10 above and below.
  EXPECT_LE(hud_.war_board_rect->height(), 100 - 24 + 2 * 10 + 2);
  EXPECT_GT(hud_.war_board_height, 100) << "it records what it would take whole";
}

// How far the touch layouts lift the board over the element above its column.
TEST(WarBoardLift, ByLayoutAndTheRowsShown) {
  struct Case {
    const char* what;
    std::optional<f32> touch;
    u8 layout;
    bool every_row;
    f32 lift;
  };
  // The column runs from 300 to 500 under an element ending at 200; the title
  // band is 24 and the scrolling part's allowance 250.
  const Case cases[] = {
      {"the desktop", std::nullopt, 0, true, 0},
      {"the phone", 1.0f, 2, true, 0},
      {"every row: up to 8 below the element above", 1.0f, 1, true, 92},
      {"the wide touch layout: as far as the allowance needs", 1.0f, 1, false, 74},
      {"the narrow touch layout", 1.0f, 3, false, 0},
  };
  for (const Case& c : cases) {
    Hud hud = new_hud({}, {}, false);
    hud.touch_scale = c.touch;
    hud.layout_class = c.layout;
    hud.show_every_row = c.every_row;
    EXPECT_FLOAT_EQ(war_board_lift(hud, BoardPlace{.top = 300, .height = 200, .allowance = 274, .above = 200}, 24, 250),
                    c.lift)
        << c.what;
  }
}

TEST_F(WarBoardDrawn, WithoutRoomForTheFooterTheHeaderOffersTheRest) {
  stage();
  const BoardPlace place{.top = 300, .height = 150, .allowance = 150};
  board_frames(place, 3);
  EXPECT_TRUE(shows("Retaliate 2.0K"));
  EXPECT_FALSE(h_.report(WidgetType::Button, "+2 more"));
  board_click(place, WidgetType::Label, "+2 more");
  EXPECT_TRUE(hud_.show_every_row);
}

// A column without room for the first row: the header offers every row, and
// the board never runs past the column's bottom (onto the dock below it), its
// rows scrolling in it once all are asked for.
TEST_F(WarBoardDrawn, WithoutRoomForTheFirstRowTheBoardKeepsToItsColumn) {
  stage();
  const BoardPlace place{.top = 300, .height = 80, .allowance = 80};
  board_frames(place, 3);
  EXPECT_FALSE(shows("Retaliate 2.0K"));
  ASSERT_TRUE(hud_.war_board_rect);
  EXPECT_LE(hud_.war_board_rect->max.y, place.top + place.height + 0.5f);
  EXPECT_TRUE(hud_.land_chart_yields) << "the stack's chart makes room for it";
  board_click(place, WidgetType::Label, "+3 more");
  EXPECT_TRUE(hud_.show_every_row);
  board_frames(place, 2);
  EXPECT_LE(hud_.war_board_rect->max.y, place.top + place.height + 0.5f);
}

// A top-right stack that leaves under it less than the board's head needs
// (or nothing at all): the board rises over the stack's foot and stands over
// it, its head whole above the column's bottom, never as a strip over the
// dock's top edge.
TEST_F(WarBoardDrawn, AColumnTooShortForItsHeadRaisesTheBoardOverTheStack) {
  stage();
  for (const f32 stack_bottom : {500.0f, 530.0f, 560.0f}) {
    hud_ = new_hud({}, {}, false);
    hud_.top_right_stack = ui::Rect{{900, 12}, {1268, stack_bottom}};
    hud_.columns = ColumnPlacement{.column_top = 200, .card_baseline = 537, .right_left = 894,
                                   .right_top = stack_bottom + 12, .dispatch_room = 95, .right_bottom = 537,
                                   .realm_card_room = 200, .war_board_room = 95};
    for (int i = 0; i < 3; ++i) {
      HudInput in;
      in.match = &m_;
      in.local_realm = u16{1};
      in.front_points = fronts_;
      h_.frame_ctx([&](ui::Context& ctx) {
        actions_.clear();
        war_board_window(ctx, hud_, in, 1, actions_);
      });
    }
    ASSERT_TRUE(hud_.war_board_rect) << stack_bottom;
    EXPECT_LE(hud_.war_board_rect->max.y, 537.5f) << stack_bottom;
    EXPECT_LT(hud_.war_board_rect->min.y, stack_bottom) << stack_bottom << ": over the stack's foot";
    EXPECT_TRUE(shows("1 on you")) << stack_bottom;
    EXPECT_TRUE(h_.report(WidgetType::Label, "+3 more")) << stack_bottom << ": the rows are offered";
  }
}

// Through the HUD's own frame at the screen sizes a desktop player meets, the
// board and the dispatches stay off the dock's tiles.
TEST_F(WarBoardDrawn, NothingOfTheBoardOrTheDispatchesCoversTheDock) {
  stage();
  for (const ui::Vec2 size : {ui::Vec2{1600, 900}, ui::Vec2{1280, 720}, ui::Vec2{960, 540}}) {
    ui::testing::Harness h{size};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    hud_ = new_hud({}, {}, false);
    push_feed_message(hud_, "Laboratory under construction", 0xFFFFFFFFu, 699, FeedPriority::Yours);
    for (int i = 0; i < 5; ++i) {
      HudInput in;
      in.match = &m_;
      in.local_realm = u16{1};
      in.front_points = fronts_;
      in.anim_time = 700;
      h.frame_ctx([&](ui::Context& ctx) { actions_ = run_hud(ctx, hud_, in); });
    }
    ASSERT_TRUE(hud_.dock_rect) << size.x;
    ASSERT_TRUE(hud_.war_board_rect) << size.x;
    EXPECT_FALSE(hud_.war_board_rect->intersect(*hud_.dock_rect).is_positive()) << size.x;
    const ui::WidgetReport* line = h.report(WidgetType::Label, "Laboratory under construction");
    ASSERT_TRUE(line) << size.x;
    EXPECT_FALSE(line->rect.intersect(*hud_.dock_rect).is_positive()) << size.x;
  }
}

TEST_F(WarBoardDrawn, CallOffAllInTheTouchLayout) {
  stage();
  board_attack(m_, 1, 2, 400);
  board_attack(m_, 1, 0, 300).retreating = true;
  hud_.touch_scale = 1.0f;
  hud_.layout_class = 1;
  hud_.show_every_row = true;  // every row shows, each with its controls
  frames(3);
  // The lesson steps find the controls: the retreat buttons by attack, Retaliate
  // by attacker, Call off all, and the other row buttons by their running number.
  EXPECT_EQ(anchors(ANCHOR_RETREAT), (std::vector<std::pair<u16, u32>>{{0, push_}, {0, push_ + 1}}));
  EXPECT_EQ(anchors(ANCHOR_RETALIATE), (std::vector<std::pair<u16, u32>>{{2, 0}}));
  EXPECT_EQ(anchors(ANCHOR_CALL_OFF_ALL).size(), 1u);
  const std::vector<std::pair<u16, u32>> numbered = anchors(ANCHOR_ROW_BUTTON);
  ASSERT_FALSE(numbered.empty());
  for (usize i = 1; i < numbered.size(); ++i) EXPECT_LT(numbered[i - 1].first, numbered[i].first);
  click(WidgetType::Button, "Call off all");
  ASSERT_EQ(actions_.size(), 2u);
  EXPECT_EQ(std::get<ha::Order>(actions_[0]).action, sim::Action(act::Retreat{push_}));
  EXPECT_EQ(std::get<ha::Order>(actions_[1]).action, sim::Action(act::Retreat{push_ + 1}));
  // The anchors are this frame's only.
  const usize listed = hud_.element_list.size();
  frames(2);
  EXPECT_EQ(hud_.element_list.size(), listed);
  // Never on the desktop.
  hud_.touch_scale.reset();
  hud_.layout_class = 0;
  frames(2);
  EXPECT_FALSE(shows("Call off all"));
  EXPECT_TRUE(anchors(ANCHOR_RETREAT).empty());
}

TEST_F(WarBoardDrawn, ShipsLostInTheHeader) {
  board_warship(m_, 1, 40);
  frames(2);
  for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
    EXPECT_FALSE(w.info.label.starts_with("ships lost")) << w.info.label;
  // The feed counts the sinkings it told.
  hud_.feed_state.warships_lost = 2;
  frames(2);
  EXPECT_TRUE(shows("ships lost 2"));
  EXPECT_TRUE(shows("0 on you"));
}

TEST_F(WarBoardDrawn, InThePhoneLayoutTheBoardIsTheWarSheet) {
  stage();
  hud_.layout_class = 2;
  hud_.touch_scale = 1.0f;
  frames(2);
  // No sheet open: the phone shows no board.
  EXPECT_FALSE(shows("Retaliate 2.0K"));
  EXPECT_FALSE(hud_.war_board_rect);

  hud_.sheet = SHEET_WAR_BOARD;
  frames(3);
  ASSERT_TRUE(hud_.sheet_rect);
  ASSERT_TRUE(hud_.war_board_rect);
  // The "warboard" window stands on the sheet's bottom, as tall as the rows need.
  EXPECT_FLOAT_EQ(hud_.war_board_rect->max.y, hud_.sheet_rect->max.y);
  EXPECT_GT(hud_.war_board_rect->min.y, hud_.sheet_rect->min.y);
  EXPECT_FLOAT_EQ(hud_.war_board_rect->min.x, hud_.sheet_rect->min.x);
  // The window's title is the only "War board": the board draws no caption of its own.
  EXPECT_EQ(count("War board"), 1u);
  for (std::string_view label : {"1 on you", " · 2 yours", "Call off all", "Retaliate 2.0K", "Retreat (-25%)",
                                 "landing boat, lands in 1s", "Turn back", "Close"})
    EXPECT_TRUE(shows(label)) << label;
  EXPECT_EQ(anchors(ANCHOR_CLOSE).size(), 1u);
  EXPECT_EQ(anchors(ANCHOR_RETALIATE), (std::vector<std::pair<u16, u32>>{{2, 0}}));

  click(WidgetType::Button, "Retaliate 2.0K");
  ASSERT_EQ(actions_.size(), 3u);
  EXPECT_EQ(std::get<ha::Order>(actions_[1]).action, sim::Action(act::Attack{100}));

  // Its close button puts the sheet away.
  click(WidgetType::Button, "Close");
  EXPECT_EQ(hud_.sheet, SHEET_NONE);
  frames();
  EXPECT_FALSE(hud_.war_board_rect);
  EXPECT_FALSE(shows("Retaliate 2.0K"));
}

TEST_F(WarBoardDrawn, ANoBorderAttackIsAnsweredDim) {
  board_attack(m_, 3, 1, 900);
  frames(3);
  const ui::WidgetReport* r = h_.report(WidgetType::Button, "Retaliate");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->info.enabled);
  click(WidgetType::Button, "Retaliate");
  EXPECT_TRUE(actions_.empty());
}

// ---- the air balance bar of a front

TEST(AirBalanceBar, TheShareOfTheSwing) {
  struct Case {
    std::string_view name;
    u16 a, b;
    f64 balance;  // NaN: no entry for the front
    bool a_focuses_b, b_focuses_a;
    f32 share;
  };
  const f64 none = std::numeric_limits<f64>::quiet_NaN();
  const std::vector<Case> cases = {
      {"no entry", 1, 2, none, false, false, 0},
      {"1.5 with a's air on b fills a's whole half", 1, 2, 1.5, true, false, 1},
      {"1.5 without the focus is held at 1", 1, 2, 1.5, false, false, 1},
      {"0.75 of a focused swing", 1, 2, 0.75, true, false, 0.5f},
      {"b's focus widens b's side", 1, 2, -0.75, false, true, -0.5f},
      {"b's side without a focus", 1, 2, -3, false, false, -1},
      {"open land keeps the plain swing", 1, 0, 1.2, true, false, 1},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_realms_in_a_row();
    const u32 front = 7;
    if (!std::isnan(c.balance)) m.air->air_balance[front] = c.balance;
    if (c.a_focuses_b) m.players[c.a].air_focus = c.b;
    if (c.b_focuses_a && c.b != 0) m.players[c.b].air_focus = c.a;
    EXPECT_FLOAT_EQ(air_balance_share(m, c.a, c.b, front), c.share) << c.name;
  }
}

TEST(AirBalanceBar, FillsFromTheMiddleInTheLocalRealmsColour) {
  struct Case {
    std::string_view name;
    f32 share;
    bool local_is_a;
    std::optional<std::pair<f32, f32>> fill_x;  // none: no fill
    ui::Color32 colour;
  };
  const ui::Color32 green = ui::Color32::from_rgb(94, 227, 111), red = ui::Color32::from_rgb(255, 92, 92);
  const std::vector<Case> cases = {
      {"the local realm gains", 1, true, std::pair{117.0f, 134.0f}, green},
      {"the other side gains half", -0.5f, true, std::pair{108.5f, 117.0f}, red},
      {"the local realm on b's side sees a's gain in red", 0.5f, false, std::pair{117.0f, 125.5f}, red},
      {"b's gain is good for b", -1, false, std::pair{100.0f, 117.0f}, green},
      {"an even front has no fill", 0, true, std::nullopt, green},
  };
  for (const Case& c : cases) {
    ui::HeadlessRunner r;
    const ui::LayerId layer = ui::LayerId::background();
    std::vector<ui::Shape> painted;
    r.run([&](ui::Context& ctx) {
      ui::Painter p = ctx.layer_painter(layer);
      paint_air_balance_bar(p, ui::Rect::from_min_size({100, 50}, AIR_BALANCE_BAR_SIZE), c.share, c.local_is_a);
      for (const ui::ClippedShape& s : ctx.graphics().list(layer)) painted.push_back(s.shape);
    });
    ASSERT_EQ(painted.size(), c.fill_x ? 3u : 2u) << c.name;
    const auto& back = std::get<ui::RectShape>(painted.front());
    EXPECT_EQ(back.fill, ui::Color32::from_rgb(18, 20, 28)) << c.name;
    EXPECT_EQ(back.rect, ui::Rect::from_min_size({100, 50}, {34, 10})) << c.name;
    const auto& rim = std::get<ui::RectShape>(painted.back());
    EXPECT_EQ(rim.stroke.color, ui::Color32::from_rgb(58, 68, 92)) << c.name;
    if (c.fill_x) {
      const auto& fill = std::get<ui::RectShape>(painted[1]);
      EXPECT_FLOAT_EQ(fill.rect.min.x, c.fill_x->first) << c.name;
      EXPECT_FLOAT_EQ(fill.rect.max.x, c.fill_x->second) << c.name;
      EXPECT_EQ(fill.fill, c.colour) << c.name;
    }
  }
}

}  // namespace
}  // namespace wq::hud
