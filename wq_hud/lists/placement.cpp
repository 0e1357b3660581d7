#include "wq_hud/lists/placement.h"

#include <algorithm>

namespace wq::hud {

namespace {

bool collides(const ui::Rect& c, const ui::Rect& b) {
  return c.max.y >= b.min.y && c.max.x >= b.min.x && b.max.x >= c.min.x && b.max.y >= c.min.y;
}

bool too_close(const ui::Rect& c, const ui::Rect& p, f32 m) {
  return p.min.x <= c.max.x + m && p.min.y <= c.max.y + m && p.max.x >= c.min.x - m && p.max.y >= c.min.y - m;
}

// (lane 1 to 3, or 0 for the heritage node beside lane 1; depth)
constexpr std::pair<u8, f32> NODE_PLACES[16] = {
    {1, 94},  {1, 156}, {1, 282}, {1, 344}, {2, 94},  {2, 156}, {2, 218}, {2, 282},
    {2, 375}, {3, 94},  {3, 156}, {3, 218}, {3, 375}, {1, 406}, {0, 478}, {1, 218}};

}  // namespace

std::vector<bool> place_labels(std::span<const ui::Rect> candidates, std::span<const ui::Rect> blockers, f32 margin,
                               std::vector<ui::Rect>& placed) {
  std::vector<bool> out;
  out.reserve(candidates.size());
  for (const ui::Rect& c : candidates) {
    const bool blocked = std::any_of(blockers.begin(), blockers.end(), [&](const ui::Rect& b) { return collides(c, b); });
    const bool crowded =
        !blocked && std::any_of(placed.begin(), placed.end(), [&](const ui::Rect& p) { return too_close(c, p, margin); });
    const bool ok = !blocked && !crowded;
    if (ok) placed.push_back(c);
    out.push_back(ok);
  }
  return out;
}

std::vector<std::pair<u8, ui::Rect>> research_node_rects(std::span<const u8> projects, const f32 (&lanes)[3],
                                                         f32 origin_y, f32 scale, f32 width, f32 height) {
  std::vector<std::pair<u8, ui::Rect>> out;
  out.reserve(projects.size());
  for (const u8 p : projects) {
    const auto [lane, depth] = NODE_PLACES[std::min<u8>(p, 15)];
    const f32 left = lane == 0 ? lanes[0] + 92 * scale : lanes[lane - 1];
    const f32 top = origin_y + depth * scale;
    out.emplace_back(p, ui::Rect{{left, top}, {left + width, top + height}});
  }
  return out;
}

}  // namespace wq::hud
