#include "wq_view/backdrop/sites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

#include "wq_base/numeric.h"
#include "wq_view/backdrop/random.h"
#include "wq_view/backdrop/territory.h"

namespace wq::view::backdrop {

namespace {

constexpr u16 DEEP = 65535;
constexpr f32 ANGLE_TURN = 6.2831855f;

f32 site_distance(Point a, Point b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Calls visit(n) for the tile's neighbours left, right, up, down inside the crop.
template <class Visit>
void each_side(u32 width, u32 height, u32 tile, Visit&& visit) {
  const u32 x = tile % width, y = tile / width;
  if (x > 0) visit(tile - 1);
  if (x + 1 < width) visit(tile + 1);
  if (y > 0) visit(tile - width);
  if (y + 1 < height) visit(tile + width);
}

// What the placements need of the analyses.
struct SiteContext {
  BackdropWorld& world;
  const std::vector<u16>& depth;
  std::array<std::vector<u32>, 4> shores;
  std::array<std::optional<Point>, 4> shore_centres;
  std::vector<Point> placed;

  bool own_deep(u32 tile, u16 realm, u16 d) const { return world.owner[tile] == realm && depth[tile] >= d; }
  bool spaced(u32 tile, f32 s) const {
    const Point c = tile_centre(world, tile);
    for (const Point& p : placed)
      if (site_distance(c, p) < s) return false;
    return true;
  }
  // A rim search around a target point (truncated toward zero to a tile).
  std::optional<u32> search_near(Point target, i64 radius, u16 realm, u16 d, f32 spacing) const {
    return rim_search(world.width, world.height, sat_cast<i32>(target.x), sat_cast<i32>(target.y), radius,
                      [&](u32 t) { return own_deep(t, realm, d) && spaced(t, spacing); });
  }
};

Point offset_by(Point p, f32 theta, f32 d) { return {p.x + std::cos(theta) * d, p.y + std::sin(theta) * d}; }

void place_cities(SiteContext& ctx, u16 k) {
  BackdropWorld& w = ctx.world;
  BackdropRealm& realm = w.realm(k);
  const u32 tiles = realm.tile_count;
  const std::optional<u32> seat = rim_search(w.width, w.height, realm.region.x, realm.region.y, 40,
                                             [&](u32 t) { return ctx.own_deep(t, k, 3); });
  const Point capital = seat ? tile_centre(w, *seat)
                             : Point{static_cast<f32>(realm.region.x) + 0.5f, static_cast<f32>(realm.region.y) + 0.5f};
  const u8 capital_class = tiles <= 9000 ? 1 : (tiles <= 12000 ? 2 : 3);
  realm.cities.push_back({capital.x, capital.y, capital_class});
  ctx.placed.push_back(capital);
  const u8 town_class = tiles < 5000 ? 0 : (tiles <= 12000 ? 2 : 3);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const f32 theta = draw_unit(w.rng) * ANGLE_TURN;
    const f32 d = draw_unit(w.rng) * 17.0f + 28.0f;
    const std::optional<u32> t = ctx.search_near(offset_by(capital, theta, d), 30, k, 3, 25.0f);
    if (!t) continue;
    const Point c = tile_centre(w, *t);
    realm.cities.push_back({c.x, c.y, town_class});
    ctx.placed.push_back(c);
  }
}

void place_port(SiteContext& ctx, u16 k, const WaterMap& water) {
  BackdropWorld& w = ctx.world;
  const std::vector<u32>& shore = ctx.shores[k - 1u];
  const std::optional<Point> own = ctx.shore_centres[k - 1u];
  if (shore.empty() || !own) return;
  std::optional<Point> rival;
  f32 rival_d = 0;
  for (u16 j = 1; j <= 4; ++j) {
    const std::optional<Point>& c = ctx.shore_centres[j - 1u];
    if (j == k || !c) continue;
    const f32 d = site_distance(*own, *c);
    if (!rival || d < rival_d) {
      rival = c;
      rival_d = d;
    }
  }
  if (!rival) return;
  u32 best = shore[0];
  f32 best_d = site_distance(tile_centre(w, best), *rival);
  for (u32 t : shore) {
    const f32 d = site_distance(tile_centre(w, t), *rival);
    if (d < best_d) {
      best = t;
      best_d = d;
    }
  }
  std::optional<u32> sea;
  each_side(w.width, w.height, best, [&](u32 n) {
    if (!sea && water.labels[n] == water.shared) sea = n;
  });
  if (!sea) return;  // a shore tile always has one
  w.realm(k).port = Port{best, *sea};
  ctx.placed.push_back(tile_centre(w, best));
}

void place_camp(SiteContext& ctx, u16 k, const ContactTable& contacts) {
  BackdropWorld& w = ctx.world;
  u16 main = 0;
  for (u16 j = 1; j <= 4; ++j)
    if (j != k && (main == 0 || contacts[k - 1u][j].count > contacts[k - 1u][main].count)) main = j;
  const Contact& c = contacts[k - 1u][main];
  if (c.count == 0) return;
  const Point m{c.sum_x / static_cast<f32>(c.count), c.sum_y / static_cast<f32>(c.count)};
  const City& capital = w.realm(k).cities.front();
  const Point v{capital.x - m.x, capital.y - m.y};
  const f32 len = std::sqrt(v.x * v.x + v.y * v.y);
  const Point dir = len < 0.000001f ? Point{1.0f, 0.0f} : Point{v.x / len, v.y / len};
  const f32 d = draw_unit(w.rng) * 3.0f + 6.0f;
  const std::optional<u32> t = ctx.search_near({m.x + dir.x * d, m.y + dir.y * d}, 8, k, 4, 4.0f);
  if (!t) return;
  w.realm(k).camp = tile_centre(w, *t);
  ctx.placed.push_back(*w.realm(k).camp);
}

void place_sams(SiteContext& ctx) {
  BackdropWorld& w = ctx.world;
  for (const u16 k : sam_realms(w)) {
    const City& capital = w.realm(k).cities.front();
    const f32 theta = draw_unit(w.rng) * ANGLE_TURN;
    const f32 d = draw_unit(w.rng) * 6.0f + 10.0f;
    const std::optional<u32> t = ctx.search_near(offset_by({capital.x, capital.y}, theta, d), 10, k, 2, 3.0f);
    if (!t) continue;
    w.realm(k).sam = tile_centre(w, *t);
    ctx.placed.push_back(*w.realm(k).sam);
  }
}

void place_silo(SiteContext& ctx) {
  BackdropWorld& w = ctx.world;
  struct Covered {
    u16 realm;
    Point at;
  };
  std::vector<Covered> covered;
  for (u16 j = 1; j <= 4; ++j) {
    const BackdropRealm& r = w.realm(j);
    if (!r.sam) continue;
    for (const City& c : r.cities)
      if (site_distance({c.x, c.y}, *r.sam) <= 90.0f) covered.push_back({j, {c.x, c.y}});
  }
  using Candidate = SiloCandidate;
  std::vector<Candidate> candidates;
  for (u16 k = 1; k <= 4; ++k) {
    std::vector<Point> threats;
    for (const Covered& c : covered)
      if (c.realm != k) threats.push_back(c.at);
    if (threats.empty() || w.owner.empty()) continue;
    for (u16 d : {u16{18}, u16{12}, u16{6}, u16{1}}) {
      std::optional<Candidate> best;
      for (u32 t = 0; t < w.owner.size(); ++t) {
        if (!ctx.own_deep(t, k, d) || !ctx.spaced(t, 4.0f)) continue;
        const Point c = tile_centre(w, t);
        f32 nearest = site_distance(c, threats[0]);
        for (const Point& p : threats) nearest = std::min(nearest, site_distance(c, p));
        if (!best || nearest < best->distance) best = Candidate{k, nearest, t};
      }
      if (best) {
        candidates.push_back(*best);
        break;
      }
    }
  }
  if (candidates.empty()) return;
  const Candidate pick = choose_silo(std::move(candidates), w.rng);
  w.realm(pick.realm).silo = tile_centre(w, pick.tile);
}

}  // namespace

std::vector<u32> label_water(u32 width, u32 height, const std::vector<u8>& tiles) {
  std::vector<u32> labels(usize{width} * height, 0);
  std::vector<u32> queue;
  u32 next = 0;
  for (u32 t = 0; t < labels.size(); ++t) {
    if ((tiles[t] & LAND) != 0 || labels[t] != 0) continue;
    next += 1;
    labels[t] = next;
    queue.assign(1, t);
    for (usize head = 0; head < queue.size(); ++head)
      each_side(width, height, queue[head], [&](u32 n) {
        if ((tiles[n] & LAND) == 0 && labels[n] == 0) {
          labels[n] = next;
          queue.push_back(n);
        }
      });
  }
  return labels;
}

std::vector<u16> border_depth(u32 width, u32 height, const std::vector<u8>& tiles, const std::vector<u16>& owner) {
  std::vector<u16> depth(usize{width} * height, DEEP);
  std::vector<u32> queue;
  for (u32 t = 0; t < depth.size(); ++t) {
    if ((tiles[t] & LAND) == 0) continue;
    bool border = false;
    each_side(width, height, t, [&](u32 n) { border = border || ((tiles[n] & LAND) != 0 && owner[n] != owner[t]); });
    if (!border) continue;
    depth[t] = 1;
    queue.push_back(t);
  }
  for (usize head = 0; head < queue.size(); ++head) {
    const u32 t = queue[head];
    each_side(width, height, t, [&](u32 n) {
      if ((tiles[n] & LAND) == 0 || owner[n] != owner[t] || depth[n] != DEEP) return;
      depth[n] = depth[t] == DEEP ? DEEP : static_cast<u16>(depth[t] + 1);
      queue.push_back(n);
    });
  }
  return depth;
}

std::vector<std::array<u32, 4>> body_contacts(const BackdropWorld& world, const std::vector<u32>& labels) {
  u32 bodies = 0;
  for (u32 l : labels) bodies = std::max(bodies, l);
  std::vector<std::array<u32, 4>> contacts(usize{bodies} + 1, {0, 0, 0, 0});
  for (u32 t = 0; t < labels.size(); ++t) {
    const u16 r = world.owner[t];
    if (r < 1 || r > 4) continue;
    u32 last = 0;
    each_side(world.width, world.height, t, [&](u32 n) {
      const u32 l = labels[n];
      if (l == 0 || l == last) return;
      contacts[l][r - 1u] += 1;
      last = l;
    });
  }
  return contacts;
}

u32 shared_water(const BackdropWorld& world, const std::vector<u32>& labels) {
  const std::vector<std::array<u32, 4>> contacts = body_contacts(world, labels);
  const u32 bodies = static_cast<u32>(contacts.size() - 1);
  if (bodies == 0) return 0;
  std::vector<u32> sizes(usize{bodies} + 1, 0);
  for (u32 l : labels) sizes[l] += 1;
  u32 best = 0;
  std::tuple<u32, u64, u32> best_key{};
  for (u32 l = 1; l <= bodies; ++l) {
    u32 a = 0;
    u64 b = 0;
    for (u32 c : contacts[l]) {
      a += c >= 20 ? 1 : 0;
      b += c;
    }
    const std::tuple<u32, u64, u32> key{a, b, sizes[l]};
    if (best == 0 || key > best_key) {
      best = l;
      best_key = key;
    }
  }
  return best;
}

std::array<u16, 2> sam_realms(const BackdropWorld& world) {
  std::array<u16, 4> order{1, 2, 3, 4};
  std::stable_sort(order.begin(), order.end(),
                   [&](u16 a, u16 b) { return world.realm(a).shore_count > world.realm(b).shore_count; });
  return {order[0], order[1]};
}

SiloCandidate choose_silo(std::vector<SiloCandidate> candidates, u32& rng) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const SiloCandidate& a, const SiloCandidate& b) { return total_less(a.distance, b.distance); });
  const f32 limit = 1.25f * candidates[0].distance;
  std::erase_if(candidates, [&](const SiloCandidate& c) { return !(c.distance <= limit); });
  const u32 r = xorshift32(rng);
  return candidates[r % candidates.size()];
}

WaterMap place_realm_sites(BackdropWorld& world) {
  WaterMap water;
  water.labels = label_water(world.width, world.height, world.tiles);
  water.shared = shared_water(world, water.labels);
  const std::vector<u16> depth = border_depth(world.width, world.height, world.tiles, world.owner);
  SiteContext ctx{world, depth, {}, {}, {}};
  if (water.shared != 0) {
    for (u32 t = 0; t < water.labels.size(); ++t) {
      const u16 r = world.owner[t];
      if (r < 1 || r > 4) continue;
      bool shore = false;
      each_side(world.width, world.height, t, [&](u32 n) { shore = shore || water.labels[n] == water.shared; });
      if (shore) ctx.shores[r - 1u].push_back(t);
    }
  }
  for (u16 k = 1; k <= 4; ++k) {
    const std::vector<u32>& list = ctx.shores[k - 1u];
    world.realm(k).shore_count = static_cast<u32>(list.size());
    if (list.empty()) continue;
    f32 sx = 0, sy = 0;
    for (u32 t : list) {
      const Point c = tile_centre(world, t);
      sx += c.x;
      sy += c.y;
    }
    const f32 n = static_cast<f32>(list.size());
    ctx.shore_centres[k - 1u] = Point{sx / n, sy / n};
  }
  for (u16 k = 1; k <= 4; ++k) {
    place_cities(ctx, k);
    place_port(ctx, k, water);
  }
  const ContactTable contacts = contact_table(world);
  for (u16 k = 1; k <= 4; ++k) place_camp(ctx, k, contacts);
  place_sams(ctx);
  place_silo(ctx);
  return water;
}

}  // namespace wq::view::backdrop
