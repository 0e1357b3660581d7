// The neighbours tally: the set-up lines, the turns noted before a step, the
// narration and checks of a step, and the closing account.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_report/neighbours_tally.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/outsiders/outsider_clock.h"

namespace wq::report {
namespace {

using namespace testing;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Realm 4 ("Sea Folk") is an outsider that lands; realms 1 and 2 are humans,
// realm 3 a nation. The match is at 5:01, the outsider came at 4:00.
Match invaded_match(sim::Entry how = sim::Entry::Landings{2, 3}) {
  Match m = small_match(4, 3010);
  auto map = std::make_shared<sim::TileMap>(*m.map);
  map->land_tiles = 10'000;  // shares of the land in whole hundredths
  m.map = map;
  m.settings.mode = sim::Mode::Neighbours;
  m.settings.match_ticks = 18000;
  sim::Outsiders outsiders;
  outsiders.arrival_ticks = 2400;
  outsiders.cast.push_back(sim::Outsider{.name = "Sea Folk", .how = std::move(how)});
  m.settings.outsiders = outsiders;
  m.players[1].name = "Old Town";
  m.players[2].name = "New Town";
  m.players[3].name = "Hill Land";
  m.players[3].kind = sim::RealmKind::Nation;
  for (u16 r = 1; r <= 2; ++r) m.players[r].kind = sim::RealmKind::Player;
  sim::Realm& o = m.players[4];
  o.name = "Sea Folk";
  o.kind = sim::RealmKind::Nation;
  o.outsider = true;
  o.entered_at = 2400;
  o.troops = 50'000.0;
  sim::LiveOutsider state;
  state.realm = 4;
  state.arrival_tick = 2400;
  m.modes->outsider_state.push_back(state);
  return m;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  usize start = 0;
  while (start < text.size()) {
    const usize end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

std::string observe(NeighboursTally& t, const Match& m, std::vector<Event> events) {
  std::string out;
  neighbours_headless_run(t, m, events, out);
  return out;
}

// A check that fails stops the program as a broken invariant, with its sentence.
#define EXPECT_TALLY_STOPS(tally, match, sentence, ...)                                                        \
  EXPECT_EXIT(observe(tally, match, std::vector<Event>__VA_ARGS__), ::testing::ExitedWithCode(101),              \
              ::testing::HasSubstr(sentence))

TEST(NeighboursTally, AMatchWithoutOutsidersKeepsNothing) {
  Match m = small_match(3, 600);
  NeighboursTally t;
  playtest_probe(t, m);
  EXPECT_EQ(observe(t, m, {Event{ev::PlayerDied{.player = 1}}}), "");
  EXPECT_FALSE(t.receipts);
  EXPECT_TRUE(t.records.fights.empty());
  EXPECT_EQ(t.put_out_by_others, 0u);
  EXPECT_EQ(*neighbours_final_report(t, m), "");
  EXPECT_EQ(neighbours_setup_text(m), "");
}

TEST(NeighboursTally, SetUpLinesTellWhoComesAndWhoSitsOut) {
  Match m = invaded_match(sim::Entry::Door{});
  m.modes->outsider_state[0].sites = {5};
  m.modes->outsider_state[0].home_tiles = {tile_xy(m, 10, 10), tile_xy(m, 11, 10)};
  m.closed_mountains = {tile_xy(m, 50, 50)};
  m.settings.peace_on_arrival = true;
  auto map = std::make_shared<sim::TileMap>(*m.map);
  map->nations = {{.name = "Hill Land", .coordinates = {10, 10}},
                  {.name = "Gone Land", .coordinates = {50, 50}},
                  {.name = "Far Land", .coordinates = {500, 10}}};
  m.map = map;
  EXPECT_EQ(neighbours_setup_text(m),
            "the neighbours come at 4:00 (Sea Folk 1 piece, 2 tiles); the mountains closed: 1 tiles; scaled, the bell at 30:00\n"
            "peace on arrival: at the first arrival every pair of humans and nations inside is allied for 5:00\n"
            "the nations on the neighbours' land and the mountains sit out: 2 (Hill Land, Gone Land); seated of them: "
            "Hill Land\n");

  // Arrival lines by the way each comes, with times when they differ.
  struct Case {
    sim::Entry how;
    std::string line;
  };
  const std::vector<Case> table{
      {sim::Entry::Island{}, "Sea Folk at 4:00: an island of 1,234 tiles round (3, 0)"},
      {sim::Entry::Landings{3, 5}, "Sea Folk at 4:00: 3 landings of r 5 on as many realms, drawn a minute ahead"},
      {sim::Entry::Drop{4, 6, 20},
       "Sea Folk at 4:00: 4 pods of r 6, one on the biggest human's middle (the biggest realm's with none) and the rest "
       "on a ring of 20, drawn a minute ahead"},
      {sim::Entry::Door{}, "Sea Folk at 4:00 0 pieces, 1,234 tiles"},
  };
  for (const Case& c : table) {
    Match one = invaded_match(c.how);
    one.modes->outsider_state[0].home_tiles.assign(1234, 0);
    one.modes->outsider_state[0].home_tiles[0] = 3;
    EXPECT_EQ(outsider_arrival_lines(one, false), std::vector<std::string>{c.line});
  }
  EXPECT_EQ(outsider_arrival_lines(invaded_match(), true).front().substr(0, 10), "Sea Folk: ");

  // The island's line: refused by the map, or the sea it hides until it rises.
  Match refused = invaded_match(sim::Entry::Island{});
  refused.island_refusal = "This map cannot hold Atlantis";
  EXPECT_THAT(neighbours_setup_text(refused),
              HasSubstr("\nthe island: This map cannot hold Atlantis; its realm comes with no ground\n"));
  Match waiting = invaded_match(sim::Entry::Island{});
  for (u32 t = 0; t < 1500; ++t) waiting.risen_tiles.push_back({t, sim::OCEAN_BIT});
  waiting.risen_tiles.push_back({1500, sim::LAND_BIT});
  EXPECT_THAT(neighbours_setup_text(waiting),
              HasSubstr("\nthe island stands closed from 0:00, 1,500 bytes of the map's sea hidden under it until it rises\n"));
  EXPECT_THAT(neighbours_setup_text(invaded_match(sim::Entry::Island{})), Not(HasSubstr("the island")));
}

TEST(NeighboursTally, TheHookNotesTurnsEveryFiftyTicksFromTheArrival) {
  Match m = invaded_match();
  m.players[4].seated = true;
  m.players[4].alive = true;
  NeighboursTally t;
  for (const auto& [tick, due] : std::vector<std::pair<u32, bool>>{{2449, true}, {2450, false}, {2499, true}, {2399, false}}) {
    m.tick = tick;
    playtest_probe(t, m);
    EXPECT_EQ(t.pending_turns.size(), due ? 1u : 0u) << tick;
    if (due) {
      EXPECT_EQ(t.pending_turns.front().realm, 4);
    }
  }
  ASSERT_TRUE(t.receipts);
  m.players[4].alive = false;
  m.tick = 2449;
  playtest_probe(t, m);
  EXPECT_TRUE(t.pending_turns.empty());
  EXPECT_TRUE(t.turns_due.empty());
}

TEST(NeighboursTally, EventLinesNarrateTheInvasion) {
  Match m = invaded_match();
  m.players[4].seated = true;
  m.players[4].alive = true;
  const u32 sea = tile_xy(m, 30, 40);
  place(m, UnitKind::Transport, 4, sea, sim::UnitData::Transport{.troops = 2'500.0});
  const u32 city = tile_xy(m, 5, 6);
  place(m, UnitKind::City, 1, city);
  m.players[1].tiles = 5;
  struct Case {
    Event event;
    std::string line;
  };
  const std::vector<Case> table{
      {ev::BoatLaunched{.owner = 4, .target_owner = 1, .tile = sea, .eta_ticks = 125},
       "5:01: Sea Folk sends a landing boat at Old Town (a human) (30, 40): 2,500 troops, 12 s at sea, 1 at sea now\n"},
      {ev::BoatLanded{.owner = 4, .tile = tile_xy(m, 1, 1), .troops = 999.9},
       "5:01: Sea Folk lands at (1, 1) on nobody's coast with 999 troops\n"},
      {ev::BoatLanded{.owner = 4, .tile = sea, .troops = 2'000.0},
       "5:01: Sea Folk lands at (30, 40) on Old Town's coast with 2,000 troops\n"},
      {ev::UnitDestroyed{.owner = 4, .kind = UnitKind::Transport, .tile = sea, .by = 0, .troops = -5.0},
       "5:01: Sea Folk's landing boat sunk at (30, 40) by nobody with 0 troops\n"},
      {ev::NukeLaunched{.owner = 4, .kind = sim::NukeKind::Atom, .target = city, .target_owner = 1},
       "5:01: Sea Folk launches an atom bomb at Old Town's city at (5, 6), 0 warheads left\n"},
      {ev::NukeLaunched{.owner = 4, .kind = sim::NukeKind::Hydrogen, .target = 0, .target_owner = 0},
       "5:01: Sea Folk launches a Hydrogen at nobody's land at (0, 0), 0 warheads left\n"},
      {ev::OutsidersWarned{.who = 4, .at = 3600, .sites = {tile_xy(m, 2, 3)}, .victims = {1}},
       "5:01: Sea Folk warned: they land at 6:00 on Old Town (seat 1) at (2, 3) (only 1 realms stand)\n"},
      {ev::OutsidersArrived{.who = 4, .tiles = 1234, .troops = 60'000.5},
       "5:01: Sea Folk arrived: 1,234 tiles, 60,000 troops (Scaled), 0 projects, 0 paths\n"},
      {ev::OutsiderKit{.who = 4, .kit = {}, .wanted = {.silos = 1, .warheads = 4}},
       "5:01: Sea Folk's kit: nothing; left out: 1 silo, 4 warheads\n"},
      {ev::OutsiderKit{.who = 4, .kit = {.cities = 1}, .wanted = {.cities = 1}, .gold = 12'345.0},
       "5:01: Sea Folk's kit: 1 city (level 1), 12,345 gold for its bombs; nothing left out\n"},
      {ev::PlayerDied{.player = 3}, "5:01: Hill Land is out, with nobody to take it\n"},
      {ev::PeaceEnded{}, "5:01: the peace has ended: 0 pairs it made, 0 of them still allied\n"},
  };
  NeighboursTally t;
  std::string all;
  for (const Case& c : table) {
    const std::string line = observe(t, m, {c.event});
    EXPECT_EQ(line, c.line);
    all += line;
  }
  EXPECT_EQ(t.boats_sent, 1u);
  EXPECT_EQ(t.boats_landed, 2u);
  EXPECT_EQ(t.boats_sunk, 1u);
  EXPECT_EQ(t.boats_at_humans, 1u);
  ASSERT_TRUE(t.first_landing);
  EXPECT_EQ(t.first_landing->target, 0);  // the first landing matched no boat at sea
  EXPECT_EQ(t.records.fights[0].bombs, 2u);
  EXPECT_EQ(t.records.fights[0].sent_humans, 2'500.0);
  ASSERT_TRUE(t.records.fights[0].first);
  EXPECT_EQ(t.records.fights[0].first->letter, 'b');
  EXPECT_EQ(t.humans_at_warning[0], std::optional<std::string>("alive"));
  EXPECT_EQ(t.put_out_by_others, 1u);
}

TEST(NeighboursTally, WarningsByTheWayTheOutsiderComes) {
  struct Case {
    sim::Entry how;
    ev::OutsidersWarned warned;
    std::string line;
  };
  const std::vector<Case> table{
      {sim::Entry::Drop{4, 5, 20}, {.who = 4, .at = 3600, .sites = {101, 202}, .victims = {2}},
       "5:01: Sea Folk warned: it drops at 6:00 on New Town (seat 2), 2 pods: the middle (1, 1), round it (2, 2) (2 over "
       "the sea, lost)\n"},
      {sim::Entry::Drop{0, 5, 20}, {.who = 4, .at = 3600, .sites = {}, .victims = {2}},
       "5:01: Sea Folk warned: it drops at 6:00 on New Town (seat 2), 0 pods: the middle -, round it none\n"},
      {sim::Entry::Drop{4, 5, 20}, {.who = 4, .at = 3600}, "5:01: Sea Folk warned: it drops at 6:00 on nobody\n"},
      {sim::Entry::Door{}, {.who = 4, .at = 3600, .sites = {1}}, "5:01: Sea Folk warned: it comes at 6:00 through 1 piece\n"},
      {sim::Entry::Landings{1, 3}, {.who = 4, .at = 3600}, "5:01: Sea Folk warned: they land at 6:00 on nobody (only 0 realms stand)\n"},
  };
  for (const Case& c : table) {
    Match m = invaded_match(c.how);
    NeighboursTally t;
    EXPECT_EQ(observe(t, m, {c.warned}), c.line);
  }
}

TEST(NeighboursTally, ALandingCountsItsTilesAndChecksTheRealmsItNames) {
  Match m = invaded_match();
  m.players[4].seated = true;
  m.players[4].alive = true;
  std::vector<u32> land;
  for (u32 tile = 0; land.size() < 3; ++tile) {
    if (m.map->is_land(tile)) land.push_back(tile);
  }
  const u32 a = land[0], b = land[1], c = land[2];
  m.tile_owner[a] = 4;
  m.tile_owner[b] = 4;
  m.modes->outsider_state[0].struck = {1};
  const ev::OutsidersLanded landed{.who = 4, .site = a, .tiles = {a, b, c}, .from = {{1, 2}}, .units = 1, .killed = 300.0,
                                   .troops = 1'000.0};
  NeighboursTally t;
  EXPECT_EQ(observe(t, m, {landed, ev::UnitDestroyed{.owner = 1, .kind = UnitKind::City, .tile = b, .by = 4},
                           ev::UnitDestroyed{.owner = 1, .kind = UnitKind::City, .tile = c, .by = 4},
                           ev::UnitDestroyed{.owner = 1, .kind = UnitKind::Port, .tile = tile_xy(m, 90, 90), .by = 4}}),
            fmt::format("5:01: Sea Folk lands at ({}, {}): 3 tiles (Old Town 2, free 1); lost on them 1 (City x2), 300 troops "
                        "aboard, 1,000 troops with the land; water 0, closed 0, the Pass 0, not its 1\n",
                        a % 100, a / 100));
  EXPECT_EQ(t.records.fights[0].landed_on, std::vector<u16>{1});
  EXPECT_EQ(t.landings, 1u);
  EXPECT_EQ(t.landed_tiles, 3u);
  EXPECT_EQ(t.not_theirs, 1u);

  // The match recorded a landing the events never showed, or the event names its realms wrongly.
  struct Bad {
    std::vector<u16> recorded;
    std::vector<std::pair<u16, u32>> from;
    std::string error;
  };
  const std::vector<Bad> table{
      {{1, 2}, {{1, 2}}, "tally must see every actual landing\n  left: [1]\n right: [1, 2]"},
      {{1}, {{1, 0}}, "assertion failed: from.iter().all(|&(victim, tiles)| victim != wq_sim::NOBODY && tiles > 0)"},
      {{1, 2}, {{2, 1}, {1, 1}}, "assertion failed: from.windows(2).all(|pair| pair[0].0 < pair[1].0)"},
  };
  for (const Bad& bad : table) {
    Match other = m;
    other.modes->outsider_state[0].struck = bad.recorded;
    NeighboursTally fresh;
    EXPECT_TALLY_STOPS(fresh, other, bad.error, {ev::OutsidersLanded{.who = 4, .site = a, .tiles = {a}, .from = bad.from}});
  }
}

TEST(NeighboursTally, AnInvaderOutPrintsItsCensusOnceAndItsConquestsCount) {
  Match m = invaded_match();
  m.players[4].seated = true;
  m.players[4].alive = true;
  m.players[2].conquered_by = 4;
  NeighboursTally t;
  EXPECT_EQ(observe(t, m, {ev::PlayerDied{.player = 2}}), "5:01: New Town is out, by Sea Folk (an outsider)\n");
  EXPECT_EQ(t.put_out_by_them, 1u);
  EXPECT_EQ(t.records.put_out[0], 1u);
  ASSERT_TRUE(t.first_human_out);
  EXPECT_EQ(t.first_human_out_by, 4);

  m.players[4].alive = false;
  m.players[4].conquered_by = 3;
  const std::string out = observe(t, m, {ev::PlayerDied{.player = 4}});
  EXPECT_THAT(out, StartsWith("5:01: Sea Folk is out\ninvader: Sea_Folk came=4:00 end=conquered@5:01-by-Hill_Land "));
  EXPECT_EQ(t.ends[0], std::optional<u32>(3010));
  const std::string report = *neighbours_final_report(t, m);
  EXPECT_THAT(report, Not(HasSubstr("invader: ")));
  EXPECT_THAT(report, HasSubstr("Sea_Folk=came:4.00,peak:0.00@0.00,out:5.02,put_out:1"));

  // Out after 300 ticks with no troops anywhere: spent, whoever took the land.
  m.modes->outsider_state[0].beaten_since = 2710;
  NeighboursTally spent;
  EXPECT_THAT(observe(spent, m, {ev::PlayerDied{.player = 4}}), HasSubstr("invader: Sea_Folk came=4:00 end=spent@5:01-by-Hill_Land "));
  m.modes->outsider_state[0].beaten_since = 2711;
  NeighboursTally beaten;
  EXPECT_THAT(observe(beaten, m, {ev::PlayerDied{.player = 4}}), HasSubstr(" end=conquered@5:01-by-Hill_Land "));
}

TEST(NeighboursTally, ATurnThatSendsWithoutAReceiptEndsTheRun) {
  Match m = invaded_match();
  m.players[4].seated = true;
  m.players[4].alive = true;
  NeighboursTally t;
  t.pending_turns.push_back(PendingTurn{.neighbours = {{3, 1, 100.0}}, .plan = TurnPlan{1, {{1, 3}}}, .realm = 4});
  t.turns_due.push_back(4);
  // Nothing sent: the turn counts as idle and changes no record.
  EXPECT_EQ(observe(t, m, {}), "5:01: Sea Folk idle on its turn (a border and troops, nothing sent)\n");
  EXPECT_EQ(t.turns, 1u);
  EXPECT_EQ(t.idle, 1u);
  EXPECT_FALSE(t.records.fights[0].first);
  // Troops sent with no receipt kept.
  t.pending_turns.push_back(PendingTurn{.neighbours = {{3, 1, 100.0}}, .plan = TurnPlan{1, {{1, 3}}}, .realm = 4});
  EXPECT_TALLY_STOPS(t, m, "exact invader turn receipt required: missing exact invader turn",
                     {ev::AttackStarted{.attacker = 4, .target = 1, .troops = 5'000.0}});
}

// A turn's receipt is read for the troops its clock does not explain, and
// only then: a receipt that cannot be read ends the run only for such a turn.
TEST(NeighboursTally, OnlyATurnWithUnexplainedTroopsReadsItsReceipt) {
  Match m = invaded_match();
  m.players[4].seated = true;
  m.players[4].alive = true;
  sim::set_outsider_log(m, true);
  // Two turn receipts of the invader in this tick: neither reads whole.
  for (int i = 0; i < 2; ++i) sim::log_outsider(m, 5, {1, 1, 0, 4, m.tick, 0});
  // The invader's clock sent 5,000 to realm 1 in the tick.
  sim::log_outsider(m, 16, {4, 1, m.tick}, {5'000.0});
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::string error;
  };
  const Case cases[] = {
      {"nothing sent", {}, ""},
      {"only what the clock sent", {ev::AttackStarted{.attacker = 4, .target = 1, .troops = 5'000.0}}, ""},
      {"more than the clock sent",
       {ev::AttackStarted{.attacker = 4, .target = 1, .troops = 8'000.0}},
       "exact invader turn receipt required: duplicate invader turn"},
  };
  for (const Case& c : cases) {
    NeighboursTally t;
    t.receipts = true;
    t.pending_turns.push_back(PendingTurn{.neighbours = {{3, 1, 100.0}}, .plan = TurnPlan{1, {{1, 3}}}, .realm = 4});
    if (c.error.empty()) {
      observe(t, m, c.events);
    } else {
      EXPECT_TALLY_STOPS(t, m, c.error, (c.events)) << c.what;
    }
  }
}

TEST(NeighboursTally, TheClosingAccountOfAnUndecidedMatch) {
  Match m = invaded_match(sim::Entry::Island{});
  m.players[4].seated = true;
  m.players[4].alive = true;
  m.players[4].tiles = 100;
  m.tick = 3000;
  // Half the land is the neighbours' own: the shares are of the other half.
  m.land_reserve = 5'000;
  NeighboursTally t;
  // Every whole minute: the outsiders' lines and the standing of the rest.
  EXPECT_EQ(observe(t, m, {}),
            "5:00: Sea Folk 50,000 troops, 100 tiles (2.0%), 0 planes in the air, 0 bombs launched, borders none\n"
            "5:00: the strongest realm, Old Town: 0 troops; the biggest, Old Town: 0 tiles (0.0%)\n");
  const std::string report = *neighbours_final_report(t, m);
  const std::vector<std::string_view> prefixes{
      "neighbours: Sea Folk standing: 100 tiles (2% of the land; 0 of its island's 0), 50,000 troops; at its most 100 tiles (2.0%) at 5:00",
      "neighbours: the island's landing boats: 0 sent, 0 landed, 0 sunk, 0 at humans, at most 0 at sea at once, 0 coasts skipped",
      "neighbours: the biggest realm, ",
      "neighbours: together at their most 100 tiles (2.0%) at 5:00; realms put out by them 0, by others 0; turns 0, jammed 0, idle 0",
      "neighbours: not decided at 5:00; land wins open at 7:00",
      "neighbours: the waiting land before the arrivals: 0 bombs or warheads aimed at it",
      "neighbours aim census: source_observed=0 source_rows=0 receipt_missing=0 ",
      "neighbours census: end=none winner=- minute=5.00 peak=2.0 Sea Folk=2.0 put_out=0 standing=3 ",
      "invasion census: Sea_Folk=came:4.00,peak:2.00@5.00,out:-,put_out:0 busiest_ms=0.00@0 ",
      "invader: Sea_Folk came=4:00 end=standing@5:00 ",
      "invader flow: Sea_Folk ",
      "invaders match: end=none@5:00 minute=5.00 fell=0 human=alive",
  };
  usize at = 0;
  for (const std::string& line : lines_of(report)) {
    ASSERT_LT(at, prefixes.size()) << report;
    EXPECT_THAT(line, StartsWith(std::string(prefixes[at]))) << report;
    ++at;
  }
  EXPECT_EQ(at, prefixes.size()) << report;
  EXPECT_THAT(report, HasSubstr(" land=100/2.0%/10000% most=100/2.0%/10000%@5:00 "));

  // A win by land names the winner's share of the same land.
  m.winner = 1;
  m.end_reason = 0;
  m.players[1].tiles = 500;
  NeighboursTally won;
  observe(won, m, {});
  EXPECT_THAT(*neighbours_final_report(won, m), HasSubstr("neighbours: the end at 5:00: Old Town won by land with 10.0% of the land; "));
}

// The stopwatch runs from the hook before a step to the observation after it,
// and its times are summed by game minute: a step the hook did not start is not
// timed, and a new minute closes the one before.
TEST(NeighboursTally, TheStepsAreTimedFromTheHookAndSummedByMinute) {
  Match m = invaded_match();
  NeighboursTally t;
  m.tick = 5;
  observe(t, m, {});
  EXPECT_EQ(t.minute_steps, 0u) << "no hook, no time";
  for (const u32 tick : {10u, 11u}) {
    m.tick = tick - 1;
    playtest_probe(t, m);
    ASSERT_TRUE(t.step_started);
    m.tick = tick;
    observe(t, m, {});
    EXPECT_FALSE(t.step_started);
  }
  EXPECT_EQ(t.minute, 0u);
  EXPECT_EQ(t.minute_steps, 2u);
  const f64 first_minute = t.minute_ms / 2.0;
  m.tick = 600;
  playtest_probe(t, m);
  m.tick = 601;
  observe(t, m, {});
  EXPECT_EQ(t.minute, 1u);
  EXPECT_EQ(t.minute_steps, 1u);
  EXPECT_EQ(t.busiest_minute, 0u);
  EXPECT_EQ(t.busiest_ms, first_minute);

  // Without outsiders the hook starts no stopwatch.
  Match plain = small_match(2, 100);
  NeighboursTally none;
  playtest_probe(none, plain);
  EXPECT_FALSE(none.step_started);
}

// Puts the tile under fallout until `end`, with its record in the fallout
// queue, as the match keeps them.
void under_fallout(Match& m, u32 tile, u32 end) {
  if (m.fallout[tile] == 0) m.fallout_tiles += 1;
  m.fallout[tile] = 1;
  m.fallout_ends[tile] = end;
  m.fallout_queue.insert({end, tile});
}

// The invaded match with tiles 10 up to `closed_end` closed and the listed
// tiles under fallout.
Match waiting_land_match(std::initializer_list<u32> fallout, u32 closed_end = 20) {
  Match m = invaded_match();
  m.closed_mask.assign(m.map->tile_count(), 0);
  for (u32 t = 10; t < closed_end; ++t) m.closed_mask[t] = 1;
  m.closed_on = closed_end - 10;
  m.fallout.assign(m.map->tile_count(), 0);
  m.fallout_ends.assign(m.map->tile_count(), 0);
  m.fallout_queue = {};
  m.fallout_tiles = 0;
  for (u32 t : fallout) under_fallout(m, t, m.tick + 100);
  return m;
}

// The land under fallout counts the same whether the waiting land is read mark
// by mark or the fallout's records are looked up in it (when they are few
// beside it): a tile whose fallout was put off counts once, one whose fallout
// has ended not at all, though their older records are still queued.
TEST(NeighboursTally, TheWaitingLandUnderFalloutCountsTheSameByItsMarksOrTheRecords) {
  struct Case {
    const char* what;
    u32 closed_end;
  };
  const std::vector<Case> cases{
      {"a waiting land of ten tiles, read mark by mark", 20},
      {"a waiting land of a thousand tiles, the records looked up", 1010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match m = waiting_land_match({9, 11, 13, 16, 1200}, c.closed_end);
    under_fallout(m, 13, m.tick + 300);  // put off: its first record stays behind
    under_fallout(m, 17, m.tick + 50);
    m.fallout[17] = 0;  // ended, as the fallout stage ends it: the record stays behind
    m.fallout_tiles -= 1;
    NeighboursTally t;
    observe(t, m, {});
    EXPECT_EQ(t.fallout_peak, 3u);
  }
}

// The waiting land's marks: a tile counts while it is still closed, under
// fallout or scorched, whether the scorch marks are fewer than the closed
// tiles or more; a tile opened since drops out, and a peak stays.
TEST(NeighboursTally, TheWaitingLandsFalloutAndCratersPeakOverItsClosedTiles) {
  struct Case {
    const char* what;
    std::vector<u32> scorched;
    u32 craters;  // at the first look, while tiles 10..19 are closed
    u32 craters_after;  // with tiles 10..14 opened
  };
  const std::vector<Case> cases{
      {"no scorch marks", {}, 0, 0},
      {"fewer marks than closed tiles", {12, 17, 40}, 2, 1},
      {"marks on opened tiles only", {10, 11}, 2, 0},
      {"more marks than closed tiles", {3, 9, 10, 12, 14, 15, 16, 18, 19, 20, 25, 30, 50, 60}, 7, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match m = waiting_land_match({9, 11, 13, 16, 19, 21});
    for (u32 t : c.scorched) m.blast_scorch_ticks[t] = 50;
    NeighboursTally t;
    observe(t, m, {});
    EXPECT_EQ(t.fallout_peak, 4u);
    EXPECT_EQ(t.crater_peak, c.craters);
    for (u32 tile = 10; tile < 15; ++tile) m.closed_mask[tile] = 0;
    m.closed_on = 5;
    NeighboursTally later;
    later.waiting_land = t.waiting_land;
    observe(later, m, {});
    EXPECT_EQ(later.fallout_peak, 2u);
    EXPECT_EQ(later.crater_peak, c.craters_after);
    observe(t, m, {});
    EXPECT_EQ(t.crater_peak, c.craters);  // the peak stays
  }
}

// The waiting land is looked over again when closed tiles may have opened:
// after an arrival, when the closed count moved, or after a tick the tally did
// not see.
TEST(NeighboursTally, TheWaitingLandIsLookedOverWhenTilesMayHaveOpened) {
  struct Case {
    const char* what;
    bool arrival;    // an arrival among the tick's events
    u32 closed_on;   // the closed count the match gives at the second look
    u32 tick_step;   // ticks from the first look to the second
    u32 fallout;     // tiles of the waiting land under fallout at the second look
  };
  const std::vector<Case> cases{
      {"an arrival", true, 10, 1, 1},
      {"the closed count moved", false, 5, 1, 1},
      {"a tick not seen", false, 10, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match m = waiting_land_match({11, 13, 16});
    NeighboursTally t;
    observe(t, m, {});
    // Tiles 10..14 open; the rest of the state says only what the case gives.
    for (u32 tile = 10; tile < 15; ++tile) m.closed_mask[tile] = 0;
    m.closed_on = c.closed_on;
    m.tick += c.tick_step;
    std::vector<Event> events;
    if (c.arrival) events.push_back(Event{ev::OutsidersArrived{.who = 4, .tiles = 5, .troops = 0.0}});
    t.fallout_peak = 0;
    observe(t, m, events);
    EXPECT_EQ(t.fallout_peak, c.fallout);
  }
}

// When every realm fell, the end line names the realm that fell last, when it
// fell and the land it held at the start of that tick.
TEST(NeighboursTally, TheEndWhenAllFellNamesTheRealmThatFellLast) {
  struct Case {
    const char* name;
    std::vector<sim::OutsiderEvent> fallen;
    std::string holder;
  };
  const Case cases[] = {
      {"nobody fell", {}, "nobody"},
      {"the latest fall", {{.tick = 2000, .tiles = 900, .realm = 1}, {.tick = 2950, .tiles = 40, .realm = 3}},
       "Hill Land (out at 4:55 from 40 tiles)"},
      {"two in one tick: the one that held more",
       {{.tick = 2950, .tiles = 40, .realm = 3}, {.tick = 2950, .tiles = 75, .realm = 2}},
       "New Town (out at 4:55 from 75 tiles)"},
  };
  for (const Case& c : cases) {
    Match m = invaded_match();
    m.players[4].seated = true;
    m.players[4].alive = true;
    m.winner = 4;
    m.end_reason = 7;
    m.modes->outsider_events = c.fallen;
    NeighboursTally t;
    const std::string report = *neighbours_final_report(t, m);
    EXPECT_THAT(report, HasSubstr(fmt::format("neighbours: the end at 5:01: {} fell; {} held out longest",
                                              m.map->name, c.holder)))
        << c.name << "\n"
        << report;
  }
}

}  // namespace
}  // namespace wq::report
