// The world instance builder: its passes in their fixed order, the unit pass with
// its decorations, trails and markers, and the effects drawn after it.

#include "wq_view/world_instances.h"

#include "wq_view/fronts/draw.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <tuple>

#include "wq_game/frame_profile.h"
#include "wq_game/texts/numbers.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/leader.h"
#include "wq_sim/setup/starts.h"
#include "wq_sim/war/fronts.h"
#include "wq_view/air/sorties.h"
#include "wq_view/arrivals.h"
#include "wq_view/draw/marks.h"
#include "wq_view/draw/tone.h"
#include "wq_view/fronts/draw.h"
#include "wq_view/impact_burst.h"
#include "wq_view/landings.h"
#include "wq_view/leader_marks.h"
#include "wq_view/paths/path_marks.h"
#include "wq_view/shipmotion.h"
#include "wq_view/shots/shot_effects.h"
#include "wq_view/snow_marks.h"
#include "wq_view/warheads.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using render::Vec3;
using render::WorldLine;
using Colour = std::array<f32, 4>;
using sim::UnitKind;

constexpr f32 WORLD_INSTANCES_PI = std::numbers::pi_v<f32>;
constexpr Colour WORLD_INSTANCES_GREY{0.6f, 0.6f, 0.6f, 1.0f};

std::pair<f32, f32> world_instances_centre_of(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(tile % map.width) + 0.5f, static_cast<f32>(tile / map.width) + 0.5f};
}

f32 world_instances_smooth(f32 v) { return v * v * (3.0f - 2.0f * v); }

f32 frac(f32 v) { return v - std::floor(v); }

// fmod(v, 1), at least 0.
f32 cycle(f32 v) { return std::max(std::fmod(v, 1.0f), 0.0f); }

bool is_structure(UnitKind kind) { return sim::is_building_kind(kind); }

// Ticks a build or an upgrade of the kind takes.
f32 build_ticks(UnitKind kind) {
  switch (kind) {
    case UnitKind::City: return 20;
    case UnitKind::Port: return 50;
    case UnitKind::DefensePost: return 50;
    case UnitKind::MissileSilo: return 100;
    case UnitKind::SamLauncher: return 300;
    case UnitKind::Factory: return 20;
    case UnitKind::Airport: return 50;
    case UnitKind::Reactor: return 300;
    case UnitKind::Laboratory: return 200;
    case UnitKind::LaunchPad: return 300;
    default: return 1;
  }
}

// Three bands round a point: two dark rims and the coloured middle.
void push_reach_bands(std::vector<Instance>& out, Vec3 at, f32 radius, f32 u, Colour rim, Colour middle) {
  out.reserve(out.size() + 3);
  out.push_back(Instance::band(at, rim, radius + 0.48f * u, 0.48f * u));
  out.push_back(Instance::band(at, rim, radius - 1.7f * u, 0.48f * u));
  out.push_back(Instance::band(at, middle, radius, 1.7f * u));
}

// The state of a Wanderburg as its tag shows it.

// The realm's live City nearest to the tile within the limit: its distance.
std::optional<f64> nearest_city_within(const sim::Match& m, u16 realm, u32 tile, f64 limit) {
  const auto [x, z] = world_instances_centre_of(*m.map, tile);
  std::optional<f64> best;
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.kind != UnitKind::City || u.owner != realm) continue;
    const auto [cx, cz] = world_instances_centre_of(*m.map, u.tile);
    const f64 d = std::hypot(f64{cx} - x, f64{cz} - z);
    if (d <= limit && (!best || d < *best)) best = d;
  }
  return best;
}

// What the builder shares with every pass of one frame.
struct Frame {
  View& v;
  const sim::Match& m;
  const sim::TileMap& map;
  f32 now = 0, alpha = 0;
  u32 tick = 0;
  f32 u = 1, fade = 0, stroke = 1;
  bool hi = false, trails = false;
  f32 pulse = 0, pulse_rim = 0, train_scale = 0.7f, sway = 0, capture_pulse = 0;
  u32 smoke_puffs = 1;
  std::vector<Instance>& out;
  std::vector<WorldLine>& lines;

  f32 ground(f32 x, f32 z) const { return ground_height_at(v, x, z).y; }
  f32 bob(f32 x, f32 z) const { return hi ? 0.04f + 0.05f * std::sin(1.6f * now + 0.7f * x + 0.4f * z) : 0.0f; }
  bool selected(u32 id) const {
    return v.selected == id || std::binary_search(v.selected_group.begin(), v.selected_group.end(), id);
  }
  Colour colour_of(u16 realm) const {
    if (realm == 0 || realm >= m.players.size()) return WORLD_INSTANCES_GREY;
    return ui::realm_colour(m.players[realm]);
  }
  // The effects' style: 2 the compact layout, 0 full detail, else 1.
  u8 effects_style() const { return v.compact_layout ? 2 : hi && !v.large_units ? 0 : 1; }
};

// The intercept records: pruned, settled and burst, then drawn.
void update_intercept_shots(Frame& f) {
  InterceptLayer& layer = f.v.intercepts;
  prune_intercept_shots(layer.shots, f.now, f.tick, f.v.nuke_trace);
  prune_warhead_shots(layer.warhead_shots, f.now, f.tick, 2.6f, f.v.nuke_trace);
  update_intercepts(layer, f.now, [&](f32 x, f32 z) { return f.ground(x, z); });
}
void draw_intercept_shots(Frame& f) {
  intercept_instances(f.v.intercepts, f.out,
                      {.ground = [&](f32 x, f32 z) { return f.ground(x, z); },
                       .t = f.now,
                       .figure_scale = f.u,
                       .ring_unit = f.stroke,
                       .effects = f.hi ? u8{1} : u8{0},
                       .trails = f.trails ? u8{1} : u8{0}});
}
// The hits of the last 1.6 s, for the interface's strike chips.
std::vector<StrikeFlash> intercept_strike_flashes(const View& v, f32 now) {
  std::vector<StrikeFlash> out;
  for (const InterceptShot& s : v.intercepts.shots) {
    if (!s.burst || s.hit == 0) continue;
    const f32 age = now - s.burst->time;
    if (age >= 0 && age < 1.6f) out.push_back({s.burst->point.x, s.burst->point.z, age, s.relation});
  }
  return out;
}

// The front the pointer aims along, and the marks of the attack a prompt is about.
void draw_front_selection(Frame& f) {
  view::draw_front_selection(
      f.v.front_selection, f.m, f.alpha, f.stroke, [&](f32 x, f32 z) { return f.ground(x, z); },
      [&](u16 realm) { return f.colour_of(realm); }, f.out, f.lines);
}
void draw_attack_marks(Frame& f) {
  view::draw_attack_marks(
      f.m, f.v.marked_attack, [&](f32 x, f32 z) { return f.ground(x, z); },
      static_cast<f32>(f.tick) + std::min(f.alpha, 1.0f), f.u, f.stroke, f.effects_style(),
      [&](u16 realm) { return f.colour_of(realm); }, f.out);
}
// The figures of the fronts, their gunfire, fallen men and trucks.
void draw_world_fronts(Frame& f) {
  game::ScopeTimer stage(game::FrameStage::FrontDraw);
  front_instances(
      f.v.fronts, f.m, [&](f32 x, f32 z) { return f.ground(x, z); }, f.now, f.alpha, f.u,
      [&](u16 realm) { return f.colour_of(realm); }, f.out, f.lines);
}
// The building paths' marks, with the pointer's tile as their hover.
void draw_path_marks(Frame& f) {
  f.v.event_marks.hover = f.v.pointer_tile;
  view::draw_path_marks(f.v.event_marks, f.m,
                        {.selected = f.v.selected,
                         .ground = [&](f32 x, f32 z) { return f.ground(x, z); },
                         .viewer = f.v.viewer,
                         .unit_scale = f.u,
                         .far_fade = f.fade,
                         .stroke = f.stroke,
                         .thin_stroke = f.v.thin_stroke,
                         .now = f.now,
                         .tick_share = f.alpha,
                         .detailed = f.hi,
                         .real_time = f.v.real_time_ageing,
                         .show_all_reach = f.v.show_all_reach},
                        f.out, f.lines);
}
// The orbit moves to the frame's time, then draws.
void orbit_frame(Frame& f) {
  f.v.orbit.viewer = f.v.viewer;
  f.v.orbit.aim = f.v.marks.beam_aim;
  f.v.orbit.show_reach = f.v.marks.show_reach;
  const OrbitGround ground = [&](f32 x, f32 z) { return f.ground(x, z); };
  advance_orbit(f.v.orbit, f.m, ground, f.now, f.alpha, f.u);
  draw_orbit_frame(
      f.v.orbit, f.m, ground, f.now, f.alpha, f.u,
      [&](u16 realm) { return f.colour_of(realm); }, f.out, f.lines);
}
// The invaders' warnings, rising island, landing craft and drop pods.
void draw_arrivals(Frame& f) {
  std::optional<RisingIsland> island;
  if (const std::optional<AtlantisRise>& rise = f.v.atlantis) {
    island = RisingIsland{.realm = rise->realm, .centre = rise->centre, .tick = rise->arrival_tick, .radius = rise->radius};
    for (const TerrainPatch& p : rise->patches) island->tiles.push_back(p.tile);
  }
  draw_invader_arrivals(f.m, island,
                        {.ground = [&](f32 x, f32 z) { return f.ground(x, z); },
                         .colour = [&](u16 realm) { return f.colour_of(realm); },
                         .time = static_cast<f32>(f.m.tick) + std::clamp(f.alpha, 0.0f, 1.0f),
                         .figure = f.u,
                         .ring_unit = f.stroke,
                         .effects = f.effects_style()},
                        f.out);
}
// The guns' shots: shells with their trails, landing flashes and smoke, and
// the machine guns' tracers.
void draw_gunfire(Frame& f) {
  gun_shot_effects(f.v.gunfire, f.now, f.u, [&f](f32 x, f32 z) { return f.ground(x, z); }, f.out, f.lines);
}

// ---- the unit pass

struct Drawn {
  Mesh mesh = Mesh::Marker;
  f32 base = 1;
  f32 y = 0;
  f32 yaw = 0;
};

// A Warhead Convoy's look by the ground under it.
Drawn convoy_look(const Frame& f, f32 x, f32 z, f32 h0) {
  const sim::TileMap& map = f.map;
  if (x < 0 || z < 0 || x >= static_cast<f32>(map.width) || z >= static_cast<f32>(map.height))
    return {Mesh::MissileTruck, 1.1f, h0};
  const u32 tile = static_cast<u32>(z) * map.width + static_cast<u32>(x);
  if ((map.terrain[tile] & 0x80) == 0) return {Mesh::TradeShip, 0.975f, f.bob(x, z)};
  if (tile < f.m.rail_count.size() && f.m.rail_count[tile] != 0) return {Mesh::Train, f.train_scale, h0};
  return {Mesh::MissileTruck, 1.1f, h0};
}

bool is_trireme(const Frame& f, const sim::Unit& unit, const sim::UnitData::Transport* t) {
  if (t != nullptr && t->pace) return true;
  return f.m.settings.cultures && sim::realm_culture(f.m, unit.owner) == sim::Culture::Greece;
}

f32 plane_altitude(const Frame& f, const sim::UnitData::TradePlane& p, f32 x, f32 z, f32 h0) {
  f32 d = 3.4028235e38f;
  if (const sim::UnitSlot dest = sim::unit_slot_index(f.m, p.dest_airport); dest.found) {
    const auto [dx, dz] = world_instances_centre_of(f.map, f.m.units[dest.slot].tile);
    d = std::hypot(dx - x, dz - z);
  }
  const f32 t = static_cast<f32>(p.route_len) - d;
  const f32 g = std::clamp(std::min(t, d) / 20.0f, 0.0f, 1.0f);
  return std::max(h0, 0.0f) + 0.3f + world_instances_smooth(g) * (0.3f * std::sin(0.3f * x + 1.7f * f.now) + 4.7f);
}

bool moved(const View& v, u32 id) {
  const auto p = v.previous_poses.find(id);
  const auto c = v.poses.find(id);
  if (p == v.previous_poses.end() || c == v.poses.end()) return false;
  return std::abs(c->second.x - p->second.x) + std::abs(c->second.z - p->second.z) > 0.05f;
}

// The radius of a leader's danger ring by his realm's warning level: 30, 20, 10
// tiles for levels 1, 2, 3; none without an entry or a warning.
u32 leader_reach(const sim::LeaderRecord* entry) {
  if (entry == nullptr) return 0;
  switch (entry->shown) {
    case 1: return 30;
    case 2: return 20;
    case 3: return 10;
    default: return 0;
  }
}

void draw_leader(Frame& f, const sim::Unit& unit, u32 id, Pose pose, const Colour& c) {
  const auto* leader = unit.data.get_if<sim::UnitData::Leader>();
  if (leader == nullptr) return;
  const f32 x = pose.x;
  f32 z = pose.z;
  if (!leader->inside && leader->path.empty() && unit.tile < f.m.tile_unit.size() && f.m.tile_unit[unit.tile] != 0)
    z += 1.4f;
  // The realm's entry: its warning level (1 to 3, a front within 30, 20, 10
  // tiles) gives the danger ring's radius; its tick ends his protection.
  const sim::LeaderRecord* entry = sim::leader_entry_of(f.m, unit.owner);
  const u32 reach = leader_reach(entry);
  const std::optional<f64> city = nearest_city_within(f.m, unit.owner, unit.tile, 30.0);
  LeaderTag tag;
  tag.unit = id;
  tag.city_share = city ? std::clamp(static_cast<f32>(*city / 30.0), 0.0f, 1.0f) : 1.0f;
  tag.ticks_left = entry != nullptr && entry->tick > f.tick ? entry->tick - f.tick : 0;
  tag.reach = reach;
  tag.x = x, tag.z = z;
  tag.owner = unit.owner;
  tag.form = leader->sister ? 1 : 0;
  tag.inside = leader->inside ? 1 : 0;
  f.v.leader_tags.push_back(tag);
  if (leader->inside) return;
  const f32 h = f.ground(x, z);
  f.out.push_back(world_mesh(Mesh::Marker, {x, h + 0.2f, z}, 0, with_alpha(c, 0.5f), 1.4f * f.u));
  if (f.v.selected == id || f.v.hovered == id) {
    const f32 e = 0.7f - 0.15f * std::clamp((f.u - 2.4f) / 1.6f, 0.0f, 1.0f);
    push_reach_bands(f.out, {x, h, z}, 40.0f, f.u, {0.05f, 0.03f, 0.02f, 1.2f * e}, with_alpha(c, e));
  }
  if (reach > 0 && f.tick >= entry->tick)
    push_reach_bands(f.out, {x, h, z}, static_cast<f32>(reach), f.u, {0.05f, 0.03f, 0.02f, f.pulse_rim},
                     {0.95f, 0.18f, 0.12f, f.pulse});
  f.out.push_back(world_mesh(leader->sister ? Mesh::Sister : Mesh::Leader, {x, h, z}, pose.heading, c, 1.5f * f.u));
}

void push_fortress_tag(Frame& f, const sim::Unit& unit, u32 id, const sim::UnitData::Fortress& w) {
  const u32 slot = static_cast<u32>(&unit - f.m.units.data());
  FortressTag tag;
  tag.stunned = w.stunned_until != 0 ? 1 : 0;
  tag.stun_seconds = w.stunned_until > f.tick ? (w.stunned_until - f.tick + 9) / 10 : 0;
  if (f.tick < w.ready_at)
    tag.status = "ASSEMBLING";
  else if (f.tick < w.refit_until)
    tag.status = "REFITTING";
  if (tag.status) {
    const u32 held = sim::fortress_held_until(f.m, slot);
    tag.held_ticks = held > f.tick ? held - f.tick : 0;
  }
  tag.unit = id;
  tag.health = std::clamp(static_cast<f32>(w.health / sim::fortress_full_health(f.m, slot)), 0.0f, 1.0f);
  if (const auto shown = f.v.orbit.burgs.find(id); shown != f.v.orbit.burgs.end())
    std::tie(tag.x, tag.z) = shown->second;
  else
    std::tie(tag.x, tag.z) = world_instances_centre_of(f.map, unit.tile);
  tag.owner = unit.owner;
  tag.reloading = f.tick < sim::fortress_reload_until(f.m, slot) ? 1 : 0;
  if (const auto siege = f.v.orbit.sieges.find(id); siege != f.v.orbit.sieges.end())
    tag.siege = siege->second.state == 3 ? i8{-1} : siege->second.state == 4 ? i8{1} : i8{0};
  f.v.fortress_tags.push_back(tag);
}

// The shell's arc from its firing point over its target.
void draw_shell_in_flight(Frame& f, const sim::UnitData::Shell& shell, u32 id, Pose pose) {
  Pose target = pose;
  if (const sim::UnitSlot t = sim::unit_slot_index(f.m, shell.target); t.found)
    target = unit_pose(f.v, f.m.units[t.slot], shell.target, f.map, f.alpha);
  f32 lx = pose.x, lz = pose.z;
  if (auto it = f.v.shells.find(id); it != f.v.shells.end()) lx = it->second.from_x, lz = it->second.from_z;
  const f32 a = std::hypot(pose.x - lx, pose.z - lz), b = std::hypot(target.x - pose.x, target.z - pose.z);
  const f32 progress = a + b > 0.001f ? a / (a + b) : 1.0f;
  const f32 arc = std::clamp(0.3f * (a + b), 3.0f, 12.0f);
  const f32 share = progress <= 0.001f ? 1.0f : progress;
  const f32 u = f.u;
  const FlightArc flight{share, lx, lz, pose.x, pose.z, u, arc};
  const GroundHeight ground = [&](f32 x, f32 z) { return f.ground(x, z); };
  draw_shot_trail([&](f32 t) { return arc_point(flight, ground, t); }, progress, u, f.hi, f.out, f.lines);
}

constexpr std::array<f32, 3> WORLD_INSTANCES_OWN{0.3686f, 0.8902f, 0.4353f}, WORLD_INSTANCES_FRIEND{0.3608f, 0.7686f, 1.0f},
    WORLD_INSTANCES_OTHER{1.0f, 0.3608f, 0.3608f};

// A warhead in flight: its mark's colour, opacity and fade, then its drawing.
void draw_warhead(Frame& f, const sim::Unit& unit, const sim::UnitData::Nuke& nuke, u32 id, Pose pose) {
  const BombFlight flight = bomb_flight_of(f.v, f.m, static_cast<u32>(&unit - f.m.units.data()));
  if (flight.arc_form == 2) return;
  WarheadLook w;
  w.kind = static_cast<u8>(nuke.kind);
  w.held = f.tick < nuke.launch_at && nuke.kind != sim::NukeKind::Warhead;
  w.trail = f.trails && moved(f.v, id);
  w.mark = WORLD_INSTANCES_OTHER;
  if (f.v.viewer) {
    const u16 viewer = *f.v.viewer;
    const bool friend_owner = sim::realms_are_friends(f.m, viewer, unit.owner);
    w.mark = unit.owner == viewer ? WORLD_INSTANCES_OWN : friend_owner ? WORLD_INSTANCES_FRIEND : WORLD_INSTANCES_OTHER;
    const bool friend_target = nuke.target_owner != 0 && sim::realms_are_friends(f.m, viewer, nuke.target_owner);
    w.alpha_a = friend_owner || friend_target ? 1.0f : 0.55f;
    w.strong = nuke.target_owner == viewer;
  }
  const f32 seen = f.v.bomb_markers_seen.try_emplace(id, f.now).first->second;
  f32 fade = 1;
  if (f.v.real_time_ageing) {
    const f32 stagger =
        nuke.kind == sim::NukeKind::Warhead ? 0.15f * static_cast<f32>((id * 0x9E3779B9u) >> 16) / 65535.0f : 0.0f;
    fade = std::clamp((f.now - seen - stagger) * 4.0f, 0.0f, 1.0f);
  }
  // A warhead flashes for 0.35 s when a shot that will hit it is fired.
  const std::vector<InterceptShot>& shots = f.v.intercepts.shots;
  const bool fired_at = std::any_of(shots.begin(), shots.end(), [&](const InterceptShot& s) {
    return s.nuke == id && !s.burst && s.hit != 0 && f.now - s.start >= 0 && f.now - s.start < 0.35f;
  });
  const f32 flash = fired_at ? 1.6f : 1.0f;
  w.alpha_b = fade * flash;
  w.unit = id;
  w.body = f.colour_of(unit.owner);
  w.x = pose.x, w.z = pose.z, w.heading = pose.heading;
  NukeFlight drawn;
  if (!push_bomb_in_flight(f.v, f.out, w, flight, f.now, &drawn)) return;
  if (wants_nuke_flight(f.v.intercepts, id)) feed_nuke_flight(f.v.intercepts, id, drawn, f.now, f.v.tick_length);
}

// The warheads gone in the last 0.6 s, fading where they vanished.
void draw_bomb_ghosts(Frame& f) {
  std::vector<BombTrail> trails = std::move(f.v.bomb_trails);
  for (const BombTrail& t : trails) {
    const f32 age = f.now - t.born;
    const f32 g1 = std::clamp(1.0f - age / 0.3f, 0.0f, 1.0f), g2 = std::clamp(1.0f - age / 0.6f, 0.0f, 1.0f);
    WarheadLook w;
    w.ghost = true;
    w.ghost_fade = g2 * g2;
    w.mark = t.relation;
    w.alpha_a = t.strength;
    w.alpha_b = t.constant * g1;
    w.strong = t.aimed_at_viewer != 0;
    w.body = t.owner_colour;
    w.trail = t.trails != 0;
    w.kind = t.warhead;
    const BombFlight& fl = t.flight;
    w.x = fl.launch_x + (fl.target_x - fl.launch_x) * t.share;
    w.z = fl.launch_z + (fl.target_z - fl.launch_z) * t.share;
    w.heading = t.heading;
    push_bomb_in_flight(f.v, f.out, w, fl, f.now);
  }
  f.v.bomb_trails = std::move(trails);
}

void stronghold_extras(Frame& f, const sim::Unit& unit, u32 id, f32 x, f32 z, f32 h0, f32 s, f32 m) {
  const auto* keep = unit.data.get_if<sim::UnitData::Stronghold>();
  const sim::KeepKind kind = keep != nullptr ? keep->keep : sim::KeepKind::Gotthard;
  const Colour c = f.colour_of(unit.owner);
  if (kind != sim::KeepKind::Pass && (f.v.selected == id || f.v.hovered == id || f.v.show_all_reach)) {
    const f32 e = 0.7f - 0.15f * std::clamp((f.u - 2.4f) / 1.6f, 0.0f, 1.0f);
    const f32 reach = kind == sim::KeepKind::Bunker ? 5.0f : 40.0f;
    push_reach_bands(f.out, {x, h0, z}, reach, f.u, {0.05f, 0.03f, 0.02f, 1.2f * e}, with_alpha(c, e));
  }
  StructureTag tag{.unit = id, .level = 0, .x = x, .owner = unit.owner, .complete = 1, .z = z};
  if (kind != sim::KeepKind::Pass && keep != nullptr && keep->hits < 3) tag.level = 2 - keep->hits;
  f.v.structure_tags.push_back(tag);
  if (kind != sim::KeepKind::Pass) return;
  if (m > 0)
    f.out.push_back(
        world_mesh(Mesh::PassFlag, {x + 0.05f * s, h0 + 1.25f * s, z - 0.4f * s}, f.sway, with_alpha(c, m), 0.95f * s));
  // Under siege the leading besieger (the largest share, the first of equals)
  // rings the Pass with a pulse; else the owner's look.
  std::optional<u16> leading;
  if (const std::optional<sim::StrongholdView> view = sim::flag_stronghold_view(f.m)) {
    f64 best = 0;
    for (const auto& [realm, share] : view->besiegers)
      if (share > best) best = share, leading = realm;
  }
  const f32 width = 0.6f, alpha = leading ? f.capture_pulse : 0.6f, factor = leading ? 2.4f : 1.6f,
            floor = leading ? 0.9f : 0.6f;
  const Colour ring = leading ? f.colour_of(*leading) : c;
  const f32 v = std::max(floor, f.stroke * factor);
  const Vec3 at{x, h0 + 0.2f, z};
  f.out.push_back(Instance::ring(at, {0.97f, 0.97f, 0.95f, 0.8f * alpha}, 0.9f * v + 12.0f, width * v));
  f.out.push_back(Instance::ring(at, with_alpha(ring, alpha), 12.0f, v));
}

void structure_extras(Frame& f, const sim::Unit& unit, u32 id, const Drawn& d, f32 x, f32 z, f32 h0, f32 s, f32 m,
                      const Colour& c) {
  const auto* st = unit.data.get_if<sim::UnitData::Structure>();
  const u32 level = st != nullptr ? st->level : 1;
  const u32 lv = std::max<u32>(level, 1);
  const f32 u = f.u;
  if (f.hi && unit.kind == UnitKind::Factory && level != 0 && m > 0) {
    for (u32 i = 0; i < 3; ++i) {
      const f32 fi = static_cast<f32>(i);
      const f32 p = cycle(0.33f * fi + 0.35f * f.now);
      const f32 sw = 0.3f * std::sin(fi + 0.7f * f.now), cw = 0.3f * std::cos(2.0f * fi + 0.5f * f.now);
      f.out.push_back(world_mesh(Mesh::Smoke, {x + u * (0.25f + sw * p), h0 + u * (1.4f + 2.8f * p), z + u * (cw * p - 0.55f)},
                              0, {0.75f, 0.75f, 0.78f, 0.45f * m * (1.0f - p)}, u * (0.9f * p + 0.35f)));
    }
  }
  if (f.hi && unit.kind == UnitKind::Reactor && m > 0 && (st == nullptr || st->pending == 0)) {
    static constexpr std::array<std::array<f32, 3>, 2> SMALL{{{-0.62f, 1.1f, -0.5f}, {-0.62f, 1.1f, 0.5f}}};
    static constexpr std::array<std::array<f32, 3>, 4> LARGE{
        {{-1.02f, 1.28f, -0.62f}, {-1.02f, 1.28f, 0.62f}, {-0.38f, 1.28f, -0.62f}, {-0.38f, 1.28f, 0.62f}}};
    const std::span<const std::array<f32, 3>> towers =
        d.mesh == Mesh::ReactorLarge ? std::span<const std::array<f32, 3>>(LARGE) : std::span<const std::array<f32, 3>>(SMALL);
    // Thicker steam as the reactor nears its next warhead.
    const f32 cycle_share = static_cast<f32>(sim::reactor_progress(f.m, unit.tile));
    const f32 k = 0.5f * (0.6f + 0.4f * cycle_share);
    for (usize i = 0; i < towers.size(); ++i) {
      const auto [dx, dy, dz] = towers[i];
      const f32 fi = static_cast<f32>(i);
      for (u32 j = 0; j < 3; ++j) {
        const f32 p = cycle(0.17f * fi + 0.33f * static_cast<f32>(j) + 0.22f * f.now);
        const f32 sw = 0.4f * std::sin(2.0f * fi + 0.4f * f.now);
        f.out.push_back(world_mesh(Mesh::Smoke,
                                {x + s * dx + u * p * sw, h0 + s * dy + u * (3.4f * p + 0.3f), z + s * dz + 0.5f * u * p * sw},
                                0, {0.96f, 0.97f, 1.0f, k * m * (1.0f - p)}, u * (1.3f * p + 0.5f)));
      }
    }
  }
  if (!f.hi && m > 0 && d.mesh != Mesh::Camp) {
    for (u32 i = 1; i < lv; ++i) {
      const f32 fi = static_cast<f32>(i);
      const f32 theta = 0.6f + 2.399f * fi, rho = (1.1f + 0.25f * fi) * u;
      const f32 cx = x + rho * std::cos(theta), cz = z + rho * std::sin(theta);
      f.out.push_back(world_mesh(d.mesh, {cx, f.ground(cx, cz), cz}, theta, c, (0.9f - 0.05f * fi) * s));
    }
  }
  StructureTag tag{.unit = id, .level = lv, .x = x, .owner = unit.owner, .z = z};
  if (st != nullptr && st->pending != 0) {
    tag.building = 1;
    tag.complete = 0;
    const f32 left = static_cast<f32>(static_cast<i64>(st->ready_at) - static_cast<i64>(f.tick));
    tag.progress = std::clamp(1.0f - left / build_ticks(unit.kind), 0.0f, 1.0f);
  }
  f.v.structure_tags.push_back(tag);
}

void movement_trails(Frame& f, const sim::Unit& unit, u32 id, f32 x, f32 y, f32 z, f32 h0, f32 yaw) {
  if (!f.trails || !moved(f.v, id)) return;
  const f32 u = f.u, cy = std::cos(yaw), sy = std::sin(yaw);
  f32 wake = 0;
  if (unit.kind == UnitKind::Warship) wake = 0.9f;
  if (unit.kind == UnitKind::Transport) wake = 0.825f;
  if (unit.kind == UnitKind::TradeShip) wake = 0.72f;
  if (wake > 0) {
    const f32 l = u * wake;
    f.out.push_back(world_mesh(Mesh::Wake, {x - 0.9f * l * cy, 0.12f, z - 0.9f * l * sy}, yaw, {1, 1, 1, 0.55f}, l));
  } else if (unit.kind == UnitKind::TradePlane) {
    for (u32 i = 0; i < 3; ++i) {
      const f32 fi = static_cast<f32>(i), d = u * (1.4f * fi + 1.2f);
      f.out.push_back(world_mesh(Mesh::Contrail, {x - d * cy, y - 0.1f, z - d * sy}, yaw, {1, 1, 1, 0.45f - 0.13f * fi},
                              1.2f * u));
    }
  } else if (unit.kind == UnitKind::Train) {
    for (u32 i = 0; i < 3; ++i) {
      const f32 p = cycle(0.33f * static_cast<f32>(i) + 0.9f * f.now);
      const f32 back = u * (0.3f + 1.6f * p);
      f.out.push_back(world_mesh(Mesh::Smoke, {x - back * cy, h0 + 0.5f * u * (0.9f + 1.4f * p), z - back * sy}, 0,
                              {0.9f, 0.9f, 0.92f, 0.4f * (1.0f - p)}, u * (0.45f * p + 0.2f)));
    }
  }
}

void selection_markers(Frame& f, const sim::Unit& unit, u32 id, f32 x, f32 z) {
  const auto* w = unit.data.get_if<sim::UnitData::Warship>();
  if (w == nullptr || !f.selected(id)) return;
  f.out.push_back(world_mesh(Mesh::Marker, {x, 0.25f, z}, 0, {1, 0.85f, 0.35f, 0.95f}, 1.95f * f.u));
  if (f.v.selected != id) return;
  const auto [px, pz] = world_instances_centre_of(f.map, w->patrol_center);
  if (std::abs(px - x) + std::abs(pz - z) <= 2.0f) return;
  f.lines.push_back({{x, 0.4f, z}, {px, 0.4f, pz}, {1, 0.85f, 0.35f, 0.8f}});
  f.out.push_back(world_mesh(Mesh::Marker, {px, 0.25f, pz}, 0, {1, 0.85f, 0.35f, 0.7f}, 1.6f * f.u));
}

void draw_unit(Frame& f, const sim::Unit& unit, u32 id) {
  if (unit.kind == UnitKind::Nuke ? !f.v.poses.contains(id) : !unit.alive) return;
  const Colour c = f.colour_of(unit.owner);
  const Pose pose = unit_pose(f.v, unit, id, f.map, f.alpha);
  const f32 x = pose.x, z = pose.z;
  if (unit.kind == UnitKind::Warship && f.v.viewer && *f.v.viewer == unit.owner) {
    const f32 k = f.selected(id) ? 0.9f : 0.55f;
    const f32 h = std::max(f.ground(x, z), 0.0f);
    f.out.push_back(world_mesh(Mesh::Marker, {x, h + 0.25f, z}, 0, with_alpha(c, 0.3f * k), f.selected(id) ? 7.0f : 5.0f));
    f.lines.push_back({{x, h + 0.5f, z},
                       {x - 5.0f * std::cos(pose.heading), h + 0.5f, z - 5.0f * std::sin(pose.heading)},
                       with_alpha(c, 0.5f * k)});
  }
  if (const auto* w = unit.data.get_if<sim::UnitData::Fortress>()) push_fortress_tag(f, unit, id, *w);
  if (unit.kind == UnitKind::Fortress || unit.kind == UnitKind::Satellite) return;
  if (unit.kind == UnitKind::Leader) return draw_leader(f, unit, id, pose, c);
  // Fighter Wings are drawn at their jets, which the air wings fly.
  if (unit.kind == UnitKind::Fighter) {
    if (const auto jet = f.v.wings.jets.find(id); jet != f.v.wings.jets.end() && (jet->second.hidden & 1) == 0)
      push_wing_jet(jet->second, [&](f32 jx, f32 jz) { return f.ground(jx, jz); }, f.now, f.u, c, f.hi, f.out,
                    f.lines);
    return;
  }

  const f32 h0 = f.ground(x, z);
  const bool grows = is_structure(unit.kind) || unit.kind == UnitKind::Stronghold;
  f32 rise = 1;
  if (grows) {
    const auto pop = f.v.pop_ins.find(id);
    const f32 p = pop == f.v.pop_ins.end() ? 0.0f : std::clamp((f.now - pop->second) / 0.45f, 0.0f, 1.0f);
    rise = 1.0f - (1.0f - p) * (1.0f - p) * (1.0f - p);
  }
  Drawn d{Mesh::Marker, 1, h0, pose.heading};
  const auto* st = unit.data.get_if<sim::UnitData::Structure>();
  const u32 level = st != nullptr ? st->level : 1;
  const u32 lv = std::max<u32>(level, 1);
  switch (unit.kind) {
    case UnitKind::Train: d = {Mesh::Train, f.train_scale, h0, pose.heading}; break;
    case UnitKind::TradePlane:
      if (const auto* p = unit.data.get_if<sim::UnitData::TradePlane>())
        d = {Mesh::Plane, 1.4f, plane_altitude(f, *p, x, z, h0), pose.heading};
      break;
    case UnitKind::Warship:
      if (unit.data.get_if<sim::UnitData::Warship>() != nullptr)
        d = {Mesh::Warship, 0.84375f, f.bob(x, z), pose.heading};
      break;
    case UnitKind::Transport: {
      const auto* t = unit.data.get_if<sim::UnitData::Transport>();
      const Mesh mesh = is_trireme(f, unit, t) ? Mesh::Trireme : Mesh::TransportBoat;
      if (t != nullptr)
        d = {mesh, f.v.large_units && !f.hi ? 1.2675f : 0.975f, f.bob(x, z), pose.heading};
      else
        d = {mesh, 1, h0, pose.heading};
      break;
    }
    case UnitKind::TradeShip: d = {Mesh::TradeShip, 0.54f, f.bob(x, z), pose.heading}; break;
    case UnitKind::Nuke:
      if (const auto* n = unit.data.get_if<sim::UnitData::Nuke>()) return draw_warhead(f, unit, *n, id, pose);
      break;
    case UnitKind::Shell:
      if (const auto* s = unit.data.get_if<sim::UnitData::Shell>()) return draw_shell_in_flight(f, *s, id, pose);
      d = {Mesh::Nuke, 0.5f, 1, pose.heading};
      break;
    case UnitKind::Convoy: d = convoy_look(f, x, z, h0), d.yaw = pose.heading; break;
    case UnitKind::Stronghold: {
      const auto* keep = unit.data.get_if<sim::UnitData::Stronghold>();
      const bool bunker = keep != nullptr && keep->keep == sim::KeepKind::Bunker;
      d = {bunker ? Mesh::Bunker : Mesh::Gotthard, bunker ? 1.7f : 2.8f, h0, WORLD_INSTANCES_PI / 2};
      break;
    }
    default:
      if (is_structure(unit.kind)) {
        d = {structure_mesh(unit.kind, level, f.hi), 1, h0, pose.heading};
        if (unit.kind == UnitKind::DefensePost && sim::trial_camp_of(f.m, sim::unit_slot_index(f.m, id).slot))
          d = {Mesh::Camp, 1.5f, h0, pose.heading};  // a camp on trial: no growth by level
        else if (f.hi)
          d.base = 1.0f + 0.03f * static_cast<f32>(lv - 1);
        else if (unit.kind == UnitKind::City)
          d.base = 1.0f + 0.15f * static_cast<f32>(lv - 1);
      }
      break;
  }

  // Far fade: structures turn into dots from afar.
  const f32 a = is_structure(unit.kind) && st != nullptr && level == 0 ? 0.45f : c[3];
  f32 m = 1;
  if (grows) {
    const f32 far = 2.0f * f.fade;
    if (std::min(far, 1.0f) > 0) {
      f.v.far_dots += 1;
      f.out.push_back(world_mesh(Mesh::Dot, {x, h0 + 0.25f, z}, 0, with_alpha(c, a * std::min(far, 1.0f)), 3.0f * rise));
    }
    m = std::min(2.0f - far, 1.0f);
  }
  const f32 s = d.base * f.u * rise;
  if (m > 0) f.out.push_back(world_mesh(d.mesh, {x, d.y, z}, d.yaw, with_alpha(c, a * m), s));
  if (const auto* t = unit.data.get_if<sim::UnitData::Train>(); t && f.hi && t->wing != sim::Wing::None)
    f.out.push_back(world_mesh(Mesh::WingBanner, {x, d.y + 0.7f * s, z}, d.yaw, {1, 1, 1, 1}, s));

  // The kind's extras.
  if (const auto* w = unit.data.get_if<sim::UnitData::Warship>()) {
    if (w->health < 500) {
      for (u32 i = 0; i < f.smoke_puffs; ++i) {
        const f32 p = frac(static_cast<f32>(i) / 3.0f + 0.65f * f.now + 0.17f * static_cast<f32>(id));
        f.out.push_back(world_mesh(Mesh::Smoke,
                                {x - 0.3f * f.u * std::cos(d.yaw), h0 + (1.8f * p + 0.5f) * f.u, z - 0.3f * f.u * std::sin(d.yaw)},
                                0, {0.13f, 0.14f, 0.16f, 0.55f * (1.0f - p)}, f.u * (0.35f * p + 0.18f)));
      }
    }
  }
  if (const auto* t = unit.data.get_if<sim::UnitData::Transport>()) {
    if (!t->path.empty()) {
      const auto [ex, ez] = world_instances_centre_of(f.map, t->path.back());
      f.lines.push_back({{x, 0.3f, z}, {ex, 0.3f, ez}, with_alpha(c, 0.7f)});
    }
    const bool watched = !f.v.viewer || *f.v.viewer == unit.owner || *f.v.viewer == t->target;
    const std::optional<u32> steps = !t->returning && watched ? steps_to_finish(f.m, unit) : std::nullopt;
    if (steps) {
      // The ticks the landing still needs, at its pace.
      TransportTag tag;
      tag.steps = *steps;
      tag.troops = t->troops;
      tag.x = x, tag.z = z;
      tag.y = 1.6f * d.base * f.u + d.y;
      tag.owner = unit.owner;
      tag.target = t->target;
      f.v.transport_tags.push_back(tag);
    }
  }
  if (const auto* ship = unit.data.get_if<sim::UnitData::TradeShip>(); ship && ship->held_until > f.tick) {
    const f32 q = std::clamp((static_cast<f32>(ship->held_until - f.tick) - std::clamp(f.alpha, 0.0f, 1.0f)) / 60.0f,
                             0.0f, 1.0f);
    if (q > 0) {
      const f32 r = 2.535f * f.u * q;
      f.out.push_back(Instance::ring({x, 0.3f, z}, {1, 1, 1, 0.9f}, r, std::min(r, std::max(0.18f * f.u, f.stroke))));
    }
  }
  if (unit.kind == UnitKind::Shell && f.trails) {
    const f32 u = f.u, cy = std::cos(d.yaw), sy = std::sin(d.yaw);
    for (u32 i = 0; i < 3; ++i) {
      const f32 fi = static_cast<f32>(i), back = u * (0.7f * fi + 0.7f);
      f.out.push_back(world_mesh(Mesh::Smoke, {x - back * cy, 1, z - back * sy}, 0,
                              {0.95f, 0.95f, 0.96f, 0.5f - 0.14f * fi}, u * (0.18f + 0.1f * fi)));
    }
    f.out.push_back(world_mesh(Mesh::Flash, {x - 0.35f * u * cy, 1, z - 0.35f * u * sy}, d.yaw, {1, 0.7f, 0.3f, 0.9f}, 0.22f * u));
  }
  if (unit.kind == UnitKind::Stronghold) stronghold_extras(f, unit, id, x, z, h0, s, m);
  if (is_structure(unit.kind)) structure_extras(f, unit, id, d, x, z, h0, s, m, c);
  movement_trails(f, unit, id, x, d.y, z, h0, d.yaw);
  selection_markers(f, unit, id, x, z);
}

// ---- effects after the unit pass

void draw_blasts(Frame& f) {
  for (const Blast& b : f.v.blasts) {
    const f32 age = f.now - b.born;
    if (!(age >= 0.0f)) continue;
    draw_blast(f.out, b.x, f.ground(b.x, b.z), b.z, age, b.size);
  }
}

Mesh ghost_mesh(u8 kind) {
  const auto k = static_cast<UnitKind>(kind);
  if (k == UnitKind::City) return Mesh::Hamlet;
  return is_structure(k) ? structure_mesh(k, 1, false) : Mesh::Marker;
}

// Three bands of a range ring or a reach: two dark rims round the coloured middle.
void push_ring_bands(Frame& f, render::Vec3 at, f32 radius, const Colour& colour) {
  push_reach_bands(f.out, at, radius, f.u, {0.05f, 0.03f, 0.02f, 1.2f * colour[3]}, colour);
}

void draw_order_path(Frame& f, const WorldMarks::OrderPath& p) {
  const f32 h0 = f.ground(p.from_x, p.from_z), h1 = f.ground(p.to_x, p.to_z);
  f.lines.push_back({{p.from_x, h0 + 0.6f, p.from_z}, {p.to_x, h1 + 0.6f, p.to_z}, p.colour});
  const f32 dx = p.to_x - p.from_x, dz = p.to_z - p.from_z, length = std::hypot(dx, dz);
  auto dot = [&](f32 share, f32 alpha) {
    const f32 x = p.from_x + dx * share, z = p.from_z + dz * share;
    f.out.push_back(world_mesh(Mesh::Marker, {x, f.ground(x, z) + 0.5f, z}, 0, {p.colour[0], p.colour[1], p.colour[2], alpha}, 2.2f));
  };
  const std::optional<WorldMarks::Stretch>& st = f.v.marks.stretch;
  if (!st) {
    const u32 n = std::max<u32>(1, static_cast<u32>(std::lround(length / 3.0f)));
    for (u32 k = 0; k <= n; ++k) dot(static_cast<f32>(k) / static_cast<f32>(n), 1);
    return;
  }
  const f32 sx = st->to_x - st->from_x, sz = st->to_z - st->from_z;
  const f32 s2 = sx * sx + sz * sz;
  f32 d = 0;
  while (true) {
    const f32 share = length > 0 ? std::min(d / length, 1.0f) : 1.0f;
    const f32 x = p.from_x + dx * share, z = p.from_z + dz * share;
    const f32 along = s2 > 0 ? ((x - st->from_x) * sx + (z - st->from_z) * sz) / s2 : -1.0f;
    const bool inside = along > st->margin && along < 1.0f - st->margin;
    dot(share, inside ? 0.5f : 1.0f);
    if (share >= 1.0f) break;
    d += inside ? 8.0f : 3.0f;
  }
}

void draw_world_marks(Frame& f) {
  const WorldMarks& k = f.v.marks;
  if (k.cursor)
    f.out.push_back(world_mesh(Mesh::Marker, {k.cursor->x, f.ground(k.cursor->x, k.cursor->z) + 0.15f, k.cursor->z}, 0,
                            k.cursor->colour, k.cursor->scale));
  if (k.aim) {
    TargetMark mark{.rgb = k.aim->colour, .alpha_b = k.aim->opacity, .x = k.aim->x, .z = k.aim->z,
                    .y = f.ground(k.aim->x, k.aim->z), .crawl_time = f.now, .kind = k.aim->kind};
    push_mark_rings(f.out, mark, f.now, f.stroke);
  }
  // The silos the armed item could fire from, each ringed as far as a click
  // picks it, in the strike ring's colour.
  const Colour silo_colour = k.aim ? Colour{k.aim->colour[0], k.aim->colour[1], k.aim->colour[2], k.aim->opacity}
                                   : Colour{0.369f, 0.890f, 0.435f, 1.0f};
  for (const u32 slot : k.item_silos) {
    if (slot >= f.m.units.size() || !f.m.units[slot].alive || f.m.units[slot].tile >= f.map.tile_count()) continue;
    const auto [x, z] = world_instances_centre_of(f.map, f.m.units[slot].tile);
    f.out.push_back(Instance::ring({x, f.ground(x, z) + 0.15f, z}, silo_colour, ITEM_SILO_REACH, std::max(f.stroke, 0.8f)));
  }
  for (const auto& [x, z] : k.map_pins) {
    const render::Vec3 at{x, f.ground(x, z) + 0.15f, z};
    f.out.push_back(world_mesh(Mesh::Disc, at, 0, {1, 0.3608f, 0.3608f, 0.12f}, 50));
    f.out.push_back(Instance::ring(at, {1, 0.3608f, 0.3608f, 0.5f}, 50, std::max(f.stroke, 0.8f)));
  }
  if (k.target) {
    const auto [x, z] = *k.target;
    const render::Vec3 at{x, f.ground(x, z) + 0.15f, z};
    f.out.push_back(Instance::ring(at, {1, 0.3608f, 0.3608f, 0.85f}, 3, std::max(1.2f * f.stroke, 0.5f)));
    f.out.push_back(world_mesh(Mesh::Disc, at, 0, {1, 0.3608f, 0.3608f, 0.9f}, 1));
  }
  if (k.build_ghost && k.build_ghost->tile < f.map.tile_count()) {
    const auto [x, z] = world_instances_centre_of(f.map, k.build_ghost->tile);
    f.out.push_back(world_mesh(ghost_mesh(k.build_ghost->kind), {x, f.ground(x, z), z}, 0, k.build_ghost->colour, f.u));
  }
  for (const WorldMarks::TileMark& t : k.tile_marks)
    f.out.push_back(world_mesh(Mesh::Marker, {t.x, f.ground(t.x, t.z) + 0.12f, t.z}, 0, t.colour, t.scale));
}

void draw_range_rings_and_paths(Frame& f) {
  if (const auto& r = f.v.marks.build_ring)
    f.out.push_back(Instance::ring({r->x, f.ground(r->x, r->z) + 0.15f, r->z}, r->colour, r->radius, std::max(f.stroke, 0.5f)));
  for (const WorldMarks::RangeRing& r : f.v.marks.range_rings) {
    if (r.style == 1)
      f.out.push_back(Instance::ring({r.x, f.ground(r.x, r.z) + 0.15f, r.z}, r.colour, r.radius, std::max(f.stroke, 0.5f)));
    else
      push_ring_bands(f, {r.x, f.ground(r.x, r.z) + 0.12f, r.z}, r.radius, r.colour);
  }
  for (const WorldMarks::OrderPath& p : f.v.marks.order_paths) draw_order_path(f, p);
  if (const auto& r = f.v.marks.cable_ring)
    f.out.push_back(Instance::ring({r->x, f.ground(r->x, r->z) + 0.15f, r->z}, r->colour, r->radius, std::max(f.stroke, 0.5f)));
  for (const WorldMarks::OrderPath& p : f.v.marks.cable_lines) draw_order_path(f, p);
}

// The viewer's SAM reach while an enemy warhead flies at its side.
void draw_sam_reach_under_threat(Frame& f) {
  if (!f.v.viewer) return;
  const u16 viewer = *f.v.viewer;
  const bool threat = std::any_of(f.m.units.begin(), f.m.units.end(), [&](const sim::Unit& u) {
    const auto* n = u.data.get_if<sim::UnitData::Nuke>();
    if (!u.alive || u.kind != UnitKind::Nuke || n == nullptr) return false;
    if (sim::realms_are_friends(f.m, viewer, u.owner) || n->target_owner == 0) return false;
    if (!sim::realms_are_friends(f.m, viewer, n->target_owner)) return false;
    return f.tick >= n->launch_at || n->kind == sim::NukeKind::Warhead;
  });
  if (!threat) return;
  for (const sim::Unit& u : f.m.units) {
    const auto* st = u.data.get_if<sim::UnitData::Structure>();
    if (!u.alive || u.kind != UnitKind::SamLauncher || u.owner != viewer || st == nullptr || st->level == 0) continue;
    const auto [x, z] = world_instances_centre_of(f.map, u.tile);
    // Brighter with an upgrade path bound to the launcher.
    const f32 a = sim::sam_pick(f.m, u) != sim::NO_PICK ? 0.22f : 0.1f;
    f.out.push_back(Instance::band({x, f.ground(x, z) + 0.2f, z}, {0.3686f, 0.8902f, 0.4353f, a},
                                   static_cast<f32>(sim::sam_reach(f.m, u)), std::max(f.stroke, 1.0f)));
  }
}

void draw_start_markers(Frame& f) {
  if (!f.m.spawn_phase) return;
  const std::vector<sim::DealtPreview> candidates = sim::spawn_candidates_view(f.m);
  for (const sim::Realm& r : f.m.players) {
    if (!r.start || r.id == 0) continue;
    if (std::none_of(candidates.begin(), candidates.end(), [&](const sim::DealtPreview& c) { return c.realm == r.id; }))
      continue;
    const auto [x, z] = world_instances_centre_of(f.map, *r.start);
    const f32 size = 0.5f * std::max(f.u, 2.0f) * (r.kind == sim::RealmKind::Player ? 6.0f : 3.0f);
    f.out.push_back(world_mesh(Mesh::Marker, {x, f.ground(x, z) + 0.1f, z}, 0, f.colour_of(r.id), size));
  }
}

void draw_ship_sinkings(Frame& f) {
  const f32 a = std::min(f.alpha, 1.0f);
  for (const ShipSinking& s : f.v.ship_sinkings) {
    const f32 k = std::clamp((a + static_cast<f32>(f.tick) - static_cast<f32>(s.tick)) / 10.0f / 6.0f, 0.0f, 1.0f);
    const f32 r = 1.0f - (1.0f - k) * (1.0f - k) * (1.0f - k);
    f.out.push_back(world_mesh(Mesh::Warship, {s.x, f.ground(s.x, s.z) + f.u * (-2.2f * r), s.z}, 0.5f * r + s.heading,
                            {0.05f, 0.05f, 0.05f, std::clamp(1.0f - k * k, 0.0f, 1.0f)}, 0.84375f * f.u));
  }
}

void draw_oil_slicks(Frame& f) {
  const f32 a = std::min(f.alpha, 1.0f);
  for (const OilSlick& s : f.v.oil_slicks) {
    const f32 k = std::clamp((a + static_cast<f32>(f.tick) - static_cast<f32>(s.tick)) / 10.0f / 60.0f, 0.0f, 1.0f);
    const f32 e = std::clamp(k / 0.1f, 0.0f, 1.0f);
    f.out.push_back(world_mesh(Mesh::Marker, {s.x, f.ground(s.x, s.z) + 0.02f, s.z}, 0, {0.02f, 0.02f, 0.02f, 0.5f * (1.0f - k)},
                            4.0f * (1.0f - (1.0f - e) * (1.0f - e) * (1.0f - e))));
  }
}

void draw_horse_marks(Frame& f) {
  const f32 a = std::min(f.alpha, 1.0f);
  for (const HorseMark& r : f.v.horse_marks) {
    const f32 age = (a + static_cast<f32>(f.tick) - static_cast<f32>(r.tick)) / 10.0f;
    if (!(age < 30.0f)) continue;
    f.out.push_back(world_mesh(Mesh::TrojanHorse, {r.x, f.ground(r.x, r.y), r.y}, 0,
                            {0.55f, 0.34f, 0.16f, std::min(1.0f, 30.0f - age)}, 2.2f * f.u));
  }
}

}  // namespace

render::Mesh structure_mesh(UnitKind kind, u32 level, bool detailed) {
  const u32 lv = std::max<u32>(level, 1);
  const int band = lv <= 2 ? 0 : lv <= 5 ? 1 : 2;
  auto pick = [&](Mesh a, Mesh b, Mesh c) { return !detailed || band == 0 ? a : band == 1 ? b : c; };
  switch (kind) {
    case UnitKind::City:
      if (!detailed) return Mesh::City;
      if (level <= 1) return Mesh::Hamlet;
      if (level == 2) return Mesh::City;
      if (level <= 4) return Mesh::Town;
      if (level <= 6) return Mesh::TownLarge;
      if (level <= 9) return Mesh::Metropolis;
      return Mesh::Megacity;
    case UnitKind::Port: return pick(Mesh::Port, Mesh::PortLarge, Mesh::Harbour);
    case UnitKind::DefensePost: return pick(Mesh::DefensePost, Mesh::Fort, Mesh::Citadel);
    case UnitKind::MissileSilo: return pick(Mesh::MissileSilo, Mesh::SiloComplex, Mesh::SiloComplex);
    case UnitKind::SamLauncher: return pick(Mesh::SamLauncher, Mesh::SamBattery, Mesh::SamBattery);
    case UnitKind::Factory: return pick(Mesh::Factory, Mesh::FactoryLarge, Mesh::FactoryLarge);
    case UnitKind::Airport: return pick(Mesh::Airport, Mesh::AirportLarge, Mesh::AirportLarge);
    case UnitKind::Reactor: return pick(Mesh::Reactor, Mesh::ReactorLarge, Mesh::ReactorLarge);
    case UnitKind::Laboratory: return Mesh::Laboratory;
    case UnitKind::LaunchPad: return Mesh::LaunchPad;
    default: return Mesh::Marker;
  }
}

Pose unit_pose(const View& view, const sim::Unit& unit, u32 id, const sim::TileMap& map, f32 t) {
  const auto c = view.poses.find(id);
  if (c != view.poses.end()) {
    const auto p = view.previous_poses.find(id);
    if (p == view.previous_poses.end() || !(std::abs(p->second.x - c->second.x) < 30.0f) ||
        !(std::abs(p->second.z - c->second.z) < 30.0f))
      return c->second;
    const Pose& a = p->second;
    const Pose& b = c->second;
    if (unit.kind == UnitKind::Warship || unit.kind == UnitKind::Transport || unit.kind == UnitKind::TradeShip) {
      const ShipPose s = ship_pose_between(map, {a.x, a.z, a.heading}, {b.x, b.z, b.heading}, t);
      return {s.x, s.y, s.heading};
    }
    f32 d = b.heading - a.heading;
    while (d > WORLD_INSTANCES_PI) d -= 2.0f * WORLD_INSTANCES_PI;
    while (d <= -WORLD_INSTANCES_PI) d += 2.0f * WORLD_INSTANCES_PI;
    return {a.x + t * (b.x - a.x), a.z + t * (b.z - a.z), a.heading + t * d};
  }
  if (const auto own = free_position(unit)) return {static_cast<f32>(own->first), static_cast<f32>(own->second), 0};
  const auto [x, z] = world_instances_centre_of(map, unit.tile);
  return {x, z, 0};
}

void draw_shot_trail(const std::function<Vec3(f32)>& path, f32 progress, f32 size, bool glow,
                     std::vector<Instance>& instances, std::vector<WorldLine>& lines) {
  const f32 a = std::clamp(progress, 0.0f, 1.0f);
  const Vec3 lift{0, 0.12f * size, 0};
  for (u32 i = 0; i < 4; ++i) {
    const f32 fi = static_cast<f32>(i);
    const f32 t1 = std::max(0.0f, a - 0.06f * fi), t0 = std::max(0.0f, a - 0.06f * (fi + 1.0f));
    if (!(t1 > t0)) continue;
    const Vec3 p0 = path(t0), p1 = path(t1);
    const Colour colour{1, 0.82f, 0.5f, 0.95f - 0.2f * fi};
    lines.push_back({p0, p1, colour});
    lines.push_back({{p0.x, p0.y + lift.y, p0.z}, {p1.x, p1.y + lift.y, p1.z}, colour});
  }
  const Vec3 head = path(a);
  instances.push_back(world_mesh(Mesh::Blast, head, 0, {1, 0.85f, 0.45f, 1}, 0.24f * size));
  if (glow) instances.push_back(world_mesh(Mesh::Flash, head, 0, {1, 0.75f, 0.35f, -2.2f}, 1.1f * size));
}

void draw_shell_hit(Vec3 point, f32 progress, u32 seed, f32 scale, bool smoke, std::vector<Instance>& instances) {
  impact_burst(point.x, point.y, point.z, progress, seed, scale, smoke, instances);
}

void draw_shells(const std::map<u32, ShellInFlight>& shells, std::span<const ShellImpact> impacts, f32 now, u32 tick,
                 f32 alpha, bool real_time, f32 scale, bool detailed, const GroundHeight& ground,
                 std::vector<Instance>& instances) {
  auto age_of = [&](f32 born, u32 born_tick) {
    if (real_time) return now - born;
    return (static_cast<f32>(static_cast<i64>(tick) - static_cast<i64>(born_tick)) + alpha) / 10.0f;
  };
  const f32 s = scale;
  for (const auto& [id, shell] : shells) {
    if (!(age_of(shell.born, shell.tick) < 0.15f)) continue;
    instances.push_back(world_mesh(Mesh::Flash, {shell.from_x, ground(shell.from_x, shell.from_z) + 0.5f * s, shell.from_z},
                                0, {1.0f, 0.85f, 0.55f, -1.4f}, 0.9f * s));
  }
  for (const ShellImpact& e : impacts) {
    const f32 g = age_of(e.born, e.tick);
    if (!(g >= 0.0f && g < 0.8f)) continue;
    const f32 x = e.x + 1.4f * s * e.dir_x, z = e.z + 1.4f * s * e.dir_z;
    const f32 h = ground(x, z);
    const Vec3 at{x, h + 0.1f * s, z};
    const f32 k = g / 0.8f;
    if (e.hit != 0) {
      draw_shell_hit(at, k, e.identity, s, detailed, instances);
      if (g < 0.2f)
        instances.push_back(world_mesh(Mesh::Flash, {x, h + 0.6f * s, z}, 0, {1.0f, 0.94f, 0.78f, 1.0f - g / 0.2f}, 0.65f * s));
    } else {
      instances.push_back(Instance::ring(at, {0.75f, 0.88f, 1.0f, 0.8f * (1.0f - k)}, (0.3f + 1.2f * k) * s, 0.12f * s));
    }
  }
}

void draw_silo_rings(std::vector<SiloRing>& rings, std::vector<Instance>& instances, f32 now, u32 tick, bool real_time,
                     const GroundHeight& ground, f32 marker_scale) {
  for (SiloRing& r : rings)
    if (!r.first_drawn) r.first_drawn = now;
  std::erase_if(rings, [&](const SiloRing& r) {
    if (real_time) return !(now - *r.first_drawn < 3.5f);
    return tick - r.tick > 34u;
  });
  const f32 s = marker_scale;
  const f32 e = std::max(2.0f * s, 0.9f), fr = std::max(9.0f * s, 6.0f), g = std::max(4.5f * s, 3.0f);
  const f32 big = std::max(27.0f * s, 18.0f) - g;
  constexpr Colour WHITE{0.97f, 0.97f, 0.95f, 1};
  for (const SiloRing& r : rings) {
    const f32 a = real_time ? now - *r.first_drawn : static_cast<f32>(tick - r.tick) / 10.0f;
    if (!(a >= 0.0f && a < 3.5f)) continue;
    f32 l = std::clamp(3.5f - a, 0.0f, 1.0f);
    const f32 p = a - std::floor(a);
    const f32 k = (1.0f - p) * 0.85f * l;
    l *= 0.9f;
    const Vec3 at{r.x, ground(r.x, r.z) + 0.2f, r.z};
    const Colour own{r.colour[0], r.colour[1], r.colour[2], 1};
    if (l > 0) {
      instances.push_back(Instance::ring(at, with_alpha(WHITE, l), 0.9f * e + fr, 0.7f * e));
      instances.push_back(Instance::ring(at, with_alpha(own, l), fr, 1.2f * e));
      instances.push_back(Instance::ring(at, with_alpha(WHITE, 0.9f * l), fr - e, 0.6f * e));
    }
    if (k > 0) {
      const f32 b = p * big + g;
      instances.push_back(Instance::ring(at, with_alpha(WHITE, 0.8f * k), 0.8f * e + b, 0.6f * e));
      instances.push_back(Instance::ring(at, with_alpha(own, k), b, e));
    }
  }
}

void draw_tile_strokes(std::span<const TileStroke> strokes, const sim::Match& match, f32 now, u32 tick,
                       f32 tick_fraction, bool real_time, f32 marker_scale, bool effects, const GroundHeight& ground,
                       std::vector<WorldLine>& lines, std::vector<Instance>& instances) {
  const u32 w = match.map->width;
  const f32 s = marker_scale;
  const auto centre = [&](u32 t, f32 raise) {
    const f32 x = static_cast<f32>(t % w) + 0.5f, z = static_cast<f32>(t / w) + 0.5f;
    return Vec3{x, ground(x, z) + raise, z};
  };
  const auto along = [](Vec3 a, Vec3 b, f32 k) { return Vec3{a.x + k * (b.x - a.x), a.y + k * (b.y - a.y), a.z + k * (b.z - a.z)}; };
  for (const TileStroke& stroke : strokes) {
    const f32 a = real_time ? now - stroke.time
                            : (static_cast<f32>(static_cast<i64>(tick) - i64{stroke.tick}) + tick_fraction) / 10.0f;
    if (!(a >= 0.0f && a < 0.7f)) continue;
    const Vec3 from = centre(stroke.from_tile, 0.8f * s), to = centre(stroke.to_tile, 0.35f * s);
    const f32 h = std::clamp(a / 0.7f, 0.0f, 1.0f);
    const f32 q = std::max(h - 0.35f, 0.0f);
    const Vec3 head = along(from, to, h), tail = along(from, to, q);
    const f32 lift = 0.12f * s;
    lines.push_back(WorldLine{tail, head, {1.0f, 0.78f, 0.35f, 0.95f}});
    lines.push_back(WorldLine{Vec3{tail.x, tail.y + lift, tail.z}, Vec3{head.x, head.y + lift, head.z},
                              {1.0f, 0.55f, 0.25f, 0.75f}});
    instances.push_back(world_mesh(Mesh::Blast, head, 0.0f, {1.0f, 0.84f, 0.45f, 1.0f}, 0.18f * s));
    if (effects && h < 0.25f) {
      instances.push_back(world_mesh(Mesh::Flash, from, 0.0f, {1.0f, 0.75f, 0.35f, -1.2f}, 0.8f * s));
    }
  }
}

std::vector<HubLabel> supply_hub_labels(std::span<const AirheadFlash> flashes, const sim::Match& match,
                                        std::optional<u16> viewer, f32 now, bool real_time) {
  std::vector<HubLabel> out;
  for (const AirheadFlash& a : flashes) {
    const f32 age = real_time ? now - a.born : static_cast<f32>(static_cast<i64>(match.tick) - i64{a.tick}) / 10.0f;
    if (!(age >= 0.0f && age < 2.0f)) continue;
    HubLabel label;
    if (a.kind == 1)
      label.text = "LINKED UP";
    else if (a.kind == 2)
      label.text = viewer && *viewer == a.other ? "SUPPLY HUB TAKEN" : "SUPPLY HUB LOST";
    else
      label.text = "REINFORCED +" + game::format_compact_number(static_cast<f64>(a.value));
    std::tie(label.x, label.z) = world_instances_centre_of(*match.map, a.tile);
    label.age = age;
    label.extra = {a.realm, a.other};
    label.hub = a.kind == 2 ? 1 : 0;
    out.push_back(std::move(label));
  }
  return out;
}

// The jets whose wing is gone, the missiles and the wrecks.
void draw_wings(Frame& f) {
  wing_effect_instances(
      f.v.wings, [&](f32 x, f32 z) { return f.ground(x, z); }, f.now, f.u,
      [&](u16 realm) { return f.colour_of(realm); }, f.out, f.lines);
}

// The jets fly before the unit pass, from their wings' poses of this frame.
void fly_wing_jets(Frame& f) {
  std::map<u32, Vec2> poses;
  for (const auto& [id, at] : fighter_position_map(f.m, f.v, f.alpha)) poses.emplace_hint(poses.end(), id, Vec2{at.first, at.second});
  fly_jets(f.v.wings, [&](f32 x, f32 z) { return f.ground(x, z); }, f.m, poses, f.now);
}

void build_world_instances(View& view, const sim::Match& match, f32 now, f32 alpha) {
  view.gpu();  // a view without its renderer stops here
  std::vector<Instance> instances = std::move(view.instances);
  std::vector<WorldLine> lines = std::move(view.lines);
  instances.clear();
  lines.clear();
  instances.reserve(2 * match.units.size() + 8);

  Frame f{.v = view, .m = match, .map = *match.map, .out = instances, .lines = lines};
  f.now = now, f.alpha = alpha, f.tick = match.tick;
  f.u = view.unit_scale, f.fade = view.far_fade, f.stroke = view.stroke;
  f.hi = view.detailed_models;
  f.trails = view.graphics.trails != 0;
  f.pulse = 0.6f + 0.25f * std::sin(4.0f * now);
  f.pulse_rim = 1.2f * f.pulse;
  f.train_scale = f.hi ? 0.5f : 0.7f;
  f.smoke_puffs = f.hi ? 3 : 1;
  f.sway = 0.22f * std::sin(2.0f * WORLD_INSTANCES_PI * now / 3.2f);
  f.capture_pulse = 0.55f + 0.4f * (0.5f + 0.5f * std::sin(2.0f * WORLD_INSTANCES_PI * now / 0.8f));

  fly_wing_jets(f);
  view.structure_tags.clear();
  view.ship_health_tags.clear();
  view.fortress_tags.clear();
  view.leader_tags.clear();
  view.transport_tags.clear();
  view.bombs.clear();
  view.threats.clear();
  view.far_dots = 0;

  for (usize slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& unit = match.units[slot];
    const u32 id = sim::unit_id_of(match, static_cast<u32>(slot));
    if (const auto* w = unit.data.get_if<sim::UnitData::Warship>()) {
      const Pose p = unit_pose(view, unit, id, f.map, alpha);
      view.ship_health_tags.push_back(
          {id, std::clamp(static_cast<f32>(w->health / 1000.0), 0.0f, 1.0f), p.x, unit.owner, p.z});
    }
    draw_unit(f, unit, id);
  }

  // No structure tag under a Wanderburg's.
  const f32 near = 3.74f * f.u;
  std::erase_if(view.structure_tags, [&](const StructureTag& t) {
    return std::any_of(view.fortress_tags.begin(), view.fortress_tags.end(), [&](const FortressTag& w) {
      const f32 dx = t.x - w.x, dz = t.z - w.z;
      return dx * dx + dz * dz <= near * near;
    });
  });

  // Effects and marks after the unit pass.
  draw_bomb_ghosts(f);
  auto ground = [&](f32 x, f32 z) { return f.ground(x, z); };
  draw_silo_rings(view.silo_rings, instances, now, match.tick, view.real_time_ageing, ground, view.stroke);
  draw_leader_marks(match, now, view.stroke, ground, instances);
  draw_front_selection(f);
  draw_attack_marks(f);
  draw_path_marks(f);
  draw_shells(view.shells, view.shell_impacts, now, match.tick, alpha, view.real_time_ageing, f.u, f.hi, ground,
              instances);
  update_intercept_shots(f);
  draw_intercept_shots(f);
  view.strike_flashes = intercept_strike_flashes(view, now);
  // The bombers belong to the cultures' heritage: with it switched off they leave no flash.
  if (!match.settings.part3_off.heritage)
    for (const StrikeFlash& s : collect_strike_flashes(view.bomber_marks, match, view.viewer))
      view.strike_flashes.push_back(s);
  view.hub_labels = supply_hub_labels(view.airhead_flashes, match, view.viewer, now, view.real_time_ageing);
  draw_gunfire(f);
  auto colour = [&](u16 realm) { return f.colour_of(realm); };
  push_sorties(view.bombers, false, match.tick, alpha, f.hi, f.u, colour, ground, instances, lines);
  push_sorties(delivery_sorties(view.delivery_marks, match.tick), false, match.tick, alpha, f.hi, f.u, colour, ground,
               instances, lines);
  {
    const AirliftDrawContext airlift{.ground = ground, .colour = colour, .figure_scale = f.u, .ring_width = f.stroke,
                                     .fraction = alpha, .detail = static_cast<u8>(f.hi ? 1 : 0), .local = view.viewer};
    view.airlift.effects_level = airlift_effects_level(view.budget, f.hi, false);
    draw_airlift_flights(match, airlift, view.airlift, instances, lines);
    draw_airlift_overlay(view.marks.airlift, airlift, instances, lines);
  }
  draw_blasts(f);
  draw_world_marks(f);
  push_airhead_marks(view.marks.airhead, match, ground, f.stroke, instances);
  draw_range_rings_and_paths(f);
  draw_sam_reach_under_threat(f);
  draw_start_markers(f);
  push_snow_rings(match, now, f.u, ground, instances);
  update_neighbour_state(view.neighbours.state, match, view.neighbours.labels, ground);
  neighbour_rim_instances(view.neighbours.state.layer, match, alpha, view.thin_stroke, ground, instances, lines);

  // The overlays.
  const usize lines_before_fronts = lines.size();
  draw_world_fronts(f);
  if (!f.hi) lines.resize(lines_before_fronts);
  draw_wings(f);
  orbit_frame(f);
  view.strike_tolls = strike_toll_tags(view.orbit, match, now, alpha);
  draw_arrivals(f);

  draw_ship_sinkings(f);
  draw_oil_slicks(f);
  draw_horse_marks(f);

  view.gpu().set_instances(instances);
  view.gpu().set_lines(lines);
  view.instances = std::move(instances);
  view.lines = std::move(lines);
}

}  // namespace wq::view
