#pragma once
// Small rules the air war's files share.
//
// An airport's hangar record keeps the production points carried to the next
// tick in `first`, the planes ready in `planes`, its grounding in `flag` (1
// while grounded) and its planes lost to SAMs as (tick, planes) in `steps`; the
// tick its grounding last changed is its hangar's `stamp`.

#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/land_war_record.h"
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

// `reach >= det_sqrt(n)` for the square `n` of a distance on the map.
// det_sqrt lands within a few last places of the true root, far closer than
// one tile, so a square beyond (reach + 1)^2 is out of reach and one below
// (reach - 1)^2 within it whatever the rounding; only squares near the edge
// take the root.
inline bool root_within(f64 n, f64 reach) {
  const f64 over = reach + 1.0;
  if (over > 0.0 && n > over * over) return false;
  const f64 under = reach - 1.0;
  if (under > 0.0 && n < under * under) return true;
  return reach >= det_sqrt(n);
}

// The square of the distance between two tiles, as a float (exact for any map).
inline f64 tile_gap_sq(const TileMap& map, u32 a, u32 b) {
  const i64 dx = i64{map.x_of(a)} - i64{map.x_of(b)};
  const i64 dy = i64{map.y_of(a)} - i64{map.y_of(b)};
  return static_cast<f64>(dx * dx + dy * dy);
}

// A finished SAM Launcher: a structure done and of a level above 0, or any other state.
inline bool sam_ready_to_fire(const Unit& u) {
  if (!u.alive || u.kind != UnitKind::SamLauncher) return false;
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s == nullptr || (s->pending == 0 && s->level > 0);
}

// The tile lies within `reach` tiles of the tile `from`.
inline bool reach_covers(const TileMap& map, u32 from, f64 reach, u32 tile) {
  return root_within(tile_gap_sq(map, from, tile), reach);
}

// A finished SAM Launcher of a realm hostile in the air to `realm`.
bool hostile_sam(const Match& match, u16 realm, const Unit& u);

// The SAMs hostile to one realm, gathered once for many questions about tiles
// that must all see the same SAMs: nothing between the gathering and the last
// question may finish, raise, remove or turn a SAM, nor change who is hostile.
class SamCover {
 public:
  SamCover(const Match& match, u16 realm);
  // Some gathered SAM covers the tile (`sam_free_tile` answers the opposite).
  bool covers(u32 tile) const;

 private:
  struct Site {
    u32 tile;
    f64 reach;
  };
  const TileMap* map_;
  std::vector<Site> sites_;
};

// The attack with the id that is not finished; none when there is none.
inline const AttackState* running_attack(const Match& match, u32 id) {
  for (const AttackState& a : match.attacks) {
    if (a.id == id && !a.finished) return &a;
  }
  return nullptr;
}

}  // namespace wq::sim::air
