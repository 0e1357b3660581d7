// The overlays' orders and helpers (see overlay_order.h).

#include "wq_view/overlay_order.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "wq_base/numeric.h"
#include "wq_base/panic.h"
#include "wq_render/heightfield.h"
#include "wq_render/renderer.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tile_set.h"
#include "wq_sim/map.h"

namespace wq::view {
namespace {

// a before b by a chain of keys, each a `<=>` result; equal on every key is false.
template <class... Keys>
bool before(Keys... keys) {
  std::strong_ordering r = std::strong_ordering::equal;
  ((r = r != 0 ? r : keys), ...);
  return r < 0;
}

}  // namespace

void outline_edge_order(std::vector<OutlineEdge>& edges) {
  std::sort(edges.begin(), edges.end(), [](const OutlineEdge& a, const OutlineEdge& b) {
    return before(a.horizontal <=> b.horizontal, a.line <=> b.line, a.side <=> b.side, a.position <=> b.position);
  });
}

void outline_point_order(std::vector<std::array<f32, 2>>& points, u32 column, u32 row) {
  const f32 cx = static_cast<f32>(column) + 0.5f, cz = static_cast<f32>(row) + 0.5f;
  const auto angle = [&](const std::array<f32, 2>& p) { return std::atan2(p[1] - cz, p[0] - cx); };
  const auto reach = [&](const std::array<f32, 2>& p) { return std::abs(p[0] - cx) + std::abs(p[1] - cz); };
  std::stable_sort(points.begin(), points.end(), [&](const std::array<f32, 2>& a, const std::array<f32, 2>& b) {
    return before(total_cmp(angle(a), angle(b)), total_cmp(reach(a), reach(b)));
  });
}

std::vector<AreaTile> area_tiles_with_terrain(std::span<const sim::TileChange> area, const sim::TileMap& map) {
  std::vector<AreaTile> tiles;
  tiles.reserve(area.size());
  for (const sim::TileChange& c : area) {
    WQ_ASSERT(c.tile < map.tile_count(), "a tile outside the map");
    tiles.push_back({c.tile, c.former, map.terrain[c.tile]});
  }
  return tiles;
}

void order_tiles_by_height(std::vector<u32>& tiles, const sim::TileMap& map) {
  for (const u32 t : tiles) WQ_ASSERT(t < map.tile_count(), "a tile outside the map");
  const auto height = [&](u32 t) { return map.terrain[t] & sim::MAGNITUDE_MASK; };
  std::stable_sort(tiles.begin(), tiles.end(), [&](u32 a, u32 b) { return before(height(b) <=> height(a), a <=> b); });
}

std::vector<u32> area_marker_tiles(const sim::TileMap& map, std::vector<u32> tiles) {
  const usize n = tiles.size();
  const usize most = n < 150 ? 3 : n < 600 ? 4 : 5;
  const f32 r = std::max(std::sqrt(static_cast<f32>(n) / 3.1415927f), 1.0f);
  const f32 spacing = std::max(0.35f * r, 2.0f);
  order_tiles_by_height(tiles, map);
  std::vector<u32> kept;
  for (const u32 t : tiles) {
    if (kept.size() == most) break;
    const i64 x = t % map.width, y = t / map.width;
    const bool apart = std::all_of(kept.begin(), kept.end(), [&](u32 k) {
      const i64 dx = x - i64{k % map.width}, dy = y - i64{k / map.width};
      return std::sqrt(static_cast<f32>(dx * dx + dy * dy)) >= spacing;
    });
    if (apart) kept.push_back(t);
  }
  return kept;
}

f32 nearest_same_side_distance(std::span<const FrontEntry> entries, u64 subject, std::span<const u64> candidates,
                               bool flag, u8 mode) {
  const auto side = [&](const FrontEntry& e) { return e.side == 2 || (e.side == 0 && flag && mode == 2); };
  const FrontEntry& s = entries[subject];
  f32 best = std::numeric_limits<f32>::infinity();
  for (const u64 c : candidates) {
    if (c == subject || side(entries[c]) != side(s)) continue;
    const f32 dx = entries[c].anchor.first - s.anchor.first, dz = entries[c].anchor.second - s.anchor.second;
    const f32 d = dx * dx + dz * dz;
    if (d < best) best = d;  // a NaN never wins
  }
  return best;
}

Vec2 point_along_polyline(std::span<const Vec2> points, std::span<const f32> lengths, f32 distance) {
  if (points.empty()) return {0.0f, 0.0f};
  if (points.size() == 1) return points[0];
  const f32 d = lengths.empty() || std::isnan(distance) ? 0.0f : std::clamp(distance, 0.0f, lengths.back());
  // The equal length, else the last one below d (0 when d is below the first).
  const auto above = std::upper_bound(lengths.begin(), lengths.end(), d,
                                      [](f32 v, f32 l) { return total_less(v, l); });
  usize i = above == lengths.begin() ? 0 : static_cast<usize>(above - lengths.begin()) - 1;
  i = std::min(i, points.size() - 2);
  const f32 from = i < lengths.size() ? lengths[i] : 0.0f, to = i + 1 < lengths.size() ? lengths[i + 1] : from;
  const f32 t = std::clamp((d - from) / std::max(to - from, 0.001f), 0.0f, 1.0f);
  return {points[i].x + (points[i + 1].x - points[i].x) * t, points[i].z + (points[i + 1].z - points[i].z) * t};
}

bool push_dash_segment(const DashPath& path, std::array<f32, 3> colour, f32 alpha, u32& budget,
                       std::vector<render::WorldLine>& lines, f32 from, f32 to) {
  if (budget == 0) return false;
  budget -= 1;
  const auto at = [&](f32 share) {
    const f32 k = std::min(share, 1.0f);
    return OrderPoint{path.a.first + (path.b.first - path.a.first) * k, path.a.second + (path.b.second - path.a.second) * k};
  };
  const OrderPoint p = at(from / path.length), q = at(to / path.length);
  const f32 y = std::max({path.height(p.first, p.second), 0.0f, path.height(q.first, q.second)}) + 0.3f;
  const auto lift = [](f32 c) { return c + (1.0f - c) * 0.35f; };
  lines.push_back({{p.first, y, p.second}, {q.first, y, q.second}, {lift(colour[0]), lift(colour[1]), lift(colour[2]), alpha}});
  return true;
}

GroundHeight renderer_height_sampler(const render::Renderer& renderer) {
  return [&renderer](f32 x, f32 z) {
    return renderer.map ? render::ground_height(renderer.map->heightfield, x, z) : flat_height_sampler(x, z);
  };
}

f32 flat_height_sampler(f32, f32) { return 0.0f; }

std::string label_with_clock(std::string_view name, bool with_clock, u32 seconds) {
  if (!with_clock) return std::string(name);
  return fmt::format("{} · {}", name, fmt::format("{}:{:02}", seconds / 60, seconds % 60));
}

std::vector<HealthMark> prune_health_history(std::vector<HealthMark>& history, const sim::Match& match) {
  std::vector<HealthMark> removed;
  std::erase_if(history, [&](const HealthMark& h) {
    const u32 age = match.tick > h.tick ? match.tick - h.tick : 0;
    if (age < 100) return false;
    removed.push_back(h);
    return true;
  });
  return removed;
}

// ---- what the air wings keep for a frame

std::map<u32, WingPose> wing_pose_snapshot(const std::map<u32, Jet>& jets) {
  std::map<u32, WingPose> out;
  for (const auto& [id, jet] : jets) out.insert_or_assign(id, WingPose{jet.position, jet.altitude, jet.heading});
  return out;
}

std::map<u32, Vec2> fighter_position_index(std::span<const FighterEntry> fighters) {
  std::map<u32, Vec2> out;
  for (const FighterEntry& f : fighters) out.insert_or_assign(f.id, f.position);
  return out;
}

Jet& add_wing_jet(std::map<u32, Jet>& jets, u32 id, Jet jet) {
  const auto [at, made] = jets.try_emplace(id, std::move(jet));
  if (!made) panic("a second jet is filed for one fighter wing");
  return at->second;
}

std::vector<Vec2> sample_front_points(const sim::TileSet& front, const sim::TileMap& map) {
  constexpr usize MOST = 128;
  std::vector<Vec2> out;
  if (map.width == 0) return out;
  const usize step = std::max<usize>(front.size() / MOST, 1);
  usize at = 0;
  for (const u32 tile : front) {
    if (out.size() == MOST) break;
    if (at++ % step != 0) continue;
    out.push_back({static_cast<f32>(tile % map.width) + 0.5f, static_cast<f32>(tile / map.width) + 0.5f});
  }
  return out;
}

std::vector<Vec2> points_within(std::span<const Vec2> points, Vec2 centre, f32 radius) {
  std::vector<Vec2> out;
  for (const Vec2 p : points) {
    const f32 dx = p.x - centre.x, dz = p.z - centre.z;
    if (dx * dx + dz * dz < radius * radius) out.push_back(p);
  }
  return out;
}

std::vector<WingLane> collect_axis_lanes(u32 n, const std::function<WingLane(u32 lane)>& build) {
  std::vector<WingLane> out;
  out.reserve(n);
  for (u32 i = 0; i < n; ++i) out.push_back(build(i));
  return out;
}

// ---- what the orbit layer keeps for a frame

const Afterglow* newest_recent_strike(std::span<const Afterglow> recent, const sim::Match& match, u32 slot,
                                      f32 fraction) {
  if (slot >= match.units.size()) return nullptr;
  const sim::Unit& u = match.units[slot];
  const f32 f = std::clamp(fraction, 0.0f, 1.0f);
  const Afterglow* best = nullptr;
  for (const Afterglow& g : recent) {
    const sim::Sweep& s = g.strike;
    if (s.from_high || s.path.empty() || !s.gun || *s.gun != slot) continue;
    if (!u.alive || u.kind != sim::UnitKind::Fortress || u.owner != s.owner) continue;
    if (!(static_cast<f32>(match.tick - g.tick) + f < 20.0f)) continue;
    if (best == nullptr || g.tick >= best->tick) best = &g;
  }
  return best;
}

void drop_old_strikes(std::vector<Afterglow>& recent, u32 tick, u32 max_age) {
  std::erase_if(recent, [&](const Afterglow& g) { return tick - g.tick > max_age; });
}

XY nearest_sam_launcher(const sim::Match& match, u16 realm, XY at) {
  XY from = at;
  std::optional<f32> best;
  for (const sim::Unit& u : match.units) {
    const auto* st = u.data.get_if<sim::UnitData::Structure>();
    if (!u.alive || u.kind != sim::UnitKind::SamLauncher || u.owner != realm || st == nullptr || st->level <= 1)
      continue;
    const XY c{static_cast<f32>(u.tile % match.map->width) + 0.5f, static_cast<f32>(u.tile / match.map->width) + 0.5f};
    const f32 dx = c.first - at.first, dz = c.second - at.second, d = dx * dx + dz * dz;
    if (!best || d < *best) best = d, from = c;
  }
  return from;
}

XY& smoothed_entry(std::map<u32, XY>& map, u32 id, XY value) { return map.try_emplace(id, value).first->second; }

namespace {

template <class Value>
void drop_stale_entries(std::map<u32, Value>& map, const sim::Match& match, sim::UnitKind kind) {
  std::erase_if(map, [&](const auto& entry) {
    const sim::UnitSlot s = sim::unit_slot_index(match, entry.first);
    return !s.found || !match.units[s.slot].alive || match.units[s.slot].kind != kind;
  });
}

}  // namespace

void drop_stale_smoothing(std::map<u32, XY>& map, const sim::Match& match, sim::UnitKind kind) {
  drop_stale_entries(map, match, kind);
}
void drop_stale_smoothing(std::map<u32, f32>& map, const sim::Match& match, sim::UnitKind kind) {
  drop_stale_entries(map, match, kind);
}
void drop_stale_smoothing(std::map<u32, Walk>& map, const sim::Match& match, sim::UnitKind kind) {
  drop_stale_entries(map, match, kind);
}

}  // namespace wq::view
