#pragma once
// Matches for the tests of warheads, reactors and space: plains with realms
// given rectangles of land, structures and satellites placed by hand, research
// granted, and a random stream whose next draw is chosen.

#include <vector>

#include "wq_sim/game/builds.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::sim::testing {

// A match over open plains; every realm has plenty of gold.
inline Match arms_match(u32 width, u32 height, u16 realms, u64 seed = 7) {
  Match m = war_match(open_map(width, height), realms, seed);
  for (usize r = 1; r < m.players.size(); ++r) m.players[r].gold = 100'000'000.0;
  return m;
}

inline void grant(Match& m, u16 realm, TechId tech) { m.realm_rules[realm].research |= 1u << static_cast<u32>(tech); }

inline void embargo(Match& m, u16 a, u16 b) { m.diplomacy->blocked_pairs[{a, b}] = 100'000; }

inline void ally(Match& m, u16 a, u16 b) { m.diplomacy->alliances.push_back(Alliance{.since = 0, .until = 100'000, .a = a, .b = b}); }

// A finished structure of the kind and level on the tile.
inline u32 put_structure(Match& m, u16 owner, UnitKind kind, u32 tile, u32 level = 1, u32 pending = 0) {
  UnitData::Structure s;
  s.level = level;
  s.pending = pending;
  return put_unit(m, owner, kind, tile, s);
}

inline u32 put_satellite(Match& m, u16 owner, SatKind kind, f64 x, f64 y, SatOrder order = SatOrder::Hold{},
                         u32 next_act = 0) {
  UnitData::Satellite s;
  s.kind = kind;
  s.x = x;
  s.y = y;
  s.vx = 3.0;
  s.order = order;
  s.next_act = next_act;
  const u32 tile = static_cast<u32>(y) * m.map->width + static_cast<u32>(x);
  return put_unit(m, owner, UnitKind::Satellite, tile, s);
}

// A path entry of the kind in force on the building in the slot.
inline void fit(Match& m, u32 slot, PickKind kind, bool tarp = false) {
  PickEntry e;
  e.kind = kind;
  e.tarp = tarp;
  e.serial = unit_id_of(m, slot);
  m.picks[m.units[slot].tile] = e;
}

inline const UnitData::Nuke& nuke_of(const Match& m, u32 slot) { return *m.units[slot].data.get_if<UnitData::Nuke>(); }
inline const UnitData::Satellite& satellite_of(const Match& m, u32 slot) {
  return *m.units[slot].data.get_if<UnitData::Satellite>();
}

// The slots of the live units of a kind, in unit order.
inline std::vector<u32> live_units(const Match& m, UnitKind kind) {
  std::vector<u32> out;
  for (const Unit& u : m.units)
    if (u.alive && u.kind == kind) out.push_back(u.index);
  return out;
}

// x such that a · x = 1 modulo 2^64 (a odd).
constexpr u64 odd_inverse(u64 a) {
  u64 x = a;
  for (int i = 0; i < 6; ++i) x *= 2 - a * x;
  return x;
}

// A generator whose next draw gives `output` (its other words are zero, so the
// draw after that is not chosen).
inline MatchRng rng_drawing(u64 output) {
  const u64 product = output * odd_inverse(9);
  const u64 rotated = (product >> 7) | (product << 57);
  MatchRng r;
  r.s = {0, rotated * odd_inverse(5), 0, 0};
  return r;
}
// A generator whose next uniform draw is about `u`.
inline MatchRng rng_uniform(f64 u) { return rng_drawing(static_cast<u64>(u * 0x1p53) << 11); }

}  // namespace wq::sim::testing
