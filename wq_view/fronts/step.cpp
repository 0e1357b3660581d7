// The front layer's tick step: attack bookkeeping, ended fronts, the tile window
// of the visible fronts, the lines and their levels, burn marks and fallen men,
// and the census.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <limits>
#include <set>

#include "wq_base/text.h"
#include "wq_sim/event.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/space/space.h"
#include "wq_view/fronts/layer.h"
#include "wq_view/fronts/orders.h"
#include "wq_view/fronts/prune_rules.h"
#include "wq_view/fronts/steps.h"

namespace wq::view {

namespace {

using Pair = std::pair<u16, u16>;

Pair step_unordered(u16 a, u16 b) { return {std::min(a, b), std::max(a, b)}; }

// f32 → i32, saturating, NaN 0.
i32 sat_i32(f32 v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return std::numeric_limits<i32>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<i32>::min();
  return static_cast<i32>(v);
}

}  // namespace

u8 rate_class(const AttackRate& rate) {
  u64 sum = 0;
  for (const u32 g : rate.gains) sum += g;
  const f64 x = static_cast<f64>(sum) / (static_cast<f64>(std::max<u64>(rate.front_size, 1)) * 20.0);
  return x < 0.04 ? 0 : x < 0.15 ? 1 : 2;
}

// Any text but "0" turns the trace on; bytes that are no UTF-8 text leave it off.
bool front_trace_wanted(const char* value) {
  return value != nullptr && is_utf8(value) && std::string_view(value) != "0";
}

FrontLayer new_fronts_state() {
  FrontLayer layer;
  if (front_trace_wanted(std::getenv("JX_FRONT_TRACE"))) layer.trace.emplace();
  return layer;
}

bool realm_in_play(const sim::Match& m, u16 realm) {
  if (realm == 0 || realm >= m.players.size()) return false;
  const sim::Realm& r = m.players[realm];
  return r.seated && r.alive && r.tiles >= 1;
}

bool land_of(const sim::Match& m, u16 realm, i64 x, i64 z) {
  const sim::TileMap& map = *m.map;
  if (x < 0 || z < 0 || x >= map.width || z >= map.height) return false;
  const u32 t = static_cast<u32>(z) * map.width + static_cast<u32>(x);
  return map.is_land(t) && m.tile_owner[t] == realm;
}

bool land_of_point(const sim::Match& m, u16 realm, Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.z)) return false;
  return land_of(m, realm, static_cast<i64>(std::floor(p.x)), static_cast<i64>(std::floor(p.z)));
}

Vec2 tile_centre(const sim::Match& m, u32 t) {
  const u32 w = m.map->width;
  return {static_cast<f32>(t % w) + 0.5f, static_cast<f32>(t / w) + 0.5f};
}

f32 wrap_angle(f32 a) {
  constexpr f32 PI = 3.14159265f;
  constexpr f32 STEP_TAU = 6.2831853f;
  f32 r = std::fmod(a, STEP_TAU);
  if (r < 0) r += STEP_TAU;
  if (r > PI) r -= STEP_TAU;
  return r;
}

u8 line_level(const FrontLayer& layer, u16 realm, u16 enemy, u8 side) {
  const auto it = layer.lines.find({realm, enemy});
  if (it == layer.lines.end()) return 0;
  const LevelBlock& b = it->second.levels[side & 1];
  return b.pending == 255 ? 0 : b.level;
}

u8 squad_row(const FrontLayer& layer, const FrontSquad& s) {
  if (s.kind == SQUAD_ARTILLERY) return 1;
  if (s.kind == SQUAD_INFANTRY && s.side == 1 && line_level(layer, s.realm, s.enemy, 1) == 2) return 1;
  return 0;
}

void leave(FrontLayer& layer, FrontSquad& s, f32 length) {
  s.state = SQUAD_LEAVING;
  s.leave_start = layer.now;
  s.in_column = 0;
  s.column_slot = 0;
  const f32 back = 1.2f * layer.scale + 2.0f;
  s.walk_target = {s.position.x + s.front_normal.x * back, s.position.z + s.front_normal.z * back};
  s.order_time = layer.now;
  s.leave_length = length;
  s.walking = 0;
}

bool near_scorch(const FrontLayer& layer, u16 realm, Vec2 p) {
  for (const ScorchMark& mark : layer.scorch) {
    if (mark.realm == realm && dist2(mark.position, p) <= 16.0f) return true;
  }
  return false;
}

std::optional<FrontCell> find_front_cell(const FrontLayer& layer, u16 a, u16 b, Vec2 p, i32 c) {
  if (!std::isfinite(p.x) || !std::isfinite(p.z)) return std::nullopt;
  const i64 fx = static_cast<i64>(std::floor(p.x));
  const i64 fz = static_cast<i64>(std::floor(p.z));
  std::optional<FrontCell> best;
  f32 best_d = std::numeric_limits<f32>::infinity();
  for (i64 z = fz - c; z <= fz + c; ++z) {
    const i64 row = z - layer.window_z;
    if (row < 0 || row >= layer.window_h) continue;
    for (i64 x = fx - c; x <= fx + c; ++x) {
      const i64 col = x - layer.window_x;
      if (col < 0 || col >= layer.window_w) continue;
      const u16 v = layer.window_cells[static_cast<usize>(row * layer.window_w + col)];
      if (v == 0 || v > layer.visible.size()) continue;
      const VisibleAttack& va = layer.visible[v - 1];
      u8 side = 0;
      if (va.attacker == a && va.target == b) {
        side = 1;
      } else if (!(va.attacker == b && va.target == a)) {
        continue;
      }
      const f32 d = dist2({static_cast<f32>(x) + 0.5f, static_cast<f32>(z) + 0.5f}, p);
      if (d < best_d) {
        best_d = d;
        best = FrontCell{static_cast<i32>(x), static_cast<i32>(z), v, side};
      }
    }
  }
  return best;
}

Vec2 front_cell_centre(const FrontLayer& layer, i32 x, i32 z, u16 slot) {
  f32 sx = 0, sz = 0;
  u32 n = 0;
  for (i64 cz = i64{z} - 2; cz <= i64{z} + 2; ++cz) {
    const i64 row = cz - layer.window_z;
    if (row < 0 || row >= layer.window_h) continue;
    for (i64 cx = i64{x} - 2; cx <= i64{x} + 2; ++cx) {
      const i64 col = cx - layer.window_x;
      if (col < 0 || col >= layer.window_w) continue;
      if (layer.window_cells[static_cast<usize>(row * layer.window_w + col)] != slot) continue;
      sx += static_cast<f32>(cx) + 0.5f;
      sz += static_cast<f32>(cz) + 0.5f;
      ++n;
    }
  }
  if (n == 0) return {static_cast<f32>(x) + 0.5f, static_cast<f32>(z) + 0.5f};
  return {sx / static_cast<f32>(n), sz / static_cast<f32>(n)};
}

Vec2 place_behind_front(const sim::Match& m, u16 realm, Vec2 p, Vec2 d, f32 distance) {
  for (const f32 k : {1.0f, 0.7f, 0.45f, 0.25f}) {
    const Vec2 q{p.x + d.x * k * distance, p.z + d.z * k * distance};
    if (land_of_point(m, realm, q)) return q;
  }
  return {p.x + d.x * 0.5f, p.z + d.z * 0.5f};
}

Vec2 owner_scan(const sim::Match& m, u16 realm, u16 enemy, Vec2 q) {
  Vec2 n;
  if (!std::isfinite(q.x) || !std::isfinite(q.z)) return n;
  const sim::TileMap& map = *m.map;
  const i64 fx = static_cast<i64>(std::floor(q.x));
  const i64 fz = static_cast<i64>(std::floor(q.z));
  for (i32 dz = -3; dz <= 3; ++dz) {
    for (i32 dx = -3; dx <= 3; ++dx) {
      if (dx == 0 && dz == 0) continue;
      const i64 x = fx + dx;
      const i64 z = fz + dz;
      if (x < 0 || z < 0 || x >= map.width || z >= map.height) continue;
      const u16 owner = m.tile_owner[static_cast<usize>(z) * map.width + static_cast<usize>(x)];
      const f32 w = owner == realm ? 1.0f : owner == enemy ? -1.0f : 0.0f;
      if (w == 0) continue;
      const f32 len = std::sqrt(static_cast<f32>(dx * dx + dz * dz));
      n.x += static_cast<f32>(dx) / len * w;
      n.z += static_cast<f32>(dz) / len * w;
    }
  }
  return n;
}

namespace {

// Steps 2 and 3: rates, tracked attacks and the fronts that ended.
void bookkeeping(FrontLayer& layer, const sim::Match& m, StepScratch& w) {
  std::map<u32, Pair> tracked;
  std::set<u32> live;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished) continue;
    live.insert(a.id);
    if (a.target != 0) {
      tracked[a.id] = {a.attacker, a.target};
      w.fighting.insert(step_unordered(a.attacker, a.target));
    }
    AttackRate& r = layer.rates[a.id];
    const u32 gain = a.taken > r.last_taken ? a.taken - r.last_taken : 0;
    r.last_taken = a.taken;
    r.gains[r.next_slot % RATE_SLOTS] = gain;
    r.next_slot = (r.next_slot + 1) % RATE_SLOTS;
    r.front_size = a.front.size();
    r.last_gain = gain;
    r.loss_rate = r.last_troops > 0 ? static_cast<f32>(std::max((r.last_troops - a.troops) / r.last_troops, 0.0)) : 0.0f;
    r.last_troops = a.troops;
  }
  prune_attack_tracks(layer.rates, live);

  std::map<Pair, std::map<u16, bool>> ended;
  for (const auto& [id, pair] : layer.tracked) {
    const auto [attacker, target] = pair;
    if (live.contains(id) || w.fighting.contains(step_unordered(attacker, target))) continue;
    bool any = false;
    bool won = false;
    for (const sim::Event& e : m.events) {
      const auto* end = e.get_if<sim::events::AttackEnded>();
      if (end == nullptr || end->attacker != attacker || end->target != target) continue;
      any = true;
      won |= end->survivors > 0;
    }
    ended[step_unordered(attacker, target)][attacker] = !any || won;
  }
  layer.tracked = std::move(tracked);
  if (ended.empty()) return;
  for (FrontSquad& s : layer.squads) {
    if (s.state != SQUAD_FIGHTING || s.burnt) continue;
    const auto it = ended.find(step_unordered(s.realm, s.enemy));
    if (it == ended.end()) continue;
    const auto won = it->second.find(s.realm);
    if (s.kind == SQUAD_INFANTRY && s.side == 1 && won != it->second.end() && won->second) {
      s.state = SQUAD_HOLDING;
      s.walk_target = s.position;
      s.order_time = layer.now;
      s.leave_length = 6;
      s.walking = 1;
      s.in_column = 0;
      s.column_slot = 0;
    } else {
      leave(layer, s, 20);
    }
  }
}

// Step 6: drop the old burn marks, one new mark at every beam's head.
void burn_marks(FrontLayer& layer, const sim::Match& m) {
  std::erase_if(layer.scorch, [&](const ScorchMark& mark) { return mark.expiry <= m.tick; });
  for (const sim::Sweep& sweep : m.space->orbital_strikes) {
    const usize n = sweep.path.size();
    if (n == 0) continue;
    f32 g = static_cast<f32>(n) * static_cast<f32>(sweep.step > 0 ? sweep.step - 1 : 0) / 60.0f;
    g = std::min(g, static_cast<f32>(n - 1));
    const usize i = std::min(static_cast<usize>(std::max(g, 0.0f)), n - 1);
    const Vec2 a = tile_centre(m, sweep.path[i]);
    const Vec2 b = tile_centre(m, sweep.path[std::min(i + 1, n - 1)]);
    const f32 f = g - std::floor(g);
    layer.scorch.push_back({{a.x + (b.x - a.x) * f, a.z + (b.z - a.z) * f}, m.tick + 100, sweep.victim});
  }
}

// Step 8: the visible attacks and the tile window.
void fill_window(FrontLayer& layer, const sim::Match& m, const std::map<u32, std::pair<f32, f32>>& centres,
                 StepScratch& w) {
  const f32 dist = layer.camera_distance;
  const f32 reach = 1.5f * dist + 30.0f;
  layer.visible.clear();
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.target == 0) continue;
    const auto c = centres.find(a.id);
    if (c == centres.end()) continue;
    const f32 dx = c->second.first - layer.focus_x;
    const f32 dz = c->second.second - layer.focus_z;
    if (!(dx * dx + dz * dz < reach * reach)) continue;
    if (layer.visible.size() == 65534) break;
    layer.visible.push_back({a.id, a.attacker, a.target, {}, 0});
  }
  for (const u32 cell : layer.window_touched) {
    if (cell < layer.window_cells.size()) layer.window_cells[cell] = 0;
  }
  layer.window_touched.clear();
  const f32 r = 0.8f * dist + 24.0f;
  const i64 half = std::clamp<i64>(sat_i32(r), 0, 1 << 14) + 18;
  layer.window_x = sat_i32(layer.focus_x) - static_cast<i32>(half);
  layer.window_z = sat_i32(layer.focus_z) - static_cast<i32>(half);
  layer.window_w = layer.window_h = static_cast<i32>(2 * half + 1);
  layer.window_cells.resize(static_cast<usize>(layer.window_w) * static_cast<usize>(layer.window_h), 0);
  const u32 width = m.map->width;
  std::vector<GridCell> buckets;
  for (usize k = 0; k < layer.visible.size(); ++k) {
    VisibleAttack& va = layer.visible[k];
    const sim::AttackState* attack = nullptr;
    for (const sim::AttackState& a : m.attacks) {
      if (a.id == va.id && !a.finished) {
        attack = &a;
        break;
      }
    }
    if (attack == nullptr) continue;
    std::vector<u32> tiles(attack->front.begin(), attack->front.end());
    std::sort(tiles.begin(), tiles.end());
    buckets.clear();
    for (const u32 t : tiles) {
      const i64 x = t % width;
      const i64 z = t / width;
      const i64 col = x - layer.window_x;
      const i64 row = z - layer.window_z;
      if (col >= 0 && row >= 0 && col < layer.window_w && row < layer.window_h) {
        const u32 cell = static_cast<u32>(row * layer.window_w + col);
        if (layer.window_cells[cell] == 0) layer.window_touched.push_back(cell);
        layer.window_cells[cell] = static_cast<u16>(k + 1);
      }
      const f32 ex = static_cast<f32>(x) + 0.5f - layer.focus_x;
      const f32 ez = static_cast<f32>(z) + 0.5f - layer.focus_z;
      if (ex * ex + ez * ez <= r * r) {
        va.tiles.push_back(t);
        buckets.emplace_back(sat_i32(std::floor(static_cast<f32>(x) / layer.spacing)),
                             sat_i32(std::floor(static_cast<f32>(z) / layer.spacing)));
      }
    }
    order_grid_cells(buckets);
    va.buckets = static_cast<u64>(std::unique(buckets.begin(), buckets.end()) - buckets.begin());
    w.visible_pairs.insert(step_unordered(va.attacker, va.target));
  }
}

// Step 9: the lines and their levels.
void update_lines(FrontLayer& layer, const sim::Match& m, const StepScratch& w) {
  std::map<std::tuple<u16, u16, u8>, u8> keyed;
  for (const VisibleAttack& va : layer.visible) {
    const auto rate = layer.rates.find(va.id);
    const u8 c = rate == layer.rates.end() ? 0 : rate_class(rate->second);
    for (const auto& key : {std::tuple<u16, u16, u8>{va.attacker, va.target, 1}, {va.target, va.attacker, 0}}) {
      auto [it, fresh] = keyed.try_emplace(key, c);
      if (!fresh) it->second = std::max(it->second, c);
    }
  }
  const u32 tick = m.tick;
  for (const auto& [key, level] : keyed) {
    const auto [realm, enemy, side] = key;
    auto [it, fresh] = layer.lines.try_emplace({realm, enemy});
    FrontLine& line = it->second;
    if (fresh) line.next_convoy = tick + 40 + lowbias32((u32{realm} << 16) | enemy) % 120;
    LevelBlock& b = line.levels[side];
    if (b.pending == 255) {
      b = {tick, level, level};
    } else if (level == b.level) {
      b.pending = level;
    } else if (level == b.pending) {
      if (tick > b.since && tick - b.since > 29) b.level = level;
    } else {
      b.pending = level;
      b.since = tick;
    }
  }
  prune_pair_tracks(layer.lines, w.fighting);
}

// Step 21: men fall from the front rows in proportion to the fighting.
void fallen_men(FrontLayer& layer) {
  const f32 s = layer.scale;
  for (const VisibleAttack& va : layer.visible) {
    if (va.tiles.empty()) continue;
    const auto rate = layer.rates.find(va.id);
    if (rate == layer.rates.end()) continue;
    for (const u8 side : {u8{1}, u8{0}}) {
      const u16 realm = side == 1 ? va.attacker : va.target;
      const u16 enemy = side == 1 ? va.target : va.attacker;
      std::vector<usize> group;
      for (usize i = 0; i < layer.squads.size(); ++i) {
        const FrontSquad& q = layer.squads[i];
        if (q.state == SQUAD_FIGHTING && !q.burnt && q.realm == realm && q.enemy == enemy && q.side == side &&
            squad_row(layer, q) == 0) {
          group.push_back(i);
        }
      }
      const auto line_it = layer.lines.find({realm, enemy});
      if (group.empty() || line_it == layer.lines.end()) continue;
      FrontLine& line = line_it->second;
      const f32 e = side == 1 ? rate->second.loss_rate * 40.0f
                              : rate->second.loss_rate * 15.0f + static_cast<f32>(rate->second.last_gain) * 0.04f;
      const f32 n = static_cast<f32>(group.size());
      line.casualties[side] += std::min(n / 10.0f, 2.0f) * std::min(e, 0.15f);
      while (line.casualties[side] >= 1.0f) {
        line.casualties[side] -= 1.0f;
        const u32 f = line.fallen_count;
        const FrontSquad& q = layer.squads[group[(static_cast<u64>(f) * 7) % group.size()]];
        line.fallen_count = f + 1;
        if (layer.fallen.size() >= 160) continue;
        const f32 h = q.yaw;
        u32 x = q.seed ^ (f * 0x9E3779B9u);
        x ^= x >> 16;
        x *= 0x7FEB352Du;
        x ^= x >> 15;
        x *= 0x846CA68Bu;
        const u32 lo = (x & 0xFFFFu) ^ (x >> 16);
        const u32 hi = x >> 16;
        const f32 off = (static_cast<f32>(lo) / 65535.0f - 0.5f) * 0.9f * s;
        const f32 c = std::cos(h);
        const f32 sn = std::sin(h);
        layer.fallen.push_back({{q.position.x + c * 0.35f * s - sn * off, q.position.z + sn * 0.35f * s + c * off},
                                h + (static_cast<f32>(hi) / 65535.0f - 0.5f) * 0.9f,
                                layer.now,
                                q.realm});
      }
    }
  }
}

}  // namespace

void advance_fronts(FrontLayer& layer, const sim::Match& m, const std::map<u32, std::pair<f32, f32>>& centres) {
  if (layer.stepped && m.tick == layer.last_tick) return;
  layer.stepped = true;
  layer.last_tick = m.tick;
  layer.now = static_cast<f32>(m.tick);
  layer.scale = std::clamp(std::sqrt(layer.camera_distance / 22.0f), 1.6f, 4.0f) * 1.05f;
  if (!(layer.scale == layer.scale)) layer.scale = 1.6f * 1.05f;
  layer.spacing = std::max(2.6f * layer.scale, 3.5f);
  StepScratch w;
  bookkeeping(layer, m, w);
  for (FrontSquad& s : layer.squads) {
    if (!s.burnt && (s.state == SQUAD_HOLDING || s.state == SQUAD_FIGHTING) && !realm_in_play(m, s.realm)) {
      leave(layer, s, 10);
    }
  }
  for (FrontConvoy& c : layer.convoys) {
    if (!c.leaving && !realm_in_play(m, c.owner)) {
      c.leaving = 1;
      c.leave_time = layer.now;
    }
  }
  burn_marks(layer, m);
  if (!(layer.camera_distance <= FRONT_FIGURES_DISTANCE)) {
    layer.squads.clear();
    layer.convoys.clear();
    layer.fallen.clear();
    layer.visible.clear();
    return;
  }
  fill_window(layer, m, centres, w);
  update_lines(layer, m, w);
  for (FrontSquad& s : layer.squads) {
    s.previous_position = s.position;
    s.previous_aim = s.aim;
    s.previous_yaw = s.yaw;
  }
  squads_find_front(layer, m, w);
  rows_keep_spacing(layer);
  choose_targets(layer);
  move_squads(layer, m);
  march_columns(layer, m, w);
  squad_orders(layer);
  std::erase_if(layer.squads, [&](const FrontSquad& s) {
    return s.state == SQUAD_LEAVING && layer.now - s.leave_start >= s.leave_length;
  });
  convoys_arrive(layer);
  for (auto& [key, line] : layer.lines) {
    std::erase_if(line.drops, [&](const SupplyDrop& d) { return m.tick > d.tick && m.tick - d.tick > 39; });
  }
  const SpawnMap wants = spawn_map(layer, m);
  thin_squads(layer, wants);
  spawn_squads(layer, m, wants);
  supply_convoys(layer, m, wants, w);
  fallen_men(layer);
  std::erase_if(layer.fallen, [&](const FallenMan& f) { return layer.now - f.time >= 40.0f; });
  std::erase_if(layer.squads, [&](const FrontSquad& s) {
    return s.burnt && (static_cast<f32>(m.tick) - 1.0f) - s.burn_time >= 100.0f;
  });
  burn_squads_under_strikes(layer, m, 0.0f);
}

// ---- census

void front_counts(const FrontLayer& layer, std::vector<std::pair<std::string, u64>>& out) {
  u64 trucks = 0;
  for (const FrontConvoy& c : layer.convoys) trucks += c.trucks;
  out.emplace_back("front squads", layer.squads.size());
  out.emplace_back("front trucks", trucks);
  out.emplace_back("front convoys", layer.convoys.size());
  out.emplace_back("front fallen men", layer.fallen.size());
  out.emplace_back("front lines", layer.lines.size());
  out.emplace_back("front rates", layer.rates.size());
  out.emplace_back("front scorch", layer.scorch.size());
  out.emplace_back("front tracked", layer.tracked.size());
}

std::pair<u64, u64> front_burn_counts(const FrontLayer& layer) {
  u64 burnt = 0;
  u64 on_burned = 0;
  for (const FrontSquad& s : layer.squads) {
    if (s.burnt) {
      ++burnt;
      continue;
    }
    if (s.kind == SQUAD_ARTILLERY) continue;
    for (const ScorchMark& mark : layer.scorch) {
      if (mark.realm == s.realm && dist2(mark.position, s.position) <= 9.0f) {
        ++on_burned;
        break;
      }
    }
  }
  return {burnt, on_burned};
}

std::vector<u32> strike_targets(const sim::Match& match, u16 realm) {
  const bool laser = sim::laser_satellite_of(match, realm).has_value();
  const std::optional<u32> fort = sim::fortress_of(match, realm);
  std::vector<u32> out;
  if (!laser && !fort) return out;
  const auto blocked = [&](u16 other) {
    return realm != 0 && other != 0 && realm != other &&
           (match.diplomacy->blocked_pairs.contains({realm, other}) || match.diplomacy->blocked_pairs.contains({other, realm}));
  };
  using K = sim::UnitKind;
  static constexpr K STRUCTURES[] = {K::City,    K::Port,    K::DefensePost, K::MissileSilo, K::SamLauncher,
                                     K::Factory, K::Airport, K::Reactor,     K::Laboratory,  K::LaunchPad};
  for (const sim::Unit& u : match.units) {
    if (!u.alive || std::find(std::begin(STRUCTURES), std::end(STRUCTURES), u.kind) == std::end(STRUCTURES)) continue;
    if (!blocked(u.owner)) continue;
    if (!laser && sim::tile_distance(*match.map, u.tile, match.units[*fort].tile) > 60.0) continue;
    if (out.empty()) out.reserve(4);
    out.push_back(u.tile);
  }
  return out;
}

std::string front_report(const FrontLayer& layer) {
  std::array<u64, 3> kinds{};
  for (const FrontSquad& s : layer.squads) {
    if (!s.burnt && s.kind < 3) ++kinds[s.kind];
  }
  u64 trucks = 0;
  for (const FrontConvoy& c : layer.convoys) trucks += c.trucks;
  const auto [burnt, on_burned] = front_burn_counts(layer);
  std::string rates;
  for (const auto& [id, r] : layer.rates) {
    u64 sum = 0;
    for (const u32 g : r.gains) sum += g;
    static constexpr const char* PACE[] = {"STALLED", "STEADY", "FAST"};
    if (!rates.empty()) rates += ' ';
    rates += fmt::format("#{}:{}({}/{})", id, PACE[rate_class(r)], sum, r.front_size);
  }
  return fmt::format("{} infantry, {} tanks, {} artillery, {} trucks in {} convoys, {} men down, {} fallen to a laser, "
                     "{} back on burned ground; {}",
                     kinds[0], kinds[1], kinds[2], trucks, layer.convoys.size(), layer.fallen.size(), burnt, on_burned,
                     rates);
}

}  // namespace wq::view
