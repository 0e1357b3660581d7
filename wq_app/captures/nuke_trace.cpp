#include "wq_app/captures/nuke_trace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/outputs.h"
#include "wq_app/captures/staging.h"
#include "wq_app/cli/options.h"
#include "wq_app/window/session.h"
#include "wq_app/window/camera_shake.h"
#include "wq_base/files.h"
#include "wq_base/numeric.h"
#include "wq_base/numfmt.h"
#include "wq_hud/lists/fixed_texts.h"
#include "wq_render/capture.h"
#include "wq_sim/event.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/gui_renderer.h"
#include "wq_view/air/intercepts.h"
#include "wq_view/draw/marks.h"
#include "wq_view/lists.h"
#include "wq_view/tile_searches.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

constexpr std::string_view TRACE_HEADER =
    "frame\tsec\ttick\talpha\twaits\tcam\tbombs\tid\tx\talt\tz\tsx\tsy\tyaw\tpitch\tring\ttrail\ttrail_alt\tjump_any\t"
    "blasts\tage\tflash\tflash_r\tfire\tfire_r\twash_r\tshock\tshock_r\tdust\tdust_r\tpuffs\tpuff_a\tshake\tmark_a\t"
    "closing\tsam_p\thead_x\thead_y\thead_z\thead_bomb\tbomb_x\tbomb_y\tbomb_z\tghost\tburst_age\tdebris\tchip_age\n";
constexpr std::array<std::string_view, 4> TRACE_WARHEAD_NAMES{"Atom", "Hydrogen", "Mirv", "Warhead"};
constexpr f32 TRACE_FRAME_SECONDS = 1.0f / 60.0f;
constexpr u32 TRACE_LAUNCH_HOLD = 20;
// The dice: the rolls tried, and the ticks a roll is played for its first shot.
constexpr u32 TRACE_ROLLS = 40;
constexpr u32 TRACE_ROLL_TICKS = 1200;

bool trace_kind_is(const NukeTraceSpec& s, sim::NukeKind k) { return s.warhead == k; }
// Past a SAM with an Atom or a Hydrogen: the variants the dice are rolled for.
bool trace_sam_flight(const NukeTraceSpec& s) { return s.sam && !trace_kind_is(s, sim::NukeKind::Mirv); }

std::pair<f32, f32> trace_centre_of(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(map.x_of(tile)) + 0.5f, static_cast<f32>(map.y_of(tile)) + 0.5f};
}

// The owned land of the whole map nearest the tile (the first of equals).
std::optional<u32> trace_nearest_owned_land(const sim::Match& m, u32 tile) {
  const sim::TileMap& map = *m.map;
  constexpr i32 NONE = std::numeric_limits<i32>::max();
  const std::pair<i32, i32> point{static_cast<i32>(map.x_of(tile)), static_cast<i32>(map.y_of(tile))};
  const auto [distance, found] = view::nearest_claimed_land(m, 0, static_cast<u32>(map.tile_count()), point, {NONE, 0});
  return distance == NONE ? std::nullopt : std::optional(found);
}

// Switches a unit off, its tile's link let go when it is the unit's.
void trace_switch_off(sim::Match& m, u32 slot) {
  sim::Unit& u = m.units[slot];
  u.alive = false;
  if (m.tile_unit[u.tile] == slot + 1) m.tile_unit[u.tile] = 0;
}

void trace_advance_keys(sim::Match& m, u32 draws) {
  for (u32 i = 0; i < draws; ++i) (void)m.rng.next_u64();
}

// The first SAM shot at a warhead within the roll's ticks: whether it hit.
std::optional<bool> trace_first_warhead_shot(sim::Match& m) {
  for (u32 i = 0; i < TRACE_ROLL_TICKS; ++i)
    for (const sim::Event& e : sim::step_match(m, {}))
      if (const auto* shot = e.get_if<sim::events::SamFired>())
        if (std::holds_alternative<sim::SamAim::Nuke>(shot->aim.value)) return shot->hit;
  return std::nullopt;
}

// The draws to take off the dice so that the SAM's first shot comes out as
// wanted: the game made again from its map and settings, played to the live
// tick with no orders and, when it is the same game, rolled 0, 1, ... times
// before the staged launch is played on a copy.
std::optional<u32> trace_roll_the_dice(const sim::Match& live, const NukeStaging& staging, bool want_hit, CaptureWorld& w) {
  Result<sim::Match> made = sim::build_match(live.map, live.settings);
  const auto step_number = [](const sim::Match& m) { return u64{m.tick} + m.gate_turns; };
  if (made)
    while (step_number(*made) < step_number(live)) sim::step_match(*made, {});
  if (!made || sim::match_state_hash(*made) != sim::match_state_hash(live)) {
    w.say("nuke trace: the game cannot be made again (hash differs); the roll is left to the dice");
    return std::nullopt;
  }
  for (u32 n = 0; n < TRACE_ROLLS; ++n) {
    sim::Match copy = *made;
    stage_nuke_launch(staging, copy, true);
    trace_advance_keys(copy, n);
    if (trace_first_warhead_shot(copy) == want_hit) return n;
  }
  w.say(fmt::format("#nuke trace: no roll in 40 came out {}", want_hit ? "a hit" : "a miss"));
  return std::nullopt;
}

// ---- the cells of a line

void trace_cell(std::string& line, f64 v, int decimals) {
  line += '\t';
  append_fixed(line, v, decimals);
}
void trace_cell(std::string& line, u64 v) {
  line += '\t';
  append_int(line, v);
}
void trace_empty_cells(std::string& line, u32 n) { line.append(n, '\t'); }
// A point's three coordinates, each with two decimals.
void trace_point(std::string& line, f32 x, f32 y, f32 z) {
  for (const std::string& text : hud::point_coordinate_texts(x, y, z)) {
    line += '\t';
    line += text;
  }
}

f32 trace_smoothstep(f32 x) { return x * x * (3.0f - 2.0f * x); }
f32 trace_clamp01(f32 x) { return std::clamp(x, 0.0f, 1.0f); }

f32 trace_distance_3d(render::Vec3 a, render::Vec3 b) {
  const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A camera fitted to the map, looking at (x, ground, z) from the distance.
render::Camera trace_camera(const CaptureWorld& w, f32 x, f32 z, f32 distance) {
  const sim::TileMap& map = *w.match().map;
  render::Camera c = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
  c.target = view::ground_height_at(w.view(), x, z);
  c.distance = distance;
  return c;
}

// The run's state across its frames.
struct TraceRun {
  NukeTraceSpec ask;
  NukeStaging staging;
  u32 launch_tick = 0;
  std::pair<f32, f32> silo{0, 0}, target{0, 0};
  f32 span = 0;  // silo to target
  render::Camera silo_camera, target_camera;
  bool on_target = false;
  std::optional<u32> tracked;
  std::optional<render::Vec3> tracked_at;  // where the tracked bomb was last frame
  std::map<u32, render::Vec3> last_positions;
  std::string text{TRACE_HEADER};
  u32 written = 0;
};

f32 trace_way_from_silo(const TraceRun& r, render::Vec3 at) {
  const f32 d = std::hypot(at.x - r.silo.first, at.z - r.silo.second);
  return r.span > 0 ? d / r.span : 1.0f;
}

bool trace_unit_live(const sim::Match& m, u32 id) {
  const sim::UnitSlot s = sim::unit_slot_index(m, id);
  return s.found && m.units[s.slot].alive;
}

// Steps 1 to 10 of a frame: the match and the view advanced, the camera
// chosen, the bomb, the blast, the SAM, the split, the puffs and the shake
// looked at, the line appended.
TraceFrameFacts play_trace_frame(TraceRun& r, CaptureWorld& w, const Options& o, u32 i, f32& shake) {
  const f32 t = static_cast<f32>(i) / 60.0f;
  MatchSession& s = *w.session;
  view::View& v = s.view;
  // 1. The match and the map's upkeep.
  const AdvanceServices services{.hud = &w.hud, .audio = &w.audio, .after_tick = {}};
  advance_match(s, TRACE_FRAME_SECONDS, t, t, services);
  view::refresh_atlantis_and_flags(v, s.match);
  const sim::Match& m = s.match;
  const bool waits = m.gate.has_value();
  const f32 alpha = waits ? 1.0f : std::clamp(s.tick_clock / TICK_SECONDS, 0.0f, 1.0f);
  // 2. The camera, then the view's fronts and instances.
  if (!r.on_target && r.tracked) {
    const f32 share = trace_kind_is(r.ask, sim::NukeKind::Mirv) ? 0.2f : 0.5f;
    if (!trace_unit_live(m, *r.tracked) || (r.tracked_at && trace_way_from_silo(r, *r.tracked_at) > share)) r.on_target = true;
  }
  const render::Camera& camera = r.on_target ? r.target_camera : r.silo_camera;
  w.camera = camera;
  w.camera_tick = m.tick;
  v.front_focus = {camera.target.x, camera.target.z};
  view_render_scale(v, camera, o, w.tier);
  view::update_fronts_view(v, m, t, camera.distance, alpha);
  // 3. The tracked bomb.
  const std::optional<u32> before = r.tracked;
  const auto listed = [&](u32 id) { return std::ranges::any_of(v.bombs, [&](const view::BombEntry& b) { return b.unit == id; }); };
  if (!r.tracked || !listed(*r.tracked)) {
    r.tracked.reset();
    for (const view::BombEntry& b : v.bombs)
      if (!r.tracked || b.unit < *r.tracked) r.tracked = b.unit;
  }
  const view::BombEntry* bomb = nullptr;
  for (const view::BombEntry& b : v.bombs)
    if (r.tracked && b.unit == *r.tracked) bomb = &b;
  // 4. The largest move of a bomb seen in both frames.
  f32 jump_any = 0;
  const std::map<u32, render::Vec3> positions = bomb_positions_by_id(v.bombs);
  for (const auto& [id, at] : positions)
    if (const auto last = r.last_positions.find(id); last != r.last_positions.end())
      jump_any = std::max(jump_any, trace_distance_3d(at, last->second));
  r.last_positions = positions;
  r.tracked_at = bomb ? std::optional(render::Vec3{bomb->x, bomb->y, bomb->z}) : std::nullopt;
  // 5, 6. The blast and the SAM's missile.
  const view::Blast* blast = v.blasts.empty() ? nullptr : &v.blasts.front();
  const view::InterceptProbe probe = view::probe_first_intercept(v.intercepts.shots, t);
  // 7. A MIRV's split.
  bool split = false;
  if (trace_kind_is(r.ask, sim::NukeKind::Mirv)) {
    const bool other = std::ranges::any_of(v.bombs, [&](const view::BombEntry& b) { return b.unit != r.tracked; });
    split = other || (before && !listed(*before) && !v.bombs.empty());
  }
  // 8. The puffs of the blast.
  const f32 age = blast ? t - blast->born : 0.0f;
  u64 puffs = 0;
  f32 puff_a = 0;
  if (blast)
    for (u32 k = 0; k < 40; ++k) {
      const f32 c = age - 8.0f * static_cast<f32>(k) / 40.0f;
      if (c < 0 || c >= 12) continue;
      ++puffs;
      puff_a += 0.5f * trace_smoothstep(trace_clamp01(c)) * (1.0f - trace_smoothstep(trace_clamp01(c / 12.0f)));
    }
  // 9. The shake.
  shake = camera_shake_at(v.camera_impulses, camera.target, t);

  // 10. The line.
  std::string& line = r.text;
  append_int(line, u64{i});
  trace_cell(line, t, 4);
  trace_cell(line, u64{m.tick});
  trace_cell(line, alpha, 3);
  trace_cell(line, u64{waits ? 1u : 0u});
  line += r.on_target ? "\ttarget" : "\tsilo";
  trace_cell(line, u64{v.bombs.size()});
  if (bomb) {
    trace_cell(line, u64{bomb->unit});
    trace_cell(line, bomb->x, 3);
    trace_cell(line, bomb->y, 3);
    trace_cell(line, bomb->z, 3);
    if (const auto p = render::project_to_screen(camera, w.size.first, w.size.second, {bomb->x, bomb->y, bomb->z})) {
      trace_cell(line, p->x, 2);
      trace_cell(line, p->y, 2);
    } else {
      line += "\tNaN\tNaN";
    }
    trace_cell(line, bomb->yaw, 4);
    trace_cell(line, bomb->pitch, 4);
    trace_cell(line, bomb->mark_alpha, 3);
    trace_cell(line, bomb->puffs);
    trace_cell(line, bomb->head_y, 3);
  } else {
    trace_empty_cells(line, 11);
  }
  trace_cell(line, jump_any, 3);
  trace_cell(line, u64{v.blasts.size()});
  if (blast) {
    const view::BlastLook look = view::blast_look(age, blast->size);
    trace_cell(line, age, 4);
    trace_cell(line, look.flash, 3);
    trace_cell(line, look.flash_r, 2);
    trace_cell(line, look.fire, 3);
    trace_cell(line, look.fire_r, 2);
    trace_cell(line, look.wash_r, 2);
    trace_cell(line, look.shock, 3);
    trace_cell(line, look.shock_r, 2);
    trace_cell(line, look.dust, 3);
    trace_cell(line, look.dust_r, 2);
  } else {
    trace_empty_cells(line, 10);
  }
  trace_cell(line, puffs);
  trace_cell(line, puff_a, 3);
  trace_cell(line, shake, 4);
  if (bomb) {
    trace_cell(line, bomb->mark_alpha, 3);
    trace_cell(line, bomb->halo_radius, 2);
  } else {
    trace_empty_cells(line, 2);
  }
  if (probe.state == 2) {
    trace_empty_cells(line, 12);
  } else {
    trace_cell(line, probe.shot_progress, 3);
    if (probe.state == 1) {
      trace_point(line, probe.head.x, probe.head.y, probe.head.z);
    } else {
      trace_empty_cells(line, 3);
    }
    if (probe.measured != 0) trace_cell(line, probe.distance, 3);
    else trace_empty_cells(line, 1);
    if (probe.bomb_shown != 0) {
      trace_point(line, probe.bomb.x, probe.bomb.y, probe.bomb.z);
    } else {
      trace_empty_cells(line, 3);
    }
    trace_cell(line, u64{probe.ghost ? 1u : 0u});
    if (probe.burst != 0) trace_cell(line, probe.burst_age, 3);
    else trace_empty_cells(line, 1);
    trace_cell(line, probe.pieces_in_air);
    if (probe.debris_shown != 0) trace_cell(line, probe.debris_age, 3);
    else trace_empty_cells(line, 1);
  }
  line += '\n';

  return TraceFrameFacts{.t = t,
                         .tick = m.tick,
                         .on_target = r.on_target,
                         .way = bomb ? std::optional(trace_way_from_silo(r, {bomb->x, bomb->y, bomb->z})) : std::nullopt,
                         .blast = blast != nullptr,
                         .sam_shown = probe.state == 1,
                         .sam_burst = probe.burst != 0 ? std::optional(t - probe.burst_age) : std::nullopt,
                         .split = split};
}

// The table whole or not at all, as the pictures are: never through a link,
// a pipe or a device in its place.
Result<void> write_trace_text(const std::filesystem::path& path, std::string_view text) {
  return replace_file(path, std::span<const u8>(reinterpret_cast<const u8*>(text.data()), text.size()));
}

}  // namespace

NukeTraceSpec parse_nuke_trace_word(std::string_view word) {
  using sim::NukeKind;
  if (word == "mirv") return {false, true, NukeKind::Mirv};
  if (word == "atom-sam") return {true, true, NukeKind::Atom};
  if (word == "atom-sam-miss") return {true, false, NukeKind::Atom};
  if (word == "hydrogen-sam") return {true, true, NukeKind::Hydrogen};
  if (word == "mirv-sam") return {true, true, NukeKind::Mirv};
  return {};
}

NukeStaging stage_nuke_geometry(const sim::Match& m, i64 x, i64 y, const NukeTraceSpec& ask) {
  NukeStaging st;
  const sim::TileMap& map = *m.map;
  const i64 w = map.width, h = map.height;
  if (x < 0 || y < 0 || x >= w || y >= h) {
    st.status = 2;
    return st;
  }
  st.warhead = ask.warhead;
  // The target and its realm.
  u32 target = view::map_tile_accessor(map, static_cast<u32>(y * w + x));
  if ((trace_kind_is(ask, sim::NukeKind::Mirv) || ask.sam) && m.tile_owner[target] == 0)
    target = trace_nearest_owned_land(m, target).value_or(target);
  st.target_tile = target;
  st.target_realm = m.tile_owner[target] == 0 ? 1 : m.tile_owner[target];
  st.attacker = st.target_realm;
  for (u16 r = 1; r < m.players.size(); ++r)
    if (r != st.target_realm && !sim::realms_are_friends(m, r, st.target_realm)) {
      st.attacker = r;
      break;
    }
  // The silo in the target's row.
  const i64 tx = map.x_of(target), ty = map.y_of(target);
  const i64 back = trace_kind_is(ask, sim::NukeKind::Hydrogen) ? 250 : trace_kind_is(ask, sim::NukeKind::Mirv) ? 450 : 150;
  const i64 sx = tx - back < 3 ? 2 : tx - back;
  st.silo_tile = view::map_tile_accessor(map, static_cast<u32>(ty * w + std::min(sx, w - 1)));
  if (!ask.sam) return st;
  // The SAM: the target realm's land nearest the search centre.
  const bool mirv = trace_kind_is(ask, sim::NukeKind::Mirv);
  const i64 cx = mirv ? tx : tx - 20;
  const i64 cy = std::max<i64>(std::min(ty + (mirv ? 30 : 40), h - 2), 0);
  const u32 centre = cx < 0 ? target : static_cast<u32>(cy * w + cx);
  const i64 ccx = map.x_of(centre), ccy = map.y_of(centre);
  std::optional<std::pair<i64, u32>> best;
  for (i64 dy = -20; dy <= 20; ++dy)
    for (i64 dx = -20; dx <= 20; ++dx) {
      const i64 px = ccx + dx, py = ccy + dy;
      if (px < 0 || py < 0 || px >= w || py >= h) continue;
      const u32 t = static_cast<u32>(py * w + px);
      if (!map.is_land(t) || m.tile_owner[t] != st.target_realm) continue;
      const i64 d = dx * dx + dy * dy;
      if (!best || d < best->first) best = std::pair{d, t};
    }
  st.sam_tile = best ? best->second : view::map_tile_accessor(map, centre);
  st.status = 1;
  return st;
}

u32 stage_nuke_launch(const NukeStaging& st, sim::Match& m, bool sams_off) {
  const sim::TileMap& map = *m.map;
  const u32 silo = put_scene_unit(m, sim::UnitKind::MissileSilo, st.attacker, st.silo_tile, sim::unit_data::Structure{});
  m.tile_unit[st.silo_tile] = silo + 1;
  const u32 launch = m.tick + TRACE_LAUNCH_HOLD;
  put_scene_unit(m, sim::UnitKind::Nuke, st.attacker, st.silo_tile,
                 sim::unit_data::Nuke{.kind = st.warhead,
                                      .x = static_cast<f64>(map.x_of(st.silo_tile)) + 0.5,
                                      .y = static_cast<f64>(map.y_of(st.silo_tile)) + 0.5,
                                      .target = st.target_tile,
                                      .target_owner = st.target_realm,
                                      .from = st.silo_tile,
                                      .launch_at = launch,
                                      .doomed_at = 0,
                                      .doomed_by = 0,
                                      .rolled = {},
                                      .cost = 0.0});
  if (sams_off)
    for (u32 slot = 0; slot < m.units.size(); ++slot)
      if (m.units[slot].kind == sim::UnitKind::SamLauncher && m.units[slot].alive) trace_switch_off(m, slot);
  if (st.status == 1) {
    if (const u32 link = m.tile_unit[st.sam_tile]; link != 0 && link - 1 < m.units.size()) trace_switch_off(m, link - 1);
    const u32 sam = put_scene_unit(m, sim::UnitKind::SamLauncher, st.target_realm, st.sam_tile,
                                   sim::unit_data::Structure{.level = 3, .cooldown_until = 0, .ready_at = 0, .pending = 0, .reloads = {}});
    m.tile_unit[st.sam_tile] = sam + 1;
  }
  return launch;
}

u32 perf_nuke_salvo(sim::Match& m, i64 x, i64 y) {
  struct Shot {
    std::string_view word;
    i64 x, y;
  };
  const Shot salvo[] = {{"mirv-sam", x, y}, {"atom-sam", x, y}, {"atom", x + 40, y + 30}, {"atom", x - 30, y - 40}};
  u32 launched = 0;
  for (const Shot& s : salvo) {
    const NukeStaging staging = stage_nuke_geometry(m, s.x, s.y, parse_nuke_trace_word(s.word));
    if (staging.status == 2) continue;
    stage_nuke_launch(staging, m, false);
    ++launched;
  }
  return launched;
}

std::map<u32, render::Vec3> bomb_positions_by_id(std::span<const view::BombEntry> bombs) {
  std::map<u32, render::Vec3> out;
  for (const view::BombEntry& b : bombs) out[b.unit] = {b.x, b.y, b.z};
  return out;
}

void note_trace_moments(TraceMoments& m, const TraceFrameFacts& f) {
  if (f.blast && !m.impact) m.impact = f.t;
  if (f.split && !m.split) m.split = f.t;
  if (f.sam_shown && !m.sam_seen) m.sam_seen = f.t;
  if (f.sam_burst && !m.sam_burst) m.sam_burst = f.sam_burst;
}

bool nuke_trace_frame_written(const NukeTraceSpec& ask, u32 launch_tick, const TraceMoments& at,
                              const TraceFrameFacts& f, u32 frame) {
  const bool after_impact_second = at.impact && f.t - *at.impact < 1.0f;
  if (!ask.sam) {
    if (u64{f.tick} + 1 < launch_tick) return false;
    if (!trace_kind_is(ask, sim::NukeKind::Atom) && !f.on_target) return false;
    if (at.impact) return !trace_kind_is(ask, sim::NukeKind::Mirv) && after_impact_second;
    return !(trace_kind_is(ask, sim::NukeKind::Atom) && f.way && *f.way > 0.3f && *f.way < 0.7f);
  }
  if (frame % 3 != 0) return false;
  if (trace_kind_is(ask, sim::NukeKind::Mirv)) return at.split && f.t - *at.split < 2.8f && !at.impact;
  if (u64{f.tick} + 1 == launch_tick || u64{f.tick} == u64{launch_tick} + 8) return true;
  if (at.sam_seen && (!at.sam_burst || f.t - *at.sam_burst < 2.0f)) return true;
  return after_impact_second;
}

bool nuke_trace_done(const NukeTraceSpec& ask, const TraceMoments& at, f32 t) {
  if (ask.sam && trace_kind_is(ask, sim::NukeKind::Mirv)) return at.split && t - *at.split >= 3.0f;
  if (ask.sam && ask.want_hit) return at.sam_burst && t - *at.sam_burst >= 3.2f;
  return at.impact && t - *at.impact >= 2.5f;
}

Result<u32> run_trace_frames(const NukeTraceSpec& ask, u32 launch_tick,
                             const std::function<Result<TraceFrameFacts>(u32)>& play,
                             const std::function<Result<void>(u32)>& write) {
  TraceMoments moments;
  for (u32 i = 0; i < NUKE_TRACE_FRAMES; ++i) {
    const TraceFrameFacts facts = WQ_TRY(play(i));
    note_trace_moments(moments, facts);
    if (nuke_trace_frame_written(ask, launch_tick, moments, facts, i)) WQ_CHECK(write(i));
    if (nuke_trace_done(ask, moments, facts.t)) return i + 1;
  }
  return NUKE_TRACE_FRAMES;
}

std::filesystem::path nuke_trace_table_path(const std::filesystem::path& path) {
  return path.parent_path() / (capture_stem(path) + "_trace.tsv");
}

Result<void> run_nuke_trace(const Options& o, CaptureWorld& w, const std::filesystem::path& path) {
  TraceRun r;
  r.ask = parse_nuke_trace_word(o.nuke_trace.value_or("atom"));
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  // 1. The geometry.
  r.staging = stage_nuke_geometry(m, sat_cast<i64>(w.camera.target.x), sat_cast<i64>(w.camera.target.z), r.ask);
  if (r.staging.status == 2) return fail("the framed spot is off the map");
  // 2. The dice, then the launch.
  const std::optional<u32> roll = trace_sam_flight(r.ask) ? trace_roll_the_dice(m, r.staging, r.ask.want_hit, w) : std::nullopt;
  r.launch_tick = stage_nuke_launch(r.staging, m, true);
  if (roll) {
    trace_advance_keys(m, *roll);
    w.say(fmt::format("nuke trace: {} draws off the dice so the first roll {}", *roll,
                      r.ask.want_hit ? "hits" : "misses"));
  }
  // 3. The line of the staging.
  r.silo = trace_centre_of(map, r.staging.silo_tile);
  r.target = trace_centre_of(map, r.staging.target_tile);
  r.span = std::hypot(r.target.first - r.silo.first, r.target.second - r.silo.second);
  const std::string past =
      r.staging.status == 1
          ? fmt::format(", past a level-3 SAM at ({},{})", fmt_fixed(trace_centre_of(map, r.staging.sam_tile).first, 0),
                        fmt_fixed(trace_centre_of(map, r.staging.sam_tile).second, 0))
          : std::string();
  w.say(fmt::format("nuke trace: a {} from ({},{}) onto ({},{}), {} tiles, launching at tick {}{}",
                    TRACE_WARHEAD_NAMES[static_cast<usize>(r.ask.warhead)], fmt_fixed(r.silo.first, 0),
                    fmt_fixed(r.silo.second, 0), fmt_fixed(r.target.first, 0), fmt_fixed(r.target.second, 0),
                    static_cast<u64>(r.span), r.launch_tick, past));
  // 4. The two cameras.
  r.silo_camera = trace_camera(w, r.silo.first, r.silo.second, 90.0f);
  if (trace_kind_is(r.ask, sim::NukeKind::Mirv))
    r.target_camera = trace_camera(w, r.target.first - 150.0f, r.target.second, 520.0f);
  else if (trace_sam_flight(r.ask))
    r.target_camera = trace_camera(w, (r.silo.first + r.target.first) / 2 + 10, (r.silo.second + r.target.second) / 2 + 18,
                                   1.25f * r.span + 40.0f);
  else
    r.target_camera = trace_camera(w, r.target.first, r.target.second, 120.0f);
  r.on_target = trace_sam_flight(r.ask);
  // 5. Seated as a player: the target realm's eyes.
  if (o.hud_as_player) {
    w.seat = r.staging.target_realm;
    w.hud_player = r.staging.target_realm;
    w.session->local_realm = r.staging.target_realm < m.players.size() ? std::optional(r.staging.target_realm) : std::nullopt;
    w.view().viewer = w.session->local_realm;
  }
  // 6. The interface over the written frames.
  std::unique_ptr<ui::Context> gui;
  std::unique_ptr<ui::GuiRenderer> painter;
  CaptureFrameInputs inputs;
  if (o.hud) {
    const CaptureInterfaceScale scale = capture_interface_scale(o);
    gui = std::make_unique<ui::Context>();
    painter = std::make_unique<ui::GuiRenderer>(w.gpu->device, w.target->color.format());
    InterfaceSetup setup = stage_interface(w, o, scale, *gui);
    inputs = CaptureFrameInputs{.gpu = w.gpu,
                                .target = &*w.target,
                                .base = std::move(setup.base),
                                .session = w.session.get(),
                                .camera = w.camera,
                                .width = scale.points.first,
                                .height = scale.points.second};
  }
  // The frames, on the window's clocks.
  view::View& v = w.view();
  v.real_time_ageing = true;
  v.nuke_trace = true;
  w.session->tick_clock = 0;
  f32 shake = 0;
  const auto play = [&](u32 i) -> Result<TraceFrameFacts> { return play_trace_frame(r, w, o, i, shake); };
  const auto write = [&](u32 i) -> Result<void> {
    const f32 t = static_cast<f32>(i) / 60.0f;
    render::Camera shot = w.camera;
    shot.target.y += shake;
    capture_frame(*w.target, *w.gpu, *w.session, shot, t);
    if (gui) {
      inputs.camera = shot;
      const std::array<f64, 2> steps{static_cast<f64>(t) - 0.01, static_cast<f64>(t)};
      capture_hud_pass(inputs, *gui, *painter, w.hud, t, steps);
    }
    WQ_CHECK(render::read_capture(*w.target, *w.gpu, frame_file_path(path, i)));
    ++r.written;
    return {};
  };
  WQ_CHECK(run_trace_frames(r.ask, r.launch_tick, play, write));
  // The table, once at the end.
  const std::string base = (path.parent_path() / capture_stem(path)).string();
  const std::string table = nuke_trace_table_path(path).string();
  WQ_CHECK(with_context(write_trace_text(table, r.text), fmt::format("writing {}", table)));
  w.say(fmt::format("nuke trace: wrote {} and {} frames as {}_fN.png", table, r.written, base));
  return {};
}

}  // namespace wq::app
