#include "wq_view/neighbours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <tuple>
#include <variant>

#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/map.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/setup/settings.h"
#include "wq_view/draw/realm_colour.h"
#include "wq_view/overlay_order.h"

namespace wq::view {

namespace {

constexpr u32 BORDER_RUN_MAX = 6;

std::pair<f32, f32> neighbour_tile_centre(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(map.x_of(tile)) + 0.5f, static_cast<f32>(map.y_of(tile)) + 0.5f};
}

// A probe coordinate floored and held in 32 bits (NaN gives 0).
i64 neighbour_probe_floor(f32 v) {
  if (std::isnan(v)) return 0;
  const f64 f = std::floor(static_cast<f64>(v));
  if (f <= static_cast<f64>(std::numeric_limits<i32>::min())) return std::numeric_limits<i32>::min();
  if (f >= static_cast<f64>(std::numeric_limits<i32>::max())) return std::numeric_limits<i32>::max();
  return static_cast<i64>(f);
}

void push_double_rim(std::span<const BorderSegment> rim, render::Vec3 rgb, f32 a1, f32 a2,
                     std::vector<render::WorldLine>& lines) {
  for (const BorderSegment& s : rim) {
    lines.push_back({{s.ax, s.ay, s.az}, {s.bx, s.by, s.bz}, {rgb.x, rgb.y, rgb.z, a1}});
    lines.push_back({{s.ax + 0.3f * s.nx, s.ay, s.az + 0.3f * s.nz},
                     {s.bx + 0.3f * s.nx, s.by, s.bz + 0.3f * s.nz},
                     {rgb.x, rgb.y, rgb.z, a2}});
  }
}

}  // namespace

std::vector<BorderSegment> region_border_segments(const sim::Match& match, std::span<const u32> tiles,
                                                  std::span<const u8> mask, const BorderHeight& height) {
  const sim::TileMap& map = *match.map;
  const i64 w = map.width, h = map.height;
  std::vector<OutlineEdge> edges;
  constexpr std::array<std::pair<i32, i32>, 4> steps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  for (const u32 t : tiles) {
    const i64 x = t % map.width, y = t / map.width;
    for (const auto& [dx, dy] : steps) {
      const i64 nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      const u32 n = static_cast<u32>(ny * w + nx);
      if (!map.is_land(n) || (n < mask.size() && mask[n] != 0)) continue;
      if (dy != 0)
        edges.push_back({.line = static_cast<i32>(y + (dy > 0 ? 1 : 0)), .side = -dy, .horizontal = 1, .position = static_cast<i32>(x)});
      else
        edges.push_back({.line = static_cast<i32>(x + (dx > 0 ? 1 : 0)), .side = -dx, .horizontal = 0, .position = static_cast<i32>(y)});
    }
  }
  outline_edge_order(edges);
  std::vector<BorderSegment> out;
  for (usize i = 0; i < edges.size();) {
    const OutlineEdge& e = edges[i];
    u32 run = 1;
    while (run < BORDER_RUN_MAX && i + run < edges.size()) {
      const OutlineEdge& next = edges[i + run];
      if (next.horizontal != e.horizontal || next.line != e.line || next.side != e.side ||
          next.position != e.position + static_cast<i32>(run))
        break;
      ++run;
    }
    const f32 line = static_cast<f32>(e.line), from = static_cast<f32>(e.position),
              to = static_cast<f32>(e.position + static_cast<i32>(run)), sign = static_cast<f32>(e.side);
    if (e.horizontal)
      out.push_back({0, sign, from, height(from, line), line, to, height(to, line), line});
    else
      out.push_back({sign, 0, line, height(line, from), from, line, height(line, to), to});
    i += run;
  }
  return out;
}

std::vector<OutlineLine> outsider_outline(const sim::Match& match, std::span<const u32> tiles,
                                          std::span<const u8> mask) {
  const sim::TileMap& map = *match.map;
  const i64 w = map.width, h = map.height;
  using OutlineCorner = std::pair<i64, i64>;  // (row, column), so that the map orders by row
  std::vector<std::array<OutlineCorner, 2>> edges;
  for (const u32 t : tiles) {
    const i64 x = t % map.width, y = t / map.width;
    const auto side = [&](i64 nx, i64 ny, OutlineCorner a, OutlineCorner b) {
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) return;
      const u32 n = static_cast<u32>(ny * w + nx);
      if (!map.is_land(n) || (n < mask.size() && mask[n] != 0)) return;
      edges.push_back({a, b});
    };
    side(x, y - 1, {y, x}, {y, x + 1});
    side(x + 1, y, {y, x + 1}, {y + 1, x + 1});
    side(x, y + 1, {y + 1, x}, {y + 1, x + 1});
    side(x - 1, y, {y, x}, {y + 1, x});
  }
  std::map<OutlineCorner, std::vector<usize>> at;
  for (usize i = 0; i < edges.size(); ++i) {
    at[edges[i][0]].push_back(i);
    at[edges[i][1]].push_back(i);
  }
  std::vector<bool> used(edges.size(), false);
  std::vector<OutlineLine> out;
  const auto point = [](const OutlineCorner& c) { return std::pair{static_cast<f32>(c.second), static_cast<f32>(c.first)}; };
  // From a corner along its edge, on through every corner that joins exactly two edges.
  const auto walk = [&](OutlineCorner corner, usize edge) {
    OutlineLine line{point(corner)};
    for (;;) {
      used[edge] = true;
      corner = edges[edge][0] == corner ? edges[edge][1] : edges[edge][0];
      line.push_back(point(corner));
      const std::vector<usize>& joined = at.find(corner)->second;
      if (joined.size() != 2) break;
      const usize next = joined[0] == edge ? joined[1] : joined[0];
      if (used[next]) break;
      edge = next;
    }
    out.push_back(std::move(line));
  };
  for (const auto& [corner, joined] : at)
    if (joined.size() != 2)
      for (const usize e : joined)
        if (!used[e]) walk(corner, e);
  for (const auto& [corner, joined] : at)
    for (const usize e : joined)
      if (!used[e]) walk(corner, e);
  return out;
}

void neighbour_rim_instances(const NeighboursLayer& layer, const sim::Match& match, f32 alpha, f32 ring_unit,
                             const BorderHeight& ground, std::vector<render::Instance>& instances,
                             std::vector<render::WorldLine>& lines) {
  const f32 a = std::clamp(alpha, 0.0f, 1.0f);
  if (layer.area_rim) push_double_rim(*layer.area_rim, {0.62f, 0.65f, 0.71f}, 0.95f, 0.6f, lines);
  for (const NeighbourEntry& n : layer.neighbours) {
    if (n.realm >= match.players.size()) continue;
    const sim::Realm& realm = match.players[n.realm];
    const ui::Rgba c = ui::realm_colour(realm);
    if (realm.outsider && !realm.alive) {
      push_double_rim(n.rim, {c[0], c[1], c[2]}, 0.95f, 0.7f, lines);
      continue;
    }
    if (match.tick < n.arrival_tick || (n.quiet & 1) != 0) continue;
    const f32 e = (static_cast<f32>(match.tick - n.arrival_tick) + a) / 10.0f;
    if (e >= 2.0f) continue;
    const f32 v = e / 2.0f;
    const f32 width = std::max(3.0f * ring_unit, 1.4f);
    const std::array<f32, 4> bright{c[0] + (1 - c[0]) * 0.45f, c[1] + (1 - c[1]) * 0.45f, c[2] + (1 - c[2]) * 0.45f,
                                    (1 - v) * 0.95f};
    for (const NeighbourRegion& r : n.regions) {
      const f32 radius =
          std::max(std::sqrt(static_cast<f32>(r.area) / std::numbers::pi_v<f32>), 4.0f) * (1.5f * v + 0.3f);
      const render::Vec3 at{r.x, ground(r.x, r.z) + 0.3f, r.z};
      instances.push_back(render::Instance::ring(at, {0.05f, 0.06f, 0.09f, (1 - v) * 0.6f}, 0.9f * width + radius,
                                                 0.7f * width));
      instances.push_back(render::Instance::ring(at, bright, radius, width));
    }
  }
}

std::optional<RegionLabel> region_label(std::span<const u32> region, usize index, usize largest, u32 total,
                                        const sim::TileMap& map, std::pair<f32, f32> centre) {
  const u32 count = static_cast<u32>(region.size());
  if (index != largest && count * 100u < total * 10u) return std::nullopt;
  const std::optional<u32> pick = sim::land_centroid_pick(map, region);
  if (!pick) return std::nullopt;
  const std::pair<f32, f32> site = neighbour_tile_centre(map, *pick);
  f32 gx = site.first - centre.first, gy = site.second - centre.second;
  const f32 d = std::hypot(gx, gy);
  if (d < 0.001f) {
    gx = 0;
    gy = -1;
  } else {
    gx /= d;
    gy /= d;
  }
  const i64 w = map.width, h = map.height;
  const i64 n = 2 * (w + h);
  const i64 patience = static_cast<i64>(std::max(static_cast<f32>(std::max(w, h)) * 0.03f, 4.0f));
  i64 last_land = 0;
  for (i64 i = 1; i < n; ++i) {
    const i64 px = neighbour_probe_floor(site.first + static_cast<f32>(i) * gx);
    const i64 py = neighbour_probe_floor(site.second + static_cast<f32>(i) * gy);
    if (px >= 0 && py >= 0 && px < w && py < h && map.is_land(static_cast<u32>(py * w + px))) last_land = i;
    else if (i - last_land > patience) break;
  }
  const f32 t = static_cast<f32>(last_land + 1);
  const f32 out = static_cast<f32>(w) * 0.07f + t;
  return RegionLabel{site, count, {site.first + gx * out, site.second + gy * out},
                     {site.first + gx * t * 0.35f, site.second + gy * t * 0.35f}, index == largest};
}

std::pair<u8, u32> outsider_circle(const sim::Entry& how) {
  const auto area = [](i32 r) {
    const f32 a = std::round(std::numbers::pi_v<f32> * static_cast<f32>(r) * static_cast<f32>(r));
    return a >= 4294967295.0f ? std::numeric_limits<u32>::max() : static_cast<u32>(a);
  };
  if (const auto* l = std::get_if<sim::Entry::Landings>(&how.value)) return {1, area(l->r)};
  if (const auto* d = std::get_if<sim::Entry::Drop>(&how.value)) return {2, area(d->r)};
  return {255, 0};
}

void outsider_labels(const sim::Match& match, std::pair<f32, f32> centre, std::vector<OutsiderLabels>& out) {
  const sim::TileMap& map = *match.map;
  std::vector<u8> mask;
  if (!match.modes->outsider_state.empty()) mask.assign(map.tile_count(), 0);
  const std::vector<sim::Outsider>* cast = match.settings.outsiders ? &match.settings.outsiders->cast : nullptr;
  for (usize index = 0; index < match.modes->outsider_state.size(); ++index) {
    const sim::LiveOutsider& o = match.modes->outsider_state[index];
    OutsiderLabels record;
    record.tick = o.arrival_tick;
    record.realm = o.realm;
    if (cast && index < cast->size()) {
      const sim::Entry& how = (*cast)[index].how;
      std::tie(record.circle, record.circle_area) = outsider_circle(how);
      record.marked = std::holds_alternative<sim::Entry::Island>(how.value);
    }
    const std::vector<std::vector<u32>> regions = sim::group_tiles(map, o.home_tiles);
    u32 total = 0;
    usize largest = 0;
    for (usize i = 0; i < regions.size(); ++i) {
      total += static_cast<u32>(regions[i].size());
      if (regions[i].size() > regions[largest].size()) largest = i;
    }
    for (usize i = 0; i < regions.size(); ++i)
      if (std::optional<RegionLabel> l = region_label(regions[i], i, largest, total, map, centre))
        record.labels.push_back(*l);
    for (const u32 t : o.home_tiles) mask[t] = 1;
    record.outline = outsider_outline(match, o.home_tiles, mask);
    for (const u32 t : o.home_tiles) mask[t] = 0;
    out.push_back(std::move(record));
  }
}

namespace {

// The label group's kind by the way its outsider comes in: an island, landings
// or a drop follow the record's sites; a door brings the region labels.
u8 group_kind_of(const sim::Entry* how) {
  if (how == nullptr) return 255;
  if (std::holds_alternative<sim::Entry::Island>(how->value)) return 0;
  if (std::holds_alternative<sim::Entry::Landings>(how->value)) return 1;
  if (std::holds_alternative<sim::Entry::Drop>(how->value)) return 2;
  return 255;
}

}  // namespace

NeighbourMarks collect_neighbour_marks(const NeighbourView& view, const sim::Match& match) {
  NeighbourMarks marks;
  if (view.mountains) marks.labels.push_back({view.mountains->first, view.mountains->second, 0, 1, 1});
  for (const NeighbourGroup& g : view.groups) {
    if (g.realm >= match.players.size()) continue;
    const sim::Realm& realm = match.players[g.realm];
    if (!realm.outsider || realm.alive) continue;
    const sim::LiveOutsider* record = sim::outsider_entry_of(match, g.realm);
    const bool announced = record != nullptr && record->warned;
    if (!announced && g.quiet) continue;
    if (g.kind == 255) {
      for (const NeighbourGroupEntry& e : g.entries) {
        marks.labels.push_back({e.anchor, e.area, g.realm, static_cast<u8>(e.major ? 1 : 0), 0});
        if (announced && !g.quiet) marks.arrows.push_back({e.arrow.from, e.arrow.to, g.realm});
      }
      continue;
    }
    if (!announced) continue;
    // The record's sites: the landing sites chosen at the warning, or the
    // centres of its zone's groups.
    for (const u32 tile : record->sites) {
      marks.labels.push_back({neighbour_tile_centre(*match.map, tile), g.area, g.realm, 1, 0});
      if (g.kind == 2) break;
    }
  }
  return marks;
}

std::optional<std::vector<BorderSegment>> play_area_rim(const sim::Match& match, const BorderHeight& ground) {
  if (match.closed_on == 0 || !match.map || match.map->width == 0) return std::nullopt;
  const sim::TileMap& map = *match.map;
  const u32 n = static_cast<u32>(map.tile_count());
  std::vector<u32> open;
  std::vector<u8> mask(n, 0);
  for (u32 t = 0; t < n; ++t)
    if (map.is_land(t) && (t >= match.closed_mask.size() || match.closed_mask[t] == 0)) {
      open.push_back(t);
      mask[t] = 1;
    }
  std::vector<BorderSegment> rim = region_border_segments(match, open, mask, ground);
  if (rim.empty()) return std::nullopt;
  return rim;
}

void update_neighbour_state(NeighbourState& state, const sim::Match& match, std::span<const OutsiderLabels> records,
                            const BorderHeight& ground) {
  const auto& live = match.modes->outsider_state;
  std::vector<std::pair<usize, bool>> from;
  from.reserve(live.size());
  for (const sim::LiveOutsider& o : live) from.emplace_back(o.home_tiles.size(), o.arrived);
  if (state.built && state.built_seed == match.settings.seed && state.built_from == from) return;
  state = NeighbourState{};
  state.built = true;
  state.built_seed = match.settings.seed;
  state.built_from = std::move(from);
  if (live.empty() || !match.map || match.map->width == 0) return;
  const sim::TileMap& map = *match.map;
  const std::vector<sim::Outsider>* cast = match.settings.outsiders ? &match.settings.outsiders->cast : nullptr;
  std::vector<u8> mask(map.tile_count(), 0);
  for (usize i = 0; i < live.size(); ++i) {
    const sim::LiveOutsider& o = live[i];
    const u8 kind = group_kind_of(cast && i < cast->size() ? &(*cast)[i].how : nullptr);
    NeighbourEntry entry;
    entry.arrival_tick = o.arrival_tick;
    entry.realm = o.realm;
    entry.quiet = kind == 0 ? 1 : 0;
    for (const std::vector<u32>& region : sim::group_tiles(map, o.home_tiles))
      if (const std::optional<u32> pick = sim::land_centroid_pick(map, region)) {
        const auto [x, z] = neighbour_tile_centre(map, *pick);
        entry.regions.push_back({x, z, static_cast<u32>(region.size())});
      }
    for (const u32 t : o.home_tiles) mask[t] = 1;
    entry.rim = region_border_segments(match, o.home_tiles, mask, ground);
    for (const u32 t : o.home_tiles) mask[t] = 0;
    state.layer.neighbours.push_back(std::move(entry));

    NeighbourGroup group;
    group.kind = kind;
    group.realm = o.realm;
    group.area = static_cast<u32>(o.home_tiles.size());
    group.quiet = kind != 255;
    if (i < records.size())
      for (const RegionLabel& l : records[i].labels)
        group.entries.push_back({l.anchor, l.count, {l.anchor, l.lead, o.realm}, l.largest});
    state.labels.groups.push_back(std::move(group));
  }
  state.layer.area_rim = play_area_rim(match, ground);
  if (!match.closed_mountains.empty())
    if (const std::optional<u32> pick = sim::land_centroid_pick(map, match.closed_mountains))
      state.labels.mountains = {neighbour_tile_centre(map, *pick), static_cast<u32>(match.closed_mountains.size())};
}

std::vector<u32> outsider_border_tiles(const sim::Match& match) {
  const auto& live = match.modes->outsider_state;
  std::vector<u32> border;
  if (live.empty() || !match.map) return border;
  const sim::TileMap& map = *match.map;
  std::vector<u8> zone(map.tile_count(), 0);
  for (const sim::LiveOutsider& o : live)
    for (const u32 t : o.home_tiles)
      if (t < zone.size()) zone[t] = 1;
  const i64 w = map.width, h = map.height;
  constexpr std::array<std::pair<i32, i32>, 4> steps{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
  for (u32 t = 0; t < zone.size(); ++t) {
    if (zone[t] == 0) continue;
    const i64 x = t % map.width, y = t / map.width;
    for (const auto& [dx, dy] : steps) {
      const i64 nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      const u32 n = static_cast<u32>(ny * w + nx);
      if (zone[n] == 0 && map.is_land(n)) {
        border.push_back(t);
        break;
      }
    }
  }
  return border;
}

std::pair<f32, f32> sampled_land_centroid(const sim::Match& match) {
  const sim::TileMap& map = *match.map;
  f64 sx = 0, sz = 0;
  u64 n = 0;
  for (u64 t = 0; t < map.tile_count(); t += 3) {
    if (!map.is_land(static_cast<u32>(t))) continue;
    const auto [x, z] = neighbour_tile_centre(map, static_cast<u32>(t));
    sx += x;
    sz += z;
    ++n;
  }
  if (n == 0) return {static_cast<f32>(map.width) * 0.5f, static_cast<f32>(map.height) * 0.5f};
  return {static_cast<f32>(sx / static_cast<f64>(n)), static_cast<f32>(sz / static_cast<f64>(n))};
}

NeighboursView build_neighbours_view(const sim::Match& match) {
  NeighboursView view;
  if (match.modes->outsider_state.empty() || !match.map || match.map->width == 0) return view;
  const sim::TileMap& map = *match.map;
  const std::vector<u32> border = outsider_border_tiles(match);
  std::vector<u8> marked(map.tile_count(), 0);
  for (const u32 t : border) marked[t] = 1;
  const std::vector<std::vector<u32>> groups = sim::group_tiles(map, border);
  const std::vector<u32>* largest = nullptr;
  for (const std::vector<u32>& g : groups)
    if (!g.empty() && (largest == nullptr || g.size() > largest->size() ||
                       (g.size() == largest->size() && g.front() < largest->front())))
      largest = &g;
  if (largest != nullptr)
    if (const std::optional<u32> pick = sim::land_centroid_pick(map, *largest)) {
      view.outline = outsider_outline(match, border, marked);
      view.centre = neighbour_tile_centre(map, *pick);
      view.count = static_cast<u32>(border.size());
    }
  outsider_labels(match, sampled_land_centroid(match), view.labels);
  return view;
}

}  // namespace wq::view
