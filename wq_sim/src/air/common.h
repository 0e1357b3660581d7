#pragma once
// Small rules the air war's files share.
//
// An airport's hangar record keeps the production points carried to the next
// tick in `first`, the planes ready in `planes`, its grounding in `flag` (1
// while grounded) and its planes lost to SAMs as (tick, planes) in `steps`; the
// tick its grounding last changed is its hangar's `stamp`.

#include <utility>

#include "wq_base/types.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/match.h"

namespace wq::sim::air {

// Planes lost to SAMs count against an airport for this many ticks.
inline constexpr u32 LOSS_WINDOW = 300;

inline bool is_wing(const Unit& u) {
  return u.alive && u.kind == UnitKind::Fighter && u.data.get_if<UnitData::Fighter>() != nullptr;
}

inline bool seated_alive(const Match& match, u16 realm) {
  return realm < match.players.size() && match.players[realm].seated && match.players[realm].alive;
}

// The realm's air focus names a seated, living realm.
inline std::optional<u16> valid_focus(const Match& match, u16 realm) {
  if (realm >= match.players.size()) return std::nullopt;
  const std::optional<u16> f = match.players[realm].air_focus;
  if (f && seated_alive(match, *f)) return f;
  return std::nullopt;
}

inline std::pair<f64, f64> centre_of(const TileMap& map, u32 tile) {
  return {static_cast<f64>(map.x_of(tile)) + 0.5, static_cast<f64>(map.y_of(tile)) + 0.5};
}

inline f64 sq(f64 x0, f64 y0, f64 x1, f64 y1) {
  const f64 dx = x1 - x0, dy = y1 - y0;
  return dx * dx + dy * dy;
}

inline f64 distance(f64 x0, f64 y0, f64 x1, f64 y1) { return det_sqrt(sq(x0, y0, x1, y1)); }

// A finished SAM Launcher: a structure done and of a level above 0, or any other state.
inline bool sam_ready_to_fire(const Unit& u) {
  if (!u.alive || u.kind != UnitKind::SamLauncher) return false;
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s == nullptr || (s->pending == 0 && s->level > 0);
}

// The attack with the id that is not finished; none when there is none.
inline const AttackState* running_attack(const Match& match, u32 id) {
  for (const AttackState& a : match.attacks) {
    if (a.id == id && !a.finished) return &a;
  }
  return nullptr;
}

}  // namespace wq::sim::air
