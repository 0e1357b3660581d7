#include "wq_app/window/touch_taps.h"
#include "wq_app/window/world.h"
#include "wq_app/window/map_orders.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <numbers>
#include <optional>
#include <variant>

#include "wq_app/window/camera_shake.h"
#include "wq_app/window/cutscene_step.h"
#include "wq_app/window/frame.h"
#include "wq_app/window/fleet_upkeep.h"
#include "wq_app/window/map_tag_marks.h"
#include "wq_app/window/match_keys.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/screen_lists.h"
#include "wq_app/window/screen_marks.h"
#include "wq_game/frame_profile.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/campaign/scenes/cutscene.h"
#include "wq_hud/frame/pass.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/setup/starts.h"
#include "wq_view/picking/pointer.h"

namespace wq::app {
namespace {

constexpr f32 TAU = 2.0f * std::numbers::pi_v<f32>;

bool held(const WindowState& w, SDL_Scancode key) { return w.input.held_keys.contains(static_cast<u32>(key)); }

f32 gui_scale(const WindowState& w) { return std::max(w.gui->pixels_per_point(), 0.1f); }

// The camera's forward and right directions on the ground, each of unit length
// (zero when the camera looks straight down).
std::pair<render::GroundPoint, render::GroundPoint> ground_axes(const render::Camera& camera) {
  const render::CameraAxes axes = render::camera_axes(camera);
  auto flat = [](render::Vec3 v) {
    const f32 len = std::hypot(v.x, v.z);
    return len > 1e-6f && std::isfinite(len) ? render::GroundPoint{v.x / len, v.z / len} : render::GroundPoint{};
  };
  return {flat(axes.forward), flat(axes.right)};
}

}  // namespace

bool match_held(const WindowState& w) {
  if (!w.session || w.frame.front_end_shown || w.paused) return true;
  const std::deque<hud::story::StoryEntry>& story = w.hud.story.entries;
  if (!story.empty() && story.front().blocking) return true;
  if (const std::shared_ptr<hud::campaign::CampaignRun>& run = w.hud.mission_run) {
    // 0 won and 1 lost (the end story and card), 4 and 5 on the way out.
    const u8 phase = run->phase;
    if (phase == 0 || phase == 1 || phase == 4 || phase == 5) return true;
  }
  return false;
}

bool lobby_over_match(const WindowState& w) {
  return w.session && w.online && w.online->session.client.state == net::ClientState::InLobby;
}

bool match_advancing(const WindowState& w) { return !match_held(w) && !lobby_over_match(w); }

std::pair<u32, u32> logical_window_size(const WindowState& w) {
  const view::PointSize size = view::ui_size_points(w.surface_config.width, w.surface_config.height,
                                                    w.gui->pixels_per_point(), w.hud.hud_scale, native_pixels_per_point(w));
  return {size.width, size.height};
}

void focus_camera_on(WindowState& w, f32 x, f32 z, f32 distance) {
  if (!w.session) return;
  w.camera.target = view::ground_height_at(w.session->view, x, z);
  w.camera_motion.zoom_target = distance;
  const f32 ppp = gui_scale(w);
  w.camera_motion.zoom_anchor =
      ui::Pos2{static_cast<f32>(w.surface_config.width) / ppp * 0.5f, static_cast<f32>(w.surface_config.height) / ppp * 0.5f};
}

void update_sound_pace(WindowState& w, f32 dt) {
  CameraMotion& m = w.camera_motion;
  bool held = false;
  f64 factor = w.game_speed;
  if (match_advancing(w)) {
    const MatchSession& s = *w.session;
    const f64 g = s.match.tick * 0.1 + std::clamp<f64>(s.tick_clock, 0.0, 0.1);
    if (m.previous_game_time && w.game_speed > 0 && dt > 0 && g >= *m.previous_game_time) {
      const f64 measured = std::clamp((g - *m.previous_game_time) / (dt * static_cast<f64>(w.game_speed)), 0.0, 4.0);
      m.pace_rate += (measured - m.pace_rate) * (1.0 - std::exp(-4.0 * dt));
    } else {
      m.pace_rate = 1.0;
    }
    m.previous_game_time = g;
    factor = m.pace_rate * w.game_speed;
  } else {
    m.previous_game_time.reset();
    m.pace_rate = 1.0;
    held = true;
  }
  // The bus record bounds the factor itself.
  f32 scale = static_cast<f32>(factor);
  // A campaign scene plays over a held match: its own sounds play at their own pace.
  if (w.hud.cutscene && !w.hud.cutscene->ended) {
    held = false;
    scale = 1.0f;
  }
  write_sound_pace(w.audio, held, scale);
}

void keep_camera_on_map(WindowState& w) {
  if (!w.session) return;
  const sim::TileMap& map = *w.session->match.map;
  w.camera.clamp_to_map(static_cast<f32>(map.width), static_cast<f32>(map.height));
  w.camera.target.y = view::ground_height_at(w.session->view, w.camera.target.x, w.camera.target.z).y;
}

void keyboard_camera(WindowState& w, f32 dt) {
  if (!w.session || w.input.gui_wants_keys) return;
  const auto [forward, right] = ground_axes(w.camera);
  const f32 t = std::min(dt, 0.1f);
  const f32 step = t * w.camera.distance * 0.9f;
  f32 ahead = 0, aside = 0;
  // The arrows that scroll the rules card over the match move no camera meanwhile.
  const auto arrow = [&](SDL_Scancode key) { return held(w, key) && !rules_card_key(w, static_cast<u32>(key)); };
  if (held(w, SDL_SCANCODE_W) || arrow(SDL_SCANCODE_UP)) ahead += 1;
  if (held(w, SDL_SCANCODE_S) || arrow(SDL_SCANCODE_DOWN)) ahead -= 1;
  if (held(w, SDL_SCANCODE_D) || held(w, SDL_SCANCODE_RIGHT)) aside += 1;
  if (held(w, SDL_SCANCODE_A) || held(w, SDL_SCANCODE_LEFT)) aside -= 1;
  w.camera.target.x += (forward.x * ahead + right.x * aside) * step;
  w.camera.target.z += (forward.z * ahead + right.z * aside) * step;
  f32 turn = 0;
  if (held(w, SDL_SCANCODE_Q)) turn -= 1.5f * t;
  if (held(w, SDL_SCANCODE_E)) turn += 1.5f * t;
  if (turn != 0) {
    w.camera.yaw = std::fmod(w.camera.yaw + turn, TAU);
    if (w.camera.yaw < 0) w.camera.yaw += TAU;
  }
  keep_camera_on_map(w);
}

void ease_zoom(WindowState& w, f32 dt) {
  CameraMotion& m = w.camera_motion;
  if (!m.zoom_target || !w.session) return;
  render::Camera& cam = w.camera;
  if (std::abs(*m.zoom_target - cam.distance) < 0.02f) {
    m.zoom_target.reset();
    m.zoom_anchor.reset();
    return;
  }
  const render::Vec3 before = cam.target;
  const f32 eased = cam.distance + (*m.zoom_target - cam.distance) * (1.0f - std::exp(-14.0f * std::min(dt, 0.1f)));
  const std::optional<ui::Pos2> at = m.zoom_anchor ? m.zoom_anchor : w.input.pointer_pos;
  const view::View& view = w.session->view;
  const u32 width = w.surface_config.width, height = w.surface_config.height;
  const f32 scale = gui_scale(w);
  std::optional<render::GroundPoint> grabbed;
  if (at) grabbed = ground_under_pointer(view, cam, width, height, scale, at->x, at->y);
  cam.zoom(eased / cam.distance);
  if (grabbed) {
    if (auto now = ground_under_pointer(view, cam, width, height, scale, at->x, at->y)) {
      cam.target.x += grabbed->x - now->x;
      cam.target.z += grabbed->z - now->z;
    }
  }
  keep_camera_on_map(w);
  m.pan_offset.x += cam.target.x - before.x;
  m.pan_offset.y += cam.target.y - before.y;
  m.pan_offset.z += cam.target.z - before.z;
}

std::vector<std::pair<f32, f32>> ping_pins(const hud::Hud& hud, f32 now) {
  std::vector<std::pair<f32, f32>> pins;
  for (const auto& [key, ping] : hud.minimap_pings)
    if (ping.expiry > now) pins.emplace_back(ping.x, ping.y);
  return pins;
}

bool places_defence(const ArmedTool& tool) {
  const auto kind = static_cast<sim::UnitKind>(tool.argument);
  return tool.kind == TOOL_BUILD && (kind == sim::UnitKind::DefensePost || kind == sim::UnitKind::SamLauncher);
}

void feed_view(WindowState& w) {
  MatchSession& s = *w.session;
  view::View& v = s.view;
  v.real_time_ageing = true;
  v.viewer = s.local_realm;
  v.packed_uploads =
      (w.tier.tier == game::GpuTier::Mobile || w.tier.tier == game::GpuTier::Budget) && !w.options.no_packed_uploads;
  v.selected.reset();
  if (s.controls.selected_unit && *s.controls.selected_unit < s.match.units.size())
    v.selected = sim::unit_id_of(s.match, *s.controls.selected_unit);
  v.selected_group.clear();
  for (const u32 slot : selected_fleet(s.fleet, s.controls.selected_unit, s.match, s.local_realm))
    v.selected_group.push_back(sim::unit_id_of(s.match, slot));
  std::sort(v.selected_group.begin(), v.selected_group.end());
  const u32 width = w.surface_config.width, height = w.surface_config.height;
  const f32 u = render::units_per_pixel(w.camera, width, height);
  const f32 p = gui_scale(w);
  const bool phone = w.layout.layout_class == LayoutClass::Phone;
  v.stroke = phone ? u * 3.0f * p : u * 2.5f;
  v.thin_stroke = phone ? u * p : u;
  v.budget = w.tier.tier == game::GpuTier::Budget;
  // The builder's high-detail switch follows the meshes the renderer has loaded.
  v.detailed_models = v.renderer && v.renderer->high_detail;
  v.large_units = phone;
  // The compact look of the marks on the phone's narrow pages (the Orbit page over a match).
  v.compact_layout = w.layout.layout_class == LayoutClass::PhonePage;
  v.marks.map_pins = ping_pins(w.hud, w.frame.seconds);
  v.tick_length = 0.1f / std::max(w.game_speed, 0.5f);
  v.tool_one = s.controls.tool.kind == TOOL_BUILD;
  // Placing a defence shows the reach of every defence, so the player sees
  // where the cover is thin.
  v.show_all_reach = places_defence(s.controls.tool);
  // The arrows toward every satellite off the screen for this frame's camera,
  // before the pointer and the HUD look at them.
  place_satellite_marks(s, w.camera, width, height, v.orbit.last_time);

  // The hovered unit: a Leader within 2.5 tiles of the pointer's tile that is
  // not in its bunker, else a Stronghold within 3.92 tiles.
  v.hovered.reset();
  v.pointer_tile.reset();
  const sim::TileMap& map = *s.match.map;
  if (w.input.pointer_pos && !w.input.gui_has_pointer) {
    if (auto g = ground_under_pointer(v, w.camera, width, height, p, w.input.pointer_pos->x, w.input.pointer_pos->y)) {
      const u32 tx = std::min(static_cast<u32>(std::max(g->x, 0.0f)), map.width - 1);
      const u32 tz = std::min(static_cast<u32>(std::max(g->z, 0.0f)), map.height - 1);
      const u32 tile = tz * map.width + tx;
      v.pointer_tile = tile;
      v.hovered = view::leader_or_stronghold_at(s.match, tile);
    }
  }
  // Pings wait in the queue while a HUD panel or the in-match menu is open.
  if (!s.local_realm) {
    s.pings.clear();
  } else if (w.hud.open_sheet == 0 && !w.hud.pause_open) {
    for (u8 kind : std::exchange(s.pings, {})) v.pings.push_back({kind, 0.0f, 0.15f, *s.local_realm});
  }
  const bool waiting_view = s.deferred && !s.deferred->first_half_done;
  const f32 alpha = !match_advancing(w) || waiting_view ? 1.0f : std::clamp(s.tick_clock / TICK_SECONDS, 0.0f, 1.0f);
  v.front_focus = {w.camera.target.x, w.camera.target.z};
  view::update_fronts_view(v, s.match, w.frame.seconds, w.camera.distance, alpha);
  // The pointer's aim (the hover front) comes between the fronts and the flag map.
  touch_aim_upkeep(w);
  hover_front_upkeep(w);
  pointer_upkeep(w);
  airlift_tool_upkeep(w);
  // The attack an open prompt is about shows its marks along its front.
  const std::optional<hud::RingTarget>& prompt = w.hud.click_prompt;
  v.marked_attack = prompt && prompt->kind == hud::PromptKind::Attack ? std::optional(prompt->attack) : std::nullopt;
  view::refresh_atlantis_and_flags(v, s.match);
}

void world_labels(WindowState& w) {
  const std::optional<u32> pointer_tile =
      w.input.pointer_pos && !w.input.gui_has_pointer ? tile_under_point(w, *w.input.pointer_pos) : std::nullopt;
  MatchSession& s = *w.session;
  layout_realm_labels(s, w.camera, w.surface_config.width, w.surface_config.height, gui_scale(w), w.frame.seconds,
                      pointer_tile);
  // Last, the culture marks, with the player's item aim while the culture tool is armed.
  s.screen.culture_marks.clear();
  if (s.match.settings.cultures)
    s.screen.culture_marks = hud::frame_culture_marks(s.match, &s.view, w.camera, w.surface_config.width,
                                                      w.surface_config.height, gui_scale(w), w.hud, s.local_realm);
}

void layout_realm_labels(MatchSession& s, const render::Camera& camera, u32 width, u32 height, f32 pixels_per_point,
                         std::optional<f32> view_time, std::optional<u32> pointer_tile) {
  const f32 time = view_time.value_or(0.0f);
  game::ScopeTimer stage(game::FrameStage::Labels);
  const f32 ppp = std::max(pixels_per_point, 0.1f);
  const auto points = [&](u32 pixels) {
    const f32 p = std::round(static_cast<f32>(pixels) / ppp);
    return p >= 1.0f ? static_cast<u32>(p) : 1u;
  };
  const u32 pw = points(width), ph = points(height);
  const CameraView c = camera_view(camera, pw, ph);
  const f32 W = static_cast<f32>(pw), H = static_cast<f32>(ph);
  // The label points of the realms for the HUD, which alone paints their names:
  // each realm's land's centre, and while starts are chosen each nation that
  // the fixed-start deal would seat, at its placed start (tribes and players
  // are named by their land alone; a match without fixed starts deals none).
  s.screen.realm_names.clear();
  auto keep = [&](f32 x, f32 z, u16 realm) {
    const auto p = ground_to_screen(s.view, c, x, z);
    if (!p) return;
    const bool own = s.local_realm && *s.local_realm == realm;
    if (own || (p->x >= -360 && p->x <= W + 360 && p->y >= -360 && p->y <= H + 360))
      s.screen.realm_names.push_back({p->x, p->y, realm});
  };
  for (const view::RealmCentroid& r : s.view.realm_centroids) keep(r.x, r.z, r.realm);
  if (s.match.spawn_phase) {
    const u32 map_width = s.match.map->width;
    const std::vector<sim::DealtPreview> dealt = sim::spawn_candidates_view(s.match);
    const auto candidate = [&](u16 realm) {
      return std::any_of(dealt.begin(), dealt.end(), [&](const sim::DealtPreview& d) { return d.realm == realm; });
    };
    for (const sim::Realm& r : s.match.players)
      if (r.kind == sim::RealmKind::Nation && r.start && map_width > 0 && candidate(r.id))
        keep(static_cast<f32>(*r.start % map_width) + 0.5f, static_cast<f32>(*r.start / map_width) + 0.5f, r.id);
  }
  update_start_view(s, camera, time, pw, ph, pointer_tile);
  s.screen.start_pins = s.screen.start_view.strength > 0 ? start_pins_of(s.screen.start_view.layout) : std::nullopt;
  const f32 d = camera.distance;
  layout_rising_marks(s, c, W, H, d, view_time);
  layout_point_marks(s, camera, pw, ph, time);
  // The building paths' tags and cues, where the HUD writes their labels.
  view::pick_screen_anchors(
      s.view.event_marks.path_tags, s.view.event_marks.cues, camera, pw, ph, s.view.unit_scale,
      [&](f32 x, f32 z) { return ground_point(s.view, x, z).y; }, s.screen.path_anchors);
  // The nukes in flight worth a mark (those near the camera when it is close),
  // then the world's boxed tags, the warheads by launcher and the outsiders' marks.
  layout_nuke_screen_marks(s, camera, width, height);
  s.screen.world_tags = collect_world_labels(s, c, W, H);
  s.screen.nuke_tags = prepare_nuke_tags(s, c, W, H);
  s.screen.neighbour_marks =
      project_invader_marks(s.view, view::collect_neighbour_marks(s.view.neighbours.state.labels, s.match), c, W, H);
  // The warships' health marks, then the structure tags.
  layout_structure_markers(s, c, W, H, d);
  layout_unit_tags(s, c, W, H, d);
  // The plates, the bunker marks, the lasers' craft off the screen (their
  // marks and the realms whose beams are highlighted) and the strikes to come;
  // the Wanderburgs' and leaders' tags stand at the plates and bunker marks.
  layout_hull_screen_marks(s, camera, width, height);
  project_map_tags(s, W, H, ppp);
  // The overlay's countdowns over the nukes laid out above, the strikes' tolls
  // and kills, and the tiles the armed aim marks.
  project_hud_marks(s, c, W, H, ppp, d, view_time);
  if (s.view.selected) {
    const sim::UnitSlot slot = sim::unit_slot_index(s.match, *s.view.selected);
    if (!slot.found || !s.match.units[slot.slot].alive) s.view.selected.reset();
  }
  // One troop label per attacker and target realm, at the front of their first
  // running attack (claims of free land carry none), told whether one of their
  // running attacks pulls back.
  s.screen.front_labels.clear();
  for (const sim::AttackState& a : s.match.attacks) {
    if (a.finished || a.target == 0) continue;
    const auto front = s.view.attack_fronts.find(a.id);
    if (front == s.view.attack_fronts.end()) continue;
    const bool listed = std::any_of(s.screen.front_labels.begin(), s.screen.front_labels.end(),
                                    [&](const hud::FrontLabel& l) { return l.attacker == a.attacker && l.target == a.target; });
    if (listed) continue;
    const auto p = ground_to_screen(s.view, c, front->second.first, front->second.second);
    if (!p) continue;
    const bool pulling_back = std::any_of(s.match.attacks.begin(), s.match.attacks.end(), [&](const sim::AttackState& o) {
      return !o.finished && o.attacker == a.attacker && o.target == a.target && o.retreating;
    });
    s.screen.front_labels.push_back({a.troops, p->x, p->y, a.attacker, a.target, pulling_back});
  }
  project_floaters(s, camera, width, height, time);
}

f32 camera_shake(const WindowState& w) {
  if (!w.session) return 0.0f;
  return camera_shake_at(w.session->view.camera_impulses, w.camera.target, w.frame.seconds);
}

f32 camera_shake_at(std::span<const view::CameraImpulse> impulses, render::Vec3 t, f32 seconds) {
  f32 offset = 0.0f;
  for (const view::CameraImpulse& i : impulses) {
    const f32 a = seconds - i.born;
    const f32 d = std::hypot(i.x - t.x, i.z - t.z);
    if (i.kind == 1) {
      if (a >= 0 && a < 0.25f) offset += std::sin(a * 150.79645f) * std::exp(-a / 0.07f) * 0.4f / (d / 300.0f + 1.0f);
    } else if (a >= 0 && a < 0.8f) {
      const f32 k = 1.0f - a / 0.8f;
      offset += k * k * k * (i.strength / 30.0f * 0.35f / (d / 300.0f + 1.0f)) * std::sin(TAU * 5.0f * a);
    }
  }
  return std::clamp(offset, -2.0f, 2.0f);
}

namespace {

// The camera stays over the unit it follows, at the ground's height there; a
// fallen unit lets it go.
void follow_unit(WindowState& w) {
  MatchSession& s = *w.session;
  std::optional<u32>& slot = s.controls.camera_follow;
  if (!slot) return;
  if (*slot >= s.match.units.size() || !s.match.units[*slot].alive) {
    slot.reset();
    return;
  }
  const u32 tile = s.match.units[*slot].tile, mw = s.match.map->width;
  w.camera.target = view::ground_height_at(s.view, static_cast<f32>(tile % mw) + 0.5f, static_cast<f32>(tile / mw) + 0.5f);
}

}  // namespace

void world_upkeep(WindowState& w, f32 dt) {
  update_sound_pace(w, dt);
  if (!w.session) return;
  {
    MatchSession& s = *w.session;
    fleet_upkeep(s.fleet, s.controls.selected_unit, s.match, s.local_realm);
  }
  keyboard_camera(w, dt);
  follow_unit(w);
  keep_camera_on_map(w);
  // A running campaign scene steps here, with its sounds and music.
  step_campaign_scene(w, dt);
  w.camera_motion.pan_offset = {};
  ease_zoom(w, dt);
  feed_view(w);
  if (w.camera_motion.focus) focus_camera_on(w, w.camera_motion.focus->x, w.camera_motion.focus->z, 300.0f);
  w.camera_motion.focus.reset();
  world_labels(w);
}

}  // namespace wq::app
