#include "wq_app/window/hud_env.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "wq_app/frame_helpers/frame_marks_draw.h"
#include "wq_app/window/fleet.h"
#include "wq_app/window/hud_marks.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/session.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_hud/frame/lesson_step.h"
#include "wq_hud/warboard/jam_timers.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_view/fronts/layer.h"

namespace wq::app {
namespace {

// The front mark of each running attack by its pair of realms (the first
// attack of a pair), for the war board.
void env_front_points(const MatchSession& s, std::vector<hud::FrontPoint>& points) {
  for (const sim::AttackState& a : s.match.attacks) {
    if (a.finished) continue;
    if (const auto mark = s.view.attack_fronts.find(a.id); mark != s.view.attack_fronts.end()) {
      const bool listed = std::any_of(points.begin(), points.end(), [&](const hud::FrontPoint& p) {
        return p.attacker == a.attacker && p.target == a.target;
      });
      if (!listed) points.push_back({a.attacker, a.target, mark->second.first, mark->second.second});
    }
  }
}

// The paths' tags and cues on the screen as the HUD's pick markers and floaters.
void env_pick_lists(const MatchSession& s, std::vector<hud::PickMarker>& markers, std::vector<hud::PickFloater>& floaters) {
  for (const view::TagAnchor& t : s.screen.path_anchors.tags)
    markers.push_back({t.mark.timer ? 1u : 0u, t.mark.countdown, t.mark.tile, {t.sx, t.sy}, t.mark.owner,
                       static_cast<u8>(t.mark.kind)});
  for (const view::CueAnchor& c : s.screen.path_anchors.cues)
    floaters.push_back({c.mark.kind, c.mark.detail, c.mark.value, c.mark.age, c.sx, c.sy, c.mark.relation});
}

// The local realm's research orders that wait for their turn, for the research
// screens: offline those pending for the next tick; online those still in the
// online client's queue (the HUD's lists, refreshed by the online advance).
void research_waiting_list(hud::Hud& hud, const MatchSession& s, bool online) {
  std::vector<sim::Action>& waiting = hud.research.waiting;
  waiting.clear();
  if (online) {
    for (const u8 project : hud.queued_research)
      waiting.push_back(sim::Action::Research{static_cast<sim::TechId>(project)});
    for (const sim::Action& a : hud.outgoing_orders)
      if (a.get_if<sim::Action::CancelResearch>()) waiting.push_back(a);
    return;
  }
  for (const sim::Intent& intent : s.pending) {
    const bool research = intent.action.get_if<sim::Action::Research>() != nullptr ||
                          intent.action.get_if<sim::Action::CancelResearch>() != nullptr;
    if (research && s.local_realm && intent.player == *s.local_realm) waiting.push_back(intent.action);
  }
}

// Every aimed laser satellite on the screen: where its aimed tile lies and the
// ticks until it fires there (a laser that cannot reach its aim has none).
void env_laser_aims(const MatchSession& s, const HudEnvFrame& frame, std::vector<hud::LaserAim>& aims) {
  const sim::Match& m = s.match;
  const f32 ppp = std::max(frame.pixels_per_point, 0.1f);
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    const auto* sat = u.data.get_if<sim::UnitData::Satellite>();
    if (!u.alive || u.kind != sim::UnitKind::Satellite || sat == nullptr || sat->kind != sim::SatKind::Laser) continue;
    const auto* aim = std::get_if<sim::SatOrder::Tile>(&sat->order.value);
    if (aim == nullptr) continue;
    const std::optional<u32> fires = sim::flight_entry_of(m, slot, sat->order);
    if (!fires) continue;
    const std::optional<render::ScreenPoint> at =
        tile_to_screen(s.view, frame.camera, frame.width, frame.height, aim->tile);
    if (!at) continue;
    aims.push_back({*fires > m.tick ? *fires - m.tick : 0, at->x / ppp, u.owner, at->y / ppp});
  }
}

// The labels the HUD writes over the world: the boxed tags of the world, then
// each rising text as a label of the rising kind at its place (its rise is the
// place's own; the screen list is in pixels, the labels in points).
void world_tags_with_rising_texts(const ScreenLists& l, f32 ppp, std::vector<hud::WorldTag>& out) {
  out = l.world_tags;
  for (const RisingText& r : l.rising_texts)
    out.push_back({.kind = hud::WorldTag::Floating{.text = r.text}, .x = r.x / ppp, .y = r.y / ppp});
}

// The running lesson's place of the map on the screen, for the guide.
std::optional<hud::LessonWorldSpot> lesson_spot_of(const hud::Hud& state, const MatchSession& s,
                                                   const HudEnvFrame& frame) {
  if (!state.mission_run) return std::nullopt;
  const game::GuideTarget* target = hud::story::lesson_guide_target(*state.mission_run, state.layout_class == 2);
  if (!target) return std::nullopt;
  const std::optional<LessonMapPlace> place = lesson_map_place(*target, s.match);
  if (!place) return std::nullopt;
  return lesson_world_spot(*place, ground_point(s.view, place->x, place->z),
                           camera_view(frame.camera, frame.width, frame.height), frame.pixels_per_point);
}

}  // namespace

std::optional<LessonMapPlace> lesson_map_place(const game::GuideTarget& target, const sim::Match& match) {
  namespace g = game::guide;
  const u32 width = match.map ? match.map->width : 0, height = match.map ? match.map->height : 0;
  const auto tile_place = [&](i32 x, i32 y, f32 tiles) -> std::optional<LessonMapPlace> {
    if (x < 0 || y < 0 || static_cast<u32>(x) >= width || static_cast<u32>(y) >= height) return std::nullopt;
    return LessonMapPlace{static_cast<f32>(x) + 0.5f, static_cast<f32>(y) + 0.5f, tiles};
  };
  if (const auto* t = std::get_if<g::TileSpot>(&target)) return tile_place(t->x, t->y, 1.5f);
  if (const auto* a = std::get_if<g::TileArea>(&target))
    return tile_place(a->x, a->y, static_cast<f32>(std::max(a->radius, 1)));
  if (const auto* u = std::get_if<g::UnitSpot>(&target)) {
    if (u->unit >= match.units.size() || !match.units[u->unit].alive || width == 0) return std::nullopt;
    const u32 tile = match.units[u->unit].tile;
    return tile_place(static_cast<i32>(tile % width), static_cast<i32>(tile / width), 5.0f);
  }
  return std::nullopt;
}

std::optional<hud::LessonWorldSpot> lesson_world_spot(const LessonMapPlace& place, render::Vec3 ground,
                                                      const CameraView& camera, f32 pixels_per_point) {
  const f32 ppp = std::max(pixels_per_point, 0.1f);
  const std::optional<render::ScreenPoint> centre = world_to_screen(camera, ground);
  if (!centre) return std::nullopt;
  f32 radius = 0;
  const render::Vec3 east{ground.x + place.tiles, ground.y, ground.z};
  if (const std::optional<render::ScreenPoint> edge = world_to_screen(camera, east))
    radius = std::hypot(edge->x - centre->x, edge->y - centre->y) / ppp;
  constexpr f32 LEAST_RADIUS = 22;
  return hud::LessonWorldSpot{{centre->x / ppp, centre->y / ppp},
                              std::isnan(radius) ? LEAST_RADIUS : std::max(radius, LEAST_RADIUS)};
}

hud::HudPassEnv hud_env_of(hud::Hud& hud, hud::HudActions& actions, MatchSession* session, const HudEnvFrame& frame,
                           HudEnvLists& lists, bool online, std::span<const u8> picks_in_flight) {
  lists = {};
  hud::HudPassEnv env{.match = session ? &session->match : nullptr,
                      .view = session ? &session->view : nullptr,
                      .camera = frame.camera,
                      .surface_width = frame.width,
                      .surface_height = frame.height,
                      .seconds = frame.seconds,
                      .actions = &actions,
                      .hud = &hud};
  if (!session) return env;
  MatchSession& s = *session;
  const f32 ppp = std::max(frame.pixels_per_point, 0.1f);
  lists.pending_marks = pending_marks_of(s, frame.camera, frame.width, frame.height, ppp);
  const auto points = [&](u32 pixels) {
    const f32 p = std::round(static_cast<f32>(pixels) / ppp);
    return p >= 1.0f ? static_cast<u32>(p) : 1u;
  };
  lists.tour_markers = tour_markers_of(s, frame.camera, points(frame.width), points(frame.height));
  env.pending_marks = lists.pending_marks;
  env.tour_markers = lists.tour_markers;
  env.local_realm = s.local_realm;
  if (s.local_realm) env.jam_veil = hud::jam_veil_state(s.match, *s.local_realm);
  research_waiting_list(hud, s, online);
  if (s.view.highlight && *s.view.highlight < s.match.players.size()) env.highlighted_realm = s.view.highlight;
  if (const auto slot = s.controls.selected_unit; slot && *slot < s.match.units.size()) env.selected_unit = slot;
  lists.ships = selected_fleet(s.fleet, s.controls.selected_unit, s.match, s.local_realm);
  env.selected_ships = lists.ships;
  env.online_match = online;
  env.picks_in_flight = picks_in_flight;
  env.replay_playing = s.replay_playback.has_value();
  env.replay_available = s.replay_path.has_value();
  if (s.screen.start_view.strength > 0) env.start_view = &s.screen.start_view.layout;
  env_front_points(s, lists.front_points);
  lists.pace_words = hud::collect_pace_words(s.view.fronts.rates);
  env.front_points = lists.front_points;
  for (const RealmName& n : s.screen.realm_names) lists.realm_anchors.push_back({n.x, n.realm, n.y});
  env.realm_anchors = lists.realm_anchors;
  env.front_labels = s.screen.front_labels;
  env.unit_marks = s.screen.unit_marks;
  env.building_blinks = s.building_blinks;
  env.wanderburg_marks = s.screen.wanderburg_marks;
  env.leader_marks = s.screen.leader_marks;
  env.nuke_tags = s.screen.nuke_tags;
  world_tags_with_rising_texts(s.screen, ppp, lists.world_tags);
  env.world_tags = lists.world_tags;
  if (s.screen.start_pins) env.start_pins = &*s.screen.start_pins;
  env.neighbour_marks = &s.screen.neighbour_marks;
  env.gain_floaters = s.screen.gain_floaters;
  env.caption_marks = s.screen.caption_marks;
  env.countdown_marks = s.screen.countdown_marks;
  env.loss_boxes = s.screen.loss_boxes;
  env.loss_floaters = s.screen.loss_floaters;
  env.marked_tiles = s.screen.marked_tiles;
  env.ship_marks = s.screen.ship_marks;
  env_pick_lists(s, lists.pick_markers, lists.pick_floaters);
  env.pick_markers = lists.pick_markers;
  env.pick_floaters = lists.pick_floaters;
  env.attack_pace_words = lists.pace_words;
  env_laser_aims(s, frame, lists.laser_aims);
  env.laser_aims = lists.laser_aims;
  env.lesson_world_spot = lesson_spot_of(hud, s, frame);
  if (s.view.minimap_width > 0)
    env.minimap = hud::MinimapPicture{s.view.minimap, s.view.minimap_width, s.view.minimap_height, s.view.minimap_version};
  return env;
}

void draw_hud_pass(ui::Context& ctx, const hud::HudPassEnv& env, const MatchSession* marked) {
  hud::hud_draw_pass(ctx, env);
  if (marked) draw_frame_marks(ctx, marked->screen.satellite_markers, marked->screen.strike_marks);
}

}  // namespace wq::app
