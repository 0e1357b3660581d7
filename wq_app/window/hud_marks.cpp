#include "wq_app/window/hud_marks.h"

#include <algorithm>
#include <cmath>

#include "wq_app/window/fleet.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/world.h"
#include "wq_hud/marks/aim_marks.h"
#include "wq_hud/marks/pending_marks.h"
#include "wq_hud/marks/tour_marks.h"
#include "wq_hud/aiming/beam_prompts.h"
#include "wq_sim/game/unit.h"
#include "wq_view/picking/picks.h"

namespace wq::app {

using sim::UnitKind;

view::AimMode aim_mode_of(const ArmedTool& tool) {
  switch (tool.kind) {
    case TOOL_BUILD:
      return {view::AimKind::Build, tool.argument};
    case TOOL_BOMB:
      return {view::AimKind::Nuke, tool.argument};
    case TOOL_WARSHIP:
      return {view::AimKind::Warship, 0};
    case TOOL_JAM:
      return {view::AimKind::AimBeam, 0};
    case TOOL_LASERS:
      return {view::AimKind::AimLaser, 0};
    case TOOL_WANDERBURG_AIM:
      return {view::AimKind::AimFortress, 0};
    case TOOL_LANDING_BOAT:
      return {view::AimKind::Boat, 0};
    case TOOL_CULTURE_ITEM:
      return {view::AimKind::Item, tool.argument};
    case TOOL_AIRLIFT:
      return {view::AimKind::Airlift, 0};
    case TOOL_CABLE:
      return {view::AimKind::Cable, 0};
    case TOOL_BUNKER:
      return {view::AimKind::MoveBunker, 0};
    default:
      return {view::AimKind::Normal, 0};
  }
}

std::optional<u32> selected_wanderburg(const WindowState& w) {
  if (!w.session || !w.session->local_realm) return std::nullopt;
  const MatchSession& s = *w.session;
  const std::optional<u32> slot = s.controls.selected_unit;
  if (!slot || *slot >= s.match.units.size()) return std::nullopt;
  const sim::Unit& u = s.match.units[*slot];
  if (!u.alive || u.kind != UnitKind::Fortress || u.owner != *s.local_realm) return std::nullopt;
  return slot;
}

std::vector<view::MarkerRing> selection_marker_rings(const MatchSession& s, const render::Camera& camera,
                                                     std::optional<u16> local, std::optional<u32> pointer_tile,
                                                     bool by_sea) {
  const sim::Match& m = s.match;
  // The view reads the fleet through a span: the list lives here.
  const std::vector<u32> fleet = selected_fleet(s.fleet, s.controls.selected_unit, m, local);
  view::SelectionView sel;
  sel.selected = s.controls.selected_unit;
  sel.pointer_tile = pointer_tile;
  sel.selected_units = fleet;
  sel.camera_target = {camera.target.x, camera.target.z};
  sel.local = local;
  sel.marker_scale = std::clamp(std::sqrt(camera.distance / 22.0f), 1.6f, 4.0f);
  sel.aim = aim_mode_of(s.controls.tool);
  sel.by_sea = by_sea;
  std::vector<view::MarkerRing> rings = view::selection_rings(m, sel);
  for (view::MarkerRing& r : view::pick_view_targets(m, sel)) rings.push_back(r);
  return rings;
}

void aim_marks_upkeep(WindowState& w, std::optional<u32> tile) {
  MatchSession& s = *w.session;
  const sim::Match& m = s.match;
  view::WorldMarks& marks = s.view.marks;
  marks.tile_marks.clear();
  s.view.marked_units.clear();
  const ArmedTool& tool = s.controls.tool;
  // The beam the armed laser (1) or Wanderburg gun (0) would fire at the tile,
  // and, while a satellite aim is armed, the reach of the realm's free satellites.
  marks.beam_aim.reset();
  marks.show_reach = s.local_realm && (tool.kind == TOOL_JAM || tool.kind == TOOL_LASERS);
  if (tile && s.local_realm && (tool.kind == TOOL_LASERS || tool.kind == TOOL_WANDERBURG_AIM))
    marks.beam_aim = view::OrbitAim{*tile, tool.kind == TOOL_LASERS ? u8{1} : u8{0}};
  // The selection's circles and the naval target view.
  for (const view::MarkerRing& r :
       selection_marker_rings(s, w.camera, s.local_realm, tile, tool.kind == TOOL_NONE && w.input.shift_held))
    marks.range_rings.push_back(r);
  if (!s.local_realm) return;
  const u16 realm = *s.local_realm;
  // What a laser or propaganda aim can strike: marked on the ground, and their
  // tags kept on the far map and named by their kinds.
  if (tool.kind >= TOOL_JAM && tool.kind <= TOOL_WANDERBURG_AIM) {
    for (const u32 slot : hud::aim_target_structures(m, realm)) {
      const u32 t = m.units[slot].tile;
      marks.tile_marks.push_back(view::WorldMarks::TileMark{static_cast<f32>(t % m.map->width) + 0.5f,
                                                            static_cast<f32>(t / m.map->width) + 0.5f,
                                                            s.view.unit_scale,
                                                            {1.0f, 0.3608f, 0.3608f, 0.9f}});
      s.view.marked_units.insert(sim::unit_id_of(m, slot));
    }
  }
  if (!tile || !w.input.pointer_pos || m.spawn_phase) return;
  // The aim's own line replaces the tool's plain prompt.
  if (tool.kind == TOOL_JAM)
    w.hud.aim_line = hud::beam_hover_text(m, realm, *tile);
  else if (tool.kind == TOOL_LASERS)
    w.hud.aim_line = hud::laser_aim_prompt(m, realm, *tile);
  else if (tool.kind == TOOL_WANDERBURG_AIM)
    w.hud.aim_line = hud::pointer_line_of(hud::wanderburg_aim_prompt(m, realm, *tile));
}

std::vector<hud::PendingMark> pending_marks_of(const MatchSession& s, const render::Camera& camera, u32 width,
                                               u32 height, f32 pixels_per_point) {
  if (!s.local_realm || s.pending.empty()) return {};
  const f32 ppp = std::max(pixels_per_point, 0.1f);
  const hud::TileProjection project = [&](u32 tile) { return tile_to_screen(s.view, camera, width, height, tile); };
  std::vector<hud::PendingMark> marks = hud::pending_marks(s.pending, *s.local_realm, s.match.map->tile_count(),
                                                           project, static_cast<f32>(width), static_cast<f32>(height));
  for (hud::PendingMark& m : marks) {
    m.x /= ppp;
    m.y /= ppp;
  }
  return marks;
}

std::vector<hud::TourStageMarker> tour_markers_of(const MatchSession& s, const render::Camera& camera, u32 width,
                                                  u32 height) {
  const CameraView c = camera_view(camera, width, height);
  const hud::GroundProjection project = [&](f32 x, f32 z) -> std::optional<std::pair<f32, f32>> {
    const auto p = ground_to_screen(s.view, c, x, z);
    if (!p || p->x < 0 || p->y < 0 || p->x > static_cast<f32>(width) || p->y > static_cast<f32>(height))
      return std::nullopt;
    return std::pair{p->x, p->y};
  };
  return hud::tour_stage_markers(s.match, project);
}

}  // namespace wq::app
