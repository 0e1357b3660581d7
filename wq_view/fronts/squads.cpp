// The squads of the fronts: finding their front, keeping their spacing, choosing
// targets, moving, their orders, and how many a front wants, thinning and
// spawning.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "wq_sim/game/match.h"
#include "wq_view/fronts/layer.h"
#include "wq_view/fronts/squad_orders.h"
#include "wq_view/fronts/steps.h"

namespace wq::view {

namespace {

using Pair = std::pair<u16, u16>;
Pair unordered(u16 a, u16 b) { return {std::min(a, b), std::max(a, b)}; }

f32 len(Vec2 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
Vec2 tangent(Vec2 n) { return {-n.z, n.x}; }
f32 dot(Vec2 a, Vec2 b) { return a.x * b.x + a.z * b.z; }

bool fights(const FrontSquad& s) { return s.state == SQUAD_FIGHTING && !s.burnt; }

}  // namespace

KindTraits kind_traits(u8 kind, f32 s) {
  switch (kind) {
    case SQUAD_TANKS: return {2.8f * s + 7.0f, 0.42f, 0.22f, 0.6f};
    case SQUAD_ARTILLERY: return {4.5f * s + 12.0f, 0.22f, 0.18f, 0.35f};
    default: return {2.2f * s + 5.0f, 0.28f, 0.35f, 0.35f};
  }
}

f32 stand_off(const FrontLayer& layer, const FrontSquad& q) {
  f32 factor = 0.6f;
  if (q.kind == SQUAD_TANKS) factor = 0.8f;
  if (q.kind == SQUAD_ARTILLERY) factor = 3.2f;
  if (q.kind == SQUAD_INFANTRY && q.side == 1 && line_level(layer, q.realm, q.enemy, 1) == 2) factor = 2.3f;
  return factor * layer.scale + 0.5f;
}

void squads_find_front(FrontLayer& layer, const sim::Match& m, const StepScratch& w) {
  for (FrontSquad& q : layer.squads) {
    if (!fights(q)) continue;
    if (!w.fighting.contains(unordered(q.realm, q.enemy))) {
      leave(layer, q, 20);
      continue;
    }
    if (!w.visible_pairs.contains(unordered(q.realm, q.enemy))) {
      leave(layer, q, 10);
      if (layer.trace) ++layer.trace->recycled_out_of_view;
      continue;
    }
    auto cell = find_front_cell(layer, q.realm, q.enemy, q.front_point, 3);
    if (!cell) cell = find_front_cell(layer, q.realm, q.enemy, q.front_point, 12);
    if (!cell) {
      q.lost_ticks += 1;
      if (q.lost_ticks > 29) {
        leave(layer, q, 20);
        if (layer.trace) ++layer.trace->stranded;
      }
      continue;
    }
    const Vec2 p = front_cell_centre(layer, cell->x, cell->z, cell->slot);
    const Vec2 n = owner_scan(m, q.realm, q.enemy, p);
    const f32 n2 = dot(n, n);
    if (n2 > 0.25f) {
      const f32 l = std::sqrt(n2);
      const Vec2 unit{n.x / l, n.z / l};
      if (q.front_normal.x != 0 || q.front_normal.z != 0) {
        const Vec2 blend{0.3f * unit.x + 0.7f * q.front_normal.x, 0.3f * unit.z + 0.7f * q.front_normal.z};
        const f32 bl = len(blend);
        q.front_normal = bl > 1e-4f ? Vec2{blend.x / bl, blend.z / bl} : unit;
      } else {
        q.front_normal = unit;
      }
    }
    const Vec2 t = tangent(q.front_normal);
    const f32 d = std::clamp(dot({q.front_point.x - p.x, q.front_point.z - p.z}, t), -1.5f, 1.5f);
    const Vec2 moved{p.x + t.x * d, p.z + t.z * d};
    if (layer.trace && dist2(moved, q.front_point) > 4.0f) ++layer.trace->reattaches;
    q.front_point = moved;
    q.side = cell->side;
    q.lost_ticks = 0;
  }
}

void rows_keep_spacing(FrontLayer& layer) {
  std::map<std::pair<u16, u8>, std::vector<usize>> groups;
  for (usize i = 0; i < layer.squads.size(); ++i) {
    const FrontSquad& q = layer.squads[i];
    if (fights(q)) groups[{q.realm, squad_row(layer, q)}].push_back(i);
  }
  const f32 m = layer.spacing;
  for (const auto& [key, group] : groups) {
    std::vector<Vec2> push(group.size());
    for (usize a = 0; a < group.size(); ++a) {
      for (usize b = a + 1; b < group.size(); ++b) {
        const FrontSquad& qi = layer.squads[group[a]];
        const FrontSquad& qj = layer.squads[group[b]];
        const Vec2 v{qi.front_point.x - qj.front_point.x, qi.front_point.z - qj.front_point.z};
        const f32 d = len(v);
        if (!(d < m)) continue;
        Vec2 dir;
        if (d > 0.01f) {
          dir = {v.x / d, v.z / d};
        } else {
          const Vec2 t = tangent(qi.front_normal);
          dir = qi.id < qj.id ? t : Vec2{-t.x, -t.z};
        }
        const f32 k = (m - d) * 0.3f;
        push[a].x += dir.x * k;
        push[a].z += dir.z * k;
        push[b].x -= dir.x * k;
        push[b].z -= dir.z * k;
      }
    }
    for (usize a = 0; a < group.size(); ++a) {
      FrontSquad& q = layer.squads[group[a]];
      const Vec2 t = tangent(q.front_normal);
      const f32 u = std::clamp(dot(push[a], t), -0.8f, 0.8f);
      q.front_point.x += t.x * u;
      q.front_point.z += t.z * u;
    }
  }
}

void choose_targets(FrontLayer& layer) {
  std::map<u32, usize> by_id;
  std::map<Pair, std::vector<usize>> groups;
  for (usize i = 0; i < layer.squads.size(); ++i) {
    const FrontSquad& q = layer.squads[i];
    if (!fights(q)) continue;
    by_id[q.id] = i;
    groups[{q.realm, q.enemy}].push_back(i);
  }
  struct Choice {
    usize squad;
    std::optional<usize> target;
  };
  std::vector<Choice> choices;
  for (const auto& [key, group] : groups) {
    const auto enemies = groups.find({key.second, key.first});
    for (const usize ai : group) {
      const FrontSquad& a = layer.squads[ai];
      const f32 r = kind_traits(a.kind, layer.scale).range;
      const Vec2 n = a.front_normal;
      bool decided = false;
      std::optional<usize> target;
      if (a.engaged) {
        const auto old = by_id.find(a.target_id);
        if (old != by_id.end()) {
          const FrontSquad& b = layer.squads[old->second];
          const Vec2 d{b.position.x - a.position.x, b.position.z - a.position.z};
          if (dot(d, d) <= (1.2f * r) * (1.2f * r)) {
            const bool in_front = dot(d, n) < 0;
            if (enemies == groups.end() || in_front) {
              decided = true;
              if (in_front) target = old->second;
            }
          }
        }
      }
      if (!decided && enemies != groups.end()) {
        f32 best = std::numeric_limits<f32>::infinity();
        for (const usize bi : enemies->second) {
          const FrontSquad& b = layer.squads[bi];
          const Vec2 d{b.position.x - a.position.x, b.position.z - a.position.z};
          const f32 d2 = dot(d, d);
          if (!(dot(d, n) < 0) || !(d2 <= r * r)) continue;
          if (d2 < best || (d2 == best && target && b.id < layer.squads[*target].id)) {
            best = d2;
            target = bi;
          }
        }
      }
      choices.push_back({ai, target});
    }
  }
  std::sort(choices.begin(), choices.end(), [](const Choice& x, const Choice& y) { return x.squad < y.squad; });
  for (const Choice& c : choices) {
    FrontSquad& a = layer.squads[c.squad];
    a.engaged = c.target ? 1 : 0;
    if (c.target) {
      a.target_id = layer.squads[*c.target].id;
      a.aim = layer.squads[*c.target].position;
    } else {
      const f32 r = kind_traits(a.kind, layer.scale).range;
      a.aim = {a.front_point.x - a.front_normal.x * 0.4f * r, a.front_point.z - a.front_normal.z * 0.4f * r};
    }
  }
}

void move_squads(FrontLayer& layer, const sim::Match& m) {
  const f32 s = layer.scale;
  std::vector<Vec2> offset(layer.squads.size());
  std::vector<usize> order;
  for (usize i = 0; i < layer.squads.size(); ++i) {
    if (fights(layer.squads[i])) order.push_back(i);
  }
  squad_sweep_order(order, layer.squads);
  const f32 near = 1.6f * s;
  for (usize oi = 0; oi < order.size(); ++oi) {
    const FrontSquad& qi = layer.squads[order[oi]];
    for (usize oj = oi + 1; oj < order.size(); ++oj) {
      const FrontSquad& qj = layer.squads[order[oj]];
      if (qj.realm != qi.realm || !(qj.position.x - qi.position.x < near)) break;
      const Vec2 v{qi.position.x - qj.position.x, qi.position.z - qj.position.z};
      const f32 d = len(v);
      if (!(d < near)) continue;
      const Vec2 dir = d > 0.01f ? Vec2{v.x / d, v.z / d} : Vec2{-qi.front_normal.z, qi.front_normal.x};
      offset[order[oi]].x += dir.x * (near - d);
      offset[order[oi]].z += dir.z * (near - d);
      offset[order[oj]].x -= dir.x * (near - d);
      offset[order[oj]].z -= dir.z * (near - d);
    }
  }
  for (Vec2& o : offset) {
    const f32 l = len(o);
    if (l > s) o = {o.x / l * s, o.z / l * s};
  }
  for (usize i = 0; i < layer.squads.size(); ++i) {
    FrontSquad& q = layer.squads[i];
    if (q.burnt) continue;
    const KindTraits k = kind_traits(q.kind, s);
    Vec2 target;
    f32 wanted = q.yaw;
    if (q.state == SQUAD_FIGHTING) {
      target = place_behind_front(m, q.realm, q.front_point, q.front_normal, stand_off(layer, q));
      if (near_scorch(layer, q.realm, target)) target = q.position;
      if (q.front_normal.x != 0 || q.front_normal.z != 0) {
        const f32 base = std::atan2(-q.front_normal.z, -q.front_normal.x);
        const f32 toward = std::atan2(q.aim.z - q.position.z, q.aim.x - q.position.x);
        wanted = base + std::clamp(wrap_angle(toward - base), -k.spread, k.spread);
      }
    } else {
      target = q.walk_target;
      if (q.walking && dist2(q.walk_target, q.position) > 0.36f) {
        wanted = std::atan2(q.walk_target.z - q.position.z, q.walk_target.x - q.position.x);
      }
    }
    const Vec2 delta{target.x + offset[i].x - q.position.x, target.z + offset[i].z - q.position.z};
    const f32 l = len(delta);
    Vec2 want;
    if (l >= 0.15f) {
      const f32 v = std::min(k.speed, 0.3f * l);
      want = {delta.x / l * v, delta.z / l * v};
    }
    q.velocity.x += (want.x - q.velocity.x) * 0.3f;
    q.velocity.z += (want.z - q.velocity.z) * 0.3f;
    const f32 speed = len(q.velocity);
    if (speed > k.speed) q.velocity = {q.velocity.x / speed * k.speed, q.velocity.z / speed * k.speed};
    q.position.x += q.velocity.x;
    q.position.z += q.velocity.z;
    q.yaw = wrap_angle(q.yaw + std::clamp(wrap_angle(wanted - q.yaw), -k.turn, k.turn));
  }
}

void squad_orders(FrontLayer& layer) {
  for (FrontSquad& q : layer.squads) {
    if (q.state != SQUAD_HOLDING || !q.walking) continue;
    if (q.in_column) {
      const FrontConvoy* column = nullptr;
      for (const FrontConvoy& c : layer.convoys) {
        if (c.id == q.column_id) {
          column = &c;
          break;
        }
      }
      if (column == nullptr) {
        q.state = SQUAD_LEAVING;
        q.leave_start = layer.now;
        continue;
      }
      const f32 at = static_cast<f32>(column->trucks - 1 - q.column_slot) * column->spacing;
      q.walk_target = point_along_polyline(column->route, column->route_lengths, at);
      if (dist2(q.position, q.walk_target) < 0.64000005f || layer.now >= column->start_time - 2.0f) {
        q.state = SQUAD_LEAVING;
        q.leave_start = layer.now;
      }
    } else if (layer.now - q.order_time > 25.0f) {
      leave(layer, q, 20);
    }
  }
}

// ---- how many, thinning and spawning

SpawnMap spawn_map(const FrontLayer& layer, const sim::Match& m) {
  SpawnMap wants;
  for (const VisibleAttack& va : layer.visible) {
    if (va.tiles.empty()) continue;
    for (const u8 side : {u8{1}, u8{0}}) {
      const u16 realm = side == 1 ? va.attacker : va.target;
      const u16 enemy = side == 1 ? va.target : va.attacker;
      if (realm == 0 || realm >= m.players.size() || !m.players[realm].seated) continue;
      const u8 level = line_level(layer, realm, enemy, side);
      const f32 raw = std::round(layer.density * static_cast<f32>(va.buckets) * 0.8f);
      const u64 n = raw > 0 ? static_cast<u64>(raw) : 0;
      u64 front = 2;
      u64 back = 0;
      if (side == 1 && n > 2) {
        front = std::min<u64>(n, 24);
        back = std::max<u64>(front / (level == 1 ? 3 : 2), 1);
      } else if (side == 0 && n >= 4) {
        front = std::min<u64>(n, 24) * 3 / 4;
        back = std::max<u64>(front / (level == 2 ? 3 : 2), 1);
      }
      SpawnWish& wish = wants[{realm, enemy, side}];
      wish.front = std::min<u64>(wish.front + front, 30);
      wish.back = std::min<u64>(wish.back + back, 15);
      wish.tiles.insert(wish.tiles.end(), va.tiles.begin(), va.tiles.end());
    }
  }
  return wants;
}

namespace {

bool fits(u8 kind, u8 side, u8 level) {
  if (kind == SQUAD_TANKS) return !((side == 0 && level != 1) || (side == 1 && level == 0));
  if (kind == SQUAD_ARTILLERY) return !(side == 1 && level == 2);
  return true;
}

// The index (into `among`) of the most crowded of `of`: the smallest distance to
// another squad of `among` in its row, then the lower id.
usize most_crowded(const FrontLayer& layer, const std::vector<usize>& of, const std::vector<usize>& among) {
  usize best = of.front();
  f32 best_d = std::numeric_limits<f32>::infinity();
  bool first = true;
  for (const usize a : of) {
    const FrontSquad& qa = layer.squads[a];
    const u8 row = squad_row(layer, qa);
    f32 d = std::numeric_limits<f32>::infinity();
    for (const usize b : among) {
      if (b == a || squad_row(layer, layer.squads[b]) != row) continue;
      d = std::min(d, dist2(qa.front_point, layer.squads[b].front_point));
    }
    if (first || d < best_d || (d == best_d && qa.id < layer.squads[best].id)) {
      best = a;
      best_d = d;
      first = false;
    }
  }
  return best;
}

}  // namespace

void thin_squads(FrontLayer& layer, const SpawnMap& wants) {
  const u32 tick = layer.last_tick;
  for (const auto& [key, wish] : wants) {
    const auto [realm, enemy, side] = key;
    const auto line = layer.lines.find({realm, enemy});
    if (line == layer.lines.end() || tick < line->second.next_thinning[side]) continue;
    const u8 level = line_level(layer, realm, enemy, side);
    std::vector<usize> all, misfits, front, back;
    for (usize i = 0; i < layer.squads.size(); ++i) {
      const FrontSquad& q = layer.squads[i];
      if (!fights(q) || q.realm != realm || q.enemy != enemy || q.side != side) continue;
      all.push_back(i);
      if (!fits(q.kind, side, level)) misfits.push_back(i);
      (squad_row(layer, q) == 0 ? front : back).push_back(i);
    }
    std::optional<usize> gone;
    u64 surplus = 0;
    if (!misfits.empty()) {
      gone = most_crowded(layer, misfits, all);
      surplus = misfits.size();
    } else if (front.size() > wish.front + 1) {
      gone = most_crowded(layer, front, all);
      surplus = front.size() - wish.front;
    } else if (back.size() > wish.back + 1) {
      gone = most_crowded(layer, back, all);
      surplus = back.size() - wish.back;
    }
    if (!gone) continue;
    leave(layer, layer.squads[*gone], 20);
    line->second.next_thinning[side] = tick + (surplus < 4 ? 10 : 3);
  }
}

void spawn_squads(FrontLayer& layer, const sim::Match& m, const SpawnMap& wants) {
  const f32 s = layer.scale;
  const f32 m_unit = layer.spacing;
  const i64 cap_raw = static_cast<i64>(1000.0f * layer.density);
  const usize cap = static_cast<usize>(std::clamp<i64>(cap_raw, 60, 1000));
  for (const auto& [key, wish] : wants) {
    const auto [realm, enemy, side] = key;
    if (wish.tiles.empty()) continue;
    const u8 level = line_level(layer, realm, enemy, side);
    for (const u8 row : {u8{0}, u8{1}}) {
      const u64 limit = row == 0 ? wish.front : wish.back;
      if (layer.squads.size() >= cap) continue;
      u64 tanks = 0, infantry = 0, count = 0;
      std::vector<Vec2> taken;
      for (const FrontSquad& q : layer.squads) {
        if (!fights(q) || q.realm != realm || squad_row(layer, q) != row) continue;
        taken.push_back(q.front_point);
        if (q.enemy != enemy || q.side != side) continue;
        ++count;
        tanks += q.kind == SQUAD_TANKS ? 1 : 0;
        infantry += q.kind == SQUAD_INFANTRY ? 1 : 0;
      }
      if (count >= limit) continue;
      // The tile farthest from the squads already there.
      const usize step = std::max<usize>(1, wish.tiles.size() / 256);
      std::optional<u32> chosen;
      f32 chosen_d = -1;
      for (usize i = 0; i < wish.tiles.size(); i += step) {
        const Vec2 c = tile_centre(m, wish.tiles[i]);
        f32 d = std::numeric_limits<f32>::infinity();
        for (const Vec2& e : taken) d = std::min(d, dist2(c, e));
        if (d < (0.85f * m_unit) * (0.85f * m_unit) || near_scorch(layer, realm, c)) continue;
        if (!chosen || d > chosen_d) {
          chosen = wish.tiles[i];
          chosen_d = d;
        }
      }
      if (!chosen) continue;
      u8 kind = SQUAD_INFANTRY;
      if (row == 1) {
        kind = level == 2 && side == 1 ? SQUAD_INFANTRY : SQUAD_ARTILLERY;
      } else if (side == 1) {
        kind = level == 2 ? SQUAD_TANKS : level == 1 && tanks < infantry ? SQUAD_TANKS : SQUAD_INFANTRY;
      } else {
        kind = level == 1 && 3 * tanks < infantry ? SQUAD_TANKS : SQUAD_INFANTRY;
      }
      const u32 width = m.map->width;
      const i32 tx = static_cast<i32>(*chosen % width);
      const i32 tz = static_cast<i32>(*chosen / width);
      Vec2 p = tile_centre(m, *chosen);
      const i64 col = i64{tx} - layer.window_x;
      const i64 rw = i64{tz} - layer.window_z;
      if (col >= 0 && rw >= 0 && col < layer.window_w && rw < layer.window_h) {
        const u16 v = layer.window_cells[static_cast<usize>(rw * layer.window_w + col)];
        if (v != 0) p = front_cell_centre(layer, tx, tz, v);
      }
      const Vec2 n = owner_scan(m, realm, enemy, p);
      const f32 n2 = n.x * n.x + n.z * n.z;
      if (!(n2 > 0.25f)) continue;
      const f32 nl = std::sqrt(n2);
      const Vec2 normal{n.x / nl, n.z / nl};
      f32 factor = 0.6f;
      if (kind == SQUAD_ARTILLERY) factor = 3.2f;
      if (kind == SQUAD_INFANTRY && row == 1) factor = 2.3f;
      if (kind == SQUAD_TANKS) factor = 0.8f;
      const Vec2 stand = place_behind_front(m, realm, p, normal, factor * s + 0.5f);
      if (near_scorch(layer, realm, stand)) continue;
      Vec2 at = stand;
      bool from_drop = false;
      const auto line = layer.lines.find({realm, enemy});
      if (line != layer.lines.end()) {
        std::optional<usize> nearest;
        f32 nearest_d = 3600.0f;
        for (usize i = 0; i < line->second.drops.size(); ++i) {
          const f32 d = dist2(line->second.drops[i].position, stand);
          if (d < nearest_d) {
            nearest_d = d;
            nearest = i;
          }
        }
        if (nearest) {
          at = line->second.drops[*nearest].position;
          line->second.drops.erase(line->second.drops.begin() + static_cast<std::ptrdiff_t>(*nearest));
          from_drop = true;
        }
      }
      if (!from_drop) {
        const f32 back = 1.5f * s + 3.0f;
        const Vec2 behind{stand.x + normal.x * back, stand.z + normal.z * back};
        if (land_of_point(m, realm, behind)) at = behind;
      }
      FrontSquad q;
      q.state = SQUAD_FIGHTING;
      q.previous_position = q.position = at;
      q.front_point = p;
      q.front_normal = normal;
      const f32 r = kind_traits(kind, s).range;
      q.previous_aim = q.aim = {p.x - normal.x * 0.4f * r, p.z - normal.z * 0.4f * r};
      q.id = ++layer.next_id;
      q.seed = lowbias32(q.id ^ 0x9E3779B9u);
      q.previous_yaw = q.yaw = std::atan2(-normal.z, -normal.x);
      q.birth_time = layer.now;
      q.realm = realm;
      q.enemy = enemy;
      q.side = side;
      q.kind = kind;
      layer.squads.push_back(q);
      if (layer.trace) ++layer.trace->spawned;
    }
  }
}

}  // namespace wq::view
