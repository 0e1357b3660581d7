#include "wq_hud/research/badge.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::research {

f32 paint_new_badge(ui::Painter& painter, f32 x, f32 y, f32 text_size, f32 s) {
  auto text = painter.layout_no_wrap(std::string(NEW_BADGE_TEXT), ui::display_font(0.85f * text_size), NEW_BADGE_INK);
  const f32 w = text->size().x + 10 * s;
  const f32 h = text->size().y + 3 * s;
  const ui::Rect pill{{x, y - h / 2}, {x + w, y + h / 2}};
  const auto radius = static_cast<u8>(std::clamp(std::round(h / 2), 0.0f, 255.0f));
  painter.rect_filled(pill, ui::CornerRadius::same(radius), NEW_BADGE_FILL);
  painter.galley(pill.center() - text->size() / 2, text, NEW_BADGE_INK);
  return w;
}

}  // namespace wq::hud::research
