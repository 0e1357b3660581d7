#include "wq_sim/game/tick.h"

#include <gtest/gtest.h>

#include "wq_sim/detmath.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/outsider_log_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/step.h"
#include "wq_sim/outsiders/outsider_clock.h"
#include "wq_sim/prof.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::events_of;
using testing::give_rect;
using testing::hand_built_match;
using testing::place;
using testing::refusals;
using testing::tile_at;

Settings one_human(u64 seed, u32 spawn_ticks) {
  Settings s;
  s.seed = seed;
  s.bots = 4;
  s.nations = 0;
  s.humans = {"You"};
  s.spawn_phase_ticks = spawn_ticks;
  return s;
}

Match built(const Settings& s) {
  auto m = build_match(std::make_shared<const TileMap>(synthetic_map(160, 120)), s);
  EXPECT_TRUE(m.has_value()) << (m ? "" : m.error().chained());
  return std::move(*m);
}

// A tile of realm 1's land far enough from its edge for any building.
u32 inland_tile(const Match& m, u16 realm) {
  const TileMap& map = *m.map;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (m.tile_owner[t] != realm) continue;
    const u32 x = t % map.width, y = t / map.width;
    bool inside = x >= 2 && y >= 2 && x + 2 < map.width && y + 2 < map.height;
    for (i32 dy = -2; inside && dy <= 2; ++dy)
      for (i32 dx = -2; inside && dx <= 2; ++dx) inside = m.tile_owner[t + dy * i32(map.width) + dx] == realm;
    if (inside) return t;
  }
  return 0;
}

TEST(Tick, SpawnPhaseThenEconomyByTheFormula) {
  Match m = built(one_human(5, 3));
  ASSERT_TRUE(m.spawn_phase);
  // The human picks a start; the phase holds the ticks until its end.
  u32 start = 0;
  for (u32 t = 0; t < m.map->tile_count(); ++t)
    if (m.map->is_land(t) && t % 160 == 80) { start = t; break; }
  const std::vector<Intent> spawn{{1, Action::Spawn{.tile = start}}, {1, Action::Attack{.tile = start}}};
  step_match(m, spawn);
  EXPECT_EQ(m.tick, 1u);
  EXPECT_EQ(m.players[1].start, start);
  EXPECT_EQ(refusals(m), std::vector<std::string_view>{"wait for the match to start"});
  EXPECT_EQ(step_match(m, {}).size(), 0u);
  const auto& ended = step_match(m, {});
  EXPECT_EQ(m.tick, 3u);
  EXPECT_FALSE(m.spawn_phase);
  EXPECT_EQ(events_of<events::SpawnPhaseEnded>(m).size(), 1u);
  EXPECT_FALSE(ended.empty());
  EXPECT_EQ(m.tile_owner[start], 1);

  // The next ticks run in full: troops and gold grow as the economy says.
  for (int tick = 0; tick < 3; ++tick) {
    const Realm before = m.players[1];
    const f64 cap = realm_troop_cap(m, 1);
    const f64 p = before.troops + before.workers;
    const f64 r = 10.0 + 0.25 * det_exp(0.73 * det_ln(p));
    const f64 g = std::max(0.0, std::min(((1.0 - p / cap) * r) * 1.0, cap - p));
    const f64 want = (g + p) * before.troop_ratio - before.troops;
    const f64 step = want > 0 ? std::min(want, g + 0.01 * p) : std::max(want, -0.01 * p);
    const f64 troops = before.troops + step;
    const f64 workers = std::max(0.0, p + g - troops);
    step_match(m, {});
    EXPECT_DOUBLE_EQ(m.players[1].troops, troops);
    EXPECT_DOUBLE_EQ(m.players[1].workers, workers);
    EXPECT_DOUBLE_EQ(m.players[1].gold, before.gold + 0.003 * workers + 100.0);
  }
}

TEST(Tick, ACityIsBuiltChargedAndFinishedOnTime) {
  Match m = built(one_human(8, 0));
  m.players[1].gold = 200'000.0;
  const u32 t = inland_tile(m, 1);
  ASSERT_NE(t, 0u);
  const std::vector<Intent> build{{1, Action::Build{.kind = UnitKind::City, .tile = t}}};
  step_match(m, build);
  const u32 ordered = m.tick;
  ASSERT_EQ(events_of<events::UnitBuilt>(m).size(), 1u) << (refusals(m).empty() ? "" : refusals(m)[0]);
  const u32 slot = events_of<events::UnitBuilt>(m)[0].unit;
  const auto& city = *m.units[slot].data.get_if<UnitData::Structure>();
  EXPECT_EQ(city.ready_at, ordered + 20);
  EXPECT_LT(m.players[1].gold, 200'000.0 - 125'000.0 + 1'000.0);
  while (m.tick < ordered + 19) step_match(m, {});
  EXPECT_EQ(city.level, 0u);
  step_match(m, {});
  EXPECT_EQ(city.level, 1u);
  EXPECT_EQ(city.pending, 0u);
}

TEST(Tick, GateHoldsTheTickAndFinishedMatchesOnlyTakeOrders) {
  Match m = hand_built_match(40, 30, 1);
  m.gate.emplace();
  step_match(m, {});
  EXPECT_EQ(m.tick, 0u);
  EXPECT_EQ(m.gate_turns, 1u);

  Match f = hand_built_match(40, 30, 1);
  give_rect(f, 1, 15, 10, 20, 15);
  f.winner = 1;
  f.players[1].troops = 100.0;
  const std::vector<Intent> again{{1, Action::PlayOn{}}, {1, Action::PlayOn{}}};
  step_match(f, {});
  EXPECT_DOUBLE_EQ(f.players[1].troops, 100.0);  // no economy ran
  step_match(f, again);
  EXPECT_TRUE(f.playing_on);
  EXPECT_EQ(events_of<events::PlayingOn>(f).size(), 1u);
  EXPECT_EQ(refusals(f), std::vector<std::string_view>{"you are already playing on"});
  step_match(f, {});
  EXPECT_GT(f.players[1].troops, 100.0);
}

TEST(Tick, EventsOfTheLastTickNeverShowThrough) {
  Match m = hand_built_match(40, 30, 1);
  m.spawn_phase = true;
  m.settings.spawn_phase_ticks = 100;
  const std::vector<Intent> bad{{1, Action::Attack{.tile = 1}}};
  EXPECT_EQ(step_match(m, bad).size(), 1u);
  EXPECT_TRUE(step_match(m, {}).empty());
}

// The outsiders' receipts, while kept, are those of the last step only; a
// log that is off stays off.
TEST(Tick, TheOutsidersReceiptsAreTheLastSteps) {
  Match m = hand_built_match(40, 30, 1);
  step_match(m, {});
  EXPECT_FALSE(outsider_log_on(m));
  set_outsider_log(m, true);
  m.outsider_log->push_back(OutsiderLogEntry{3, {1, 0, m.tick}, {0.0}});
  step_match(m, {});
  EXPECT_TRUE(outsider_log_on(m));
  EXPECT_TRUE(outsider_log_entries(m).empty());
}

TEST(Tick, ProfileStagesOnlyWhileOn) {
  Match m = hand_built_match(40, 30, 1);
  set_tick_profile(true);
  tick_profile_report();
  step_match(m, {});
  const std::string report = tick_profile_report();
  set_tick_profile(false);
  for (std::string_view stage : {"construction", "economy", "deaths and win", "intents, compaction", "picks"}) {
    EXPECT_NE(report.find(stage), std::string::npos) << stage;
  }
  EXPECT_EQ(report.find("nations' turns"), std::string::npos);  // no vs-AI waves
}

// Units 0..n-1, every one with `alive` from the pattern.
Match with_units(usize n, const std::function<bool(usize)>& alive) {
  Match m = hand_built_match(80, 60, 1);
  for (usize i = 0; i < n; ++i) {
    const u32 slot = create_unit(m, UnitKind::Warship, 1, static_cast<u32>(i % 4800), UnitData::Warship{});
    m.units[slot].alive = alive(i);
  }
  return m;
}

TEST(Compaction, DueOnlyWhenLongAndHalfRemoved) {
  EXPECT_FALSE(compaction_due(with_units(2047, [](usize) { return false; })));
  EXPECT_TRUE(compaction_due(with_units(2048, [](usize i) { return i >= 1024; })));
  EXPECT_FALSE(compaction_due(with_units(2048, [](usize i) { return i >= 1023; })));
}

TEST(Compaction, KeepsIdsRewritesLinksAndDropsHoldersOfGoneUnits) {
  Match m = hand_built_match(80, 60, 1);
  // Slot 0 a removed port, 1 a live port, 2 a train to the removed one, 3 a train to the live one,
  // 4 a warship aimed at the removed port, 5 a trade ship bound for it, then 2042 removed filler
  // units on the live port's tile.
  const u32 gone_port = place(m, 1, UnitKind::Port, 10);
  const u32 port = place(m, 1, UnitKind::Port, 20);
  create_unit(m, UnitKind::Train, 1, 30, UnitData::Train{.dest = gone_port});
  create_unit(m, UnitKind::Train, 1, 31, UnitData::Train{.dest = port});
  create_unit(m, UnitKind::Warship, 1, 32, UnitData::Warship{.target = gone_port});
  create_unit(m, UnitKind::TradeShip, 1, 33, UnitData::TradeShip{.dest_port = gone_port});
  for (int i = 0; i < 2042; ++i) create_unit(m, UnitKind::Shell, 1, 20, UnitData::Shell{.target = port});
  for (usize i = 6; i < m.units.size(); ++i) m.units[i].alive = false;
  m.units[gone_port].alive = false;
  m.tile_unit[10] = gone_port + 1;
  const u32 last_id = unit_id_of(m, static_cast<u32>(m.units.size() - 1));
  ASSERT_TRUE(compaction_due(m));
  compact_units(m);
  ASSERT_EQ(m.units.size(), 5u);
  for (u32 i = 0; i < 5; ++i) EXPECT_EQ(m.units[i].index, i);
  EXPECT_EQ(m.unit_ids, (std::vector<u32>{1, 2, 3, 4, 5}));
  EXPECT_EQ(m.tile_unit[10], 0u);
  EXPECT_EQ(m.tile_unit[20], 1u);
  EXPECT_FALSE(m.units[1].alive);  // its train's station was dropped
  EXPECT_EQ(m.units[2].data.get_if<UnitData::Train>()->dest, 0u);
  EXPECT_EQ(m.units[3].data.get_if<UnitData::Warship>()->target, std::nullopt);
  EXPECT_FALSE(m.units[4].alive) << "a trade ship bound for a dropped port goes with it";
  EXPECT_EQ(m.unit_id_base, last_id + 1);
  const u32 next = create_unit(m, UnitKind::City, 1, 50, UnitData::Structure{});
  EXPECT_EQ(unit_id_of(m, next), last_id + 1);
  EXPECT_EQ(unit_slot_index(m, 3).slot, 2u);
}

TEST(Construction, LevelsComeOnePerTickWhenDue) {
  Match m = hand_built_match(80, 60, 1);
  m.tick = 10;
  const u32 city = place(m, 1, UnitKind::City, 100, 0, 3);
  m.units[city].data.get_if<UnitData::Structure>()->ready_at = 10;
  const auto& s = *m.units[city].data.get_if<UnitData::Structure>();
  std::vector<u32> levelled;
  for (u32 t = 10; t <= 60; ++t) {
    m.tick = t;
    const u32 before = s.level;
    construction_phase(m);
    if (s.level != before) levelled.push_back(t);
  }
  EXPECT_EQ(levelled, (std::vector<u32>{10, 30, 50}));

  Match i = hand_built_match(80, 60, 1);
  i.settings.instant_build = true;
  const u32 fast = place(i, 1, UnitKind::Reactor, 100, 0, 3);
  for (u32 t = 1; t <= 3; ++t) {
    i.tick = t;
    construction_phase(i);
    EXPECT_EQ(i.units[fast].data.get_if<UnitData::Structure>()->level, t);
  }
  // A fortress is never touched, a silo with Ready Rounds gains a warhead when it finishes.
  Match s2 = hand_built_match(80, 60, 1);
  const u32 silo = place(s2, 1, UnitKind::MissileSilo, 200, 0, 1);
  testing::fit_pick(s2, silo, PickKind::FastReload);
  construction_phase(s2);
  EXPECT_EQ(events_of<events::ReadyRounds>(s2).size(), 1u);
}

TEST(Tick, SameOrdersGiveTheSameHashes) {
  const auto run = [] {
    Match m = built(one_human(21, 0));
    std::vector<u64> hashes;
    for (int i = 0; i < 40; ++i) {
      std::vector<Intent> orders;
      if (i == 3) orders.push_back({1, Action::SetTroopRatio{.ratio = 0.3}});
      step_match(m, orders);
      hashes.push_back(match_state_hash(m));
    }
    return hashes;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace wq::sim
