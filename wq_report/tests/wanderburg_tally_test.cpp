// The Wanderburg and laser tally: the event pass, the hull ledger, the hull
// tracking helpers, and the section's lines from hand-made tallies.
#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "wq_report/tests/report_fixtures.h"
#include "wq_report/wanderburg_tally.h"
#include "wq_sim/fortress/fortress.h"

namespace wq::report {
namespace {

using namespace testing;

sim::UnitData::Fortress hull_data(f64 health, u32 level = 1) {
  sim::UnitData::Fortress f;
  f.health = health;
  f.level = level;
  return f;
}

void tally_step(WanderburgTally& t, const Match& m, std::vector<Event> events, usize units_before = 0) {
  wanderburg_tally_update(t, m, events, units_before == 0 ? m.units.size() : units_before);
}

// ---------------------------------------------------------------- event pass

TEST(WanderburgTally, WreckedHullsNameTheConquerorOnlyAfterTheConquest) {
  for (const bool conquest_first : {false, true}) {
    Match m = small_match(3);
    WanderburgTally t;
    const u32 at = tile_xy(m, 50, 50);
    const u32 slot = place(m, UnitKind::Fortress, 2, at, hull_data(40000.0));
    tally_step(t, m, {});
    m.units[slot].alive = false;
    ++m.tick;
    const Event wrecked = ev::FortressWrecked{.from = 2, .by = 1, .tile = at};
    const Event conquered = ev::PlayerConquered{.victim = 2, .by = 1};
    tally_step(t, m, conquest_first ? std::vector<Event>{conquered, wrecked} : std::vector<Event>{wrecked, conquered});
    ASSERT_EQ(t.hulls.size(), 1u);
    EXPECT_EQ(*t.hulls[0].fate, conquest_first ? "wrecked by a conqueror that had one" : "wrecked by a captor that had one");
    EXPECT_EQ(t.lost_to_captor, 1u);
    EXPECT_EQ(t.lost_to_conqueror, conquest_first ? 1u : 0u);
  }
}

TEST(WanderburgTally, AnAttackAnswersABurnOnlyWithin599Ticks) {
  struct Case {
    u32 after;
    bool second_sweep;
    u32 counted;
  };
  for (const Case c : {Case{599, false, 1}, Case{600, false, 0}, Case{600, true, 1}}) {
    Match m = small_match(3, 1000);
    WanderburgTally t;
    tally_step(t, m, {ev::SweepStarted{.owner = 2, .victim = 1, .from_high = true}});
    if (c.second_sweep) {
      m.tick = 1100;
      tally_step(t, m, {ev::SweepStarted{.owner = 2, .victim = 1, .from_high = true}});
    }
    m.tick = 1000 + c.after;
    tally_step(t, m, {ev::AttackStarted{.attacker = 1, .target = 2}});
    EXPECT_EQ(t.attacks_on_burner, c.counted) << c.after;
    EXPECT_EQ(t.attacks_on_burner_at_peace, c.counted) << "no attack ran between them when burned";
  }
}

TEST(WanderburgTally, EventsCountWhereTheyBelong) {
  Match m = small_match(3);
  WanderburgTally t;
  tally_step(t, m,
             {ev::Refused{.player = 1, .reason = "no way through"}, ev::Refused{.player = 1, .reason = "No way through"},
              ev::Refused{.player = 1, .reason = "it cannot cross the sea"},
              ev::Refused{.player = 1, .reason = "you are at peace with them"},
              ev::OrbitalStrike{.owner = 1, .killed = 5.0, .planned = 9.0, .from_high = true, .tiles = 0},
              ev::OrbitalStrike{.owner = 1, .killed = 7.0, .planned = 8.0, .from_high = true, .attack = 3, .tiles = 1},
              ev::OrbitalStrike{.owner = 1, .killed = 1.0, .planned = 1.0, .from_high = false, .tiles = 48},
              ev::BeamLevelLost{.owner = 1, .kind = UnitKind::City},
              ev::BeamFlattened{.owner = 1, .kind = UnitKind::Port, .from_high = true},
              ev::FortressHit{.owner = 2, .unit = 9, .by = 1, .cause = sim::FortressHitCause::Shell{}, .damage = 300.0},
              ev::FortressDestroyed{.owner = 2, .by = 1, .cause = sim::FortressHitCause::Shell{}}});
  EXPECT_EQ(t.refused_no_way, 1u);
  EXPECT_EQ(t.refused_sea, 1u);
  EXPECT_EQ(t.refused_at_peace, 1u);
  const LaserTally& high = t.lasers[0];
  EXPECT_EQ(high.strikes_ended, 2u);
  EXPECT_EQ(high.killed_per_strike, (std::vector<f64>{5.0, 7.0}));
  EXPECT_EQ(high.killed_on_ground, 5.0);
  EXPECT_EQ(high.planned, 17.0);
  EXPECT_EQ(high.strike_tiles, (std::array<u32, 7>{1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(t.lasers[1].strike_tiles[6], 1u);
  EXPECT_EQ(t.lasers[1].levels_lost_by_kind.at(UnitKind::City), 1u);
  EXPECT_TRUE(high.levels_lost_by_kind.empty());
  EXPECT_EQ(high.flattened_by_kind.at(UnitKind::Port), 1u);
  EXPECT_EQ(t.strikes[3].count, 2u);
  EXPECT_EQ(t.strikes[3].damage, 300.0) << "the destroying blow adds only its count";
}

// A hull is built on the front's landmass when the match's own measure of the
// builder's running front (attacker or defender) names the landmass of its yard.
TEST(WanderburgTally, HullsBuiltOnTheLandmassOfTheBuildersFront) {
  struct Case {
    const char* name;
    bool attack;
    u16 attacker, target;
    u32 yard_x;
    u32 counted;
  } const cases[] = {
      {"its own push on that land", true, 1, 2, 10, 1},
      {"a push on it on that land", true, 2, 1, 10, 1},
      {"a yard on the other land", true, 1, 2, 80, 0},
      {"no front at all", false, 1, 2, 10, 0},
  };
  for (const Case& c : cases) {
    Match m = small_match(3);
    sim::TileMap map = *m.map;
    for (u32 t = 0; t < map.land_labels.size(); ++t) map.land_labels[t] = t % map.width < 50 ? 1 : 2;
    m.map = std::make_shared<const sim::TileMap>(std::move(map));
    if (c.attack) {
      sim::AttackState a = running_attack(1, c.attacker, c.target);
      a.front.insert(tile_xy(m, 20, 20));
      m.attacks.push_back(a);
    }
    WanderburgTally t;
    const u32 yard = tile_xy(m, c.yard_x, 30);
    const u32 slot = place(m, UnitKind::Fortress, 1, yard, hull_data(40000.0));
    tally_step(t, m, {ev::UnitBuilt{.owner = 1, .kind = UnitKind::Fortress, .tile = yard, .unit = slot}});
    EXPECT_EQ(t.built, 1u) << c.name;
    EXPECT_EQ(t.built_on_front_landmass, c.counted) << c.name;
  }
}

TEST(WanderburgTally, AHullDestroyedReadsItsFateFromTheTicksLoss) {
  struct Case {
    Event loss;
    bool owner_alive;
    std::string_view fate;
  };
  const u32 at = 5050;
  const Case cases[] = {
      {ev::UnitDestroyed{.owner = 2, .kind = UnitKind::Fortress, .tile = at, .by = 0}, true, "lost"},
      {ev::UnitDestroyed{.owner = 2, .kind = UnitKind::Fortress, .tile = at, .by = 0}, false, "went down with its realm"},
      {ev::UnitDestroyed{.owner = 2, .kind = UnitKind::Fortress, .tile = at, .by = 2}, true, "scuttled"},
      {ev::FortressDestroyed{.owner = 2, .by = 2, .tile = at, .cause = sim::FortressHitCause::Bomb{sim::NukeKind::Atom}},
       true, "caught in its own realm's bomb"},
      {ev::FortressDestroyed{.owner = 2, .by = 1, .tile = at, .cause = sim::FortressHitCause::Bomb{sim::NukeKind::Mirv}},
       true, "bombed (MIRV warhead)"},
      {ev::FortressScrapped{.owner = 2, .tile = at}, true, "scrapped on its yard"},
  };
  for (const Case& c : cases) {
    Match m = small_match(3);
    WanderburgTally t;
    const u32 slot = place(m, UnitKind::Fortress, 2, at, hull_data(30000.0));
    tally_step(t, m, {});
    m.units[slot].alive = false;
    m.players[2].alive = c.owner_alive;
    ++m.tick;
    tally_step(t, m, {c.loss});
    ASSERT_TRUE(t.hulls[0].fate);
    EXPECT_EQ(*t.hulls[0].fate, c.fate);
    EXPECT_EQ(t.hulls[0].end_tick, m.tick);
  }
}

// ---------------------------------------------------------------- hull ledger

TEST(WanderburgTally, HullsBuiltAndLostInOneTickAreRegisteredAndClosed) {
  Match m = small_match(3);
  WanderburgTally t;
  const u32 at = tile_xy(m, 20, 20);
  const u32 slot = place(m, UnitKind::Fortress, 1, at, hull_data(40000.0), false);
  tally_step(t, m,
             {ev::UnitBuilt{.owner = 1, .kind = UnitKind::Fortress, .tile = at, .unit = slot},
              ev::FortressDestroyed{.owner = 1, .by = 2, .tile = at, .cause = sim::FortressHitCause::Orbital{}}});
  ASSERT_EQ(t.hulls.size(), 1u);
  EXPECT_TRUE(t.hulls[0].built_in_run);
  EXPECT_EQ(*t.hulls[0].fate, "burned by an orbital laser");
  EXPECT_EQ(t.lost_orbital, 1u);
  EXPECT_EQ(t.strikes[4].damage, 40000.0) << "the health left goes to the strike";
  EXPECT_EQ(t.built, 1u);
}

TEST(WanderburgTally, GoneAndUnmatchedHullsVanishAndTwinLossesPairInOrder) {
  Match m = small_match(3);
  WanderburgTally t;
  const u32 at = tile_xy(m, 30, 30);
  const u32 a = place(m, UnitKind::Fortress, 1, at, hull_data(40000.0));
  const u32 b = place(m, UnitKind::Fortress, 1, at, hull_data(40000.0));
  const u32 c = place(m, UnitKind::Fortress, 2, tile_xy(m, 60, 60), hull_data(40000.0));
  tally_step(t, m, {});
  ASSERT_EQ(t.hulls.size(), 3u);
  m.units[a].alive = m.units[b].alive = false;
  m.units[c].kind = UnitKind::City;
  ++m.tick;
  tally_step(t, m,
             {ev::UnitDestroyed{.owner = 1, .kind = UnitKind::Fortress, .tile = at, .by = 1},
              ev::FortressScrapped{.owner = 1, .tile = at}});
  EXPECT_EQ(*t.hulls[0].fate, "scuttled");
  EXPECT_EQ(*t.hulls[1].fate, "scrapped on its yard");
  EXPECT_EQ(*t.hulls[2].fate, "vanished");
  EXPECT_EQ(t.lost_other, 1u);
  // A dead hull with no loss of its own vanishes too.
  const u32 d = place(m, UnitKind::Fortress, 2, tile_xy(m, 70, 70), hull_data(40000.0));
  tally_step(t, m, {});
  m.units[d].alive = false;
  tally_step(t, m, {});
  EXPECT_EQ(*t.hulls[3].fate, "vanished");
  EXPECT_EQ(t.lost_other, 2u);
}

TEST(WanderburgTally, UpkeepCountsWearMendingCapturesAndFlipsBack) {
  Match m = small_match(3, 100);
  WanderburgTally t;
  const u32 slot = place(m, UnitKind::Fortress, 1, tile_xy(m, 40, 40), hull_data(40000.0));
  tally_step(t, m, {});
  auto& f = *m.units[slot].data.get_if<sim::UnitData::Fortress>();
  ASSERT_EQ(t.hulls[0].last_whole_tick, 100u);
  // A blow of 500 and 200 more worn away.
  m.tick = 101;
  f.health = 39300.0;
  tally_step(t, m, {ev::FortressHit{.owner = 1, .unit = slot, .by = 2, .cause = sim::FortressHitCause::Gun{}, .damage = 500.0}});
  const HullRecord& h = t.hulls[0];
  EXPECT_EQ(h.struck, 1u);
  EXPECT_TRUE(h.struck_since_whole);
  EXPECT_EQ(h.pressed_ticks, 1u);
  EXPECT_EQ(h.wear, 200.0);
  EXPECT_EQ(t.most_worn_in_a_tick, 200.0);
  m.tick = 102;
  f.health = 39400.0;
  tally_step(t, m, {});
  EXPECT_EQ(t.hulls[0].mending_ticks, 1u);
  // Taken by 2, then back to 1 within 600 ticks.
  m.tick = 200;
  m.units[slot].owner = 2;
  tally_step(t, m, {});
  m.tick = 800;
  m.units[slot].owner = 1;
  tally_step(t, m, {});
  EXPECT_EQ(t.captured, 2u);
  EXPECT_EQ(t.flipped_back, 1u);
  EXPECT_EQ(t.hulls[0].captures.size(), 2u);
  EXPECT_EQ(t.hulls[0].ticks, 5u);
}

TEST(WanderburgTally, ACompactionAheadMovesTheHullsToTheirNewSlots) {
  Match m = small_match(3);
  WanderburgTally t;
  for (u32 i = 0; i < 2100; ++i) place(m, UnitKind::City, 1, i, sim::UnitData::Structure{}, i % 2 == 1);
  const u32 slot = place(m, UnitKind::Fortress, 1, tile_xy(m, 40, 40), hull_data(40000.0));
  tally_step(t, m, {});
  wanderburg_tally_pre_step(t, m);
  EXPECT_TRUE(t.hulls[0].remap_pending);
  EXPECT_EQ(t.hulls[0].remap_index, 1050u);
  // The list did not shrink: the hull keeps its slot.
  tally_step(t, m, {});
  EXPECT_EQ(t.hulls[0].unit_index, slot);
  EXPECT_FALSE(t.hulls[0].remap_pending);
}

TEST(WanderburgTally, DiscTicksCountFrontsWithinThirtyTilesOfAReadyHull) {
  struct Case {
    const char* what;
    u16 hull_owner;
    u32 hull_x;  // the hull stands on row 50; the front is the tile (50, 50)
    u32 led, against;
  };
  for (const Case& c : std::array{Case{"the attacker's hull at 30 tiles", 1, 80, 1, 0},
                                  Case{"the attacker's hull at 31 tiles", 1, 81, 0, 0},
                                  Case{"the target's hull at 30 tiles", 2, 20, 0, 1},
                                  Case{"the target's hull at 31 tiles", 2, 19, 0, 0}}) {
    Match m = small_match(3);
    WanderburgTally t;
    place(m, UnitKind::Fortress, c.hull_owner, tile_xy(m, c.hull_x, 50), hull_data(40000.0));
    sim::AttackState a = running_attack(1, 1, 2);
    a.front.insert(tile_xy(m, 50, 50));
    m.attacks.push_back(a);
    tally_step(t, m, {});
    EXPECT_EQ(t.led_attack_ticks, c.led) << c.what;
    EXPECT_EQ(t.against_hull_ticks, c.against) << c.what;
  }
}

// A hull walks in the tally only on the ticks it is free to: not stunned, off
// its yard and past its refit; a gun cooling from a bomb does not stop it.
TEST(WanderburgTally, WalkingTicksWaitForStunYardAndRefitButNotTheBlastCold) {
  struct Case {
    const char* what;
    void (*change)(sim::UnitData::Fortress&);
    u32 walking;
  };
  const Case cases[] = {
      {"free with a path", [](sim::UnitData::Fortress&) {}, 1},
      {"no path", [](sim::UnitData::Fortress& f) { f.path.clear(); }, 0},
      {"stunned", [](sim::UnitData::Fortress& f) { f.stunned_until = 101; }, 0},
      {"stunned until now", [](sim::UnitData::Fortress& f) { f.stunned_until = 100; }, 1},
      {"on its yard", [](sim::UnitData::Fortress& f) { f.ready_at = 101; }, 0},
      {"refitting", [](sim::UnitData::Fortress& f) { f.refit_until = 101; }, 0},
      {"its gun cold from a bomb", [](sim::UnitData::Fortress& f) { f.blast_cold_until = 400; }, 1},
  };
  for (const Case& c : cases) {
    Match m = small_match(3, 100);
    sim::UnitData::Fortress f = hull_data(40000.0);
    f.path = {tile_xy(m, 40, 40), tile_xy(m, 41, 40)};
    c.change(f);
    place(m, UnitKind::Fortress, 1, tile_xy(m, 40, 40), f);
    WanderburgTally t;
    tally_step(t, m, {});
    ASSERT_EQ(t.hulls.size(), 1u) << c.what;
    EXPECT_EQ(t.hulls[0].walking_ticks, c.walking) << c.what;
  }
}

// ---------------------------------------------------------------- tracking helpers

TEST(WanderburgTracking, TrackedAndNewHulls) {
  Match m = small_match(2);
  place(m, UnitKind::Fortress, 1, 10, hull_data(1.0));
  place(m, UnitKind::Fortress, 1, 11, hull_data(1.0), false);
  place(m, UnitKind::City, 1, 12);
  place(m, UnitKind::Fortress, 2, 13, hull_data(1.0));
  EXPECT_TRUE(tracked_hull_ids({}).empty());
  EXPECT_EQ(untracked_hull_ids(m.units, {}, {}), (std::set<u32>{0, 3}));
  EXPECT_EQ(untracked_hull_ids(m.units, {1}, {}), (std::set<u32>{0, 1, 3}));
  std::vector<HullRecord> hulls(2);
  hulls[0].unit_index = 0;
  hulls[1].unit_index = 3;
  hulls[1].fate = "lost";
  EXPECT_EQ(tracked_hull_ids(hulls), (std::set<u32>{0}));
  EXPECT_EQ(untracked_hull_ids(m.units, {}, tracked_hull_ids(hulls)), (std::set<u32>{3}))
      << "a closed record's slot is new again";
}

TEST(WanderburgTracking, ArrivalsSettleAfterFiveMinutesOrWhenForcedBack) {
  struct Case {
    u32 now;
    bool forced;
    bool settled;
    std::array<u32, 3> arrivals;
    std::array<u32, 3> forced_back;
  };
  for (const Case c : {Case{3099, false, false, {}, {}}, Case{3100, false, true, {0, 1, 0}, {}},
                       Case{200, true, true, {0, 1, 0}, {0, 1, 0}}}) {
    std::map<std::pair<u32, u16>, PendingArrival> pending{{{7, 3}, {100, 1}}, {{5, 3}, {0, 2}}};
    std::array<u32, 3> arrivals{}, forced{};
    EXPECT_EQ(settle_hull_arrivals(pending, 7, c.forced, c.now, arrivals, forced), c.settled) << c.now;
    EXPECT_EQ(arrivals, c.arrivals);
    EXPECT_EQ(forced, c.forced_back);
    EXPECT_TRUE(pending.contains({5, 3})) << "another hull's older arrival stays";
    EXPECT_FALSE(settle_hull_arrivals(pending, 7, c.forced, c.now, arrivals, forced));
  }
}

// The tick from which a hull waits for nothing: the latest of its yard, its
// refit, its stun and its blast cold; 0 without Wanderburg state.
TEST(WanderburgTracking, AHullIsReadyAfterTheLatestOfItsFourMarks) {
  struct Case {
    const char* what;
    u32 ready_at, refit_until, stunned_until, blast_cold_until, want;
  };
  const Case cases[] = {
      {"no marks", 0, 0, 0, 0, 0},
      {"its yard", 900, 300, 200, 100, 900},
      {"its refit", 300, 900, 200, 100, 900},
      {"its stun", 300, 200, 900, 100, 900},
      {"its blast cold", 300, 200, 100, 900, 900},
  };
  Match m = small_match(2);
  for (const Case& c : cases) {
    sim::UnitData::Fortress f = hull_data(40000.0);
    std::tie(f.ready_at, f.refit_until, f.stunned_until, f.blast_cold_until) =
        std::tuple(c.ready_at, c.refit_until, c.stunned_until, c.blast_cold_until);
    EXPECT_EQ(hull_ready_tick(m, place(m, UnitKind::Fortress, 1, 10, f)), c.want) << c.what;
  }
  EXPECT_EQ(hull_ready_tick(m, place(m, UnitKind::City, 1, 11)), 0u) << "a City";
  EXPECT_EQ(hull_ready_tick(m, static_cast<u32>(m.units.size())), 0u) << "past the unit list";
}

// The realm's first entry over the owner's strength in the disc.
TEST(WanderburgTracking, DiscRatioReadsTheRealmsFirstEntryAgainstTheOwnersStrength) {
  sim::WanderburgCard card;
  card.entries = {{.pressure = 30.0, .realm = 2}, {.pressure = 10.0, .realm = 3}, {.pressure = 60.0, .realm = 2}};
  card.own = 20.0;
  EXPECT_EQ(disc_ratio(card, 2), 1.5);
  EXPECT_EQ(disc_ratio(card, 4), 0.0);
  card.own = 0.0;
  const f64 none = disc_ratio(card, 4);
  EXPECT_NE(none, none) << "no strength to measure against: not a number";
}

// ---------------------------------------------------------------- lines

TEST(WanderburgLines, WithoutHullsTheSectionStopsAfterTheLaserLines) {
  Match m = small_match(2);
  std::string out;
  wanderburg_report(out, m, WanderburgTally{});
  EXPECT_EQ(line_starting(out, "wanderburg: "), "wanderburg: 0 built (none yet), 0 alive, realms holding two 0 now, 0 at most, 0 realm-ticks");
  EXPECT_EQ(line_starting(out, "wanderburg retakes tried: "), "wanderburg retakes tried: none");
  EXPECT_EQ(line_starting(out, "satellite lasers: "),
            "satellite lasers: 0 started (0 on carriers, 0 on ground), 0 ended, burned 0 of 0 planned (0 found nothing: "
            "carriers 0 of 0, ground 0 of 0); per strike no strikes; run tiles 1:0 2-4:0 5-8:0 9-16:0 17-24:0 25-47:0 48:0");
  EXPECT_TRUE(out.ends_with(
      "0 attacks by a realm on one whose laser burned it within the last 60 s, 0 of them on one it was not at war with "
      "when burned\n"));
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 9);
}

TEST(WanderburgLines, HullLinesAndTheirSums) {
  Match m = small_match(3);
  m.players[1].name = "Uri";
  m.players[2].name = "Bern";
  WanderburgTally t;
  const auto hull = [](u16 builder, u16 owner, std::optional<u32> bought) {
    HullRecord h;
    h.builder = builder;
    h.owner = owner;
    h.built_in_run = bought.has_value();
    h.first_seen = bought.value_or(5);
    h.level = 1;
    return h;
  };
  t.hulls = {hull(1, 1, std::nullopt), hull(2, 2, 300), hull(1, 1, 300), hull(1, 1, 400), hull(1, 2, std::nullopt)};
  t.hulls[0].ready_ticks = {1499, 0, 0};
  t.hulls[4].captures = {{10, 1, 2}, {20, 2, 1}, {30, 1, 2}};
  t.hulls[3].fate = "scuttled";
  t.hulls[3].end_tick = 900;
  t.hulls[3].front_distance_sum = 25.0;
  t.hulls[3].distance_samples = 2;
  t.exchange_inside = {0.0, 500.0};
  t.exchange_outside = {100.0, 150.0};
  t.strikes[0] = {2, 1000.0};
  t.strikes[1] = {1, 999.6};
  t.strikes[2] = {1, 1'000'000.0};
  std::string out;
  wanderburg_report(out, m, t);
  EXPECT_EQ(line_starting(out, "wanderburg: "),
            "wanderburg: 3 built (first at t300 by Bern), 4 alive, realms holding two 2 now, 0 at most, 0 realm-ticks");
  EXPECT_EQ(line_starting(out, "wanderburg strikes: "),
            "wanderburg strikes: atom blasts 2 (1.0K plating), hydrogen 1 (1000 plating), MIRV warheads 1 (1.00M "
            "plating), warships' shells 0 (0 plating), orbital sweeps 0 (0 plating), hull guns 0 (0 plating); 0 "
            "hull-ticks cold from a bomb");
  EXPECT_EQ(line_starting(out, "wanderburg guns: "), "wanderburg guns: 0 shots of 6 possible (0%)");
  EXPECT_EQ(line_starting(out, "wanderburg exchange: "),
            "wanderburg exchange: a warm hull's realm kills - for each one it loses on tiles inside the disc (0 "
            "attack-ticks), 1.50 outside (0 attack-ticks), inside/outside -");
  EXPECT_EQ(line_starting(out, "wanderburg ceilings: "),
            "wanderburg ceilings: most worn by a siege in one tick 0.0 (the cap is 75), quickest fall to a siege from "
            "whole plating none, and none with strikes on the way");
  EXPECT_EQ(line_starting(out, "  hull 1 "),
            "  hull 1 Uri's (first seen): 0 ticks, stunned 0, cold from a bomb 0, on hold 0; struck 0; fired 0 of 2 "
            "possible, 0 aimed; pressed 0 (assault 0, erosion 0) wearing 0, mending 0, walking 0, at a front 0, leading "
            "0, - tiles from it, level 1; captured 0; alive");
  EXPECT_TRUE(line_starting(out, "  hull 4 ").ends_with("12.5 tiles from it, level 1; captured 0; scuttled at t900"));
  EXPECT_TRUE(line_starting(out, "  hull 5 ").starts_with("  hull 5 Uri's (first seen, now Bern's): "));
  t.hulls[4].captures.push_back({40, 2, 1});
  t.hulls[4].owner = 1;
  out.clear();
  wanderburg_report(out, m, t);
  EXPECT_TRUE(line_starting(out, "  hull 5 ").starts_with("  hull 5 Uri's (first seen): "));
  EXPECT_EQ(line_starting(out, "wanderburg: "),
            "wanderburg: 3 built (first at t300 by Bern), 4 alive, realms holding two 1 now, 0 at most, 0 realm-ticks")
      << "three hulls of one realm count once";
}

TEST(WanderburgLines, PossibleShotsAreNeverFewerThanTheShotsFired) {
  struct Case {
    const char* what;
    std::array<u32, 3> ready;
    u32 fired;
    u32 possible;
  };
  for (const Case& c : std::array{Case{"a period short of two at level 1", {1499, 0, 0}, 1, 2},
                                  Case{"two full periods at level 1", {1500, 0, 0}, 0, 3},
                                  Case{"one period at each level", {750, 650, 550}, 2, 4},
                                  Case{"refitted with part periods at two levels", {700, 600, 0}, 3, 3}}) {
    Match m = small_match(3);
    WanderburgTally t;
    HullRecord h;
    h.builder = h.owner = 1;
    h.ready_ticks = c.ready;
    h.shots = c.fired;
    t.hulls = {h};
    std::string out;
    wanderburg_report(out, m, t);
    EXPECT_TRUE(line_starting(out, "  hull 1 ").find(fmt::format("fired {} of {} possible", c.fired, c.possible)) !=
                std::string::npos)
        << c.what << ": " << line_starting(out, "  hull 1 ");
    EXPECT_TRUE(line_starting(out, "wanderburg guns: ").starts_with(fmt::format("wanderburg guns: {} shots of {} possible (",
                                                                               c.fired, c.possible)))
        << c.what;
  }
}

TEST(LaserLines, KindLinesAndStructureCounts) {
  LaserTally l;
  EXPECT_EQ(kind_counts_text(l.flattened_by_kind), "0");
  l.flattened_by_kind = {{UnitKind::Airport, 2}, {UnitKind::City, 1}};
  EXPECT_EQ(kind_counts_text(l.flattened_by_kind), "3 (City 1, Airport 2)");
  l.killed_per_strike = {2600.0, 400.0};
  l.killed = 3000.0;
  l.planned = 2000.0;
  l.planned_on_ground = 500.0;
  l.killed_on_ground = 400.0;
  l.sweeps_started = 3;
  l.strikes_ended = 2;
  EXPECT_EQ(laser_kind_line(1, l),
            "wanderburg lasers: 3 started (0 on carriers, 0 on ground), 2 ended, burned 3.0K of 2.0K planned (0 found "
            "nothing: carriers 0 of 1.5K, ground 100 of 500); per strike min 400 median 1.5K mean 1.5K max 2.6K; run "
            "tiles 1:0 2-4:0 5-8:0 9-16:0 17-24:0 25-47:0 48:0\n");
  l = {};
  l.killed_per_strike = {1'000'000.0};
  l.killed = 1'000'000.0;
  EXPECT_NE(laser_kind_line(0, l).find("per strike min 1.00M median 1.00M mean 1.00M max 1.00M"), std::string::npos);
}

}  // namespace
}  // namespace wq::report
