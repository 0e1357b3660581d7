// The airlift in the world (see airlift_flights.h).

#include "wq_view/air/airlift_flights.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "wq_sim/airlift.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_view/air/flight_poses.h"
#include "wq_view/draw/area_points.h"
#include "wq_view/draw/disc_queries.h"
#include "wq_view/draw/dash_segment.h"

namespace wq::view {

using render::Instance;
using render::Mesh;
using render::Vec3;
using render::WorldLine;

namespace {

constexpr std::array<f32, 4> AIRLIFT_GREY{0.6f, 0.6f, 0.6f, 1.0f};
constexpr std::array<f32, 3> AIRLIFT_LIGHT{0.949f, 0.957f, 0.973f};
constexpr std::array<f32, 3> AIRLIFT_SHADOW{0.05f, 0.04f, 0.04f};
constexpr u32 AIRLIFT_INSTANCES[3] = {14, 4, 3};
constexpr u32 AIRLIFT_LINES[3] = {6, 1, 1};
constexpr u32 AIRLIFT_JUMPERS[3] = {8, 3, 2};
constexpr f32 AIRLIFT_PI = std::numbers::pi_v<f32>;

std::array<f32, 2> airlift_tile_centre(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(map.x_of(tile)) + 0.5f, static_cast<f32>(map.y_of(tile)) + 0.5f};
}

bool airlift_live_unit_on_tile(const sim::Match& m, u32 tile) {
  const u32 link = m.tile_unit[tile];
  return link != 0 && link - 1 < m.units.size() && m.units[link - 1].alive;
}

bool airlift_jammed_now(const sim::Match& m, u16 realm) { return sim::jammed_until(m, realm).first; }

Instance airlift_mesh_at(Mesh mesh, Vec3 at, f32 yaw, std::array<f32, 4> colour, f32 scale, f32 pitch = 0, f32 roll = 0) {
  Instance i = world_mesh(mesh, at, yaw, colour, scale);
  i.attitude = {std::bit_cast<u32>(pitch), std::bit_cast<u32>(roll)};
  return i;
}

std::array<f32, 4> airlift_flying_colour(const AirliftDrawContext& ctx, u16 realm) {
  if (realm == 0 || !ctx.colour) return AIRLIFT_GREY;
  std::array<f32, 4> c = ctx.colour(realm);
  c[3] = 1.0f;
  return c;
}

std::array<f32, 4> airlift_rgba(std::array<f32, 3> c, f32 a) { return {c[0], c[1], c[2], a}; }

f32 airlift_ground_at(const AirliftDrawContext& ctx, f32 x, f32 z) { return ctx.ground ? std::max(ctx.ground(x, z), 0.0f) : 0.0f; }

// A ring at a point: its dark shadow, then the ring in the colour.
void airlift_ring_pair(std::vector<Instance>& out, Vec3 at, std::array<f32, 4> c, f32 w) {
  out.push_back(Instance::ring(at, airlift_rgba(AIRLIFT_SHADOW, std::min(0.9f * c[3], 0.85f)), 3.0f + 0.45f * w, 2.0f * w));
  out.push_back(Instance::ring(at, c, 3.0f, w));
}

// The hub's 30-tile reach: a dark band under the dashed band in the colour.
void airlift_reach_band_pair(std::vector<Instance>& out, Vec3 at, std::array<f32, 4> c, f32 w) {
  const f32 wide = std::max(2.0f * w, 0.4f);
  out.push_back(Instance::band(at, airlift_rgba(AIRLIFT_SHADOW, std::min(0.7f * c[3], 0.7f)), 30.0f + 0.6f * wide, 2.4f * wide));
  out.push_back(Instance::band(at, c, 30.0f, wide));
}

// Half away from zero, clamped to the u32 range.
u32 airlift_rounded_percent(f64 v) {
  if (!(v > 0.0)) return 0;
  const f64 r = std::floor(v + 0.5);
  return r >= 4294967295.0 ? 4294967295u : static_cast<u32>(r);
}

bool airlift_same_flight(const AirliftPlan& p, u16 realm, u32 id) { return p.realm == realm && p.id == id; }

// Whether the tick's events hold one of the kind for the realm.
template <typename E>
bool airlift_event_of(std::span<const sim::Event> events, u16 realm) {
  return std::any_of(events.begin(), events.end(), [&](const sim::Event& e) {
    const auto* x = e.get_if<E>();
    return x != nullptr && x->owner == realm;
  });
}

// The budgets of one flight's drawing.
struct AirliftBudget {
  u32 instances = 0, lines = 0;
};

// The SAM's shot at progress f: a streak from 0.2 behind to f and a glowing head.
void flak_tracer(Vec3 from, Vec3 to, f32 f, f32 size, std::vector<Instance>& instances, std::vector<WorldLine>& lines) {
  const auto at = [&](f32 k) {
    return Vec3{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z + (to.z - from.z) * k};
  };
  const Vec3 head = at(f), tail = at(std::max(0.0f, f - 0.2f));
  lines.push_back({tail, head, {1.0f, 0.9f, 0.7f, 0.9f}});
  instances.push_back(airlift_mesh_at(Mesh::Flash, head, 0, {1.0f, 0.8f, 0.4f, -1.6f}, 0.6f * size));
}

}  // namespace

u8 airlift_effects_level(bool lowest, bool detail, bool reduced) {
  if (lowest) return 2;
  return !detail || reduced ? 1 : 0;
}

AirliftPlan plan_fields_of(const sim::AirliftFlight& g) {
  return AirliftPlan{.carried = g.sams,
                     .troops = g.troops,
                     .from_tile = g.from,
                     .to_tile = g.to,
                     .id = g.launched,
                     .launch_tick = g.leave,
                     .drop_tick = g.arrive,
                     .realm = g.owner,
                     .target_realm = g.victim,
                     .to_hub = g.reinforce};
}

std::optional<std::pair<u32, u16>> airlift_drop_target(const sim::Match& m, const AirliftPlan& f) {
  const u32 tile = f.to_tile;
  if (tile >= m.tile_owner.size()) return std::nullopt;
  std::optional<u16> target;
  if (f.to_hub) {
    for (const sim::Airhead& hub : m.air->airheads) {
      if (hub.owner != f.realm || hub.tile != tile || !sim::supply_hub_valid(m, hub)) continue;
      if (m.tile_owner[tile] == f.realm) {
        if (sim::check_aim_target(m, f.realm, hub.victim) || airlift_jammed_now(m, f.realm)) return std::nullopt;
        return std::pair{tile, f.realm};
      }
      break;
    }
    const u16 owner = m.tile_owner[tile];
    if (owner == f.realm || owner == 0) return std::nullopt;
    target = owner;
  } else {
    target = f.target_realm;
  }
  if (*target >= m.players.size()) return std::nullopt;
  if (sim::check_aim_target(m, f.realm, *target) || airlift_jammed_now(m, f.realm)) return std::nullopt;
  const std::optional<u32> lands = sim::drop_tile_near(m, *target, tile);
  if (!lands) return std::nullopt;
  return std::pair{*lands, *target};
}

AirliftPlan plan_airlift_drop(const sim::Match& m, const AirliftPlan& flight) {
  AirliftPlan plan = flight;
  plan.spots.clear();
  plan.no_target = false;
  const std::optional<std::pair<u32, u16>> target = airlift_drop_target(m, flight);
  if (!target) {
    plan.no_target = true;
    return plan;
  }
  const sim::TileMap& map = *m.map;
  const auto [tile, realm] = *target;
  const std::array<f32, 2> c = airlift_tile_centre(map, tile);
  // The target realm's free land within 3 tiles of the drop.
  std::vector<u32> open_land;
  free_land_within(m, tile, 3, realm, open_land);
  for (const u32 t : open_land) plan.spots.push_back(airlift_tile_centre(map, t));
  if (plan.spots.empty() && map.is_land(tile)) plan.spots.push_back(c);
  std::vector<std::array<f32, 2>> far;
  for (const auto& s : plan.spots) {
    const f32 dx = s[0] - c[0], dz = s[1] - c[1];
    if (dx * dx + dz * dz > 4.0f) far.push_back(s);
  }
  if (far.size() > 7) plan.spots = std::move(far);
  outline_point_order(plan.spots, map.x_of(tile), map.y_of(tile));
  return plan;
}

void advance_airlift_view(AirliftView& v, const sim::Match& m, std::span<const sim::Event> events) {
  namespace ev = sim::events;
  if (v.synced != 0 && (m.tick < v.tick || m.settings.seed != v.match_seed)) {
    v.plans.clear();
    v.finished.clear();
    v.cut_marks.clear();
    v.labels.clear();
    v.counts.clear();
    v.synced = 0;
  } else if (v.synced != 0 && m.tick == v.tick) {
    return;
  }
  v.synced = 1;
  v.match_seed = m.settings.seed;
  v.tick = m.tick;
  const sim::TileMap& map = *m.map;
  const std::vector<sim::AirliftFlight>& list = m.air->drop_records;

  for (const sim::Event& e : events) {
    const auto* cut = e.get_if<ev::AirliftCut>();
    if (cut == nullptr) continue;
    const auto flight = std::find_if(list.begin(), list.end(), [&](const sim::AirliftFlight& g) { return g.owner == cut->owner; });
    if (flight == list.end()) continue;
    const std::array<f32, 2> at = airlift_tile_centre(map, cut->sam);
    const f64 before = cut->lost + cut->left;
    v.cut_marks.push_back({.x = at[0], .z = at[1], .troops_before = before, .flight_id = flight->launched, .tick = m.tick,
                           .value = airlift_rounded_percent(cut->lost * 100.0 / std::max(before, 1.0)), .realm = cut->owner});
  }

  std::vector<AirliftPlan> old = std::move(v.plans);
  v.plans.clear();
  const f32 now = static_cast<f32>(m.tick);
  for (const sim::AirliftFlight& g : list) {
    AirliftPlan fields = plan_fields_of(g);
    std::optional<AirliftPlan> kept;
    const auto it = std::find_if(old.begin(), old.end(), [&](const AirliftPlan& p) { return airlift_same_flight(p, fields.realm, fields.id); });
    if (it != old.end()) {
      kept = std::move(*it);
      if (&*it != &old.back()) *it = std::move(old.back());
      old.pop_back();
    }
    const u32 w = fields.drop_tick < fields.launch_tick ? 0 : std::min<u32>((fields.drop_tick - fields.launch_tick) / 3, 15);
    const bool jumping = static_cast<f32>(fields.drop_tick) - static_cast<f32>(w) <= now;
    if (kept && jumping) {
      fields.spots = std::move(kept->spots);
      fields.no_target = kept->no_target;
      v.plans.push_back(std::move(fields));
    } else {
      v.plans.push_back(plan_airlift_drop(m, fields));
    }
  }

  for (AirliftPlan& p : old) {
    if (p.drop_tick > m.tick) continue;  // ended before its drop: nothing more to show
    if (airlift_event_of<ev::AirliftHome>(events, p.realm)) {
      p.no_target = true;
    } else if (airlift_event_of<ev::AirliftLanded>(events, p.realm) ||
               airlift_event_of<ev::AirheadReinforced>(events, p.realm)) {
      p.no_target = false;
    }
    v.finished.push_back(std::move(p));
  }
  std::erase_if(v.finished, [&](const AirliftPlan& p) { return static_cast<f32>(p.drop_tick) + 41.0f <= now; });
  std::erase_if(v.cut_marks, [&](const AirliftCutMark& c) {
    const auto shows = [&](const AirliftPlan& p) { return airlift_same_flight(p, c.realm, c.flight_id); };
    return std::none_of(v.plans.begin(), v.plans.end(), shows) && std::none_of(v.finished.begin(), v.finished.end(), shows);
  });
}

std::pair<u64, u64> draw_airlift_flight(const sim::Match& m, const AirliftDrawContext& ctx, u8 level,
                                        const AirliftPlan& f, bool no_target, std::span<const std::array<f32, 2>> spots,
                                        std::span<const AirliftCutMark> cut_marks, std::vector<Instance>& instances,
                                        std::vector<WorldLine>& lines, std::vector<PlaneLabel>& labels) {
  const usize instances_before = instances.size(), lines_before = lines.size();
  const sim::TileMap& map = *m.map;
  const u8 lv = std::min<u8>(level, 2);
  AirliftBudget budget{AIRLIFT_INSTANCES[lv], AIRLIFT_LINES[lv]};
  const f32 S = ctx.figure_scale;
  const auto ground = [&](f32 x, f32 z) { return airlift_ground_at(ctx, x, z); };

  // 1. The path.
  const std::array<f32, 2> a = airlift_tile_centre(map, f.from_tile), b = airlift_tile_centre(map, f.to_tile);
  const f32 sign = b[0] >= a[0] ? 1.0f : -1.0f;
  std::array<f32, 2> stand = a;
  if (f.from_tile < m.tile_unit.size() && airlift_live_unit_on_tile(m, f.from_tile)) {
    const sim::Unit& u = m.units[m.tile_unit[f.from_tile] - 1];
    if (u.kind == sim::UnitKind::Airport) {
      const auto* s = u.data.get_if<sim::UnitData::Structure>();
      const u32 level_of = std::max<u32>(s != nullptr ? s->level : 1, 1);
      f32 l = 1, mm = 0, o = 2;
      if (ctx.detail != 0) {
        l = 1.0f + 0.03f * static_cast<f32>(level_of - 1);
        mm = level_of >= 3 ? 0.85f : 0.3f;
        o = level_of >= 3 ? 1.5f : 1.3f;
      }
      stand = {a[0] - l * S * o * sign, a[1] + l * S * mm};
    }
  }
  const u32 q = f.drop_tick > f.launch_tick ? (f.drop_tick - f.launch_tick) / 3 : 0;
  const u32 q20 = std::min<u32>(q, 20), q15 = std::min<u32>(q, 15);
  const AirliftPlaneFlight path{.take_off = f.launch_tick,
                                .arrival = f.drop_tick,
                                .climb = q20,
                                .descent = q15,
                                .origin = a,
                                .destination = b,
                                .stand = stand,
                                .stand_heading = sign > 0 ? 0.0f : AIRLIFT_PI,
                                .breaks_off = no_target};

  // 2-4. The time, the flight's cuts and the pose.
  const f32 t = static_cast<f32>(m.tick) + std::min(0.95f, std::max(0.0f, ctx.fraction));
  std::vector<const AirliftCutMark*> cuts;
  for (const AirliftCutMark& c : cut_marks)
    if (airlift_same_flight(f, c.realm, c.flight_id)) cuts.push_back(&c);
  const bool struck = std::any_of(cuts.begin(), cuts.end(), [&](const AirliftCutMark* c) { return static_cast<f32>(c->tick) <= t; });
  const std::optional<PlanePose> pose = airlift_plane_pose(path, t, lv >= 1 && struck ? 2.0f : 1.0f);
  const std::array<f32, 4> colour = airlift_flying_colour(ctx, f.realm);
  const bool shown = pose && pose->opacity > 0.01f;
  const f32 K = shown ? 2.0f * S * pose->opacity : 0.0f;
  const f32 drop = static_cast<f32>(f.drop_tick);

  // 6. The plane and its label.
  Vec3 plane{};
  if (shown) {
    const bool flashing = lv >= 1 && std::any_of(cuts.begin(), cuts.end(), [&](const AirliftCutMark* c) {
                            const f32 age = t - static_cast<f32>(c->tick);
                            return age >= 0.0f && age < 2.0f;
                          });
    plane = {pose->at[0], ground(pose->at[0], pose->at[1]) + pose->height * S, pose->at[1]};
    instances.push_back(airlift_mesh_at(Mesh::Airlifter, plane, pose->heading, flashing ? std::array<f32, 4>{1, 1, 1, 1} : colour,
                                K, pose->pitch, pose->roll));
    --budget.instances;
    if (f.drop_tick > t) {
      const f32 d = lv == 0 ? 6.0f : 0.0f;
      PlaneLabel label{.troops = f.troops, .x = plane.x, .y = ground(plane.x, plane.z) + (pose->height + 3.2f) * S,
                       .z = plane.z, .realm = f.realm, .target_realm = f.target_realm};
      for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
        const f32 age = t - (static_cast<f32>((*it)->tick) + d);
        if (age >= 0.0f && age < 20.0f) {
          label.hit = 1;
          label.hit_value = (*it)->value;
          break;
        }
      }
      for (const AirliftCutMark* c : cuts)
        if (static_cast<f32>(c->tick) + d > t) label.troops = std::max(label.troops, c->troops_before);
      labels.push_back(label);
    }
  }

  // 7. The paratroopers and their marks on the ground.
  if (!no_target && !spots.empty()) {
    const u32 k = f.troops > 5000.0 ? std::min<u32>(8, static_cast<u32>(std::floor(std::log2(f.troops / 5000.0))) + 3) : 3;
    const usize n = std::min<usize>({AIRLIFT_JUMPERS[lv], k, spots.size()});
    const f32 jumper = lv == 0 ? S : 1.6f * S;
    const f32 yaw = std::atan2(b[1] - a[1], b[0] - a[0]);
    for (usize i = 0; i < n && budget.instances > 0; ++i) {
      const std::array<f32, 2> spot = spots[i * spots.size() / n];
      if (drop > t) {
        const f32 e = std::min(drop - 1.5f, drop - static_cast<f32>(q15) +
                                                (static_cast<f32>(i) + 0.5f) * std::max(0.0f, static_cast<f32>(q15) - 1.5f) * 0.7f /
                                                    static_cast<f32>(std::max<usize>(n, 1)));
        const std::optional<PlanePose> pe = airlift_plane_pose(path, e, 1.0f);
        if (!pe || e > t) continue;
        const f32 ke = 2.0f * S * pe->opacity;
        const f32 ex = pe->at[0] - 0.95f * ke * std::cos(pe->heading), ez = pe->at[1] - 0.95f * ke * std::sin(pe->heading);
        const f32 p = std::clamp((t - e) / std::max(drop - e, 0.001f), 0.0f, 1.0f);
        const f32 u = std::clamp(p / 0.8f, 0.0f, 1.0f), s = u * u * (3.0f - 2.0f * u);
        const f32 x = ex + s * (spot[0] - ex), z = ez + s * (spot[1] - ez);
        const f32 h0 = std::max(0.5f, (0.35f * ke + ground(pe->at[0], pe->at[1]) + pe->height * S - ground(ex, ez)) / S);
        const f32 y = ground(x, z) + (1.0f - p) * h0 * S;
        instances.push_back(airlift_mesh_at(Mesh::Canopy, {x, y, z}, yaw, colour, jumper, 0.0f,
                                    0.12f * std::sin(1.7f * static_cast<f32>(i) + 0.7f * t)));
        --budget.instances;
      } else if (t - drop < 10.0f) {
        const f32 d = t - drop;
        instances.push_back(airlift_mesh_at(Mesh::Disc, {spot[0], ground(spot[0], spot[1]) + 0.05f, spot[1]}, 0,
                                    {0.97f, 0.97f, 0.94f, 0.85f * (1.0f - d / 10.0f)}, jumper * (0.45f + 0.015f * d)));
        --budget.instances;
      }
    }
  }

  if (lv == 0) {
    // 8. Tracers, flashes and smoke of the cuts.
    for (const AirliftCutMark* c : cuts) {
      const f32 age = t - static_cast<f32>(c->tick);
      const f32 fr = age / 6.0f, g = age - 6.0f;
      if (fr >= 0.0f && fr < 1.0f && shown && budget.instances > 0 && budget.lines > 0) {
        flak_tracer({c->x, ground(c->x, c->z) + 0.6f * S, c->z},
                    {plane.x, ground(plane.x, plane.z) + pose->height * S + 0.6f * K, plane.z}, fr, S, instances, lines);
        --budget.instances;
        --budget.lines;
      }
      if (g >= 0.0f && g < 5.0f && shown && budget.instances > 0) {
        const f32 psi = pose->heading;
        instances.push_back(airlift_mesh_at(Mesh::Flash,
                                    {plane.x + (0.1f * std::cos(psi) - 0.4f * std::sin(psi)) * K,
                                     ground(plane.x, plane.z) + pose->height * S + 0.8f * K,
                                     plane.z + (0.1f * std::sin(psi) + 0.4f * std::cos(psi)) * K},
                                    0, {1.0f, 0.72f, 0.32f, -2.2f * (1.0f - g / 5.0f)}, 1.5f * S));
        --budget.instances;
      }
      if (g >= 0.0f && g < 15.0f) {
        const std::optional<PlanePose> ph = airlift_plane_pose(path, static_cast<f32>(c->tick) + 6.0f, 1.0f);
        if (!ph) continue;
        const f32 kh = 2.0f * S * ph->opacity, psi = ph->heading;
        for (const f32 o : {-1.0f, 1.0f}) {
          if (budget.instances == 0) break;
          const f32 x = ph->at[0] + (0.2f * std::cos(psi) - 0.9f * std::sin(psi)) * o * kh;
          const f32 z = ph->at[1] + (0.9f * std::cos(psi) + 0.2f * std::sin(psi)) * o * kh;
          instances.push_back(airlift_mesh_at(Mesh::Soot, {x, ground(x, z) + ph->height * S + 0.9f * kh + 0.6f * S * g / 15.0f, z}, 0,
                                      {0.06f, 0.06f, 0.06f, 0.85f * (1.0f - g / 15.0f)}, S * (g / 15.0f + 0.8f)));
          --budget.instances;
        }
      }
    }
    // 9. The smoke trail of a plane that was hit.
    if (!cuts.empty()) {
      f32 hit = static_cast<f32>(cuts.front()->tick) + 6.0f;
      for (const AirliftCutMark* c : cuts) hit = std::min(hit, static_cast<f32>(c->tick) + 6.0f);
      for (u32 k = 1; k <= 3 && t - 2.0f * static_cast<f32>(k) >= hit && budget.instances > 0; ++k) {
        const std::optional<PlanePose> pk = airlift_plane_pose(path, t - 2.0f * static_cast<f32>(k), 1.0f);
        if (!pk || pk->opacity <= 0.01f) continue;
        const f32 kk = 2.0f * S * pk->opacity, psi = pk->heading, fk = static_cast<f32>(k);
        const f32 x = pk->at[0] + (0.25f * std::cos(psi) - 0.62f * std::sin(psi)) * kk;
        const f32 z = pk->at[1] + (0.62f * std::cos(psi) + 0.25f * std::sin(psi)) * kk;
        instances.push_back(airlift_mesh_at(Mesh::Soot, {x, ground(x, z) + pk->height * S + 0.67f * kk + 0.25f * fk * S, z}, 0,
                                    {0.14f, 0.13f, 0.12f, 0.6f - 0.14f * fk}, (0.35f + 0.25f * fk) * S * pk->opacity));
        --budget.instances;
      }
    }
    // 10. Dust where the jumpers came down.
    if (!no_target && drop <= t && t - drop < 6.0f) {
      const f32 d = t - drop;
      for (const auto& spot : spots) {
        if (budget.instances == 0) break;
        instances.push_back(airlift_mesh_at(Mesh::Smoke, {spot[0], ground(spot[0], spot[1]) + 0.2f * S, spot[1]}, 0,
                                    {0.66f, 0.58f, 0.45f, 0.55f * (1.0f - d / 6.0f)}, S * (0.5f + 0.7f * d / 6.0f)));
        --budget.instances;
      }
    }
  }

  // 11. The route still to fly.
  if (drop > t) {
    const std::array<f32, 2> from = shown ? std::array<f32, 2>{plane.x, plane.z} : a;
    const f32 vx = b[0] - from[0], vz = b[1] - from[1];
    const f32 len = std::sqrt(vx * vx + vz * vz);
    if ((b[0] - a[0]) * vx + (b[1] - a[1]) * vz > 0.0f && len > 0.5f) {
      const DashPath route{.a = {from[0], from[1]}, .b = {b[0], b[1]}, .length = len, .height = ground};
      const std::array<f32, 3> rgb{colour[0], colour[1], colour[2]};
      const auto segment = [&](f32 s0, f32 s1, f32 alpha) {
        return push_dash_segment(route, rgb, alpha, budget.lines, lines, s0, s1);
      };
      if (lv >= 1) {
        segment(0.0f, len, 0.8f);
      } else {
        constexpr f32 starts[] = {0, 30, 60, 85, 110, 135};
        for (usize i = 0; i < std::size(starts) && starts[i] < len; ++i) {
          const bool last = i + 1 == std::size(starts) || budget.lines == 1;
          const f32 end = last ? len : std::min(starts[i + 1], len);
          const f32 alpha = starts[i] < 60.0f ? 0.95f : std::max(0.15f, 0.95f * (1.0f - (starts[i] - 60.0f) / 100.0f));
          if (!segment(starts[i], end, alpha) || last) break;
        }
      }
    }
  }
  return {instances.size() - instances_before, lines.size() - lines_before};
}

void draw_airlift_flights(const sim::Match& m, const AirliftDrawContext& ctx, AirliftView& v,
                          std::vector<Instance>& instances, std::vector<WorldLine>& lines) {
  draw_airheads(m, ctx, instances);
  v.labels.clear();
  v.counts.clear();
  for (const sim::AirliftFlight& g : m.air->drop_records) {
    const AirliftPlan fields = plan_fields_of(g);
    const auto it = std::find_if(v.plans.begin(), v.plans.end(),
                                 [&](const AirliftPlan& p) { return airlift_same_flight(p, fields.realm, fields.id); });
    const AirliftPlan plan = it != v.plans.end() ? *it : plan_airlift_drop(m, fields);
    v.counts.push_back(draw_airlift_flight(m, ctx, v.effects_level, fields, plan.no_target, plan.spots, v.cut_marks,
                                           instances, lines, v.labels));
  }
  for (const AirliftPlan& p : v.finished)
    v.counts.push_back(
        draw_airlift_flight(m, ctx, v.effects_level, p, p.no_target, p.spots, v.cut_marks, instances, lines, v.labels));
}

void draw_airheads(const sim::Match& m, const AirliftDrawContext& ctx, std::vector<Instance>& instances) {
  const sim::TileMap& map = *m.map;
  const f32 pulse = 0.5f + 0.5f * std::sin(0.4f * (static_cast<f32>(m.tick) + ctx.fraction));
  const f32 b0 = 0.16f + 0.22f * pulse;
  const f32 e = std::max(1.8f * ctx.ring_width, 0.45f);
  for (const sim::AirliftFlight& g : m.air->drop_records) {
    if (g.reinforce || g.to >= m.tile_owner.size()) continue;
    const u32 zone = sim::drop_tile_near(m, g.victim, g.to).value_or(g.to);
    const std::array<f32, 2> c = airlift_tile_centre(map, zone);
    std::array<f32, 4> colour = airlift_flying_colour(ctx, g.owner);
    f32 weight = 0.5f;
    if (ctx.local) {
      if (*ctx.local == g.victim) {
        colour = airlift_rgba(AIRLIFT_LIGHT, 1.0f);
        weight = 1.0f;
      } else {
        weight = *ctx.local == g.owner ? 1.0f : 0.5f;
      }
    }
    // The target realm's free land within 3 tiles of the zone.
    std::vector<u32> open_land;
    free_land_within(m, zone, 3, g.victim, open_land);
    for (const u32 t : open_land) {
      const std::array<f32, 2> p = airlift_tile_centre(map, t);
      instances.push_back(airlift_mesh_at(Mesh::Disc, {p[0], airlift_ground_at(ctx, p[0], p[1]), p[1]}, 0,
                                          {colour[0], colour[1], colour[2], b0 * weight}, 0.78f));
    }
    airlift_ring_pair(instances, {c[0], airlift_ground_at(ctx, c[0], c[1]) + 0.15f, c[1]},
              {colour[0], colour[1], colour[2], 0.95f * std::max(weight, 0.6f)}, e);
  }
  const f32 band_alpha = 0.7f + 0.2f * pulse;
  for (const sim::Airhead& hub : m.air->airheads) {
    if (!sim::supply_hub_valid(m, hub)) continue;
    const std::array<f32, 2> c = airlift_tile_centre(map, hub.tile);
    const f32 h = airlift_ground_at(ctx, c[0], c[1]);
    std::array<f32, 3> band = AIRLIFT_LIGHT;
    if (ctx.local) {
      if (*ctx.local == hub.victim)
        band = {1.0f, 0.361f, 0.361f};
      else if (*ctx.local == hub.owner)
        band = {0.369f, 0.89f, 0.435f};
    }
    airlift_reach_band_pair(instances, {c[0], h + 0.2f, c[1]}, airlift_rgba(band, band_alpha), ctx.ring_width);
    const f32 S = ctx.figure_scale;
    instances.push_back(airlift_mesh_at(Mesh::Canopy, {c[0], h + (ctx.detail != 0 ? 1.22f : 1.25f) * S, c[1]}, 0,
                                airlift_flying_colour(ctx, hub.owner), 1.4f * S));
    const f32 bx = c[0] + 0.6f * S, bz = c[1] + 0.6f * S;
    instances.push_back(airlift_mesh_at(Mesh::SupplyCrate, {bx, airlift_ground_at(ctx, bx, bz), bz}, 0, {1, 1, 1, 1}, S));
  }
}

void draw_airlift_overlay(const AirliftOverlay& o, const AirliftDrawContext& ctx, std::vector<Instance>& instances,
                          std::vector<WorldLine>& lines) {
  if (!o.active) return;
  const f32 w = std::max(1.8f * ctx.ring_width, 0.45f);
  // The airports' reach and the landing's ring are the airhead record's
  // (`push_airhead_marks`); here each airport is ringed where it stands.
  for (const AirliftOverlay::Airport& a : o.airports) {
    const Vec3 at{a.x, airlift_ground_at(ctx, a.x, a.z) + 0.2f, a.z};
    airlift_ring_pair(instances, at, {0.3608f, 0.7686f, 1.0f, a.chosen ? 0.95f : 0.7f}, w);
  }
  for (const AirliftOverlay::Ring& r : o.sam_rings) {
    const Vec3 at{r.x, airlift_ground_at(ctx, r.x, r.z) + 0.2f, r.z};
    instances.push_back(Instance::ring(at, r.colour, std::max(r.radius, 0.001f), std::max(1.2f * ctx.ring_width, 0.4f)));
  }
  for (const AirliftOverlay::Line& l : o.flight_line) {
    // Cut into pieces of about four tiles so that the line lies on the ground.
    const f32 dx = l.to_x - l.from_x, dz = l.to_z - l.from_z;
    const u32 pieces = std::clamp<u32>(static_cast<u32>(std::sqrt(dx * dx + dz * dz) / 4.0f) + 1, 1, 64);
    for (u32 i = 0; i < pieces; ++i) {
      const f32 k0 = static_cast<f32>(i) / static_cast<f32>(pieces), k1 = static_cast<f32>(i + 1) / static_cast<f32>(pieces);
      const f32 x0 = l.from_x + dx * k0, z0 = l.from_z + dz * k0, x1 = l.from_x + dx * k1, z1 = l.from_z + dz * k1;
      lines.push_back({{x0, airlift_ground_at(ctx, x0, z0) + 0.35f, z0}, {x1, airlift_ground_at(ctx, x1, z1) + 0.35f, z1}, l.colour});
    }
  }
  for (const AirliftOverlay::CutMarker& c : o.cut_markers) {
    instances.push_back(airlift_mesh_at(Mesh::Marker, {c.x, airlift_ground_at(ctx, c.x, c.z) + 0.25f, c.z}, 0,
                                {1.0f, 0.3608f, 0.3608f, c.cut > 0.5 ? 1.0f : 0.8f}, c.cut > 0.5 ? 1.4f : 1.1f));
  }
}

}  // namespace wq::view
