#pragma once
// Small helpers for the tests of the tick, the order gate, the prices and the
// build checks: land for a realm, structures placed by hand, picks in force.

#include <span>
#include <vector>

#include "wq_sim/game/builds.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim::testing {

// Gives the realm every tile of the rectangle (x0..x1, y0..y1), land or not.
inline void give_rect(Match& m, u16 realm, u32 x0, u32 y0, u32 x1, u32 y1) {
  for (u32 y = y0; y <= y1; ++y)
    for (u32 x = x0; x <= x1; ++x) give_tile(m, tile_at(m, x, y), realm);
}

// A finished structure of the level, linked from its tile; returns its slot.
inline u32 place(Match& m, u16 realm, UnitKind kind, u32 tile, u32 level = 1, u32 pending = 0) {
  UnitData::Structure s;
  s.level = level;
  s.pending = pending;
  return create_unit(m, kind, realm, tile, s);
}

// A pick in force on the building in the slot.
inline void fit_pick(Match& m, u32 slot, PickKind kind, u32 active_at = 0) {
  PickEntry e;
  e.kind = kind;
  e.active_at = active_at;
  e.serial = unit_id_of(m, slot);
  m.picks[m.units[slot].tile] = e;
}

template <class T>
std::vector<T> events_of(const Match& m) {
  std::vector<T> out;
  for (const Event& e : m.events)
    if (const T* x = e.get_if<T>()) out.push_back(*x);
  return out;
}

inline std::vector<std::string_view> refusals(const Match& m) {
  std::vector<std::string_view> out;
  for (const auto& r : events_of<events::Refused>(m)) out.push_back(r.reason);
  return out;
}

}  // namespace wq::sim::testing
