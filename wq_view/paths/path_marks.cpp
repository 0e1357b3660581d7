// The building paths' marks in the world (see path_marks.h).

#include "wq_view/paths/path_marks.h"
#include "wq_view/paths/unit_anchor.h"
#include "wq_view/shots/shot_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/trench.h"
#include "wq_view/draw/marks.h"
#include "wq_view/draw/tone.h"
#include "wq_view/paths/cables.h"
#include "wq_view/paths/path_models.h"

namespace wq::view {
namespace {

namespace ev = sim::events;
using render::Instance;
using render::Mesh;
using render::Vec3;
using sim::PickKind;
using sim::UnitKind;
using Rgba = std::array<f32, 4>;

constexpr f32 PATH_MARKS_PI = std::numbers::pi_v<f32>;
constexpr Rgba TARP{0.52f, 0.52f, 0.5f, 1.0f};
// The airlift drawing shows a flight until 41 ticks after its drop.
constexpr u32 AIRLIFT_SHOWN_AFTER_DROP = 41;

std::pair<f32, f32> path_marks_centre_of(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(tile % map.width) + 0.5f, static_cast<f32>(tile / map.width) + 0.5f};
}

f32 yaw_between(const sim::TileMap& map, u32 from, u32 to) {
  const auto [fx, fz] = path_marks_centre_of(map, from);
  const auto [tx, tz] = path_marks_centre_of(map, to);
  return std::atan2(tz - fz, tx - fx);
}

// The multiply-xor finaliser of the flak puffs and bursts.
u32 path_marks_mix(u32 v) {
  v = (v * 0x9E3779B9u) ^ 0x85EBCA6Bu;
  v ^= v >> 15;
  v *= 0x2C1B3C6Du;
  v ^= v >> 12;
  return v;
}

u32 path_marks_level_of(const sim::Unit& u) {
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  return s != nullptr ? s->level : 1u;
}

bool being_built(const sim::Unit& u) {
  const auto* s = u.data.get_if<sim::UnitData::Structure>();
  return s != nullptr && s->pending != 0;
}

const sim::Unit* live_unit_on(const sim::Match& m, u32 tile, UnitKind kind) {
  const sim::Unit* u = sim::unit_on_tile(m, tile);
  return u != nullptr && u->alive && u->kind == kind ? u : nullptr;
}

// The figures of a Defense Post's path models by model detail and level.
struct PostFigures {
  f32 scorched_dx, scorched_dy, scorched_dz, scorched_scale;
  f32 battery_dx, battery_dy, battery_scale;
  f32 k;  // the Bastion's scale and the post's footprint
};

PostFigures post_figures(bool detailed, u32 level) {
  if (!detailed) return {0.25f, 0, 1.15f, 1.6f, 0, 0.9f, 2.0f, 0.95f};
  if (level < 3) return {0.3f, 0, 1.08f, 1.5f, 0, 0.83f, 1.7f, 0.9f};
  if (level < 6) return {0.35f, 0.03f, 1.4f, 1.7f, 0, 0.74f, 1.8f, 1.3f};
  return {-0.2f, 0.03f, 1.3f, 1.8f, -0.12f, 1.02f, 1.9f, 1.55f};
}

// The size of a defence: grows 3 % a level in detailed models.
f32 defence_size(const PathMarkFrame& f, u32 level) {
  return f.detailed ? f.unit_scale * (1.0f + 0.03f * static_cast<f32>(std::max(level, 1u) - 1)) : f.unit_scale;
}

// One pass of the marks over a match and a frame.
struct Pass {
  EventMarks& marks;
  const sim::Match& m;
  const sim::TileMap& map;
  const PathMarkFrame& f;
  std::vector<Instance>& out;
  std::vector<render::WorldLine>& lines;
  f32 opacity = 1;  // A: the path models fade out with the camera's distance

  f32 ground(f32 x, f32 z) const { return f.ground(x, z); }
  // The age in seconds of a record born at (seconds, tick): by the clock or by ticks.
  f32 age(f32 born, u32 tick) const {
    if (f.real_time) return f.now - born;
    return static_cast<f32>(static_cast<i64>(m.tick) - static_cast<i64>(tick)) / 10.0f;
  }
  bool fresh(u32 tile) const {
    const auto it = marks.fresh_defences.find(tile);
    if (it == marks.fresh_defences.end()) return false;
    return f.real_time ? f.now - it->second.first < 3.0f : static_cast<i64>(m.tick) - it->second.second < 30;
  }
  bool selected(const sim::Unit& u) const {
    return f.selected && *f.selected == sim::unit_id_of(m, static_cast<u32>(&u - m.units.data()));
  }
  bool hovered_within(u32 tile, f32 reach) const {
    return marks.hover && *marks.hover < map.tile_count() && sim::tile_distance(map, *marks.hover, tile) <= reach;
  }
  // A ring pulsing in gold on a building that can take a path now.
  void hint_ring(u32 tile, f32 radius) { push_hint_ring(map, f.ground, tile, radius, f.now, f.stroke, out); }
};

// ---- the Battery's gun

f32 turn_rate(EventMarks& marks, const sim::Match& m, f32 now) {
  f32 turn = 2.5f;
  if (marks.clock_started) {
    const u32 ticks = m.tick >= marks.last_tick ? std::min(m.tick - marks.last_tick, 50u) : 50u;
    const f32 dt = std::max(now - marks.last_seconds, 0.1f * static_cast<f32>(ticks));
    turn = 2.5f * std::min(dt, 0.5f);
  }
  marks.clock_started = true;
  marks.last_seconds = now;
  marks.last_tick = m.tick;
  return turn;
}

// The front tile nearest the post within its reach among the attacks on its
// owner by realms that are no friends of it (ties to the lower tile).
std::optional<u32> battery_target(const sim::Match& m, u32 post, u16 owner, u32 level) {
  const f64 reach = sim::level_radius(m, owner, level);
  std::optional<u32> best;
  f64 best_d = 0;
  for (const sim::AttackState& a : m.attacks) {
    if (a.target != owner || sim::realms_are_friends(m, owner, a.attacker)) continue;
    for (u32 t : a.front) {
      const f64 d = sim::tile_distance(*m.map, post, t);
      if (d > reach) continue;
      if (!best || d < best_d || (d == best_d && t < *best)) {
        best = t;
        best_d = d;
      }
    }
  }
  return best;
}

void aim_batteries(EventMarks& marks, const sim::Match& m, f32 turn) {
  std::erase_if(marks.aims, [&](const auto& aim) {
    const auto it = m.picks.find(aim.first);
    return it == m.picks.end() || it->second.kind != PickKind::Battery;
  });
  for (const auto& [tile, pick] : m.picks) {
    if (pick.kind != PickKind::Battery) continue;
    const sim::Unit* post = sim::unit_on_tile(m, tile);
    if (post == nullptr) continue;
    auto it = marks.aims.find(tile);
    if (it == marks.aims.end() || m.tick - it->second.tick >= 10) {
      ++marks.aim_refreshes;
      const std::optional<u32> target = battery_target(m, tile, post->owner, path_marks_level_of(*post));
      it = marks.aims.try_emplace(tile, GunAim{0, 0, m.tick}).first;
      it->second.tick = m.tick;
      if (target) it->second.target = yaw_between(*m.map, tile, *target);
    }
    GunAim& aim = it->second;
    f32 d = std::remainder(aim.target - aim.shown, 2.0f * PATH_MARKS_PI);
    aim.shown += std::clamp(d, -turn, turn);
  }
}

// ---- Defense Posts

void fuse_lamp(Pass& p, const sim::LitCharge& charge, f32 x, f32 z, const PostFigures& fig, f32 s, PickMark& tag) {
  const PathMarkFrame& f = p.f;
  const f32 cycle = charge.mark2 ? 60.0f : 100.0f;
  const u32 left = charge.at > p.m.tick ? charge.at - p.m.tick : 0;
  const f32 q = std::min(std::max(static_cast<f32>(left) - std::clamp(f.tick_share, 0.0f, 1.0f), 0.0f) / cycle, 1.0f);
  const f32 phase = ((1.0f - q) * 6.0f + 1.5f) * f.now;
  const f32 b = phase - std::floor(phase) < 0.5f ? 1.0f : 0.15f;
  const f32 u = fig.scorched_scale * s;
  const f32 g = p.ground(x, z);
  const Vec3 anchor{x + fig.scorched_dx * s, g + fig.scorched_dy * s, z + fig.scorched_dz * s};
  const Vec3 lamp{anchor.x, anchor.y + 0.51f * u, anchor.z};
  p.out.push_back(world_mesh(Mesh::Blast, lamp, 0, {1.0f, 0.08f, 0.05f, 0.95f * b}, 0.12f * u));
  p.out.push_back(world_mesh(Mesh::Blast, lamp, 0, {1.0f, 0.1f, 0.05f, -std::max(2.5f * b, 0.0f)}, 0.6f * u));
  p.out.push_back(world_mesh(Mesh::Disc, {x, g + 0.12f, z}, 0, {1.0f, 0.1f, 0.05f, 0.45f * b}, 1.5f * fig.k * s));
  if (f.detailed) {
    static constexpr std::array<f32, 3> PHASES{0.0f, 0.33f, 0.66f};
    for (u32 i = 0; i < 3; ++i) {
      const f32 ph = 0.35f * f.now + PHASES[i];
      const f32 fr = ph - std::floor(ph);
      p.out.push_back(world_mesh(
          Mesh::Soot, {anchor.x + 0.2f * u * static_cast<f32>(i), anchor.y + u * (1.8f * fr + 0.5f), anchor.z}, 0,
          {0.08f, 0.07f, 0.07f, (1.0f - fr) * (0.4f * (1.0f - q) + 0.4f)}, (0.6f * fr + 0.25f) * u));
    }
  }
  tag.timer = true;
  tag.countdown = (left + 9) / 10;
  tag.share = q;
}

void draw_post_paths(Pass& p) {
  const PathMarkFrame& f = p.f;
  const f32 W = f.stroke, W2 = f.thin_stroke;
  for (const auto& [tile, pick] : p.m.picks) {
    const sim::Unit* post = live_unit_on(p.m, tile, UnitKind::DefensePost);
    if (post == nullptr) continue;
    const u32 level = path_marks_level_of(*post);
    const PostFigures fig = post_figures(f.detailed, level);
    const f32 s = defence_size(f, level);
    const auto [x, z] = path_marks_centre_of(p.map, tile);
    const f32 g = p.ground(x, z);
    const bool in_force = p.m.tick >= pick.active_at;
    Rgba body = path_owner_colour(p.m, post->owner);
    if (!in_force && pick.tarp) body = TARP;
    body[3] = p.opacity;
    const auto charge = p.m.lit_charges.find(tile);
    const bool lit = charge != p.m.lit_charges.end();
    const bool emphasised =
        p.fresh(tile) || f.show_all_reach || p.selected(*post) || p.hovered_within(tile, fig.k * s + 0.5f);
    if (p.opacity > 0.0f) {
      if (pick.kind == PickKind::Scorched) {
        p.out.push_back(world_mesh(Mesh::ChargeDrum,
                                   {x + fig.scorched_dx * s, g + fig.scorched_dy * s, z + fig.scorched_dz * s}, 0, body,
                                   fig.scorched_scale * s));
      } else if (pick.kind == PickKind::Battery) {
        const auto aim = p.marks.aims.find(tile);
        const f32 yaw = aim != p.marks.aims.end() ? aim->second.shown : 0.0f;
        p.out.push_back(world_mesh(Mesh::GunTurret, {x + fig.battery_dx * s, g + fig.battery_dy * s, z}, yaw, body,
                                   fig.battery_scale * s));
      } else if (pick.kind == PickKind::Bastion) {
        p.out.push_back(world_mesh(Mesh::Rampart, {x, g, z}, 0, body, fig.k * s));
      }
    }
    pick_build_ring(pick, in_force, {x, g + 0.2f, z}, fig.k * s, W, p.out);
    const Vec3 at{x, g + 0.2f, z};
    if (pick.kind == PickKind::Scorched) {
      const f32 a = lit || in_force ? 0.95f : 0.5f;
      if (emphasised || lit) {
        p.out.push_back(Instance::band(at, {0.95f, 0.16f, 0.1f, a}, 20.0f, std::max(2.5f * W, 0.7f)));
        p.out.push_back(Instance::band(at, {0.95f, 0.16f, 0.1f, 0.45f * a}, 8.0f, std::max(1.6f * W, 0.45f)));
      } else {
        p.out.push_back(Instance::band(at, {0.95f, 0.16f, 0.1f, a / 2.0f}, 20.0f, W2));
        p.out.push_back(Instance::band(at, {0.95f, 0.16f, 0.1f, 0.225f * a}, 8.0f, W2));
      }
    }
    if (pick.kind == PickKind::Bastion && in_force && sim::has_research(p.m, post->owner, sim::TechId::Fortification)) {
      const f32 radius = static_cast<f32>(sim::level_radius(p.m, post->owner, level));
      const f32 a = pick.mines_spent_at ? 0.35f : 1.0f;
      if (emphasised || lit) {
        p.out.push_back(Instance::ring(at, {0.05f, 0.05f, 0.05f, 0.6f * a}, radius, std::max(2.0f * W, 2.0f)));
        p.out.push_back(Instance::band(at, {0.98f, 0.8f, 0.1f, a}, radius, std::max(2.0f * W, 2.0f)));
      } else {
        p.out.push_back(Instance::band(at, {0.98f, 0.8f, 0.1f, a / 2.0f}, radius, W2));
      }
    }
    PickMark tag{.tile = tile, .x = x, .z = z, .owner = post->owner, .kind = pick.kind};
    if (lit) fuse_lamp(p, charge->second, x, z, fig, s, tag);
    p.marks.path_tags.push_back(tag);
  }
}

// Every live Defense Post and SAM Launcher shows its reach while new, selected,
// under the pointer or when every reach is asked for.
void draw_reach_bands(Pass& p) {
  const PathMarkFrame& f = p.f;
  for (const sim::Unit& u : p.m.units) {
    if (!u.alive || (u.kind != UnitKind::DefensePost && u.kind != UnitKind::SamLauncher)) continue;
    const bool post = u.kind == UnitKind::DefensePost;
    const u32 level = path_marks_level_of(u);
    const f32 s = defence_size(f, level);
    const f32 footprint = post ? post_figures(f.detailed, level).k * s : 1.2f * s;
    if (!(p.fresh(u.tile) || f.show_all_reach || p.selected(u) || p.hovered_within(u.tile, footprint + 0.5f))) continue;
    const f32 radius = static_cast<f32>(post ? sim::level_radius(p.m, u.owner, level) : sim::sam_reach(p.m, u));
    const auto [x, z] = path_marks_centre_of(p.map, u.tile);
    p.out.push_back(Instance::band({x, p.ground(x, z) + 0.2f, z}, with_alpha(path_owner_colour(p.m, u.owner), 0.85f), radius,
                                   std::max(1.5f * f.stroke, post ? 0.35f : 0.4f)));
  }
}

void draw_kind_flashes(Pass& p) {
  EventMarks& marks = p.marks;
  const PathMarkFrame& f = p.f;
  for (KindFlash& k : marks.kind_flashes) {
    if (k.stamped) continue;
    k.stamped = true;
    k.start = f.now + k.delay;
    const f64 ticks = std::round(10.0 * static_cast<f64>(k.delay));
    const u32 add = static_cast<u32>(std::clamp(ticks, 0.0, static_cast<f64>(std::numeric_limits<u32>::max())));
    k.start_tick = p.m.tick + add;
  }
  const auto age = [&](const KindFlash& k) { return p.age(k.start, k.start_tick); };
  std::erase_if(marks.kind_flashes, [&](const KindFlash& k) { return age(k) >= 0.4f; });
  marks.flashed_tiles.clear();
  std::vector<std::pair<u16, UnitKind>> drawn;
  for (const KindFlash& k : marks.kind_flashes) {
    const f32 a = age(k);
    if (a < 0.0f) continue;
    if (std::find(drawn.begin(), drawn.end(), std::pair{k.realm, k.kind}) != drawn.end()) continue;
    drawn.emplace_back(k.realm, k.kind);
    const f32 v = std::sin(PATH_MARKS_PI * std::clamp(a / 0.4f, 0.0f, 1.0f));
    const f32 S = f.unit_scale;
    for (const sim::Unit& u : p.m.units) {
      if (!u.alive || u.owner != k.realm || u.kind != k.kind) continue;
      marks.flashed_tiles.push_back(u.tile);
      const auto [x, z] = path_marks_centre_of(p.map, u.tile);
      const f32 g = p.ground(x, z);
      p.out.push_back(
          Instance::ring({x, g + 0.2f, z}, {1, 1, 1, 0.95f * v}, 1.6f * S, std::max(1.8f * f.stroke, 0.35f)));
      p.out.push_back(world_mesh(Mesh::Blast, {x, g + 0.5f * S, z}, 0, {1, 1, 1, -std::max(1.8f * v, 0.0f)}, 1.5f * S));
    }
  }
}

// The timed marks of the events: mine blasts, fuses put out, cuts and labels.
void draw_event_marks(Pass& p) {
  EventMarks& marks = p.marks;
  const PathMarkFrame& f = p.f;
  const f32 S = f.unit_scale;
  for (const MineBlast& b : marks.mine_blasts) {
    const f32 a = p.age(b.born, b.tick);
    if (a < 0.0f || a >= 1.6f) continue;
    if (f.detailed && a < 0.6f) {
      const f32 y = p.ground(b.x, b.z) + 0.6f;
      const std::array<std::pair<f32, f32>, 3> sparks{{{b.x - 1.6f, b.z + 0.8f}, {b.x, b.z}, {b.x + 1.6f, b.z - 0.8f}}};
      for (usize i = 0; i < sparks.size(); ++i)
        p.out.push_back(world_mesh(Mesh::Flash, {sparks[i].first, y, sparks[i].second}, static_cast<f32>(i),
                                   {1.0f, 0.75f, 0.3f, -std::max(1.6f * (1.0f - a / 0.6f), 0.0f)}, 1.4f * S));
    }
    marks.cues.push_back({.kind = 1, .value = b.lost, .age = a, .x = b.x, .z = b.z, .relation = b.relation});
  }
  for (const FuseMark& m : marks.fuse_marks) {
    const f32 a = p.age(m.born, m.tick);
    if (a < 0.0f || a >= 2.0f) continue;
    marks.cues.push_back({.kind = 2, .age = a, .x = m.x, .z = m.z});
  }
  for (const CutMark& c : marks.cuts) {
    const f32 a = p.age(c.born, c.tick);
    if (a < 0.0f || a >= 20.0f || c.points.empty()) continue;
    const f32 fade = std::clamp((20.0f - a) / 5.0f, 0.0f, 1.0f);
    const f32 size = std::max(0.9f * S, 1.3f);
    for (const auto& [x, z] : c.points) {
      const f32 g = p.ground(x, z);
      p.out.push_back(world_mesh(Mesh::Disc, {x, g + 0.15f, z}, 0, {0.05f, 0.04f, 0.035f, 0.95f * fade}, size));
      const f32 flicker = 0.55f + 0.45f * std::abs(std::sin(c.born + 5.0f * f.now));
      p.out.push_back(Instance::ring({x, g + 0.2f, z}, {1.0f, 0.42f, 0.08f, 0.9f * fade * flicker}, size,
                                     std::max(2.0f * f.stroke, 0.45f)));
    }
  }
  for (const MarkLabel& l : marks.labels) {
    const f32 a = p.age(l.born, l.tick);
    if (a < 0.0f || a >= 1.6f) continue;
    marks.cues.push_back({l.kind, l.detail, l.value, a, l.x, l.z, l.relation});
    if (l.kind == 6 && f.detailed)
      p.out.push_back(world_mesh(Mesh::Soot, {l.x, p.ground(l.x, l.z) + 0.7f, l.z}, 0,
                                 {0.18f, 0.18f, 0.18f, 0.65f * std::clamp(1.0f - a / 1.6f, 0.0f, 1.0f)}, 1.1f * S));
  }
}

// A shot's streak `share` of the way from one point to the other.
void push_streak(std::vector<render::WorldLine>& lines, Vec3 from, Vec3 to, f32 share, Rgba colour) {
  const f32 head = std::clamp(share, 0.0f, 1.0f), tail = std::max(head - 0.25f, 0.0f);
  const auto along = [&](f32 t) {
    return Vec3{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
  };
  lines.push_back({along(tail), along(head), colour});
}

// The posts' shots: a shell's arc and landing, the machine guns' tracers.
void draw_post_shells(Pass& p) {
  const ShotClock clock{.view_time = p.f.now, .tick = p.m.tick, .fraction = p.f.real_time ? 0.0f : p.f.tick_share,
                        .own_time = p.f.real_time};
  const TileAnchorContext anchor{.match = p.m,
                                 .model_scale = p.f.unit_scale,
                                 .level_size = p.f.detailed,
                                 .facings = &p.marks.aims,
                                 .ground = p.f.ground};
  const StructureTop top = [&anchor](u32 tile) { return tile_unit_anchor(anchor, tile); };
  post_shot_effects(p.marks.post_shells, clock, p.f.unit_scale, p.f.detailed, p.f.ground, top, p.out, p.lines);
}

// The coast batteries' shots, each seen 0.7 s.
void draw_coast_shots(Pass& p) {
  for (const CoastShot& s : p.marks.coast_shots) {
    const f32 a = p.age(s.born, s.tick);
    if (a < 0.0f || a >= 0.7f) continue;
    const auto [fx, fz] = path_marks_centre_of(p.map, s.from);
    const auto [tx, tz] = path_marks_centre_of(p.map, s.to);
    push_streak(p.lines, {fx, std::max(p.ground(fx, fz), 0.0f) + 1.0f, fz},
                {tx, std::max(p.ground(tx, tz), 0.0f) + 0.3f, tz}, a / 0.7f, {1.0f, 0.75f, 0.35f, 0.9f});
  }
}

// ---- SAM Launchers

struct SamFigures {
  f32 dx, dz, radar_dx, radar_dz, scale;  // multiples of the size, but the scale
};

SamFigures sam_figures(const PathMarkFrame& f, u32 level, f32 s) {
  if (!f.detailed) return {0.05f, 0.8f, -0.1f, -0.7f, f.unit_scale};
  if (level <= 2) return {0.2f, 1.0f, -0.15f, -0.95f, 1.0f * s};
  return {0.35f, 1.25f, -0.15f, -1.2f, 1.15f * s};
}

void draw_sam_paths(Pass& p) {
  const PathMarkFrame& f = p.f;
  std::vector<std::pair<u32, Rgba>> linked;  // posts a Radar reaches, with its colour
  for (const auto& [tile, pick] : p.m.picks) {
    if (sim::pick_building(pick.kind) != UnitKind::SamLauncher) continue;
    const sim::Unit* sam = live_unit_on(p.m, tile, UnitKind::SamLauncher);
    if (sam == nullptr) continue;
    const u32 level = path_marks_level_of(*sam);
    const f32 s = defence_size(f, level);
    const SamFigures fig = sam_figures(f, level, s);
    const f32 at_scale = f.detailed ? s : f.unit_scale;  // what the offsets multiply
    const auto [x, z] = path_marks_centre_of(p.map, tile);
    const f32 g = p.ground(x, z);
    const bool in_force = p.m.tick >= pick.active_at;
    Rgba body = path_owner_colour(p.m, sam->owner);
    if (!in_force && pick.tarp) body = TARP;
    if (pick.kind == PickKind::Autoloader && in_force) {
      const f32 r = sam_readiness(p.m, *sam);
      for (usize c = 0; c < 3; ++c) body[c] = 0.18f + r * (body[c] - 0.18f);
    }
    body[3] = p.opacity;
    if (p.opacity > 0.0f) {
      if (pick.kind == PickKind::Radar) {
        const f32 yaw = in_force ? 0.01f * static_cast<f32>(tile % 628) + 0.9f * f.now : 0.4f;
        p.out.push_back(world_mesh(Mesh::RadarDish, {x + fig.radar_dx * at_scale, g, z + fig.radar_dz * at_scale}, yaw,
                                   body, fig.scale));
      } else if (pick.kind == PickKind::Flak || pick.kind == PickKind::Autoloader) {
        p.out.push_back(world_mesh(pick.kind == PickKind::Flak ? Mesh::FlakQuad : Mesh::SamRack,
                                   {x + fig.dx * at_scale, g, z + fig.dz * at_scale}, 0, body, fig.scale));
      }
    }
    pick_build_ring(pick, in_force, {x, g + 0.2f, z}, s, f.stroke, p.out);
    if (pick.kind == PickKind::Radar && in_force) {
      const f64 reach = sim::sam_reach(p.m, *sam);
      const bool shown =
          p.fresh(tile) || f.show_all_reach || p.selected(*sam) || p.hovered_within(tile, 1.2f * s + 0.5f);
      if (!shown)
        p.out.push_back(
            Instance::band({x, g + 0.2f, z}, with_alpha(body, 0.3f), static_cast<f32>(reach), f.thin_stroke));
      if (p.opacity > 0.0f) {
        for (const auto& [post_tile, post_pick] : p.m.picks) {
          const sim::Unit* post = live_unit_on(p.m, post_tile, UnitKind::DefensePost);
          if (post == nullptr || post->owner != sam->owner || sim::tile_distance(p.map, tile, post_tile) > reach)
            continue;
          if (std::none_of(linked.begin(), linked.end(), [&](const auto& l) { return l.first == post_tile; }))
            linked.emplace_back(post_tile, body);
        }
      }
    }
    p.marks.path_tags.push_back({.tile = tile, .x = x, .z = z, .owner = sam->owner, .kind = pick.kind});
  }
  for (const auto& [tile, colour] : linked) {
    const auto [x, z] = path_marks_centre_of(p.map, tile);
    p.out.push_back(Instance::band({x, p.ground(x, z) + 0.25f, z}, with_alpha(colour, 0.38f * p.opacity),
                                   2.4f * f.unit_scale, std::max(1.5f * f.stroke, 0.3f)));
  }
}

void draw_flak_bursts(Pass& p) {
  const f32 S1 = std::max(p.f.unit_scale, 1.0f);
  for (const FlakBurst& b : p.marks.flak_bursts) {
    const f32 a = p.age(b.born, b.tick);
    if (a < 0.0f || a >= 1.8f) continue;
    const Vec3 base{b.x, std::max(p.ground(b.x, b.z), 0.0f) + 7.5f, b.z};
    for (u32 i = 0; i < 5; ++i) {
      const f32 share = std::max(a / 1.8f - 0.08f * static_cast<f32>(i), 0.0f);
      if (share == 0.0f) continue;
      const u32 h = path_marks_mix((i * 0x51EDu) ^ b.seed);
      const f32 u = static_cast<f32>(h & 0xFFFF) / 65535.0f, v = static_cast<f32>((h >> 8) & 0xFFFF) / 65535.0f,
                w = static_cast<f32>(h >> 16) / 65535.0f;
      p.out.push_back(world_mesh(
          Mesh::Soot, {base.x + (u - 0.5f) * 3.0f * S1, base.y + (v - 0.5f) * 1.5f, base.z + (w - 0.5f) * 3.0f * S1},
          0.001f * static_cast<f32>(h), {0.07f, 0.07f, 0.07f, 0.85f * (1.0f - share)}, (0.8f + 1.1f * share) * S1));
    }
  }
}

// ---- the intake

u8 path_marks_relation_of(std::optional<u16> viewer, u16 own, u16 other) {
  if (!viewer) return 2;
  if (*viewer == own) return 0;
  return *viewer == other ? 1 : 2;
}

// Where a mine blast shows: the front tile of the attack closest to the
// post's reach less one (29 without a post), or that far east of the tile.
std::pair<f32, f32> blast_point(const sim::Match& m, const ev::MinesTripped& e) {
  const sim::Unit* u = sim::unit_on_tile(m, e.tile);
  const f64 r = u != nullptr ? sim::level_radius(m, u->owner, path_marks_level_of(*u)) - 1.0 : 29.0;
  std::optional<u32> best;
  f64 best_d = 0;
  for (const sim::AttackState& a : m.attacks) {
    if (a.id != e.attack) continue;
    for (u32 t : a.front) {
      const f64 d = std::abs(sim::tile_distance(*m.map, e.tile, t) - r);
      if (!best || d < best_d || (d == best_d && t < *best)) {
        best = t;
        best_d = d;
      }
    }
    break;
  }
  if (best) return path_marks_centre_of(*m.map, *best);
  const auto [x, z] = path_marks_centre_of(*m.map, e.tile);
  return {x + static_cast<f32>(r), z};
}

}  // namespace

void note_overlay_events(EventMarks& marks, const sim::Match& m, std::span<const sim::Event> events, f32,
                         std::optional<u16>) {
  const u32 tick = m.tick;
  for (const sim::Event& e : events) {
    if (const auto* l = e.get_if<ev::AirliftLaunched>()) {
      marks.away_planes[l->owner] = {l->from, tick, l->arrive + AIRLIFT_SHOWN_AFTER_DROP};
    } else if (const auto* h = e.get_if<ev::AirliftHome>()) {
      const auto it = marks.away_planes.find(h->owner);
      if (it != marks.away_planes.end() && tick + AIRLIFT_SHOWN_AFTER_DROP < it->second.until)
        marks.away_planes.erase(it);  // turned home before its drop
    }
  }
  std::erase_if(marks.away_planes,
                [&](const auto& entry) { return tick < entry.second.since || tick >= entry.second.until; });
}

bool plane_away_in_view(const EventMarks& marks, u32 airport) {
  return std::ranges::any_of(marks.away_planes, [&](const auto& entry) { return entry.second.airport == airport; });
}

void note_mark_events(EventMarks& marks, const sim::Match& m, std::span<const sim::Event> events, f32 now,
                      std::optional<u16> viewer) {
  note_overlay_events(marks, m, events, now, viewer);
  const sim::TileMap& map = *m.map;
  const u32 tick = m.tick;
  const auto label = [&](u32 kind, u32 tile, u8 relation, u32 detail = 0, f64 value = 0) {
    const auto [x, z] = path_marks_centre_of(map, tile);
    marks.labels.push_back({kind, detail, value, x, z, now, tick, relation});
  };
  const auto is_viewer = [&](u16 realm) { return viewer && *viewer == realm; };
  for (const sim::Event& e : events) {
    if (const auto* b = e.get_if<ev::UnitBuilt>()) {
      if ((b->kind == UnitKind::DefensePost || b->kind == UnitKind::SamLauncher) && is_viewer(b->owner))
        marks.fresh_defences[b->tile] = {now, tick};
    } else if (const auto* d = e.get_if<ev::TroopsDelivered>()) {
      if (is_viewer(d->station_owner)) label(8, d->tile, 0, 0, d->troops);
    } else if (const auto* c = e.get_if<ev::CoastFired>()) {
      label(7, c->at, 1, c->target_kind == sim::CoastTarget::Warship ? 2 : 5);
    } else if (const auto* s = e.get_if<ev::Sheltered>()) {
      label(3, s->tile, is_viewer(s->owner) ? 0 : 2, 0, s->saved);
    } else if (const auto* f = e.get_if<ev::PostFired>()) {
      const f32 yaw = yaw_between(map, f->tile, f->at);
      const auto [it, added] = marks.aims.try_emplace(f->tile, GunAim{yaw, yaw, tick});
      it->second.target = yaw;
      const auto [tx, tz] = path_marks_centre_of(map, f->at);
      marks.post_shells.push_back({.post = f->tile,
                                   .x = tx,
                                   .z = tz,
                                   .born = now,
                                   .tick = tick,
                                   .seed = f->tile ^ (f->attack * 0x9E3779B9u) ^ tick,
                                   .shell = f->shot == sim::PostShot::Shell});
      if (viewer && f->killed >= 1.0 && (is_viewer(f->owner) || is_viewer(f->attacker)))
        label(0, f->at, is_viewer(f->owner) ? 0 : 1, 0, f->killed);
    } else if (const auto* t = e.get_if<ev::MinesTripped>()) {
      const auto [x, z] = blast_point(m, *t);
      marks.mine_blasts.push_back({x, z, t->lost, now, tick, path_marks_relation_of(viewer, t->owner, t->attacker)});
    } else if (const auto* o = e.get_if<ev::FuseOut>()) {
      const auto [x, z] = path_marks_centre_of(map, o->tile);
      marks.fuse_marks.push_back({x, z, now, tick});
    } else if (const auto* cut = e.get_if<ev::CableCut>()) {
      marks.cuts.push_back({{path_marks_centre_of(map, cut->at)}, now, tick});
    } else if (const auto* tc = e.get_if<ev::TrenchCut>()) {
      std::vector<u32> walk{tc->a};
      if (const auto between = sim::trench_line(map, tc->a, tc->b, false))
        walk.insert(walk.end(), between->begin(), between->end());
      if (tc->b != tc->a) walk.push_back(tc->b);
      const usize n = std::min<usize>(walk.size(), 2);
      const auto first = tc->at == tc->b ? walk.end() - static_cast<std::ptrdiff_t>(n) : walk.begin();
      CutMark mark{{}, now, tick};
      for (auto it = first; it != first + static_cast<std::ptrdiff_t>(n); ++it)
        mark.points.push_back(path_marks_centre_of(map, *it));
      marks.cuts.push_back(std::move(mark));
    } else if (const auto* k = e.get_if<ev::Cracked>()) {
      label(4, k->tile, is_viewer(k->owner) ? 1 : 2);
    } else if (const auto* md = e.get_if<ev::Mended>()) {
      label(5, md->tile, 0);
    } else if (const auto* a = e.get_if<ev::AirliftCut>()) {
      const f64 share = std::round(100.0 * a->lost / std::max(a->lost + a->left, 1.0));
      label(6, a->sam, is_viewer(a->sam_owner) ? 1 : 2,
            static_cast<u32>(std::clamp(share, 0.0, static_cast<f64>(std::numeric_limits<u32>::max()))));
    } else if (const auto* sv = e.get_if<ev::Salvaged>()) {
      if (is_viewer(sv->owner)) label(9, sv->tile, 0, sv->ticks);
    }
  }
  if (marks.post_shells.size() > MARK_SHOTS_KEPT)
    marks.post_shells.erase(marks.post_shells.begin(), marks.post_shells.end() - MARK_SHOTS_KEPT);
  if (!m.picks.empty()) {
    for (const sim::Event& e : events) {
      const auto* s = e.get_if<ev::SamFired>();
      if (s == nullptr || !std::holds_alternative<sim::SamAim::Flight>(s->aim.value)) continue;
      const sim::Unit* sam = sim::unit_on_tile(m, s->tile);
      if (sam == nullptr || sim::sam_pick(m, *sam) != static_cast<u8>(PickKind::Flak)) continue;
      const u32 x = static_cast<u32>(std::clamp(s->x, 0.0, 4.0e9));
      marks.flak_bursts.push_back(
          {static_cast<f32>(s->x), static_cast<f32>(s->y), now, tick, path_marks_mix(s->tile ^ std::rotl(tick, 13) ^ (31u * x))});
    }
  }
  for (const sim::Event& e : events)
    if (const auto* c = e.get_if<ev::CoastFired>()) marks.coast_shots.push_back({c->tile, c->at, now, tick});
  if (marks.coast_shots.size() > MARK_SHOTS_KEPT)
    marks.coast_shots.erase(marks.coast_shots.begin(), marks.coast_shots.end() - MARK_SHOTS_KEPT);
}

void queue_kind_flash(EventMarks& marks, u16 realm, UnitKind kind, f32 delay) {
  marks.kind_flashes.push_back({.delay = std::max(delay, 0.0f), .realm = realm, .kind = kind});
}

f32 sam_readiness(const sim::Match& m, const sim::Unit& sam) {
  const auto* s = sam.data.get_if<sim::UnitData::Structure>();
  if (s == nullptr || sim::sam_shots_ready(m, sam) >= sim::sam_shot_capacity(m, sam)) return 1.0f;
  // The soonest reload still running (the tick itself when none), no sooner
  // than the launcher is held.
  std::optional<u32> soonest;
  for (u32 r : s->reloads)
    if (r > m.tick && (!soonest || r < *soonest)) soonest = r;
  const u32 next = std::max(soonest.value_or(m.tick), s->cooldown_until);
  const f32 length = static_cast<f32>(std::max(sim::sam_reload_ticks(m, sam), 1u));
  return std::clamp(1.0f - static_cast<f32>(next > m.tick ? next - m.tick : 0) / length, 0.0f, 1.0f);
}

std::optional<u32> pick_hint_site(const sim::Match& m, u16 realm, UnitKind kind) {
  if (realm == 0 || realm >= m.players.size()) return std::nullopt;
  const bool met = sim::pick_research_met(m, realm, kind);
  const std::optional<PickKind> heritage = sim::heritage_pick(sim::realm_culture(m, realm));
  const bool own = heritage && sim::pick_building(*heritage) == kind;
  const PickKind own_pick = heritage.value_or(PickKind{});
  if (!met && !own) return std::nullopt;
  std::optional<u32> best;
  u32 best_level = 0;
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (!u.alive || u.owner != realm || u.kind != kind || being_built(u) || m.picks.contains(u.tile)) continue;
    if (kind == UnitKind::DefensePost && sim::trial_camp_of(m, static_cast<u32>(slot))) continue;
    // Before the research only the culture's own path may be given; the gold
    // may still be short.
    if (!met) {
      const sim::Refusal no = sim::pick_refusal(m, realm, u.tile, own_pick);
      if (no && *no != "not enough gold") continue;
    }
    const u32 level = std::max(path_marks_level_of(u), 1u);
    if (!best || level > best_level || (level == best_level && u.tile < *best)) {
      best = u.tile;
      best_level = level;
    }
  }
  return best;
}

void draw_path_marks(EventMarks& marks, const sim::Match& m, const PathMarkFrame& f, std::vector<Instance>& out,
                     std::vector<render::WorldLine>& lines) {
  const usize start = out.size();
  Pass p{marks, m, *m.map, f, out, lines, std::min(1.0f, 2.0f - 2.0f * f.far_fade)};
  const f32 turn = turn_rate(marks, m, f.now);
  aim_batteries(marks, m, turn);
  marks.path_tags.clear();
  marks.cues.clear();
  draw_post_paths(p);
  if (f.viewer && sim::pick_research_met(m, *f.viewer, UnitKind::DefensePost)) {
    if (const std::optional<u32> post = pick_hint_site(m, *f.viewer, UnitKind::DefensePost)) {
      const sim::Unit* u = sim::unit_on_tile(m, *post);
      const u32 level = u != nullptr ? path_marks_level_of(*u) : 1;
      p.hint_ring(*post, 1.9f * post_figures(f.detailed, level).k * defence_size(f, level));
    }
  }
  draw_reach_bands(p);
  draw_kind_flashes(p);
  draw_event_marks(p);
  const usize before_layers = out.size();
  const PathModelFrame models{.ground = f.ground,
                              .unit_scale = f.unit_scale,
                              .far_fade = f.far_fade,
                              .stroke = f.stroke,
                              .detailed = f.detailed,
                              .selected = f.selected,
                              .hover = marks.hover};
  pick_marks(marks, m, f, out);
  draw_heritage_models(m, models, out, marks.path_tags);
  for (const UnitKind kind : {UnitKind::Factory, UnitKind::Laboratory}) pick_hint_ring(m, f, out, kind);
  draw_cable_lines(m, f.ground, f.unit_scale, f.detailed, out, lines);
  draw_post_shells(p);
  draw_coast_shots(p);
  draw_sam_paths(p);
  if (f.viewer && sim::pick_research_met(m, *f.viewer, UnitKind::SamLauncher)) {
    for (const sim::Unit& u : m.units) {
      if (!u.alive || u.owner != *f.viewer || u.kind != UnitKind::SamLauncher || being_built(u) ||
          m.picks.contains(u.tile))
        continue;
      p.hint_ring(u.tile, 1.6f * defence_size(f, path_marks_level_of(u)));
    }
  }
  if (f.detailed) draw_flak_bursts(p);
  marks.late_instances = out.size() - before_layers;
  marks.instances_drawn = out.size() - start;
}

}  // namespace wq::view
