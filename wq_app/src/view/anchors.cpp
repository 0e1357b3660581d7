// Screen anchors of the building paths' tags and cues (see anchors.h).

#include "wq_app/view/anchors.h"

#include <algorithm>
#include <optional>

namespace wq::app {
namespace {

constexpr f32 MARGIN = 96.0f;

std::optional<render::ScreenPoint> anchor_at(const render::Camera& camera, u32 width, u32 height, f32 x, f32 y, f32 z) {
  const std::optional<render::ScreenPoint> p = render::project_to_screen(camera, width, height, {x, y, z});
  if (!p) return std::nullopt;
  const f32 w = static_cast<f32>(width), h = static_cast<f32>(height);
  if (!(p->x >= -MARGIN && p->x <= w + MARGIN && p->y >= -MARGIN && p->y <= h + MARGIN)) return std::nullopt;
  return p;
}

}  // namespace

void pick_screen_anchors(std::span<const PathTag> path_tags, std::span<const MarkCue> cues,
                         const render::Camera& camera, u32 width, u32 height, f32 scale, const AnchorGround& ground,
                         ScreenAnchors& out) {
  out.tags.clear();
  out.cues.clear();
  auto ground_at = [&](f32 x, f32 z) { return std::max(ground(x, z), 0.0f); };
  for (const PathTag& t : path_tags) {
    const auto p = anchor_at(camera, width, height, t.x, ground_at(t.x, t.z) + 1.6f * scale, t.z);
    if (!p) continue;
    out.tags.push_back({.timer = t.timer,
                        .countdown = t.countdown,
                        .share = t.share,
                        .tile = t.tile,
                        .sx = p->x,
                        .sy = p->y,
                        .owner = t.owner,
                        .kind = t.kind});
  }
  for (const MarkCue& c : cues) {
    const auto p = anchor_at(camera, width, height, c.x, ground_at(c.x, c.z), c.z);
    if (!p) continue;
    out.cues.push_back({.kind = c.kind,
                        .detail = c.detail,
                        .value = c.value,
                        .age = c.age,
                        .sx = p->x,
                        .sy = p->y,
                        .relation = c.relation});
  }
}

}  // namespace wq::app
