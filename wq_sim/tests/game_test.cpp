// The match record: the unit id slot map, realm lookups, the display names and
// the debug texts of the unit data and the small records.

#include <cmath>
#include <limits>
#include <string>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/tick.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim {
namespace {

using testing::hand_built_match;

Unit unit_at(u32 slot, bool alive = true) {
  Unit u;
  u.index = slot;
  u.tile = slot * 3;
  u.alive = alive;
  u.data = UnitData::Structure{};
  return u;
}

// Appends `count` live units.
void append_units(Match& m, u32 count) {
  for (u32 k = 0; k < count; ++k) m.units.push_back(unit_at(static_cast<u32>(m.units.size())));
}

// Compaction as the tick does it: the live units move down in order and the id
// map lists their ids; the next id is the last id before compaction plus one.
void compact(Match& m) {
  std::vector<Unit> kept;
  std::vector<u32> ids;
  const u32 next_id = m.units.empty() ? m.unit_id_base : unit_id_of(m, static_cast<u32>(m.units.size() - 1)) + 1;
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    if (!m.units[slot].alive) continue;
    ids.push_back(unit_id_of(m, slot));
    kept.push_back(m.units[slot]);
    kept.back().index = static_cast<u32>(kept.size() - 1);
  }
  m.units = std::move(kept);
  m.unit_ids = std::move(ids);
  m.unit_id_base = next_id;
}

TEST(UnitSlotIndex, BeforeAnyCompactionIdsAreSlots) {
  Match m = hand_built_match(4, 4, 1);
  append_units(m, 5);
  for (u32 slot = 0; slot < 5; ++slot) {
    EXPECT_EQ(unit_id_of(m, slot), slot);
    EXPECT_EQ(m.units[slot].index, slot);
    EXPECT_EQ(unit_slot_index(m, slot), (UnitSlot{true, slot}));
  }
  EXPECT_FALSE(unit_slot_index(m, 5).found);
  EXPECT_FALSE(unit_slot_index(m, 0xFFFF'FFFFu).found);
}

TEST(UnitSlotIndex, IdAtTheBaseWithAnEmptyList) {
  Match m = hand_built_match(4, 4, 1);
  m.unit_id_base = 40;
  EXPECT_EQ(unit_slot_index(m, 40), (UnitSlot{false, 0}));
  append_units(m, 1);
  EXPECT_EQ(unit_slot_index(m, 40), (UnitSlot{true, 0}));
  // Below the base with nothing listed: not found, slot 0.
  EXPECT_EQ(unit_slot_index(m, 39), (UnitSlot{false, 0}));
}

TEST(UnitSlotIndex, AfterCompaction) {
  Match m = hand_built_match(4, 4, 1);
  append_units(m, 10);  // ids 0 to 9
  for (u32 dead : {1u, 3u, 4u, 6u, 8u, 9u}) m.units[dead].alive = false;
  compact(m);
  ASSERT_EQ(m.units.size(), 4u);
  EXPECT_EQ(m.unit_ids, (std::vector<u32>{0, 2, 5, 7}));
  EXPECT_EQ(m.unit_id_base, 10u);  // id 9 was the last before compaction
  append_units(m, 2);              // new ids 10 and 11 in slots 4 and 5

  struct Case {
    u32 id;
    UnitSlot want;
  };
  const Case cases[] = {
      {0, {true, 0}},   {2, {true, 1}},  {5, {true, 2}},  {7, {true, 3}},  // survivors
      {1, {false, 0}},  {4, {false, 1}}, {6, {false, 2}}, {8, {false, 3}},  // removed
      {9, {false, 3}},                                                      // removed, the last before
      {10, {true, 4}},  {11, {true, 5}}, {12, {false, 6}},                  // after the base
  };
  for (const Case& c : cases) EXPECT_EQ(unit_slot_index(m, c.id), c.want) << "id " << c.id;
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    EXPECT_EQ(m.units[slot].index, slot);
    EXPECT_EQ(unit_slot_index(m, unit_id_of(m, slot)), (UnitSlot{true, slot}));
  }

  // A second compaction keeps the ids: nothing is handed out again.
  m.units[1].alive = false;  // id 2
  m.units[5].alive = false;  // id 11, the last
  compact(m);
  EXPECT_EQ(m.unit_ids, (std::vector<u32>{0, 5, 7, 10}));
  EXPECT_EQ(m.unit_id_base, 12u);
  EXPECT_FALSE(unit_slot_index(m, 11).found);
  EXPECT_FALSE(unit_slot_index(m, 2).found);
  append_units(m, 1);
  EXPECT_EQ(unit_id_of(m, 4), 12u);
  EXPECT_EQ(unit_slot_index(m, 12), (UnitSlot{true, 4}));
}

TEST(UnitSlotIndex, ListedIdsBeyondTheUnitsAreNotFound) {
  // A list longer than the units (a state the tick never leaves) finds nothing past the end.
  Match m = hand_built_match(4, 4, 1);
  m.unit_ids = {3, 6};
  m.unit_id_base = 9;
  append_units(m, 1);
  EXPECT_EQ(unit_slot_index(m, 3), (UnitSlot{true, 0}));
  EXPECT_EQ(unit_slot_index(m, 6), (UnitSlot{false, 1}));
}

// The slot of an id by a walk of the listed ids, as the lookup must answer:
// the last listed id not above it, found when it is the id itself.
UnitSlot slot_by_walk(const Match& m, u32 id) {
  if (id >= m.unit_id_base) {
    const u64 slot = u64{m.unit_ids.size()} + (id - m.unit_id_base);
    return {slot < m.units.size(), static_cast<u32>(slot)};
  }
  u32 last = 0;
  for (u32 k = 0; k < m.unit_ids.size(); ++k) {
    if (m.unit_ids[k] <= id) last = k;
  }
  const bool found = !m.unit_ids.empty() && m.unit_ids[last] == id && last < m.units.size();
  return {found, last};
}

void expect_lookups_walk(const Match& m) {
  const u32 top = m.unit_id_base + static_cast<u32>(m.units.size()) + 3;
  for (u32 id = 0; id < top; ++id) EXPECT_EQ(unit_slot_index(m, id), slot_by_walk(m, id)) << "id " << id;
  EXPECT_EQ(unit_slot_index(m, 0xFFFF'FFFFu), slot_by_walk(m, 0xFFFF'FFFFu));
}

// The tick's compaction leaves an index of the listed ids beside the list; the
// lookup answers as the walk of the list does, whatever the index holds: after
// compactions of many sizes and patterns of the dead, on a copy (which starts
// without an index), and after the list is written by hand (an index made from
// another list).
TEST(UnitSlotIndex, TheIndexOfTheListedIdsAnswersAsTheWalk) {
  struct Case {
    const char* name;
    u32 units;
    u32 every;  // every `every`-th unit dies before each compaction
    u32 rounds;
  };
  const Case cases[] = {
      {"one unit, none dead", 1, 0, 1},          {"all dead", 40, 1, 1},
      {"every other", 64, 2, 3},                 {"every third, many rounds", 300, 3, 5},
      {"a long list, few dead", 3000, 97, 2},    {"first and last dead", 17, 16, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m = hand_built_match(40, 40, 1);
    append_units(m, c.units);
    for (u32 round = 0; round < c.rounds; ++round) {
      for (u32 slot = 0; slot < m.units.size(); ++slot) {
        if (c.every != 0 && (slot + round) % c.every == 0) m.units[slot].alive = false;
      }
      compact_units(m);
      append_units(m, 5);
      expect_lookups_walk(m);
      for (u32 slot = 0; slot < m.units.size(); ++slot) {
        EXPECT_EQ(unit_slot_index(m, unit_id_of(m, slot)), (UnitSlot{true, slot}));
      }
    }
    const Match copy = m;
    expect_lookups_walk(copy);
    Match moved = std::move(m);
    expect_lookups_walk(moved);
    // A list written by hand beside an index made from the old one: shifted
    // ids, a list longer than the units, and an empty list.
    if (!moved.unit_ids.empty()) {
      for (u32& id : moved.unit_ids) id += 1;
      expect_lookups_walk(moved);
      moved.units.resize(moved.unit_ids.size() / 2);
      expect_lookups_walk(moved);
      moved.unit_ids.clear();
      expect_lookups_walk(moved);
    }
  }
}

TEST(RealmCulture, ByIdAndPastTheList) {
  Match m = hand_built_match(4, 4, 2);
  m.players[2].culture = Culture::Greece;
  EXPECT_EQ(realm_culture(m, 2), Culture::Greece);
  EXPECT_EQ(realm_culture(m, 1), Culture::None);
  EXPECT_EQ(realm_culture(m, 3), Culture::None);
  EXPECT_EQ(realm_culture(m, 65535), Culture::None);
}

// Keyed by display name, the kinds list in an order of their own, every name once.
TEST(UnitKinds, DisplayNamesAreDistinctAndSortByTheirBytes) {
  EXPECT_EQ(unit_kind_display_name(UnitKind::City), "City");
  std::set<std::string_view> names;
  for (u8 k = 0; k < UNIT_KIND_COUNT; ++k) names.insert(unit_kind_display_name(static_cast<UnitKind>(k)));
  const std::vector<std::string_view> want{
      "Airport",   "Cargo Plane",  "City",      "Defense Post", "Factory",    "Fighter Wing",   "Laboratory", "Launch Pad",
      "Missile Silo", "Nuke",      "Port",      "Reactor",      "SAM Launcher", "Satellite",    "Shell",      "Stronghold",
      "Supreme Leader", "Trade Ship", "Train", "Transport",    "Wanderburg", "Warhead Convoy", "Warship"};
  EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()), want);
}

TEST(UnitKinds, DisplayNamesAndTileLinks) {
  EXPECT_EQ(unit_kind_display_name(UnitKind::DefensePost), "Defense Post");
  EXPECT_EQ(unit_kind_display_name(UnitKind::SamLauncher), "SAM Launcher");
  EXPECT_EQ(unit_kind_display_name(UnitKind::TradePlane), "Cargo Plane");
  EXPECT_EQ(unit_kind_display_name(UnitKind::Fighter), "Fighter Wing");
  EXPECT_EQ(unit_kind_display_name(UnitKind::Fortress), "Wanderburg");
  EXPECT_EQ(unit_kind_display_name(UnitKind::Convoy), "Warhead Convoy");
  EXPECT_EQ(unit_kind_display_name(UnitKind::Leader), "Supreme Leader");
  std::vector<UnitKind> linked;
  for (u8 k = 0; k < UNIT_KIND_COUNT; ++k)
    if (is_tile_linked_kind(static_cast<UnitKind>(k))) linked.push_back(static_cast<UnitKind>(k));
  EXPECT_EQ(linked, (std::vector<UnitKind>{UnitKind::City, UnitKind::Port, UnitKind::DefensePost,
                                           UnitKind::MissileSilo, UnitKind::SamLauncher, UnitKind::Factory,
                                           UnitKind::Airport, UnitKind::Reactor, UnitKind::Laboratory,
                                           UnitKind::LaunchPad, UnitKind::Stronghold}));
}

TEST(DebugText, UnitData) {
  UnitData::Fortress fortress;
  fortress.health = 250.0;
  fortress.aim = std::pair<u32, u32>{4, 9};
  fortress.claim.taken_from = 3;
  UnitData::Warship ship;
  ship.health = -0.0;
  ship.target = 17;
  ship.mend = ShipMend::Docked{12};
  ship.boat_waits = {5};
  UnitData::Satellite sat;
  sat.x = 1.5e-5;
  sat.order = SatOrder::Realm{4};
  UnitData::Fighter wing;
  wing.job = FighterJob::Sweep{2};
  wing.tx = 1e16;
  UnitData::Transport boat;
  boat.path = {1, 2};
  boat.troops = 1250.0;
  boat.pace = std::pair<u32, u32>{3, 4};

  struct Case {
    UnitData data;
    std::string want;
  };
  const Case cases[] = {
      {UnitData::Structure{}, "Structure { level: 1, cooldown_until: 0, ready_at: 0, pending: 0, reloads: [] }"},
      {boat,
       "Transport { path: [1, 2], step: 0, troops: 1250.0, target: 0, landing: 0, returning: false, "
       "pace: Some((3, 4)), hits: 0 }"},
      {UnitData::Train{}, "Train { path: [], step: 0, dest: 0, visited: 0, arms: false, wing: None }"},
      {sat, "Satellite { kind: Laser, x: 1.5e-5, y: 0.0, vx: 0.0, vy: 0.0, next_act: 0, order: Realm(4) }"},
      {fortress,
       "Fortress { health: 250.0, path: [], step: 0, next_shot: 0, stunned_until: 0, blast_cold_until: 0, "
       "hold: false, aim: Some((4, 9)), aim_front: None, stance: Defend, charge_from: None, scuttle_at: None, "
       "quiet: 0, order: Sent, level: 1, ready_at: 0, refit_until: 0, gait: 0, claim: HullClaim { taken_from: 3, "
       "retake_ticks: 0, doomed_by: 0, douse_ticks: 0 }, struck_until: 0, halted_by: None }"},
      {UnitData::Stronghold{.keep = KeepKind::Pass},
       "Stronghold { keep: Pass, hits: 0, next_shell: 0, siege: 0, told: 0 }"},
      {UnitData::Leader{}, "Leader { sister: false, inside: false, path: [], step: 0, enter: false }"},
      {UnitData::Convoy{.path = {}, .step = 2, .dest = 8}, "Convoy { path: [], step: 2, dest: 8 }"},
      {wing, "Fighter { home: 0, x: 0.0, y: 0.0, planes: 0, fuel: 0, job: Sweep { target: 2 }, tx: 1e16, ty: 0.0 }"},
      {UnitData::TradePlane{}, "TradePlane { x: 0.0, y: 0.0, dest_airport: 0, dest_owner: 0, route_len: 0.0 }"},
      {UnitData::TradeShip{},
       "TradeShip { path: [], step: 0, dest_owner: 0, dest_port: 0, route_len: 0.0, safe_until: 0, held_until: 0 }"},
      {ship,
       "Warship { health: -0.0, patrol_center: 0, patrol_target: 0, target: Some(17), next_shot: 0, path: [], "
       "step: 0, mend: Docked { port: 12 }, manual_until: 0, boat_waits: [5] }"},
      {UnitData::Nuke{.kind = NukeKind::Mirv, .cost = std::numeric_limits<f64>::quiet_NaN()},
       "Nuke { kind: Mirv, x: 0.0, y: 0.0, target: 0, target_owner: 0, from: 0, launch_at: 0, doomed_at: 0, "
       "doomed_by: 0, rolled: [], cost: NaN }"},
      {UnitData::Shell{.warning = true},
       "Shell { target: 0, x: 0.0, y: 0.0, speed: 0.0, expires: 0, from: 0, warning: true }"},
  };
  for (const Case& c : cases) EXPECT_EQ(debug_text(c.data), c.want);
}

TEST(DebugText, SmallRecords) {
  EXPECT_EQ(debug_text(Airhead{.owner = 1, .victim = 2, .tile = 30, .post = 7, .attacks = {4, 5}}),
            "Airhead { owner: 1, victim: 2, tile: 30, post: 7, attacks: [4, 5] }");
  EXPECT_EQ(debug_text(DropPlan{.victim = 3, .from = 12, .troops = 0.5, .airhead = std::nullopt}),
            "DropPlan { victim: 3, from: 12, troops: 0.5, airhead: None }");
  EXPECT_EQ(debug_text(Strike{.from = 1, .tile = 2, .at = 3, .aim = StrikeAim::Structure{9}, .victim = 4}),
            "Strike { from: 1, tile: 2, at: 3, aim: Structure(9), victim: 4 }");
  EXPECT_EQ(debug_text(Strike{.aim = StrikeAim::Attack{6}}),
            "Strike { from: 0, tile: 0, at: 0, aim: Attack(6), victim: 0 }");
}

}  // namespace
}  // namespace wq::sim
