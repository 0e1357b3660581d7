// The roads of the fronts: march columns that take the victorious squads home,
// and supply convoys that bring new squads up to the front.

#include <algorithm>
#include <cmath>
#include <queue>
#include <tuple>
#include <unordered_map>

#include "wq_sim/game/match.h"
#include "wq_view/fronts/layer.h"
#include "wq_view/fronts/squad_orders.h"
#include "wq_view/fronts/roads.h"
#include "wq_view/fronts/steps.h"

namespace wq::view {

std::optional<u32> find_own_tile_near(const sim::Match& m, u16 realm, Vec2 p, i32 n) {
  if (!std::isfinite(p.x) || !std::isfinite(p.z)) return std::nullopt;
  const i64 x = static_cast<i64>(std::floor(p.x));
  const i64 z = static_cast<i64>(std::floor(p.z));
  const u32 w = m.map->width;
  auto own = [&](i64 cx, i64 cz) -> std::optional<u32> {
    if (!land_of(m, realm, cx, cz)) return std::nullopt;
    return static_cast<u32>(cz) * w + static_cast<u32>(cx);
  };
  for (i64 i = 0; i <= n; ++i) {
    for (i64 row = z - i; row <= z + i; ++row) {
      if (row == z - i || row == z + i) {
        for (i64 col = x - i; col <= x + i; ++col) {
          if (auto t = own(col, row)) return t;
        }
      } else {
        if (auto t = own(x - i, row)) return t;
        if (auto t = own(x + i, row)) return t;
      }
    }
  }
  return std::nullopt;
}

std::vector<u32> road_targets(const sim::Match& m, u16 realm) {
  std::vector<u32> targets;
  for (const sim::Unit& u : m.units) {
    if (u.alive && u.kind == sim::UnitKind::City && u.owner == realm && land_of(m, realm, m.map->x_of(u.tile), m.map->y_of(u.tile))) {
      targets.push_back(u.tile);
    }
  }
  if (targets.empty() && realm < m.players.size()) {
    const auto& start = m.players[realm].start;
    if (start && *start < m.map->tile_count() && land_of(m, realm, m.map->x_of(*start), m.map->y_of(*start))) {
      targets.push_back(*start);
    }
  }
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  return targets;
}

std::optional<std::vector<Vec2>> find_city_road(const sim::Match& m, u16 realm, u32 start) {
  const std::vector<u32> targets = road_targets(m, realm);
  if (targets.empty()) return std::nullopt;
  const u32 w = m.map->width;
  const u32 h = m.map->height;
  auto heuristic = [&](u32 t) {
    i64 best = std::numeric_limits<i64>::max();
    for (const u32 g : targets) {
      const i64 dx = i64{t % w} - i64{g % w};
      const i64 dz = i64{t / w} - i64{g / w};
      best = std::min(best, dx * dx + dz * dz);
    }
    return static_cast<u32>(16.0 * std::sqrt(static_cast<f64>(best)));
  };
  using Entry = std::tuple<u32, u32, u32>;  // (f, g, tile)
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  std::unordered_map<u32, std::pair<u32, u32>> seen;  // tile → (g, parent)
  seen[start] = {0, start};
  open.emplace(heuristic(start), 0, start);
  u32 expansions = 0;
  while (!open.empty()) {
    const auto [f, g, t] = open.top();
    open.pop();
    if (seen[t].first < g) continue;
    if (std::binary_search(targets.begin(), targets.end(), t)) {
      std::vector<Vec2> road;
      for (u32 at = t;; at = seen[at].second) {
        road.push_back(tile_centre(m, at));
        if (at == start) break;
      }
      std::reverse(road.begin(), road.end());
      return road;
    }
    if (++expansions > 12000) return std::nullopt;
    const u32 x = t % w;
    const u32 z = t / w;
    std::array<std::optional<u32>, 4> next{};
    if (x > 0) next[0] = t - 1;
    if (x + 1 < w) next[1] = t + 1;
    if (z > 0) next[2] = t - w;
    if (z + 1 < h) next[3] = t + w;
    for (const auto& nb : next) {
      if (!nb || !m.map->is_land(*nb) || m.tile_owner[*nb] != realm) continue;
      const u32 g2 = g + 16;
      const auto it = seen.find(*nb);
      if (it != seen.end() && it->second.first <= g2) continue;
      seen[*nb] = {g2, t};
      open.emplace(g2 + heuristic(*nb), g2, *nb);
    }
  }
  return std::nullopt;
}

std::vector<Vec2> straighten_road(const sim::Match& m, u16 realm, const std::vector<Vec2>& road) {
  if (road.size() <= 2) return road;
  std::vector<Vec2> out{road.front()};
  usize i = 0;
  const usize last = road.size() - 1;
  while (i < last) {
    usize taken = i + 1;
    for (usize k = std::min(last, i + 12); k >= i + 2; --k) {
      const Vec2 a = road[i];
      const Vec2 b = road[k];
      const f32 length = std::sqrt(dist2(a, b));
      const u32 c = std::max<u32>(static_cast<u32>(std::ceil(4.0f * length)), 1);
      bool clear = true;
      for (u32 j = 0; j <= c && clear; ++j) {
        const f32 t = static_cast<f32>(j) / static_cast<f32>(c);
        clear = land_of_point(m, realm, {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t});
      }
      if (clear) {
        taken = k;
        break;
      }
    }
    out.push_back(road[taken]);
    i = taken;
  }
  return out;
}

std::vector<f32> road_lengths(const std::vector<Vec2>& road) {
  std::vector<f32> out;
  f32 total = 0;
  for (usize i = 0; i < road.size(); ++i) {
    if (i > 0) total += std::sqrt(dist2(road[i - 1], road[i]));
    out.push_back(total);
  }
  return out;
}

namespace {

Vec2 unit_or_zero(Vec2 v) {
  const f32 l = std::sqrt(v.x * v.x + v.z * v.z);
  return l > 1e-4f ? Vec2{v.x / l, v.z / l} : Vec2{};
}

f32 road_length(const FrontConvoy& c) { return c.route_lengths.empty() ? 0.0f : c.route_lengths.back(); }

// When a supply convoy has closed up at the end of its road.
f32 supply_arrival(const FrontConvoy& c) {
  const f32 rest = std::max(road_length(c) - static_cast<f32>(c.trucks - 1) * c.spacing, 0.0f);
  return rest / 0.8f + c.start_time;
}

void count_trucks(const FrontLayer& layer, StepScratch& w) {
  w.trucks.clear();
  for (const FrontConvoy& c : layer.convoys) {
    if (!c.leaving) w.trucks[c.owner] += c.trucks;
  }
}

u64 budget_of(const StepScratch& w, u16 realm) {
  const auto it = w.trucks.find(realm);
  const u64 used = it == w.trucks.end() ? 0 : it->second;
  return used >= 8 ? 0 : 8 - used;
}

}  // namespace

void march_columns(FrontLayer& layer, const sim::Match& m, StepScratch& w) {
  count_trucks(layer, w);
  const f32 s = layer.scale;
  std::vector<usize> candidates;
  for (usize i = 0; i < layer.squads.size(); ++i) {
    const FrontSquad& q = layer.squads[i];
    if (q.state == SQUAD_HOLDING && q.walking && !q.in_column) candidates.push_back(i);
  }
  std::vector<bool> taken(candidates.size(), false);
  for (usize c = 0; c < candidates.size(); ++c) {
    if (taken[c]) continue;
    if (w.road_events >= 4) break;
    std::vector<usize> group{candidates[c]};
    taken[c] = true;
    const FrontSquad& first = layer.squads[candidates[c]];
    for (usize d = c + 1; d < candidates.size() && group.size() < 12; ++d) {
      const FrontSquad& q = layer.squads[candidates[d]];
      if (taken[d] || q.realm != first.realm || !(dist2(q.position, first.position) < 1600.0f)) continue;
      group.push_back(candidates[d]);
      taken[d] = true;
    }
    ++w.road_events;
    const u16 realm = first.realm;
    auto all_leave = [&] {
      for (const usize i : group) leave(layer, layer.squads[i], 20);
    };
    const u64 budget = budget_of(w, realm);
    if (budget < 2 || group.size() == 1) {
      all_leave();
      continue;
    }
    Vec2 centre, normals;
    for (const usize i : group) {
      centre.x += layer.squads[i].position.x;
      centre.z += layer.squads[i].position.z;
      normals.x += layer.squads[i].front_normal.x;
      normals.z += layer.squads[i].front_normal.z;
    }
    centre = {centre.x / static_cast<f32>(group.size()), centre.z / static_cast<f32>(group.size())};
    const Vec2 v = unit_or_zero(normals);
    const f32 back = 1.2f * s + 2.0f;
    const Vec2 head{centre.x + v.x * back, centre.z + v.z * back};
    auto start = find_own_tile_near(m, realm, head, 6);
    if (!start) start = find_own_tile_near(m, realm, centre, 6);
    const auto raw = start ? find_city_road(m, realm, *start) : std::nullopt;
    if (!raw) {
      all_leave();
      continue;
    }
    const std::vector<Vec2> road = straighten_road(m, realm, *raw);
    const std::vector<f32> lengths = road_lengths(road);
    const f32 length = lengths.back();
    const f32 spacing = 1.8f * s;
    u64 files = std::min<u64>({group.size(), budget, static_cast<u64>(std::floor(length / spacing)) + 1});
    if (files <= 1) {
      all_leave();
      continue;
    }
    files = std::min<u64>(files, 4);
    column_rank_order(group, layer.squads, head.x, head.z);
    const u64 rows = (group.size() + files - 1) / files;
    const u32 id = ++layer.next_id;
    f32 longest = 0;
    for (usize p = 0; p < group.size(); ++p) {
      FrontSquad& q = layer.squads[group[p]];
      const u64 file = p / rows;
      const Vec2 slot = point_along_polyline(road, lengths, static_cast<f32>(file) * spacing);
      q.in_column = 1;
      q.column_id = id;
      q.column_slot = files - 1 - file;
      q.walk_target = slot;
      longest = std::max(longest, std::sqrt(dist2(q.position, slot)) / kind_traits(q.kind, s).speed + 3.0f);
    }
    FrontConvoy column;
    column.route = road;
    column.route_lengths = lengths;
    column.trucks = files;
    column.id = id;
    column.spacing = spacing;
    column.birth_time = layer.now;
    column.start_time = layer.now + std::min(std::max(8.0f, longest), 30.0f);
    column.realm = column.owner = realm;
    column.mode = CONVOY_MARCH;
    layer.convoys.push_back(std::move(column));
    w.trucks[realm] += files;
    if (layer.trace) layer.trace->trucks_made += files;
  }
}

void convoys_arrive(FrontLayer& layer) {
  const f32 now = layer.now;
  for (FrontConvoy& c : layer.convoys) {
    if (c.mode != CONVOY_SUPPLY || c.arrived) continue;
    if (!(now >= supply_arrival(c))) continue;
    c.arrived = 1;
    const auto line = layer.lines.find({c.realm, c.enemy});
    if (line == layer.lines.end()) continue;
    const f32 length = road_length(c);
    for (u64 i = 0; i < c.trucks; ++i) {
      line->second.drops.push_back(
          {point_along_polyline(c.route, c.route_lengths, length - static_cast<f32>(i) * c.spacing), layer.last_tick});
    }
  }
  std::erase_if(layer.convoys, [&](const FrontConvoy& c) {
    if (c.leaving && now - c.leave_time >= 10.0f) return true;
    if (c.mode == CONVOY_SUPPLY) return now >= supply_arrival(c) + 8.0f;
    return road_length(c) <= std::max(now - c.start_time, 0.0f) * 0.8f;
  });
}

void supply_convoys(FrontLayer& layer, const sim::Match& m, const SpawnMap& wants, StepScratch& w) {
  const f32 s = layer.scale;
  const u32 tick = layer.last_tick;
  for (const auto& [key, wish] : wants) {
    const auto [realm, enemy, side] = key;
    if (wish.front < 4 || w.road_events >= 4) continue;
    const auto line = layer.lines.find({realm, enemy});
    if (line == layer.lines.end() || tick < line->second.next_convoy) continue;
    line->second.next_convoy = tick + 250;
    std::vector<const FrontSquad*> front;
    for (const FrontSquad& q : layer.squads) {
      if (q.state == SQUAD_FIGHTING && !q.burnt && q.realm == realm && q.enemy == enemy && q.side == side &&
          squad_row(layer, q) == 0) {
        front.push_back(&q);
      }
    }
    if (front.size() < 2) continue;
    Vec2 centre, normals;
    for (const FrontSquad* q : front) {
      centre.x += q->front_point.x;
      centre.z += q->front_point.z;
      normals.x += q->front_normal.x;
      normals.z += q->front_normal.z;
    }
    centre = {centre.x / static_cast<f32>(front.size()), centre.z / static_cast<f32>(front.size())};
    const Vec2 v = unit_or_zero(normals);
    const f32 back = 3.2f * s + 2.5f;
    const Vec2 rear{centre.x + v.x * back, centre.z + v.z * back};
    ++w.road_events;
    const u64 budget = budget_of(w, realm);
    if (budget < 2) continue;
    const u64 trucks = std::min<u64>(budget, 3);
    const auto start = find_own_tile_near(m, realm, rear, 8);
    if (!start) continue;
    auto raw = find_city_road(m, realm, *start);
    if (!raw) continue;
    std::reverse(raw->begin(), raw->end());
    const std::vector<f32> raw_lengths = road_lengths(*raw);
    const f32 total = raw_lengths.back();
    usize first = 0;
    while (first + 1 < raw->size() && total - raw_lengths[first] > 160.0f) ++first;
    const std::vector<Vec2> cut(raw->begin() + static_cast<std::ptrdiff_t>(first), raw->end());
    const std::vector<Vec2> road = straighten_road(m, realm, cut);
    const std::vector<f32> lengths = road_lengths(road);
    const f32 spacing = 1.8f * s;
    if (lengths.back() < 3.0f * spacing) continue;
    FrontConvoy convoy;
    convoy.route = road;
    convoy.route_lengths = lengths;
    convoy.trucks = trucks;
    convoy.id = ++layer.next_id;
    convoy.spacing = spacing;
    convoy.birth_time = layer.now;
    convoy.start_time = layer.now + 6.0f;
    convoy.realm = convoy.owner = realm;
    convoy.enemy = enemy;
    convoy.mode = CONVOY_SUPPLY;
    layer.convoys.push_back(std::move(convoy));
    w.trucks[realm] += trucks;
    if (layer.trace) layer.trace->trucks_made += trucks;
  }
}

}  // namespace wq::view
