#pragma once
// Small helpers shared by the space rules.

#include "wq_sim/game/match.h"

namespace wq::sim {

inline f64 centre_x(const TileMap& map, u32 tile) { return static_cast<f64>(map.x_of(tile)) + 0.5; }
inline f64 centre_y(const TileMap& map, u32 tile) { return static_cast<f64>(map.y_of(tile)) + 0.5; }

// An east-west difference taken the short way across the map's seam.
inline f64 wrapped_dx(const TileMap& map, f64 dx) {
  const f64 w = map.width;
  if (dx > w / 2.0) return dx - w;
  if (dx < -w / 2.0) return dx + w;
  return dx;
}

inline f64 sq_point_distance_wrapped(const TileMap& map, f64 ax, f64 ay, f64 bx, f64 by) {
  const f64 dx = wrapped_dx(map, bx - ax);
  const f64 dy = by - ay;
  return dx * dx + dy * dy;
}

// A tile of the realm's border lies within `radius` tiles of the centre
// ((x − cx)² + (y − cy)² ≤ r², not across the seam): the border's tiles in the
// disc's rows are read from its ascending list.
bool border_tile_within(const Match& match, u16 realm, u32 centre, i64 radius);

// Seated and alive (realm 0 and ids past the list are not).
inline bool placed_and_alive(const Match& match, u16 realm) {
  return realm != 0 && realm < match.players.size() && match.players[realm].seated && match.players[realm].alive;
}

// The satellite state of a live satellite in the slot; null for anything else.
inline const UnitData::Satellite* live_satellite(const Match& match, u32 slot) {
  if (slot >= match.units.size()) return nullptr;
  const Unit& u = match.units[slot];
  if (!u.alive || u.kind != UnitKind::Satellite) return nullptr;
  return u.data.get_if<UnitData::Satellite>();
}
inline UnitData::Satellite* live_satellite(Match& match, u32 slot) {
  return const_cast<UnitData::Satellite*>(live_satellite(static_cast<const Match&>(match), slot));
}

}  // namespace wq::sim
