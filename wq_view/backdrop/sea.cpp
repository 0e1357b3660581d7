#include "wq_view/backdrop/sea.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "wq_view/backdrop/random.h"
#include "wq_view/backdrop/territory.h"

namespace wq::view::backdrop {

namespace {

constexpr u32 UNSEEN = 0xFFFFFFFFu;

f32 sea_distance(Point a, Point b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// A summed-area table of one realm's tiles: S[y][x] counts the tiles x' < x, y' < y.
struct RealmCounts {
  u32 stride = 0;
  std::vector<u32> sums;

  RealmCounts(const BackdropWorld& w, u16 realm) : stride(w.width + 1), sums(usize{w.width + 1} * (w.height + 1), 0) {
    for (u32 y = 0; y < w.height; ++y) {
      u32 row = 0;
      for (u32 x = 0; x < w.width; ++x) {
        row += w.owner[usize{y} * w.width + x] == realm ? 1 : 0;
        sums[usize{y + 1} * stride + x + 1] = sums[usize{y} * stride + x + 1] + row;
      }
    }
  }
  // The realm's tiles in [x0, x1) × [y0, y1).
  u32 rect_count(u32 x0, u32 y0, u32 x1, u32 y1) const {
    return sums[usize{y1} * stride + x1] - sums[usize{y0} * stride + x1] - sums[usize{y1} * stride + x0] +
           sums[usize{y0} * stride + x0];
  }
};

struct CoastPair {
  u32 water = 0;
  u32 land = 0;
};

struct SeaSearch {
  std::vector<u32> distance;
  std::vector<u32> parent;
};

// Breadth-first over the shared water from one tile.
SeaSearch search_sea(const BackdropWorld& w, const std::vector<u32>& labels, u32 shared, u32 start) {
  SeaSearch s{std::vector<u32>(labels.size(), UNSEEN), std::vector<u32>(labels.size(), 0)};
  std::vector<u32> queue;
  queue.reserve(labels.size());
  s.distance[start] = 0;
  s.parent[start] = start;
  queue.push_back(start);
  for (usize head = 0; head < queue.size(); ++head) {
    const u32 t = queue[head], x = t % w.width, y = t / w.width;
    auto reach = [&](u32 n) {
      if (labels[n] != shared || s.distance[n] != UNSEEN) return;
      s.distance[n] = s.distance[t] + 1;
      s.parent[n] = t;
      queue.push_back(n);
    };
    if (x > 0) reach(t - 1);
    if (x + 1 < w.width) reach(t + 1);
    if (y > 0) reach(t - w.width);
    if (y + 1 < w.height) reach(t + w.width);
  }
  return s;
}

// The tile path from the search's start to `end`.
std::vector<u32> path_to(const SeaSearch& s, u32 end) {
  std::vector<u32> path{end};
  while (s.parent[path.back()] != path.back()) path.push_back(s.parent[path.back()]);
  std::reverse(path.begin(), path.end());
  return path;
}

SeaRoute make_route(const BackdropWorld& w, const std::vector<u32>& labels, u32 shared, const std::vector<u32>& path,
                    u32 sea_tiles, u32 end_tile, u16 from, u16 to) {
  SeaRoute r;
  r.points = simplify_path(path, w.width, w.height, labels, shared);
  r.lengths = cumulative_lengths(r.points);
  r.sea_tiles = sea_tiles;
  r.end_tile = end_tile;
  r.from = from;
  r.to = to;
  return r;
}

Point unit_or_east(Point v) {
  const f32 len = std::sqrt(v.x * v.x + v.y * v.y);
  if (len < 0.000001f) return {1.0f, 0.0f};
  return {v.x / len, v.y / len};
}

bool shared_water_at(const BackdropWorld& w, const std::vector<u32>& labels, u32 shared, Point p) {
  const i32 x = floor_tile(p.x), y = floor_tile(p.y);
  if (x < 0 || y < 0 || static_cast<u32>(x) >= w.width || static_cast<u32>(y) >= w.height) return false;
  return labels[static_cast<usize>(y) * w.width + static_cast<usize>(x)] == shared;
}

void lay_fleets(BackdropWorld& world, const std::vector<u32>& labels, u32 shared) {
  for (u16 k = 1; k <= 4; ++k) {
    const BackdropRealm& realm = world.realm(k);
    if (!realm.port) continue;
    const Point c = tile_centre(world, realm.port->water);
    const SeaRoute* route = nullptr;
    for (const SeaRoute& r : world.crossings)
      if (!route && r.from == k) route = &r;
    for (const SeaRoute& r : world.lanes)
      if (!route && r.from == k) route = &r;
    Point d;
    if (route && route->points.size() >= 2) {
      d = unit_or_east({route->points[1].x - c.x, route->points[1].y - c.y});
    } else {
      const Point shore = tile_centre(world, realm.port->shore);
      d = unit_or_east({c.x - shore.x, c.y - shore.y});
    }
    Point anchor = c;
    for (f32 step : {5.0f, 4.0f, 3.0f, 2.0f, 1.0f}) {
      const Point p{c.x + step * d.x, c.y + step * d.y};
      bool open = true;
      for (u32 j = 0; j < 12 && open; ++j) {
        const f32 a = static_cast<f32>(j) * (2.0f * std::numbers::pi_v<f32> / 12.0f);
        open = shared_water_at(world, labels, shared, {p.x + 3.0f * std::cos(a), p.y + 3.0f * std::sin(a)});
      }
      if (open) {
        anchor = p;
        break;
      }
    }
    world.fleets.push_back({anchor, 26.0f * draw_unit(world.rng), k});
  }
}

void lay_lane_ships(BackdropWorld& world) {
  const u64 n = world.lanes.size();
  if (n == 0) return;
  const u64 i1 = xorshift32(world.rng) % n;
  const u64 i2 = n == 1 ? 0 : (i1 + 1 + xorshift32(world.rng) % (n - 1)) % n;
  const f32 p1 = draw_unit(world.rng);
  const f32 p2 = i1 == i2 ? std::fmod(p1 + 0.5f, 1.0f) : draw_unit(world.rng);
  world.lane_ships.push_back({i1, p1});
  world.lane_ships.push_back({i2, p2});
}

void lay_warships(BackdropWorld& world) {
  for (const SeaRoute& lane : world.lanes) {
    for (int dir = 0; dir < 2; ++dir) {
      const u16 sailing = dir == 0 ? lane.from : lane.to, target = dir == 0 ? lane.to : lane.from;
      std::optional<u64> fleet;
      for (u64 f = 0; f < world.fleets.size() && !fleet; ++f)
        if (world.fleets[f].realm == target) fleet = f;
      if (!fleet) continue;
      const Point anchor = world.fleets[*fleet].anchor;
      Warship ship;
      ship.points = lane.points;
      if (dir == 1) std::reverse(ship.points.begin(), ship.points.end());
      ship.lengths = cumulative_lengths(ship.points);
      const f32 total = ship.length();
      std::optional<f32> meet;
      for (u32 k = 0; static_cast<f32>(k) * 0.5f <= total; ++k) {
        const f32 s = static_cast<f32>(k) * 0.5f;
        if (sea_distance(path_point_at(ship, s).point, anchor) <= 9.0f) {
          meet = s;
          break;
        }
      }
      if (!meet) continue;
      if (*meet < 8.0f || total < *meet + 5.52f) continue;
      if (sea_distance(path_point_at(ship, *meet + 5.52f).point, anchor) > 9.5f) continue;
      ship.sea_tiles = lane.sea_tiles;
      ship.end_tile = lane.end_tile;
      ship.realm = sailing;
      ship.target = target;
      ship.fleet = *fleet;
      ship.meet = *meet;
      world.warships.push_back(std::move(ship));
    }
  }
}

}  // namespace

PathPoint path_point_at(const std::vector<Point>& points, const std::vector<f32>& lengths, f32 s) {
  if (points.empty() || lengths.size() < points.size()) return {};
  if (points.size() == 1) return {points[0], 0.0f};
  const f32 total = lengths.back();
  s = std::clamp(s, 0.0f, total);
  usize i = static_cast<usize>(std::upper_bound(lengths.begin(), lengths.end(), s) - lengths.begin());
  i = std::clamp<usize>(i, 1, points.size() - 1);
  const f32 span = std::max(lengths[i] - lengths[i - 1], 1e-6f);
  const f32 f = std::clamp((s - lengths[i - 1]) / span, 0.0f, 1.0f);
  const Point a = points[i - 1], b = points[i];
  const f32 dx = b.x - a.x, dy = b.y - a.y;
  return {{a.x + f * dx, a.y + f * dy}, std::atan2(dy, dx)};
}

std::vector<f32> cumulative_lengths(const std::vector<Point>& points) {
  std::vector<f32> out;
  out.reserve(points.size());
  for (usize i = 0; i < points.size(); ++i)
    out.push_back(i == 0 ? 0.0f : out.back() + sea_distance(points[i], points[i - 1]));
  return out;
}

std::vector<Point> simplify_path(const std::vector<u32>& path, u32 width, u32 height, const std::vector<u32>& labels,
                                 u32 shared) {
  std::vector<Point> out;
  if (path.empty()) return out;
  auto centre = [&](u32 t) { return Point{static_cast<f32>(t % width) + 0.5f, static_cast<f32>(t / width) + 0.5f}; };
  auto clear = [&](Point a, Point b) {
    const f32 dx = b.x - a.x, dy = b.y - a.y;
    const u32 n = std::max<u32>(1, static_cast<u32>(std::ceil(4.0f * std::sqrt(dx * dx + dy * dy))));
    for (u32 i = 0; i <= n; ++i) {
      const Point p = i == n ? b : Point{a.x + dx * static_cast<f32>(i) / static_cast<f32>(n),
                                          a.y + dy * static_cast<f32>(i) / static_cast<f32>(n)};
      const i32 x = floor_tile(p.x), y = floor_tile(p.y);
      if (x < 0 || y < 0 || static_cast<u32>(x) >= width || static_cast<u32>(y) >= height) return false;
      if (labels[static_cast<usize>(y) * width + static_cast<usize>(x)] != shared) return false;
    }
    return true;
  };
  out.push_back(centre(path[0]));
  usize j = 0;
  while (j + 1 < path.size()) {
    usize next = j + 1;
    const usize last = std::min(j + 90, path.size());
    for (usize k = j + 2; k < last; ++k)
      if (clear(centre(path[j]), centre(path[k]))) next = k;
    out.push_back(centre(path[next]));
    j = next;
  }
  return out;
}

void lay_sea_routes(BackdropWorld& world, const std::vector<u32>& labels, u32 shared) {
  const u32 w = world.width, h = world.height;
  // Coast pairs: each shared-water tile with its first neighbour of each realm.
  std::array<std::vector<CoastPair>, 4> coast;
  for (u32 t = 0; t < labels.size(); ++t) {
    if (labels[t] != shared) continue;
    const u32 x = t % w, y = t / w;
    auto pair = [&](u32 n) {
      const u16 k = world.owner[n];
      if (k == 0) return;
      std::vector<CoastPair>& list = coast[k - 1u];
      if (!list.empty() && list.back().water == t) return;
      list.push_back({t, n});
    };
    if (x > 0) pair(t - 1);
    if (x + 1 < w) pair(t + 1);
    if (y > 0) pair(t - w);
    if (y + 1 < h) pair(t + w);
  }
  std::vector<RealmCounts> counts;
  for (u16 k = 1; k <= 4; ++k) counts.emplace_back(world, k);
  std::vector<u16> ports;
  for (u16 k = 1; k <= 4; ++k)
    if (world.realm(k).port) ports.push_back(k);

  for (usize pi = 0; pi < ports.size(); ++pi) {
    const u16 a = ports[pi];
    const SeaSearch search = search_sea(world, labels, shared, world.realm(a).port->water);
    for (u16 b = 1; b <= 4; ++b) {
      if (b == a) continue;
      std::optional<CoastPair> best;
      for (const CoastPair& p : coast[b - 1u]) {
        const u32 d = search.distance[p.water];
        if (d == UNSEEN || d < 20 || d > 160) continue;
        const i64 x = p.water % w, y = p.water / w;
        const u32 x0 = static_cast<u32>(std::max<i64>(x - 10, 0)), y0 = static_cast<u32>(std::max<i64>(y - 10, 0));
        const u32 x1 = static_cast<u32>(std::min<i64>(x + 11, w)), y1 = static_cast<u32>(std::min<i64>(y + 11, h));
        if (counts[a - 1u].rect_count(x0, y0, x1, y1) != 0) continue;
        if (best) {
          const u32 bd = search.distance[best->water];
          const bool better = d < bd || (d == bd && (p.water < best->water || (p.water == best->water && p.land < best->land)));
          if (!better) continue;
        }
        best = p;
      }
      if (best)
        world.crossings.push_back(make_route(world, labels, shared, path_to(search, best->water),
                                             search.distance[best->water], best->land, a, b));
    }
    for (usize pj = pi + 1; pj < ports.size(); ++pj) {
      const u16 b = ports[pj];
      const Port& port = *world.realm(b).port;
      const u32 d = search.distance[port.water];
      if (d == UNSEEN || d < 30 || d > 220) continue;
      world.lanes.push_back(make_route(world, labels, shared, path_to(search, port.water), d, port.shore, a, b));
    }
  }
  lay_fleets(world, labels, shared);
  lay_lane_ships(world);
  lay_warships(world);
}

}  // namespace wq::view::backdrop
