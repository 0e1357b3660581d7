// The match state hash, read as its stream of words: a fresh match word by word,
// then one change at a time with the words it adds or replaces, the unit data
// words of every kind family, and the block writers' own edge cases.

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wq_base/fnv.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/research_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim {
namespace {

using testing::block_words;
using testing::give_tile;
using testing::hand_built_match;
using testing::stream_change;
using testing::words_of;
using Words = std::vector<u64>;

constexpr u64 HASH_ABSENT = ~u64{0};
u64 hash_bits(f64 v) { return std::bit_cast<u64>(v); }

TEST(MatchStateHash, IsTheFoldOfTheWordStream) {
  Match m = hand_built_match(13, 11, 2);
  give_tile(m, 5, 1);
  u64 state = FNV64_OFFSET_BASIS;
  for (u64 w : words_of(m)) fnv_fold_u64(state, w);
  EXPECT_EQ(match_state_hash(m), state);
}

// ---------------------------------------------------------------- a fresh match

// The words of a realm with nothing set beyond the hand-built defaults.
Words plain_realm_words(const Realm& r) {
  return {hash_bits(r.troops), hash_bits(r.workers), hash_bits(r.gold), hash_bits(r.troop_ratio), hash_bits(r.attack_ratio),
          r.tiles,        1,               1,            HASH_ABSENT,              0,
          0,              0,               HASH_ABSENT,       HASH_ABSENT,              HASH_ABSENT,
          0};
}

TEST(MatchStateHash, FreshMatchWordByWord) {
  // 143 tiles: two whole blocks of 64 and a tail of 15; owned tiles at both ends
  // of the first block, the start of the second and in the tail.
  Match m = hand_built_match(13, 11, 2);
  for (u32 t : {0u, 63u, 64u, 130u}) give_tile(m, t, 1);
  give_tile(m, 142, 2);
  m.players[1].troops = 1000.0;
  m.players[1].gold = 2.5;

  Words want = {0, 0, 0, HASH_ABSENT};  // tick, next attack id, spawn phase, no winner
  for (u64 w : m.rng.s) want.push_back(w);
  for (u64 w : {1 | 0ull << 16, 1 | 63ull << 16, 1 | 64ull << 16, 1 | 130ull << 16, 2 | 142ull << 16})
    want.push_back(w);
  for (u64 w : {0, 0, 0}) want.push_back(w);  // fallout tiles, MIRVs fired, fallout queue count
  for (u16 r : {1, 2})
    for (u64 w : plain_realm_words(m.players[r])) want.push_back(w);
  for (u16 r : {1, 2}) {
    (void)r;
    for (u64 w : {u64{0}, HASH_ABSENT, u64{0}}) want.push_back(w);  // rules: research word, no byte, empty list
  }
  want.push_back(255 | 0xE5ull << 32);  // not ended
  want.push_back(0xE6ull << 32);        // no early grace
  EXPECT_EQ(words_of(m), want);
}

// ---------------------------------------------------------------- one change at a time

struct HashChangeCase {
  const char* name;
  std::function<void(Match&)> change;
  Words removed;
  Words added;
};

void hash_check_changes(const Match& base, const std::vector<HashChangeCase>& cases) {
  const Words before = words_of(base);
  for (const HashChangeCase& c : cases) {
    Match m = base;
    c.change(m);
    const auto diff = stream_change(before, words_of(m));
    EXPECT_EQ(diff.removed, c.removed) << c.name;
    EXPECT_EQ(diff.added, c.added) << c.name;
  }
}

// Realms with troops and workers, so that no section's first word can be taken
// for the word that follows it in the stream.
Match change_base() {
  Match m = hand_built_match(13, 11, 3);
  give_tile(m, 7, 1);
  give_tile(m, 21, 1);
  for (u16 r = 1; r <= 3; ++r) {
    m.players[r].troops = 100.0 * r;
    m.players[r].workers = 10.0 * r;
  }
  return m;
}

TEST(MatchStateHash, WhatIsNotHashed) {
  hash_check_changes(change_base(),
                {
                    {"realm 0's fields",
                     [](Match& m) {
                       m.players[0].troops = 5;
                       m.players[0].bought[0] = 2;
                       m.players[0].surrendered_at = 4;
                     },
                     {},
                     {}},
                    {"a dead unit",
                     [](Match& m) {
                       Unit u;
                       u.alive = false;
                       u.data = UnitData::Shell{};
                       m.units.push_back(u);
                     },
                     {},
                     {}},
                    {"the flow log",
                     [](Match& m) {
                       m.flow_log_on = true;
                       m.flow_log.push_back(FlowRecord{.kind = 1});
                     },
                     {},
                     {}},
                    {"realm names, row marks, tile links and owner ticks",
                     [](Match& m) {
                       m.players[1].name = "Other";
                       m.dirty_rows[2] = 1;
                       m.dirty_any = true;
                       m.tile_unit[4] = 1;
                       m.tile_owned_at[4] = 9;
                     },
                     {},
                     {}},
                    {"the unit id list while the base is 0", [](Match& m) { m.unit_ids = {1, 2}; }, {}, {}},
                    {"the tick's starting tile counts",
                     [](Match& m) { m.tick_start_tiles = {0, 5, 12}; },
                     {},
                     {}},
                    {"bought counters: the last two are not written",
                     [](Match& m) {
                       m.players[1].bought[3] = 1;
                       m.players[1].bought[22] = 7;
                     },
                     {},
                     {0xB11D0001, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                });
}

TEST(MatchStateHash, HeaderAndRealmWords) {
  hash_check_changes(
      change_base(),
      {
          {"start now", [](Match& m) { m.start_now = true; }, {}, {0x57474E4F}},
          {"a winner", [](Match& m) { m.winner = 3; }, {HASH_ABSENT}, {3}},
          {"playing on", [](Match& m) { m.playing_on = true; }, {}, {0x0000504C41594F4E}},
          {"whole world at tick 0", [](Match& m) { m.whole_world = 0; }, {}, {0x574F524C44000000}},
          {"whole world: the tick's top byte meets the constant's",
           [](Match& m) { m.whole_world = 0x45000001; },
           {},
           {0x574F524C01000001}},
          {"minus zero gold differs from zero", [](Match& m) { m.players[2].gold = -0.0; }, {0}, {1ull << 63}},
          {"a start of 0xFFFFFFFF is not absent",
           [](Match& m) { m.players[1].start = 0xFFFF'FFFFu; },
           {HASH_ABSENT},
           {0x00000000FFFFFFFF}},
          {"a claim pause", [](Match& m) { m.players[1].claim_pause_until = 9; }, {}, {0xC1A14401, 9}},
          {"an air focus", [](Match& m) { m.players[1].air_focus = 2; }, {}, {0xA1F0C005, 2}},
          {"withdrawn", [](Match& m) { m.players[1].withdrawn = true; }, {}, {0x3A2DE400}},
          {"an outsider",
           [](Match& m) {
             m.players[3].outsider = true;
             m.players[3].outsider_group = 2;
           },
           {},
           {0x0000007574530002}},
          {"a team", [](Match& m) {
             m.players[1].in_team = true;
             m.players[1].team = 0;
           },
           {HASH_ABSENT},
           {0}},
          {"a team number without membership", [](Match& m) { m.players[1].team = 3; }, {}, {}},
          {"the last attacker",
           [](Match& m) { m.players[1].last_attacker = LastAttacker{.attacker = 2, .tick = 77}; },
           {HASH_ABSENT},
           {77 | 2ull << 32}},
          {"a border", [](Match& m) { rebuild_borders(m); }, {0}, {2, 7, 21}},
          {"the realm whose warhead took its land last",
           [](Match& m) { m.players[2].last_nuked_by = LastAttacker{.attacker = 3, .tick = 90}; },
           {},
           {0x4E554B4544000003, 90}},
          {"only the 23rd bought counter",
           [](Match& m) { m.players[2].bought[22] = 1; },
           {},
           {0xB11D0001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
          {"a surrender",
           [](Match& m) { m.players[2].surrendered_at = 40; },
           {},
           {40 | 2ull << 32 | 0xE2ull << 48, hash_bits(0.8)}},
          {"a last stand without a saved ratio",
           [](Match& m) { m.players[1].last_stand_at = 41; },
           {},
           {41 | 1ull << 32 | 0xE3ull << 48, hash_bits(0.8), HASH_ABSENT}},
          {"a last stand with a saved ratio",
           [](Match& m) {
             m.players[1].last_stand_at = 41;
             m.players[1].saved_troop_ratio = 0.5;
           },
           {},
           {41 | 1ull << 32 | 0xE3ull << 48, hash_bits(0.8), hash_bits(0.5)}},
      });
}

TEST(MatchStateHash, SavedRatioOfAllOnesHashesLikeAbsent) {
  Match a = change_base();
  a.players[1].last_stand_at = 3;
  Match b = a;
  b.players[1].saved_troop_ratio = std::bit_cast<f64>(HASH_ABSENT);
  EXPECT_EQ(words_of(a), words_of(b));
}

TEST(MatchStateHash, TileSectionsSkipEmptyBlocks) {
  hash_check_changes(
      change_base(),
      {
          {"fallout on two tiles",
           [](Match& m) {
             for (u32 t : {3u, 140u}) m.fallout[t] = 1;
             m.fallout_since[3] = 10;
             m.fallout_ends[3] = 20;
             m.fallout_since[140] = 11;
             m.fallout_ends[140] = 21;
             m.fallout_since[5] = 99;  // not under fallout: not written
             m.fallout_tiles = 2;
           },
           {0, 0},
           {2, 0, 10 | 3ull << 32, 11 | 140ull << 32, 20 | 3ull << 32, 21 | 140ull << 32}},
          {"the fallout queue",
           [](Match& m) { m.fallout_queue = {{30, 4}, {12, 9}}; },
           {0},
           {2, 12 | 9ull << 32, 30 | 4ull << 32}},
          {"blast scorch",
           [](Match& m) {
             m.blast_scorch_ticks = {{8, 100}};
             m.blast_scorch_queue = {{8, 100}, {2, 90}};
           },
           {},
           {1, 100 | 8ull << 32, 2, 100 | 8ull << 32, 90 | 2ull << 32}},
          {"space scorch, queue alone",
           [](Match& m) { m.space_scorch_queue = {{6, 5}}; },
           {},
           {0, 1, 5 | 6ull << 32}},
          {"closed tiles without the switch", [](Match& m) { m.closed_mask[12] = 1; }, {}, {}},
          {"closed tiles",
           [](Match& m) {
             m.closed_on = 3;
             m.closed_mask[12] = 1;
             m.closed_mask[64] = 2;
           },
           {},
           {3 | 0xC105ED0000000000, 12, 64}},
      });
}

TEST(MatchStateHash, UnitsAttacksAndDiplomacy) {
  hash_check_changes(
      change_base(),
      {
          {"a live unit",
           [](Match& m) {
             Unit u;
             u.index = 0;
             u.tile = 0xABCDEF;
             u.owner = 0x1234;
             u.kind = UnitKind::Leader;
             u.data = UnitData::Leader{.sister = true, .inside = false, .path = {5}, .step = 1, .enter = true};
             m.units.push_back(u);
           },
           {},
           {0xABCDEF | 0x1234ull << 24 | 22ull << 40, 0, 14, 0b101, 1, 1, 5}},
          {"an attack",
           [](Match& m) {
             AttackState a;
             a.id = 4;
             a.troops = 50.0;
             a.attacker = 1;
             a.target = 2;
             a.started_at = 6;
             a.finished = true;
             a.front = {9};
             m.attacks.push_back(a);
           },
           {},
           {4, hash_bits(50.0), 1 | 2ull << 16, HASH_ABSENT, 6, 2, 0, 0, 0, 1, 9, 0, 0, 0, 0}},
          {"a retreating attack",
           [](Match& m) {
             AttackState a;
             a.id = 4;
             a.troops = 50.0;
             a.attacker = 1;
             a.target = 2;
             a.started_at = 6;
             a.retreating = true;
             a.retreat_kind = static_cast<i32>(RetreatKind::Ordinary);
             a.retreat_at = 30;
             a.retreat_arg = 30;
             a.retreat_loss = 25.0;
             m.attacks.push_back(a);
           },
           {},
           {4, hash_bits(50.0), 1 | 2ull << 16, 30, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x02E72EA7, 30, hash_bits(25.0)}},
          {"an alliance and requests",
           [](Match& m) {
             m.diplomacy->alliances.push_back({.since = 10, .until = 3010, .a = 1, .b = 2});
             m.diplomacy->alliance_requests.push_back({.tick = 5, .asking = 3, .asked = 1});
             m.diplomacy->renewal_requests.push_back({.asking = 2, .asked = 1, .tick = 7});
           },
           {},
           {10 | 2ull << 32 | 1ull << 48, 3010, 5 | 1ull << 32 | 3ull << 48, 7 | 1ull << 32 | 2ull << 48}},
          {"declined renewals",
           [](Match& m) { m.diplomacy->declined_renewals.push_back({.declining = 2, .asking = 1, .tick = 10}); },
           {},
           {0x52454E4557444543, 1, 10 | 1ull << 32 | 2ull << 48}},
          {"peace",
           [](Match& m) { m.diplomacy->peace = Peace{.until = 1, .ended = true, .pairs = {{1, 3}}}; },
           {},
           {0x5045414345204F4E, 1 | 1ull << 32, 1, 3 | 1ull << 16}},
          {"realm pair maps",
           [](Match& m) {
             m.diplomacy->blocked_pairs[{2, 1}] = 5;
             m.diplomacy->opinion[{1, 3}] = -0.5;
             m.early_retreats[{3, 2}] = 600;
           },
           {},
           {5 | 1ull << 32 | 2ull << 48, 3 | 1ull << 16, hash_bits(-0.5), 0xF2EECA4C, 600 | 2ull << 32 | 3ull << 48}},
      });
}

TEST(MatchStateHash, SideTables) {
  hash_check_changes(
      change_base(),
      {
          {"an empty hangar",
           [](Match& m) { m.air->airport_hangars[40] = Hangar{.progress = 2}; },
           {},
           {2 | 40ull << 32}},
          {"a hangar with planes and steps",
           [](Match& m) { m.air->airport_hangars[40] = Hangar{.progress = 2, .stock = 3, .grounded = 1, .losses = {{4, 5}}}; },
           {},
           {2 | 40ull << 32, 0x57A4CE00, 3 | 1ull << 32, 0x5A310550, 5 | 4ull << 32}},
          {"changed silos", [](Match& m) { m.changed_silos = {4, 9}; }, {}, {2 | 0xCA97ull << 48, 4, 9}},
          {"realm rules",
           [](Match& m) {
             m.realm_rules[2].research = 0b1001;
             m.realm_rules[2].progress = 7;
             m.realm_rules[2].picks[5] = 16;
             m.realm_rules[2].current = 4;
             m.realm_rules[2].queue = {4, 9};
           },
           {0, HASH_ABSENT, 0},
           {0b1001 | 7ull << 32, 0xC001000000000000 | 5ull << 32 | 16, 4, 2, 4, 9}},
          {"culture counters", [](Match& m) { m.research->culture_counts[2] = 11; }, {}, {1 | 0xA2C0ull << 48, 2, 11}},
          {"an air strike without a strike",
           [](Match& m) { m.air->air_strikes[1] = AirStrikeState{.strike = std::nullopt, .next_strike_at = 50}; },
           {},
           {1 | 0xB02Bull << 48, 1, 50, 0}},
          {"an air strike on a structure",
           [](Match& m) {
             m.air->air_strikes[1] = AirStrikeState{
                 .strike = Strike{.from = 3, .tile = 4, .at = 5, .aim = StrikeAim::Structure{8}, .victim = 2},
                 .next_strike_at = 50};
           },
           {},
           {1 | 0xB02Bull << 48, 1, 50, 1, 3, 4, 5, 2, 2, 8}},
          {"beam assignments",
           [](Match& m) {
             m.space->beam_assignments.push_back(
                 {.satellite = 3, .due = 4, .tile = 5, .owner = 1, .victim = 2, .auto_ = true});
           },
           {},
           {(3ull << 32 | 4) ^ 0xBEA3000000000000, 2 | 1ull << 32, 11}},
          {"a pending laser strike",
           [](Match& m) {
             m.space->satellite_aims.push_back(StrikeWarning{.satellite = 1,
                                                      .due = 2,
                                                      .owner = 3,
                                                      .victim = 4,
                                                      .side = 5,
                                                      .order = SatOrder::Realm{7},
                                                      .attack = std::nullopt,
                                                      .tile = 6,
                                                      .fired = true,
                                                      .path = {8}});
           },
           {},
           {(1ull << 32 | 2) ^ 0x57A1000000000000, 4 | 3ull << 32, 5, 7 << 8 | 4, HASH_ABSENT, 13, 1, 8}},
          {"a satellite's sweep",
           [](Match& m) {
             Sweep o;
             o.owner = 1;
             o.victim = 2;
             o.step = 3;
             o.from_high = true;
             o.gun = 9;  // not written for a satellite's sweep
             o.attack = 4;
             o.path = {};
             o.flattened = 6;
             m.space->orbital_strikes.push_back(o);
           },
           {},
           {1, 2, 3, 0, 0, HASH_ABSENT, 1, 4 | 0xC4AF000000000000, 0, 0, 0, 6, 0}},
          {"breaches",
           [](Match& m) {
             m.space->breaches.push_back({.unit = 7, .ends = 90, .realm = 1, .victim = 2, .tiles = {5}, .list = {}});
           },
           {},
           {1, 2 | 1ull << 32, 90 | 7ull << 32, 1, 5, 0}},
          {"probes", [](Match& m) { m.probes[{1, 2}] = 3; }, {}, {1 | 0x09B0ull << 32, 3 | 2ull << 32 | 1ull << 48}},
          {"a release queue of one tile",
           [](Match& m) { m.release_queues[2] = ReleaseQueue{.batch = 8, .tiles = {33}}; },
           {},
           {8 | 2ull << 32, 1, 33 | 33ull << 32}},
          {"an empty release queue",
           [](Match& m) { m.release_queues[2] = ReleaseQueue{.batch = 8, .tiles = {}}; },
           {},
           {8 | 2ull << 32, 0}},
          {"a hegemony hold",
           [](Match& m) {
             m.hegemony_held = true;
             m.hegemony_holder = 2;
             m.hegemony_since = 70;
           },
           {},
           {70 | 2ull << 32 | 0xE4ull << 48}},
          {"lit charges and blast marks",
           [](Match& m) {
             m.lit_charges[12] = LitCharge{.at = 1, .old = 2, .captor = 3, .mark2 = true};
             m.blast_marks[13] = 50;
           },
           {},
           {1 | 0xF05Eull << 48, 1 | 12ull << 32, 1 | 3ull << 8 | 2ull << 32, 1 | 0xC4ACull << 48, 50 | 13ull << 32}},
          {"a drop record",
           [](Match& m) {
             m.air->drop_records.push_back(AirliftFlight{.sams = {9},
                                                    .troops = 8.0,
                                                    .from = 3,
                                                    .to = 4,
                                                    .launched = 5,
                                                    .leave = 6,
                                                    .arrive = 7,
                                                    .owner = 1,
                                                    .victim = 2,
                                                    .reinforce = true});
           },
           {},
           {1 | 0xA1D2ull << 48, 2 | 1ull << 32, 4 | 3ull << 32, hash_bits(8.0), 6 | 5ull << 32, 1 | 7ull << 32, 9, 0x2E1F0ACE}},
          {"an airhead",
           [](Match& m) {
             m.air->airheads.push_back(Airhead{.owner = 1, .victim = 2, .tile = 3, .post = 4, .attacks = {5, 6}});
           },
           {},
           {1 | 0xA14EADull << 40, 2 | 1ull << 32, 4 | 3ull << 32, 2, 5, 6}},
          {"a cable trench and the cable map",
           [](Match& m) {
             m.trenches.push_back(PostLink{.a = 1, .b = 2, .owner_a = 3, .owner_b = 4, .crossed = 5, .cable = true});
             m.cable_map[1] = 2;
           },
           {},
           {1 | 0x7E2Cull << 48, 2 | 1ull << 32, 4 | 3ull << 16 | 5ull << 32, 0xCAB1000000000001, 1 | 0xCAB1ull << 48,
            2 | 1ull << 32}},
          {"bot lists, the second alone",
           [](Match& m) { m.bot_lists[1] = {3}; },
           {},
           {0x00B0700000000000, 0x00B0730000000000, 3}},
          {"the unit id map after a compaction",
           [](Match& m) {
             m.unit_id_base = 5;
             m.unit_ids = {1, 4};
           },
           {},
           {5 | 0xE7ull << 32, 1, 4}},
          {"the start gate",
           [](Match& m) {
             m.gate = GateState{.dealt = {{3, 4}}, .loaded = {2, 1}, .elapsed = 9, .phase = 1};
             m.gate_turns = 12;
           },
           {},
           {1 | 0x4741544500000000, 9, 2, 1, 2, 1, 4 | 3ull << 8, 12 | 0x475455524E530000}},
          {"a rail and its tiles, not its counts",
           [](Match& m) {
             m.rails.push_back(Rail{.path = {7, 8}, .from = 1, .to = 3});
             m.rail_count.assign(m.tile_owner.size(), 1);
           },
           {},
           {1 | 0x2A11ull << 48, 3 | 1ull << 32, 2, 7, 8}},
          {"a SAM at rest", [](Match& m) { m.air->sam_ready_at[40] = 90; }, {}, {1 | 0x5A3Dull << 48, 90 | 40ull << 32}},
      });
}

// The tick of a hangar's last grounding change is written with the airport's
// tile among the side tables; a hangar that never changed writes none.
TEST(MatchStateHash, AHangarsStamp) {
  Match base = change_base();
  base.air->airport_hangars[40] = Hangar{.progress = 2};
  hash_check_changes(base, {{"a stamp", [](Match& m) { m.air->airport_hangars[40].stamp = 7; }, {}, {7 | 40ull << 32}}});
}

TEST(MatchStateHash, PicksWriteTheirPaidValueOnlyAboveZero) {
  auto pick = [](f64 paid) {
    return [paid](Match& m) {
      m.picks[30] = PickEntry{.mines_spent_at = std::nullopt,
                              .paid = paid,
                              .active_at = 9,
                              .serial = 4,
                              .changed = true,
                              .tarp = false,
                              .kind = PickKind::Flak};
    };
  };
  const Words entry = {1 | 0x91C5ull << 48, 9 | 30ull << 32, 1 | 4ull << 8 | 4ull << 32, HASH_ABSENT};
  Words with_paid = entry;
  with_paid.push_back(30 | 0x9A1Dull << 48);
  with_paid.push_back(hash_bits(2.5));
  hash_check_changes(change_base(), {
                                   {"paid 0.0", pick(0.0), {}, entry},
                                   {"paid -0.0", pick(-0.0), {}, entry},
                                   {"paid NaN", pick(std::numeric_limits<f64>::quiet_NaN()), {}, entry},
                                   {"paid 2.5", pick(2.5), {}, with_paid},
                               });
}

// ---------------------------------------------------------------- unit data

TEST(HashUnitData, EveryKindFamily) {
  UnitData::Transport boat;
  boat.path = {7, 8};
  boat.step = 1;
  boat.troops = 10.0;
  boat.target = 2;
  boat.landing = 30;
  boat.returning = true;
  boat.pace = std::pair<u32, u32>{3, 4};
  boat.hits = 2;

  UnitData::Fortress quiet_fortress;  // every later field at its default
  quiet_fortress.health = 100.0;

  UnitData::Fortress busy_fortress = quiet_fortress;
  busy_fortress.blast_cold_until = 5;
  busy_fortress.aim = std::pair<u32, u32>{1, 2};
  busy_fortress.charge_from = 6;
  busy_fortress.aim_front = 3;
  busy_fortress.stance = GunStance::Support;
  busy_fortress.order = FortressOrder::Follow;
  busy_fortress.level = 2;
  busy_fortress.ready_at = 4;
  busy_fortress.refit_until = 5;
  busy_fortress.gait = 6;
  busy_fortress.claim.doomed_by = 2;
  busy_fortress.struck_until = 7;
  busy_fortress.halted_by = 8;

  UnitData::Warship ship;
  ship.health = 1.0;
  ship.mend = ShipMend::Retreat{40};
  ship.boat_waits = {0x0000000100000002};

  UnitData::Satellite sat;
  sat.kind = SatKind::Beam;
  sat.order = SatOrder::Front{5};
  UnitData::Satellite holding = sat;
  holding.order = SatOrder::Hold{};

  struct Case {
    const char* name;
    UnitData data;
    Words want;
  };
  const Case cases[] = {
      {"structure", UnitData::Structure{.level = 2, .cooldown_until = 3, .ready_at = 4, .pending = 5, .reloads = {6}},
       {1, 2, 3, 4, 5, 1, 6}},
      {"transport", boat, {2, 2, 1, 7, 8, hash_bits(10.0), 2, 30, 1, 0x50ACE00000000000, 4 | 3ull << 32,
                           0x475245454B484954, 2}},
      {"train without arms or wing", UnitData::Train{.path = {}, .step = 0, .dest = 9, .visited = 3}, {3, 0, 0, 9, 3}},
      {"train with arms and crates",
       UnitData::Train{.path = {}, .step = 0, .dest = 9, .visited = 3, .arms = true, .wing = Wing::Delivered},
       {3, 0, 0, 9, 3, 1, 0xA2A0000000000000, 2}},
      {"satellite on a front", sat, {4, 1, 0, 0, 0, 0, 0, 5, 5}},
      {"satellite holding", holding, {4, 1, 0, 0, 0, 0, 0, 2}},
      {"fortress in its default later state", quiet_fortress,
       {5, hash_bits(100.0), 0, 0, 0, 0, 0, HASH_ABSENT, HASH_ABSENT, HASH_ABSENT, 0}},
      {"fortress with every later field set", busy_fortress,
       {5, hash_bits(100.0), 0, 0, 0, 0, 5, 0, 1ull << 32 | 2, 6, HASH_ABSENT, 0,
        3 | 0xA1F0ull << 48, 0x57A0000000000001, 2 | 0x0D0Eull << 48, 2 | 0x1E7Eull << 48, 4 | 0x7A4Dull << 48,
        5 | 0x4EF1ull << 48, 6 | 0x6A17ull << 48, 0xC1A1ull << 48, 2ull << 32 | 0xD00Eull << 48,
        7 | 0x57C4ull << 48, 8 | 0x4A17ull << 48}},
      {"stronghold", UnitData::Stronghold{.keep = KeepKind::Bunker, .hits = 1, .next_shell = 2, .siege = 3, .told = 4},
       {13, 2, 1, 2, 3 | 4ull << 32}},
      {"convoy", UnitData::Convoy{.path = {4}, .step = 0, .dest = 6}, {6, 1, 0, 4, 6}},
      {"fighter supporting", UnitData::Fighter{.home = 1, .planes = 2, .fuel = 3, .job = FighterJob::Support{7}},
       {7, 1, 0, 0, 2, 3, 7 << 8 | 2, 0, 0}},
      {"trade plane", UnitData::TradePlane{.x = 1.0, .dest_airport = 5, .dest_owner = 2, .route_len = 3.0},
       {8, hash_bits(1.0), 0, 5, 2, hash_bits(3.0)}},
      {"trade ship held", UnitData::TradeShip{.dest_owner = 1, .dest_port = 2, .safe_until = 3, .held_until = 4},
       {9, 0, 0, 1, 2, 0, 3, 0x48454C4400000000, 4}},
      {"warship", ship, {10, hash_bits(1.0), 0, 0, HASH_ABSENT, 0, 0, 0, 40 | 1ull << 32, 0, 0x52454C4F41440000, 1,
                         0x0000000200000001}},
      {"nuke", UnitData::Nuke{.kind = NukeKind::Warhead, .target = 1, .rolled = {2}, .cost = 5.0},
       {11, 3, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, hash_bits(5.0)}},
      {"shell with a warning", UnitData::Shell{.target = 1, .expires = 2, .from = 77, .warning = true},
       {12, 1, 0, 0, 0, 2, 0x5741524E00000000}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(block_words([&](WordLog& s) { hash_unit_data(c.data, s); }), c.want) << c.name;
  }
}

TEST(HashUnitData, ShellSourceIsNotHashed) {
  UnitData a = UnitData::Shell{.target = 1, .from = 2};
  UnitData b = UnitData::Shell{.target = 1, .from = 3};
  EXPECT_EQ(block_words([&](WordLog& s) { hash_unit_data(a, s); }),
            block_words([&](WordLog& s) { hash_unit_data(b, s); }));
}

// ---------------------------------------------------------------- blocks

TEST(HashBlocks, ByteStrings) {
  struct Case {
    std::string_view text;
    Words want;
  };
  const Case cases[] = {
      {"", {0}},
      {"abc", {3, 0x616263}},
      {"abcdefgh", {8, 0x6162636465666768}},
      {"abcdefghi", {9, 0x6162636465666768, 0x69}},
  };
  for (const Case& c : cases) EXPECT_EQ(block_words([&](WordLog& s) { hash_bytes(c.text, s); }), c.want) << c.text;
}

TEST(HashBlocks, FlagStateWritesItsCountEvenWhenEmpty) {
  EXPECT_EQ(block_words([](WordLog& s) { hash_flag_state({}, s); }), (Words{0x401DC10C00000000}));
  EXPECT_EQ(block_words([](WordLog& s) { hash_flag_state({{2, 40}, {1, 7}}, s); }),
            (Words{2 | 0x401DC10Cull << 32, 7 | 1ull << 32, 40 | 2ull << 32}));
}

TEST(HashBlocks, AttackFront) {
  AttackState a;
  a.taken = 1;
  a.committed = 2.5;
  a.queue = {{-1, 5}};
  a.front = {5, 3};
  a.rng = {6, 7, 8, 9};
  const Words head = {1, hash_bits(2.5), 1, ~u64{0}, 5, 2, 3, 5, 6, 7, 8, 9};
  EXPECT_EQ(block_words([&](WordLog& s) { hash_attack_front(a, s); }), head);

  a.lead = LEAD_RETAKE;
  a.lead_unit = 10;
  a.lead_tile = 11;
  a.retreat_kind = static_cast<i32>(RetreatKind::EarlyAgain);
  a.retreat_arg = 12;
  a.retreat_loss = 25.0;
  a.pace_carry = std::numeric_limits<f64>::quiet_NaN();
  a.flags = ATTACK_LANDING;
  a.origin = 14;
  Words want = head;
  want.insert(want.end(), {0x5EA44EAD, 10, 11, 0x2E7ACE00, 0x02E72EA7, 12, hash_bits(25.0), 0xCA2240,
                           hash_bits(a.pace_carry), 0x1A4D1460, 14 | 1ull << 32});
  EXPECT_EQ(block_words([&](WordLog& s) { hash_attack_front(a, s); }), want);

  a.lead = LEAD_OWN;    // present, not the retake
  a.pace_carry = -0.0;  // equal to 0.0: not written
  a.flags = 0;          // the landing part stays while the origin is set
  want = head;
  want.insert(want.end(), {0x5EA44EAD, 10, 11, 0x02E72EA7, 12, hash_bits(25.0), 0x1A4D1460, 14});
  EXPECT_EQ(block_words([&](WordLog& s) { hash_attack_front(a, s); }), want);
}

TEST(HashBlocks, ScenarioState) {
  ScenarioState st;
  st.seat_realms = {2, 3};
  st.tribe_realms = {4};
  st.locked = {5};
  st.beat_counts_a = {1, 2, 3};
  st.beat_counts_b = {7};
  st.seat_flags = {SeatFlags{.asleep = true, .peaceful = false, .waiting = true, .asleep_pending = false,
                             .peaceful_pending = true}};
  st.marks = {ScenarioMark{.a = 1, .b = 2, .c = 3, .d = 4}};
  st.scale = -2;
  st.rng = MatchRng::seeded(3);
  Words want = {0x5343454E4152494F, 2, 2, 3, 1, 4, 1, 5, 0xFFFFFFFFFFFFFFFE};
  for (u64 w : st.rng.s) want.push_back(w);
  for (u64 w : {3ull, 7 | 1ull << 32, 0b10101ull, 1ull, 1 | 4ull << 32, 3 | 2ull << 32}) want.push_back(w);
  EXPECT_EQ(block_words([&](WordLog& s) { hash_scenario_state(st, s); }), want);

  st.has_spawn_ring = true;
  st.spawn_ring_x = -1;
  st.spawn_ring_y = 6;
  st.spawn_ring_r = 9;
  st.wild = {WildCircle{.x = 1, .y = -2, .radius = 3}};
  want = {0x5343454E4152494F, 2, 2, 3, 1, 4, 1, 5, 0xFFFFFFFFFFFFFFFE, 6 | 0xFFFFFFFFull << 32, 9};
  for (u64 w : st.rng.s) want.push_back(w);
  for (u64 w : {3ull, 7 | 1ull << 32, 0b10101ull, 1ull, 1 | 4ull << 32, 3 | 2ull << 32, 1ull,
                0xFFFFFFFEull | 1ull << 32, 3ull})
    want.push_back(w);
  EXPECT_EQ(block_words([&](WordLog& s) { hash_scenario_state(st, s); }), want);
}

TEST(HashBlocks, VersusAiWaves) {
  VsAiState v{.next_wave = 1200, .waves_sent = 2, .plan = std::nullopt};
  EXPECT_EQ(block_words([&](WordLog& s) { hash_vs_ai(v, s); }), (Words{2 | 1200ull << 32}));
  v.plan = Wave{.launch_at = 3,
                .entries = {WaveEntry{.through = 0, .via = 1, .nation = 2, .target = 3},
                            WaveEntry{.through = 1, .via = 4, .nation = 5, .target = 6}}};
  EXPECT_EQ(block_words([&](WordLog& s) { hash_vs_ai(v, s); }),
            (Words{2 | 1200ull << 32, 3 | 0x57415645ull << 32, 2, 3 | 2ull << 32, 6 | 5ull << 32,
                   4 | 5ull << 16 | 0x54485255ull << 32}));
}

}  // namespace
}  // namespace wq::sim
