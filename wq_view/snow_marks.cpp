#include "wq_view/snow_marks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_render/meshes.h"
#include "wq_sim/game/match.h"
#include "wq_sim/modes/whiteout.h"
#include "wq_view/view.h"
#include "wq_view/world_instances.h"

namespace wq::view {

namespace {

constexpr f32 SNOW_TAU = 2.0f * std::numbers::pi_v<f32>;
constexpr u32 SOON_TICKS = 200;

render::Instance snow_disc(render::Vec3 at, std::array<f32, 4> colour, f32 scale) {
  render::Instance i;
  i.position = at;
  i.colour = colour;
  i.scale = scale;
  i.mesh = render::mesh_number(render::Mesh::Disc);
  return i;
}

}  // namespace

i32 snow_ring_radius(i32 radius, u32 k) { return radius * (10 - static_cast<i32>(std::min<u32>(k, 9))) / 10; }

void push_snow_rings(const sim::Match& match, f32 now, f32 mark_scale, const SnowGround& ground,
                     std::vector<render::Instance>& out) {
  const std::optional<sim::StormView> storm = sim::whiteout_storm_view(match);
  if (!storm) return;
  const f32 cx = static_cast<f32>(storm->cx) + 0.5f, cz = static_cast<f32>(storm->cy) + 0.5f;
  const f32 last = static_cast<f32>(snow_ring_radius(storm->radius, 9));
  const f32 m = std::max(1.6f * mark_scale, 0.7f);
  // The next ring shows in the last 200 ticks before an advance, up to the ninth.
  const auto [counting, ticks_left] = sim::storm_countdown(match);
  const bool next_shown = counting && sim::storm_shrink_warning(match);
  const f32 h = ground(cx, cz) + 0.2f;
  out.push_back(render::Instance::ring({cx, h, cz}, {0.08f, 0.12f, 0.2f, 0.55f}, last + 0.9f * m, 0.6f * m));
  out.push_back(render::Instance::ring({cx, h, cz}, {0.93f, 0.97f, 1.0f, 0.85f}, last, m));
  if (!next_shown) return;
  const f32 g = static_cast<f32>(snow_ring_radius(storm->radius, sim::match_minutes_capped(match) + 1));
  const f32 left = static_cast<f32>(ticks_left);
  const f32 c = 0.55f + 0.35f * std::clamp(1.0f - left / static_cast<f32>(SOON_TICKS), 0.0f, 1.0f);
  const f32 d = left / 10.0f <= 5.0f ? (std::sin(now * SNOW_TAU / 0.6f) * 0.5f + 0.5f) * 0.1f : 0.0f;
  if (g <= 0) return;
  const f32 f = std::max(1.4f * mark_scale, 0.9f);
  u32 n = static_cast<u32>(std::ceil(SNOW_TAU * g / std::max(3.2f * f, 0.5f)));
  if (n < 9) n = 8;
  n = std::min(n, MAX_SNOW_DOTS);
  const f32 a = std::min(c + d, 0.95f);
  std::vector<std::pair<f32, f32>> dots;
  dots.reserve(n);
  for (u32 i = 0; i < n; ++i) {
    const f32 angle = SNOW_TAU * static_cast<f32>(i) / static_cast<f32>(n);
    dots.emplace_back(cx + g * std::cos(angle), cz + g * std::sin(angle));
  }
  for (const auto& [x, z] : dots) {
    const render::Vec3 at{x, ground(x, z) + 0.25f, z};
    out.push_back(snow_disc(at, {0.08f, 0.12f, 0.2f, 0.7f * a}, 1.45f * f));
    out.push_back(snow_disc(at, {0.93f, 0.97f, 1.0f, a}, f));
  }
}

std::vector<FighterPosition> fighter_positions(const sim::Match& match, const View& view, f32 alpha) {
  std::vector<FighterPosition> out;
  for (usize slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    if (!u.alive || u.kind != sim::UnitKind::Fighter) continue;
    const u32 id = sim::unit_id_of(match, static_cast<u32>(slot));
    const Pose p = unit_pose(view, u, id, *match.map, alpha);
    out.push_back({id, p.x, p.z});
  }
  return out;
}

std::map<u32, std::pair<f32, f32>> fighter_position_map(const sim::Match& match, const View& view, f32 alpha) {
  std::vector<FighterPosition> list = fighter_positions(match, view, alpha);
  std::stable_sort(list.begin(), list.end(), [](const FighterPosition& a, const FighterPosition& b) { return a.unit < b.unit; });
  std::map<u32, std::pair<f32, f32>> out;
  for (const FighterPosition& p : list) out.emplace_hint(out.end(), p.unit, std::pair{p.x, p.z});
  return out;
}

}  // namespace wq::view
