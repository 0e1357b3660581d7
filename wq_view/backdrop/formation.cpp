#include "wq_view/backdrop/formation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "wq_base/numeric.h"
#include "wq_base/panic.h"
#include "wq_view/backdrop/random.h"
#include "wq_view/backdrop/territory.h"
#include "wq_view/backdrop/units.h"

namespace wq::view::backdrop {

namespace {

constexpr f32 NEAR_FRONT = 28.0f;
constexpr f32 HALF_CIRCLE = std::numbers::pi_v<f32>;

f32 lateral_dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
f32 norm(Point a) { return std::sqrt(a.x * a.x + a.y * a.y); }
Point offset_of(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

// The border tiles within 28 of the attack's centre, in border order, with
// their push directions.
struct NearTiles {
  std::vector<u32> tiles;
  std::vector<Point> push;
  std::optional<Point> push_at(u32 tile) const {
    const auto it = std::lower_bound(tiles.begin(), tiles.end(), tile);
    if (it == tiles.end() || *it != tile) return std::nullopt;
    return push[static_cast<usize>(it - tiles.begin())];
  }
};

std::vector<u32> near_tiles(const BackdropWorld& world, const Attack& a) {
  std::vector<u32> near;
  for (u32 t : a.border)
    if (norm(offset_of(tile_centre(world, t), a.centre)) <= NEAR_FRONT) near.push_back(t);
  return near;
}

// ---------------------------------------------------------------- shells

void fire_attack_shells(BackdropWorld& world, Attack& a, f32 now) {
  if (!(now >= a.next_shell)) return;
  const std::vector<u32> near = near_tiles(world, a);
  std::vector<const FrontUnit*> guns;
  for (const FrontUnit& u : a.units)
    if (u.role == static_cast<u8>(UnitRole::Artillery)) guns.push_back(&u);
  while (now >= a.next_shell) {
    if (near.empty()) {
      a.next_shell += a.shell_gap;
      continue;
    }
    const u32 tile = near[xorshift32(world.rng) % near.size()];
    const Point c = tile_centre(world, tile);
    const Point dir = advance_dir(world, tile, a.attacker);
    Shell s;
    s.attack_id = a.id;
    if (!guns.empty()) {
      s.from_gun = 1;
      s.gun = a.shells_fired % guns.size();
      s.from = guns[s.gun]->pos;
    } else {
      const f32 u = draw_unit(world.rng);
      s.from = {c.x - dir.x * (5.0f + 4.0f * u), c.y - dir.y * (5.0f + 4.0f * u)};
    }
    const f32 u2 = draw_unit(world.rng);
    s.to = {c.x + dir.x * (2.0f + 4.0f * u2), c.y + dir.y * (2.0f + 4.0f * u2)};
    s.at = a.next_shell;
    s.realm = a.attacker;
    world.shells.push_back(s);
    a.shells_fired += 1;
    a.next_shell += a.shell_gap;
  }
}

// ---------------------------------------------------------------- formation

struct LinePlace {
  Point point;
  u32 tile = 0;
};

// The point and tile of the line (sorted by lateral) at lateral q.
LinePlace place_on_line(const std::vector<FrontSample>& line, f32 q) {
  if (line.size() == 1) return {{line[0].x, line[0].y}, line[0].tile};
  q = std::clamp(q, line.front().lateral, line.back().lateral);
  usize m = 1;
  while (m + 1 < line.size() && line[m].lateral < q) ++m;
  const FrontSample& a = line[m - 1];
  const FrontSample& b = line[m];
  const f32 t = a.lateral < b.lateral ? (q - a.lateral) / (b.lateral - a.lateral) : 0.0f;
  return {{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}, t < 0.5f ? a.tile : b.tile};
}

struct GroupSlot {
  u64 count = 0;
  u16 realm = 0;
  u8 group = 0;
  f32 spacing = 0;
};

bool held_now(const FrontUnit& u, f32 now) { return u.rejoin_at != 0 && now < u.rejoin_at; }
bool rejoined(const FrontUnit& u, f32 now) { return u.rejoin_at == 0 || u.rejoin_at <= now; }

// Everything one attack's formation works with.
struct Former {
  BackdropWorld& world;
  Attack& attack;
  f32 now;
  NearTiles near;
  std::vector<FrontSample> line;

  Point push_at(u32 tile) const {
    if (const auto p = near.push_at(tile)) return *p;
    return advance_dir(world, tile, attack.attacker);
  }
  f32 side_of(const FrontUnit& u) const { return u.realm == attack.attacker ? -1.0f : 1.0f; }
  static f32 reach_of(u8 group) { return group == 0 ? 3.5f : 8.0f; }

  FrontUnit spawn(const GroupSlot& g, f32 lateral) {
    FrontUnit u;
    if (g.group == 1) {
      u.role = static_cast<u8>(UnitRole::Artillery);
    } else {
      u.role = static_cast<u8>(draw_unit(attack.unit_rng) < 1.0f / 3.0f ? UnitRole::Tank : UnitRole::Squad);
    }
    u.realm = g.realm;
    u.group = g.group;
    const LinePlace place = place_on_line(line, lateral);
    const Point p = push_at(place.tile);
    const f32 side = g.realm == attack.attacker ? -1.0f : 1.0f;
    const Point s = landing_point(world, g.realm, place.point, {side * p.x, side * p.y}, reach_of(g.group));
    f32 heading = std::atan2(p.y, p.x);
    if (g.realm != attack.attacker) heading += HALF_CIRCLE;
    u.id = world.next_unit_id++;
    const u32 h = u.id ^ (attack.id * 0x9E3779B9u);
    u.lateral = lateral;
    u.push_dir = p;
    u.pos = u.prev_pos = {s.x + 4.0f * side * p.x, s.y + 4.0f * side * p.y};
    u.heading = u.prev_heading = heading;
    u.goal = s;
    u.active_from = now;
    u.fire_key = mix32(h);
    u.next_fire = now + 1.0f + 2.5f * jitter(h);
    u.arrived_at = now;
    return u;
  }

  void slide(FrontUnit& u, f32 slot) {
    u.lateral += std::clamp((slot - u.lateral) * 0.35f, -1.0f, 1.0f);
    const LinePlace place = place_on_line(line, u.lateral);
    Point p = push_at(place.tile);
    if (u.push_dir.x != 0 || u.push_dir.y != 0) {
      const Point b{p.x * 0.3f + u.push_dir.x * 0.7f, p.y * 0.3f + u.push_dir.y * 0.7f};
      const f32 len = norm(b);
      if (len > 0.0001f) p = {b.x / len, b.y / len};
    }
    u.push_dir = p;
    const f32 side = side_of(u);
    const Point target = landing_point(world, u.realm, place.point, {side * p.x, side * p.y}, reach_of(u.group));
    if (now > u.active_from) {
      const Point g = u.goal;
      const f32 dist = norm(offset_of(target, g));
      const f32 k = std::min(dist * 0.4f, 1.5f) / std::max(dist, 0.000001f);
      u.goal = {g.x + (target.x - g.x) * k, g.y + (target.y - g.y) * k};
    } else {
      u.goal = target;
    }
  }
};

void drive_units(std::vector<FrontUnit>& units, u16 attacker, f32 now) {
  for (FrontUnit& u : units) {
    if (u.active_from > now) {
      u.prev_pos = u.pos;
      u.prev_heading = u.heading;
      continue;
    }
    f32 wanted = std::atan2(u.push_dir.y, u.push_dir.x);
    if (u.realm != attacker) wanted += HALF_CIRCLE;
    drive(u, wanted);
  }
}

void form_attack(BackdropWorld& world, Attack& attack, f32 now) {
  std::vector<FrontUnit> old = std::move(attack.units);
  attack.units.clear();
  Former f{world, attack, now, {}, {}};
  f.near.tiles = near_tiles(world, attack);
  if (f.near.tiles.empty()) {
    drive_units(old, attack.attacker, now);
    attack.units = std::move(old);
    return;
  }
  // 3. The direction along the front.
  Point d{0, 0};
  for (u32 t : f.near.tiles) {
    const Point p = advance_dir(world, t, attack.attacker);
    f.near.push.push_back(p);
    d = {d.x + p.x, d.y + p.y};
  }
  const f32 dl = norm(d);
  Point t_new = dl < 0.000001f ? Point{1, 0} : Point{-d.y / dl, d.x / dl};
  // 4. Slots on the line.
  std::vector<std::pair<f32, u32>> along;
  for (u32 t : f.near.tiles) along.emplace_back(lateral_dot(offset_of(tile_centre(world, t), attack.centre), t_new), t);
  std::stable_sort(along.begin(), along.end(), [](const auto& a, const auto& b) {
    const auto c = total_cmp(a.first, b.first);
    return c != 0 ? c < 0 : a.second < b.second;
  });
  u32 slots = 0;
  f32 last = -std::numeric_limits<f32>::infinity();
  for (const auto& [s, t] : along) {
    if (s - last >= 4.0f && slots < 14) {
      ++slots;
      last = s;
    }
  }
  // 5. The tangent.
  if (lateral_dot(attack.tangent, t_new) < 0) t_new = {-t_new.x, -t_new.y};
  if (attack.tangent.x != 0 || attack.tangent.y != 0) {
    const Point b{t_new.x * 0.3f + attack.tangent.x * 0.7f, t_new.y * 0.3f + attack.tangent.y * 0.7f};
    const f32 bl = norm(b);
    if (bl > 0.0001f) t_new = {b.x / bl, b.y / bl};
  }
  const Point dir = t_new, origin = attack.centre;
  // 6. The front line.
  std::vector<TileBin> bins;
  for (u32 t : f.near.tiles) bins.push_back({sat_cast<i32>(std::floor(lateral_dot(offset_of(tile_centre(world, t), origin), dir))), t});
  sort_tile_bins(bins);
  std::vector<FrontSample> samples;
  for (usize i = 0; i < bins.size();) {
    usize j = i;
    f32 sx = 0, sy = 0;
    while (j < bins.size() && bins[j].bin == bins[i].bin) {
      const Point c = tile_centre(world, bins[j].tile);
      sx += c.x;
      sy += c.y;
      ++j;
    }
    const f32 n = static_cast<f32>(j - i);
    const Point mean{sx / n, sy / n};
    u32 best = bins[i].tile;
    f32 best_d = norm(offset_of(tile_centre(world, best), mean));
    for (usize k = i + 1; k < j; ++k) {
      const f32 dd = norm(offset_of(tile_centre(world, bins[k].tile), mean));
      if (dd < best_d || (dd == best_d && bins[k].tile < best)) {
        best = bins[k].tile;
        best_d = dd;
      }
    }
    samples.push_back({mean.x, mean.y, static_cast<f32>(bins[i].bin) + 0.5f, best});
    i = j;
  }
  f.line = smooth_line(samples);
  // 7. Old laterals on the new axis.
  if (attack.line) {
    std::stable_sort(old.begin(), old.end(), [](const FrontUnit& a, const FrontUnit& b) {
      if (a.realm != b.realm) return a.realm < b.realm;
      if (a.group != b.group) return a.group < b.group;
      const bool an = std::isnan(a.lateral), bn = std::isnan(b.lateral);
      if (an != bn) return bn;  // a NaN never sorts first
      if (!an && a.lateral != b.lateral) return a.lateral < b.lateral;
      return a.id < b.id;
    });
    for (usize i = 0; i < old.size(); ++i) {
      FrontUnit& u = old[i];
      if (!rejoined(u, now)) continue;
      const Point at{u.lateral * attack.axis_dir.x + attack.axis_origin.x,
                     u.lateral * attack.axis_dir.y + attack.axis_origin.y};
      u.lateral = lateral_dot(offset_of(at, origin), dir);
      if (i > 0 && old[i - 1].realm == u.realm && old[i - 1].group == u.group && !(u.lateral > old[i - 1].lateral))
        u.lateral = old[i - 1].lateral + 0.001f;
    }
  }
  // 8. Rejoining.
  for (FrontUnit& u : old) {
    if (u.rejoin_at != 0 && u.rejoin_at <= now) {
      u.lateral = lateral_dot(offset_of(u.pos, origin), dir);
      u.rejoin_at = 0;
    }
  }
  // 9. Held units and the rest.
  std::vector<FrontUnit> held, rest, fresh, released;
  for (FrontUnit& u : old) (held_now(u, now) ? held : rest).push_back(u);
  // 10-11. The groups.
  std::vector<GroupSlot> groups{{slots, attack.attacker, 0, 4.0f}};
  if (attack.defender != 0) groups.push_back({(slots + 1) / 2, attack.defender, 0, 8.0f});
  groups.push_back({slots < 2 ? 0u : 2u, attack.attacker, 1,
                    2.0f * std::max(static_cast<f32>(slots) * 4.0f / 6.0f, 4.0f)});
  for (const GroupSlot& g : groups) {
    std::vector<FrontUnit> units;
    std::erase_if(rest, [&](const FrontUnit& u) {
      if (u.realm != g.realm || u.group != g.group) return false;
      units.push_back(u);
      return true;
    });
    std::stable_sort(units.begin(), units.end(), [](const FrontUnit& a, const FrontUnit& b) {
      const auto c = total_cmp(a.lateral, b.lateral);
      return c != 0 ? c < 0 : a.id < b.id;
    });
    const u64 k = g.count;
    const std::vector<f32> slot = k > 0 ? group_slots(f.line, k, g.spacing) : std::vector<f32>{};
    while (units.size() > k) {
      const FrontUnit& a = units.front();
      const FrontUnit& b = units.back();
      const f32 fa = std::fabs(a.lateral), fb = std::fabs(b.lateral);
      const bool drop_first = fa > fb || (fa == fb && a.id > b.id);
      released.push_back(drop_first ? a : b);
      if (drop_first) units.erase(units.begin());
      else units.pop_back();
    }
    const u64 held_here = static_cast<u64>(std::count_if(
        held.begin(), held.end(), [&](const FrontUnit& u) { return u.realm == g.realm && u.group == g.group; }));
    while (units.size() + held_here < k) {
      if (units.empty()) {
        units.push_back(f.spawn(g, slot[k - 1]));
      } else if (units.front().lateral - slot[0] > slot[k - 1] - units.back().lateral) {
        units.insert(units.begin(), f.spawn(g, std::min(slot[0], units.front().lateral)));
      } else {
        units.push_back(f.spawn(g, std::max(slot[k - 1], units.back().lateral)));
      }
    }
    for (usize j = 0; j < units.size() && j < k; ++j) f.slide(units[j], slot[j]);
    fresh.insert(fresh.end(), units.begin(), units.end());
  }
  released.insert(released.end(), rest.begin(), rest.end());
  fresh.insert(fresh.end(), held.begin(), held.end());
  // 13. Separation of the two sides' front lines.
  separate_front_lines(fresh, attack.attacker);
  // 14-16.
  attack.tangent = dir;
  attack.line = f.line;
  attack.axis_origin = origin;
  attack.axis_dir = dir;
  drive_units(fresh, attack.attacker, now);
  attack.units = std::move(fresh);
  for (const FrontUnit& u : released) world.leaving.push_back(leave(u, attack.attacker, now));
}

}  // namespace

void sort_tile_bins(std::vector<TileBin>& bins) {
  std::stable_sort(bins.begin(), bins.end(),
                   [](const TileBin& a, const TileBin& b) { return a.bin != b.bin ? a.bin < b.bin : a.tile < b.tile; });
}

std::vector<f32> slot_laterals(f32 start, f32 step, f32 lo, f32 hi, u32 k) {
  if (std::isnan(lo) || std::isnan(hi) || lo > hi) panic("slot laterals need lo <= hi");
  std::vector<f32> out;
  out.reserve(k);
  for (u32 j = 0; j < k; ++j) out.push_back(std::clamp(start + static_cast<f32>(j) * step, lo, hi));
  return out;
}

std::vector<f32> group_slots(const std::vector<FrontSample>& line, u64 k, f32 spacing) {
  f32 lo = line.front().lateral + 1.0f, hi = line.back().lateral - 1.0f;
  if (lo > hi) lo = hi = (lo + hi) / 2.0f;
  const f32 km1 = static_cast<f32>(k - 1);
  const f32 gap = std::max((hi - lo) / std::max(km1, 1.0f), 1.5f);
  const f32 step = hi - lo >= spacing * km1 ? spacing : gap;
  const f32 total = step * km1;
  const f32 start = hi - lo <= total ? (lo + hi) / 2.0f - total / 2.0f : std::min(std::max(-total / 2.0f, lo), hi - total);
  return slot_laterals(start, step, lo, hi, static_cast<u32>(k));
}

void separate_front_lines(std::vector<FrontUnit>& units, u16 attacker) {
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<usize> mine, theirs;
    for (usize i = 0; i < units.size(); ++i) {
      if (units[i].group != 0) continue;
      (units[i].realm == attacker ? mine : theirs).push_back(i);
    }
    for (usize a : mine) {
      for (usize b : theirs) {
        const Point v = offset_of(units[a].goal, units[b].goal);
        const f32 dist = norm(v);
        if (dist >= 3.5f) continue;
        const Point n = dist > 0.001f ? Point{v.x / dist, v.y / dist} : Point{-units[a].push_dir.x, -units[a].push_dir.y};
        const f32 push = (3.5f - dist) * 0.5f;
        units[a].goal = {units[a].goal.x + push * n.x, units[a].goal.y + push * n.y};
        units[b].goal = {units[b].goal.x - push * n.x, units[b].goal.y - push * n.y};
      }
    }
  }
}

void fire_shells(BackdropWorld& world) {
  const f32 now = world.now();
  for (Attack& a : world.attacks) fire_attack_shells(world, a, now);
}

void form_units(BackdropWorld& world) {
  const f32 now = world.now();
  for (Attack& a : world.attacks) form_attack(world, a, now);
}

}  // namespace wq::view::backdrop
