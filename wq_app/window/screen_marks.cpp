// The screen places of the nukes in flight, the Wanderburg plates, the leader
// bunker marks and the arrows toward craft out of view (see screen_marks.h).

#include "wq_app/window/screen_marks.h"

#include <algorithm>
#include <cmath>

#include "wq_app/window/session.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/leader.h"

namespace wq::app {
namespace {

constexpr f32 FAR_CAMERA = 900.0f;

std::optional<render::ScreenPoint> lifted(const MarkProjection& p, f32 x, f32 z, f32 lift) {
  return render::project_to_screen(p.camera, p.width, p.height, {x, p.ground(x, z) + lift * p.model_scale, z});
}

}  // namespace

std::vector<NukeMark> nuke_marks(const sim::Match& m, std::optional<u16> player, bool near) {
  std::vector<NukeMark> marks;
  const u32 w = m.map->width;
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.kind != sim::UnitKind::Nuke) continue;
    const auto* nuke = u.data.get_if<sim::UnitData::Nuke>();
    if (nuke == nullptr) continue;
    if (player && !near && !sim::realms_are_friends(m, *player, nuke->target_owner)) continue;
    const f32 x = static_cast<f32>(nuke->x), z = static_cast<f32>(nuke->y);
    const f32 tx = static_cast<f32>(nuke->target % w) + 0.5f, tz = static_cast<f32>(nuke->target / w) + 0.5f;
    const f32 speed = nuke->kind == sim::NukeKind::Warhead ? 20.0f : 10.0f;
    const f32 wait = nuke->launch_at > m.tick ? static_cast<f32>(nuke->launch_at - m.tick) : 0.0f;
    marks.push_back({x, z, (std::hypot(tx - x, tz - z) / speed + wait) / 10.0f, static_cast<u8>(nuke->kind)});
  }
  return marks;
}

void layout_near_marks(std::vector<NearMark>& out, const sim::Match& m, std::optional<u16> player,
                       const MarkProjection& p, bool near) {
  out.clear();
  for (const NukeMark& n : nuke_marks(m, player, near)) {
    if (const auto at = lifted(p, n.x, n.z, 0.0f)) out.push_back({n, *at});
    if (n.kind == static_cast<u8>(sim::NukeKind::Mirv)) break;
  }
}

void layout_hull_plates(std::vector<HullPlate>& out, std::span<const view::FortressTag> plates,
                        const MarkProjection& p) {
  out.clear();
  if (p.camera.distance >= FAR_CAMERA) return;
  for (const view::FortressTag& t : plates)
    if (const auto at = lifted(p, t.x, t.z, 7.14f)) out.push_back({t, *at});
}

void layout_bunker_marks(std::vector<BunkerMark>& out, const sim::Match& m, std::span<const view::LeaderTag> marks,
                         const MarkProjection& p) {
  out.clear();
  if (p.camera.distance >= FAR_CAMERA) return;
  const u32 w = m.map->width;
  for (const view::LeaderTag& t : marks) {
    bool high = t.inside != 0;
    if (const std::optional<u32> bunker = sim::leader_bunker_of(m, t.owner); !high && bunker) {
      const f32 bx = static_cast<f32>(*bunker % w) + 0.5f, bz = static_cast<f32>(*bunker / w) + 0.5f;
      high = std::hypot(t.x - bx, t.z - bz) <= 4.0f;
    }
    if (const auto at = lifted(p, t.x, t.z, high ? 2.72f : 1.725f)) out.push_back({t, *at});
  }
}

std::vector<LaserCraftMarker> laser_craft_marks(const sim::Match& m, const view::OrbitState& orbit,
                                                const view::GroundHeight& ground, const render::Camera& camera,
                                                u32 width, u32 height, f32 time) {
  std::vector<LaserCraftMarker> out;
  if (static_cast<f32>(width) < 2 * EDGE_INSET || static_cast<f32>(height) < 2 * EDGE_INSET) return out;
  for (const sim::Sweep& run : m.space->orbital_strikes) {
    if (!run.from_high || run.path.empty() || !run.satellite || *run.satellite >= m.units.size()) continue;
    const sim::Unit& craft = m.units[*run.satellite];
    if (!craft.alive || craft.kind != sim::UnitKind::Satellite) continue;
    const view::SatPose pose = view::satellite_pose(orbit, m, ground, *run.satellite, time);
    if (!pose.mesh) continue;
    const auto at = render::project_to_screen(camera, width, height, {pose.x, pose.y, pose.z});
    if (!at) continue;
    if (auto arrow = edge_marker_for(*at, width, height, static_cast<u16>(sim::unit_id_of(m, *run.satellite))))
      out.push_back({*arrow, craft.owner});
  }
  return out;
}

namespace {
view::GroundHeight ground_of(const MatchSession& s) {
  return [&s](f32 x, f32 z) { return view::ground_height_at(s.view, x, z).y; };
}
}  // namespace

void place_satellite_marks(MatchSession& s, const render::Camera& camera, u32 width, u32 height, f32 time) {
  s.screen.satellite_markers = satellite_edge_markers(s.match, s.view, camera, width, height, time);
  s.screen.marked_satellites.clear();
  for (const SatelliteEdgeMarker& m : s.screen.satellite_markers) s.screen.marked_satellites.insert(m.satellite);
}

void place_laser_craft_marks(MatchSession& s, const render::Camera& camera, u32 width, u32 height, f32 time) {
  s.screen.laser_craft_markers = laser_craft_marks(s.match, s.view.orbit, ground_of(s), camera, width, height, time);
  s.view.orbit.marked_realms.clear();
  for (const LaserCraftMarker& m : s.screen.laser_craft_markers) s.view.orbit.marked_realms.insert(m.realm);
}

namespace {
MarkProjection projection_of(const MatchSession& s, const render::Camera& camera, u32 width, u32 height) {
  return MarkProjection{camera, width, height, ground_of(s), s.view.unit_scale};
}
}  // namespace

void layout_nuke_screen_marks(MatchSession& s, const render::Camera& camera, u32 width, u32 height) {
  layout_near_marks(s.screen.near_marks, s.match, s.local_realm, projection_of(s, camera, width, height),
                    camera.distance < 520.0f);
}

void layout_hull_screen_marks(MatchSession& s, const render::Camera& camera, u32 width, u32 height) {
  const MarkProjection p = projection_of(s, camera, width, height);
  layout_hull_plates(s.screen.hull_plates, s.view.fortress_tags, p);
  layout_bunker_marks(s.screen.bunker_marks, s.match, s.view.leader_tags, p);
  place_laser_craft_marks(s, camera, width, height, s.view.orbit.last_time);
  s.screen.strike_marks.clear();
  for (const StrikeMarker& m : incoming_strike_markers(s.match, s.local_realm, false))
    if (const auto at = render::project_to_screen(camera, width, height, {m.x, p.ground(m.x, m.y), m.y}))
      s.screen.strike_marks.emplace_back(m, *at);
}

}  // namespace wq::app
