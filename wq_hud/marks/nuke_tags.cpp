#include "wq_hud/marks/nuke_tags.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "wq_hud/marks/tag_text.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::hud {

namespace {

using ui::Color32;

// k × strength, rounded half away from zero, clamped to a byte.
u8 nuke_alpha(f32 strength, f32 k) { return static_cast<u8>(std::clamp(std::round(strength * k), 0.0f, 255.0f)); }

bool nuke_touch(const ui::Rect& a, const ui::Rect& b) {
  return a.max.y >= b.min.y && a.max.x >= b.min.x && b.max.x >= a.min.x && b.max.y >= a.min.y;
}

}  // namespace

std::string nuke_tag_text(const sim::Match& m, const NukeTag& tag) {
  const std::string name = ellipsize(m.players[tag.launcher].name, 16);
  return tag.count > 1 ? fmt::format("{} from {}", tag.count, name) : fmt::format("From {}", name);
}

void draw_nuke_tags(ui::Painter& p, const sim::Match& m, std::span<const NukeTag> tags,
                    std::span<const ui::NamedRect> avoid) {
  std::vector<ui::Rect> placed;
  for (const NukeTag& t : tags) {
    const ui::Rgba c = ui::realm_colour(m.players[t.launcher]);
    const f32 u = t.at_us ? 1.0f : 0.55f;
    auto colour = [&](f32 k) {
      const u8 a = nuke_alpha(u, k);
      return Color32::from_rgba_unmultiplied(ui::channel_byte(c[0]), ui::channel_byte(c[1]), ui::channel_byte(c[2]), a);
    };
    auto g = p.layout_no_wrap(nuke_tag_text(m, t), ui::display_font(11), Color32::from_rgb(242, 244, 248));
    const auto [x, y] = t.screen_point;
    ui::Rect box = ui::Rect::from_center_size({x, y - 22}, g->size() + ui::Vec2{20, 4});
    for (int move = 0; move < 4; ++move) {
      const auto hit = std::find_if(placed.begin(), placed.end(), [&](const ui::Rect& o) { return nuke_touch(box, o); });
      if (hit == placed.end()) break;
      const f32 dy = box.max.y - (hit->min.y - 2);
      box = {{box.min.x, box.min.y - dy}, {box.max.x, box.max.y - dy}};
    }
    if (std::any_of(avoid.begin(), avoid.end(), [&](const ui::NamedRect& r) { return nuke_touch(box, r.rect); })) continue;
    p.rect_filled(box, ui::CornerRadius::same(4), Color32::from_rgba_unmultiplied(18, 20, 28, nuke_alpha(u, 210)));
    p.rect_stroke(box, ui::CornerRadius::same(4), {1.5f, colour(255)});
    p.rect_filled(ui::Rect::from_center_size({box.min.x + 8, box.center().y}, {7, 7}), ui::CornerRadius::same(4),
                  colour(255));
    p.galley_with_override(box.min + ui::Vec2{15, 2}, g, Color32::from_rgba_unmultiplied(242, 244, 248, nuke_alpha(u, 255)));
    p.line_segment({x, box.max.y}, {x, y - 3}, {1, colour(200)});
    placed.push_back(box);
  }
}

}  // namespace wq::hud
