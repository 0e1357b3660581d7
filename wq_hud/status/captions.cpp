#include "wq_hud/status/captions.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

f32 caption_fade(f32 age) { return std::clamp((1.6f - age) / 0.4f, 0.0f, 1.0f); }

void fading_caption(ui::Painter& painter, f32 x, f32 y, u64 count, f32 age, u8 tone) {
  const f32 fade = caption_fade(age);
  if (fade <= 0) return;
  auto alpha = [&](f32 full) { return static_cast<u8>(std::lround(full * fade)); };
  const std::string text = count < 2 ? std::string("INTERCEPTED") : fmt::format("INTERCEPTED \u00d7{}", count);
  const ui::Color32 ink = ui::Color32::from_rgba_unmultiplied(242, 244, 248, alpha(255));
  const auto galley = painter.layout_no_wrap(text, ui::display_font(11), ink);
  const ui::Pos2 centre{x, y - 18 - 8 * std::clamp(age / 1.6f, 0.0f, 1.0f)};
  const ui::Rect box = ui::Rect::from_center_size(centre, {galley->size().x + 10, galley->size().y + 4});
  const u8 edge = alpha(255);
  const ui::Color32 outline = tone == 0   ? ui::Color32::from_rgba_unmultiplied(94, 227, 111, edge)
                              : tone == 1 ? ui::Color32::from_rgba_unmultiplied(255, 92, 92, edge)
                                          : ui::Color32::from_rgba_unmultiplied(196, 204, 222, edge);
  painter.rect(box, ui::CornerRadius::same(4), ui::Color32::from_rgba_unmultiplied(18, 20, 28, alpha(190)), {1, outline});
  if (!galley->rows.empty()) painter.galley({box.min.x + 5, box.min.y + 2}, galley, ink);
}

}  // namespace wq::hud
