#include "wq_view/tile_searches.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

#include "wq_sim/detmath.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/map.h"
#include "wq_sim/war/attack.h"
#include "wq_view/draw/disc_queries.h"
#include "wq_view/lists.h"

namespace wq::view {

namespace {

const sim::TileMap& map_of(const sim::Match& m) { return *m.map; }

bool unit_stands_on(const sim::Match& m, u32 tile) {
  const u32 link = m.tile_unit[tile];
  return link != 0 && link - 1 < m.units.size() && m.units[link - 1].alive;
}

bool is_tribe_realm(const sim::Match& m, u16 realm) {
  return realm < m.players.size() && sim::is_tribe(m.players[realm]);
}

// Visits the tiles of the range in order, cut at the map's end.
template <class F>
void walk_range(const sim::Match& m, TileRange range, F&& visit) {
  const u64 tiles = m.tile_owner.size();
  u64 t = range.start;
  for (u32 i = 0; i < range.count && t < tiles; ++i, t += std::max<u32>(range.step, 1)) visit(static_cast<u32>(t));
}

// A float distance as a key: NaN and negative values 0, beyond the range the largest.
u64 unsigned_key(f32 v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 18446744073709551616.0f) return std::numeric_limits<u64>::max();
  return static_cast<u64>(v);
}

f32 corner2(const sim::TileMap& map, u32 tile, f32 px, f32 py) {
  const f32 dx = static_cast<f32>(map.x_of(tile)) - px, dy = static_cast<f32>(map.y_of(tile)) - py;
  return dx * dx + dy * dy;
}
i64 int2(const sim::TileMap& map, u32 tile, i64 px, i64 py) {
  const i64 dx = i64{map.x_of(tile)} - px, dy = i64{map.y_of(tile)} - py;
  return dx * dx + dy * dy;
}

// The first of the smallest keys over the tiles that qualify.
template <class Key, class Qualifies, class KeyOf>
std::optional<std::pair<Key, u32>> first_smallest(const sim::Match& m, TileRange range, Qualifies&& ok, KeyOf&& key_of) {
  std::optional<std::pair<Key, u32>> best;
  walk_range(m, range, [&](u32 t) {
    if (!ok(t)) return;
    const Key k = key_of(t);
    if (!best || k < best->first) best = std::pair{k, t};
  });
  return best;
}

}  // namespace

// ---- disc walks

void disc_without_others(const sim::Match& m, u32 centre, u32 r, u16 a, u16 b, bool& flag) {
  for_each_tile_in_disc(map_of(m), centre, r, [&](u32 t) {
    const u16 owner = m.tile_owner[t];
    if (owner != 0 && owner != a && owner != b) flag = false;
  });
}

void disc_avoids(const sim::Match& m, u32 centre, u32 r, const std::set<u32>& tiles, const std::set<u16>& realms,
                 bool& flag) {
  for_each_tile_in_disc(map_of(m), centre, r, [&](u32 t) {
    if (tiles.contains(t) || realms.contains(m.tile_owner[t])) flag = false;
  });
}

void count_disc_tiles(const sim::Match& m, u32 centre, u32 r, u16 realm, u64& all, u64& held) {
  for_each_tile_in_disc(map_of(m), centre, r, [&](u32 t) {
    ++all;
    if (m.tile_owner[t] == realm) ++held;
  });
}

void disc_border_contacts(const sim::Match& m, u32 centre, u32 r, u16 realm, std::map<u16, u32>& counts) {
  const sim::TileMap& map = map_of(m);
  for_each_tile_in_disc(map, centre, r, [&](u32 t) {
    if (m.tile_owner[t] != realm) return;
    const u32 x = map.x_of(t), y = map.y_of(t);
    const auto touch = [&](u32 n) {
      const u16 owner = m.tile_owner[n];
      if (owner == 0 || owner == realm || owner >= m.players.size()) return;
      const sim::Realm& other = m.players[owner];
      if (!other.seated || !other.alive || sim::realms_are_friends(m, realm, owner)) return;
      ++counts[owner];
    };
    if (x > 0) touch(t - 1);
    if (x + 1 < map.width) touch(t + 1);
    if (y > 0) touch(t - map.width);
    if (y + 1 < map.height) touch(t + map.width);
  });
}

void disc_tiles_not_listed(const sim::Match& m, u32 centre, u32 r, const ListedTiles& listed, std::vector<u32>& out) {
  for_each_tile_in_disc(map_of(m), centre, r, [&](u32 t) {
    if (m.tile_owner[t] == listed.realm && !std::binary_search(listed.sorted.begin(), listed.sorted.end(), t))
      out.push_back(t);
  });
}

void disc_tiles_of(const sim::Match& m, u32 centre, u32 r, u16 realm, std::vector<u32>& out) {
  for_each_tile_in_disc(map_of(m), centre, r, [&](u32 t) {
    if (m.tile_owner[t] == realm) out.push_back(t);
  });
}

void disc_tile_near_ring(const sim::Match& m, u32 centre, u32 r, u16 realm, RingNear& near) {
  const sim::TileMap& map = map_of(m);
  for_each_tile_in_disc(map, centre, r, [&](u32 t) {
    if (m.tile_owner[t] != realm || !map.is_land(t)) return;
    const f64 d = t == centre ? 0.0 : sim::tile_distance(map, centre, t);
    near.minimum = std::min(near.minimum, d);
    const f64 off = std::abs(d - 18.0);
    if (!near.best || off < near.best->first) near.best = std::pair{off, t};
  });
}

void disc_land_nearest_to(const sim::Match& m, u32 centre, u32 r, u16 realm, u32 target, std::optional<u32>& best) {
  const sim::TileMap& map = map_of(m);
  const i64 tx = map.x_of(target), ty = map.y_of(target);
  for_each_tile_in_disc(map, centre, r, [&](u32 t) {
    if (m.tile_owner[t] != realm || !map.is_land(t)) return;
    if (!best || int2(map, t, tx, ty) < int2(map, *best, tx, ty)) best = t;
  });
}

void split_disc_tiles(const sim::Match& m, u32 centre, u32 r, u16 realm, f64 limit, std::vector<u32>& inner,
                      std::vector<u32>& outer) {
  const sim::TileMap& map = map_of(m);
  for_each_tile_in_disc(map, centre, r, [&](u32 t) {
    if (m.tile_owner[t] != realm) return;
    (sim::tile_distance(map, centre, t) <= limit ? inner : outer).push_back(t);
  });
}

void free_disc_land_of(const sim::Match& m, u32 centre, u32 r, u16 realm, std::vector<u32>& out) {
  free_land_within(m, centre, r, realm, out);
}

// ---- searches over a range of tiles

std::optional<std::pair<u64, u32>> nearest_enemy_land(const sim::Match& m, TileRange range, u16 realm, f32 px,
                                                      f32 py) {
  const sim::TileMap& map = map_of(m);
  return first_smallest<u64>(
      m, range,
      [&](u32 t) {
        const u16 owner = m.tile_owner[t];
        return map.is_land(t) && owner != 0 && owner != realm && !is_tribe_realm(m, owner);
      },
      [&](u32 t) { return unsigned_key(corner2(map, t, px, py)); });
}

std::optional<std::pair<i64, u32>> nearest_free_land(const sim::Match& m, TileRange range, u16 realm, i32 px,
                                                     i32 py) {
  const sim::TileMap& map = map_of(m);
  return first_smallest<i64>(
      m, range, [&](u32 t) { return map.is_land(t) && m.tile_owner[t] == realm && !unit_stands_on(m, t); },
      [&](u32 t) { return int2(map, t, px, py); });
}

std::optional<ModeNearest> nearest_tile_by_mode(const sim::Match& m, TileRange range, u16 realm, TileMode mode,
                                                f32 px, f32 py) {
  const sim::TileMap& map = map_of(m);
  std::optional<ModeNearest> best;
  walk_range(m, range, [&](u32 t) {
    const u16 owner = m.tile_owner[t];
    const bool ok = mode == TileMode::Water ? !map.is_land(t)
                    : mode == TileMode::Own ? map.is_land(t) && owner == realm
                                            : map.is_land(t) && owner != 0 && owner != realm;
    if (!ok) return;
    const f32 d = corner2(map, t, px, py);
    if (!best || d < best->distance2) best = ModeNearest{d, t, map.x_of(t), map.y_of(t)};
  });
  return best;
}

std::optional<std::pair<u64, u32>> nearest_landing_shore(const sim::Match& m, TileRange range, u16 realm, f32 px,
                                                         f32 py) {
  const sim::TileMap& map = map_of(m);
  std::map<u16, bool> borders;  // by owner: whether it shares a border with the realm
  return first_smallest<u64>(
      m, range,
      [&](u32 t) {
        const u16 owner = m.tile_owner[t];
        if (owner == 0 || owner == realm || is_tribe_realm(m, owner) || !sim::touches_ocean(map, t)) return false;
        const auto known = borders.find(owner);
        const bool shared = known != borders.end() ? known->second : (borders[owner] = sim::shares_border(m, realm, owner));
        return !shared;
      },
      [&](u32 t) { return unsigned_key(corner2(map, t, px, py)); });
}

std::optional<std::pair<i64, u32>> nearest_land_away_from_starts(const sim::Match& m, TileRange range, f64 gap,
                                                                 i32 px, i32 py) {
  const sim::TileMap& map = map_of(m);
  std::vector<u32> starts;
  for (const sim::Realm& r : m.players)
    if (r.start) starts.push_back(*r.start);
  return first_smallest<i64>(
      m, range,
      [&](u32 t) {
        return map.is_land(t) &&
               std::ranges::all_of(starts, [&](u32 s) { return sim::tile_distance(map, t, s) >= gap; });
      },
      [&](u32 t) { return int2(map, t, px, py); });
}

std::optional<std::pair<u64, u32>> nearest_land_away_from(const sim::Match& m, TileRange range, u16 realm,
                                                          std::span<const u32> away, f32 px, f32 py) {
  const sim::TileMap& map = map_of(m);
  return first_smallest<u64>(
      m, range,
      [&](u32 t) {
        return map.is_land(t) && m.tile_owner[t] == realm &&
               std::ranges::all_of(away, [&](u32 a) { return sim::tile_distance(map, t, a) > 5.0; });
      },
      [&](u32 t) { return unsigned_key(corner2(map, t, px, py)); });
}

std::optional<FreeNear> nearest_free_tile_within(const sim::Match& m, TileRange range, u16 realm,
                                                 const std::set<u32>& exclude, std::pair<f64, f64> anchor, f64 radius,
                                                 std::pair<f64, f64> point) {
  const sim::TileMap& map = map_of(m);
  std::optional<FreeNear> best;
  walk_range(m, range, [&](u32 t) {
    if (!map.is_land(t) || m.tile_owner[t] != realm || unit_stands_on(m, t) || exclude.contains(t)) return;
    const f64 cx = map.x_of(t) + 0.5, cy = map.y_of(t) + 0.5;
    const f64 anchor_d = std::sqrt((cx - anchor.first) * (cx - anchor.first) + (cy - anchor.second) * (cy - anchor.second));
    if (!(anchor_d <= radius)) return;
    const f64 d2 = (cx - point.first) * (cx - point.first) + (cy - point.second) * (cy - point.second);
    if (!best || std::strong_order(d2, best->distance2) < 0) best = FreeNear{d2, anchor_d, t};
  });
  return best;
}

std::optional<std::pair<f64, u32>> tile_in_distance_band(const sim::Match& m, TileRange range, u16 realm,
                                                         u32 anchor) {
  const sim::TileMap& map = map_of(m);
  std::optional<std::pair<f64, u32>> best;  // |d − 110|, tile
  std::optional<f64> distance;
  walk_range(m, range, [&](u32 t) {
    if (m.tile_owner[t] != realm || unit_stands_on(m, t)) return;
    const f64 d = sim::tile_distance(map, t, anchor);
    if (!(d >= 80.0 && d <= 150.0)) return;
    const f64 off = std::abs(d - 110.0);
    if (!best || off < best->first) {
      best = std::pair{off, t};
      distance = d;
    }
  });
  if (!best) return std::nullopt;
  return std::pair{*distance, best->second};
}

std::optional<u32> farthest_tile_of(const sim::Match& m, TileRange range, u16 realm, u32 target) {
  const sim::TileMap& map = map_of(m);
  std::optional<std::pair<f64, u32>> best;
  walk_range(m, range, [&](u32 t) {
    if (m.tile_owner[t] != realm) return;
    const f64 d = sim::tile_distance(map, t, target);
    if (!best || d >= best->first) best = std::pair{d, t};
  });
  if (!best) return std::nullopt;
  return best->second;
}

std::optional<u32> tile_in_region_near(const sim::Match& m, TileRange range, u16 realm, u32 region, u32 target) {
  const sim::TileMap& map = map_of(m);
  const auto found = first_smallest<f64>(
      m, range, [&](u32 t) { return m.tile_owner[t] == realm && t < map.land_labels.size() && map.land_labels[t] == region; },
      [&](u32 t) { return std::abs(sim::tile_distance(map, t, target) - 70.0); });
  if (!found) return std::nullopt;
  return found->second;
}

std::optional<u32> closest_water_tile(const sim::Match& m, TileRange range, i64 px, i64 py) {
  const sim::TileMap& map = map_of(m);
  const auto found = first_smallest<i64>(
      m, range, [&](u32 t) { return !map.is_land(t); },
      [&](u32 t) { return std::abs(i64{map.x_of(t)} - px) + std::abs(i64{map.y_of(t)} - py); });
  if (!found) return std::nullopt;
  return found->second;
}

std::optional<u32> nearest_listed_tile(const sim::Match& m, std::span<const u32> list, u32 target) {
  const sim::TileMap& map = map_of(m);
  std::optional<std::pair<f64, u32>> best;
  for (u32 t : list) {
    const f64 d = sim::tile_distance(map, t, target);
    if (!best || d < best->first) best = std::pair{d, t};
  }
  if (!best) return std::nullopt;
  return best->second;
}

// ---- other searches

std::optional<u32> nearest_frontier_tile(const sim::Match& m, std::optional<u16> local,
                                         std::span<const RealmLabelAnchor> anchors, bool hostile) {
  if (!local) return std::nullopt;
  const auto anchor = std::ranges::find_if(anchors, [&](const RealmLabelAnchor& a) { return a.realm == *local; });
  if (anchor == anchors.end()) return std::nullopt;
  const sim::TileMap& map = map_of(m);
  std::optional<std::pair<u64, u32>> best;
  const auto consider = [&](u32 n) {
    if (!map.is_land(n)) return;
    const u16 owner = m.tile_owner[n];
    if (owner == *local) return;
    if (hostile ? owner == 0 || is_tribe_realm(m, owner) : owner != 0) return;
    const u64 k = unsigned_key(corner2(map, n, anchor->x, anchor->y));
    if (!best || k < best->first) best = std::pair{k, n};
  };
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != *local) continue;
    const u32 x = map.x_of(t), y = map.y_of(t);
    if (x > 0) consider(t - 1);
    if (x + 1 < map.width) consider(t + 1);
    if (y > 0) consider(t - map.width);
    if (y + 1 < map.height) consider(t + map.width);
  }
  if (!best) return std::nullopt;
  return best->second;
}

namespace {

// A coordinate cut toward zero into the 32-bit range.
i64 cut_toward_zero(f64 v) {
  if (std::isnan(v)) return 0;
  return static_cast<i64>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

std::optional<u32> land_at(const sim::TileMap& map, i64 x, i64 y) {
  if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) return std::nullopt;
  const u32 t = static_cast<u32>(y * i64{map.width} + x);
  return map.is_land(t) ? std::optional(t) : std::nullopt;
}

}  // namespace

std::optional<u32> land_on_ring(const sim::Match& m, f64 px, f64 py) {
  constexpr f64 TAU = 6.283185307179586;
  for (u32 k = 0; k < 16; ++k) {
    const f64 a = static_cast<f64>(k) * TAU * 0.0625;
    if (const std::optional<u32> t = land_at(map_of(m), cut_toward_zero(px + 13.0 * std::cos(a)), cut_toward_zero(py + 13.0 * std::sin(a))))
      return t;
  }
  return std::nullopt;
}

u32 map_tile_accessor(const sim::TileMap& map, u32 tile) {
  if (map.is_land(tile)) return tile;
  constexpr f64 TAU = 6.283185307179586;
  const i64 x = map.x_of(tile), y = map.y_of(tile);
  for (u32 c = 1; c < 40; ++c)
    for (u32 k = 0; k < 8 * c; ++k) {
      // The offset is cut toward zero, then added to the tile's column and row.
      const f64 a = static_cast<f64>(k) * TAU / static_cast<f64>(8 * c);
      if (const std::optional<u32> t = land_at(map, x + cut_toward_zero(std::cos(a) * c), y + cut_toward_zero(std::sin(a) * c)))
        return *t;
    }
  return tile;
}

u16 owner_near(const sim::Match& m, u32 tile) {
  const u16 owner = m.tile_owner[map_tile_accessor(map_of(m), tile)];
  return owner == 0 ? 1 : owner;
}

std::optional<std::pair<u32, u32>> nearest_set_tile(const sim::Match& m, const std::set<u32>& tiles, f32 px, f32 py) {
  const sim::TileMap& map = map_of(m);
  const auto key = [](f32 v) -> i64 {
    if (!(v > 0.0f)) return 0;
    if (v >= 9223372036854775808.0f) return std::numeric_limits<i64>::max();
    return static_cast<i64>(v);
  };
  std::optional<std::pair<i64, u32>> best;
  for (const u32 t : tiles) {
    const f32 dx = static_cast<f32>(map.x_of(t)) + 0.5f - px, dy = static_cast<f32>(map.y_of(t)) + 0.5f - py;
    const i64 k = key(dx * dx + dy * dy);
    if (!best || k < best->first) best = std::pair{k, t};
  }
  if (!best) return std::nullopt;
  return std::pair{map.x_of(best->second), map.y_of(best->second)};
}

std::pair<f64, f64> tile_set_centroid(const sim::Match& m, const std::set<u32>& tiles, f64 n) {
  const sim::TileMap& map = map_of(m);
  f64 x = 0, y = 0;
  for (u32 t : tiles) {
    x += static_cast<f64>(map.x_of(t)) / n;
    y += static_cast<f64>(map.y_of(t)) / n;
  }
  return {x, y};
}

bool build_spot_ok(const sim::Match& m, u16 realm, bool own_posts_only, std::span<const u32> listed, u32 tile) {
  const sim::TileMap& map = map_of(m);
  if (!map.is_land(tile) || m.tile_owner[tile] != realm) return false;
  for (u32 l : listed)
    if (sim::tile_distance(map, tile, l) < 18.0) return false;
  using K = sim::UnitKind;
  for (const sim::Unit& u : m.units) {
    if (!u.alive) continue;
    switch (u.kind) {
      case K::City: case K::Port: case K::DefensePost: case K::MissileSilo: case K::SamLauncher: case K::Factory:
      case K::Airport: case K::Reactor: case K::Laboratory: case K::LaunchPad: break;
      default: continue;
    }
    const bool wide = u.kind == K::DefensePost && (!own_posts_only || u.owner == realm);
    if (sim::tile_distance(map, tile, u.tile) < (wide ? 18.0 : 4.0)) return false;
  }
  return true;
}

}  // namespace wq::view
