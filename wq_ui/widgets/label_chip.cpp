#include "wq_ui/widgets/label_chip.h"

#include <algorithm>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::ui {

Response label_value_chip(Ui& ui, std::string_view label, Color32 label_colour, std::string_view value, Color32 value_colour) {
  Context& ctx = ui.ctx();
  auto label_text = ctx.layout_no_wrap(std::string(label), display_font(11), label_colour);
  auto value_text = ctx.layout_no_wrap(std::string(DOT_SEPARATOR) + std::string(value), display_font(11), value_colour);
  const Vec2 l = label_text->size();
  const Vec2 v = value_text->size();
  const Vec2 wanted{l.x + v.x + 12, std::max(l.y, v.y) + 6};

  const std::optional<UiMetrics> metrics = ui_metrics(ctx);
  const bool touch = metrics && metrics->is_touch;
  Vec2 claim = wanted;
  if (touch) claim = {std::max(wanted.x, metrics->interact_height), std::max(wanted.y, metrics->interact_height)};
  auto [claimed, response] = ui.allocate_exact_size(claim, Sense::click());
  const Rect box = touch ? Rect::from_center_size(claimed.center(), wanted) : claimed;

  Painter& p = ui.painter();
  // A label colour at alpha 0 hides the whole box: its tint too, not only the outline.
  const Color32 tint = label_colour.a == 0 ? TRANSPARENT : rgba_premultiplied(label_colour, response.hovered() ? 70 : 40);
  p.rect_filled(box, CornerRadius::same(6), tint);
  p.rect_stroke_inside(box, CornerRadius::same(6), Stroke{1, label_colour});
  if (!label_text->rows.empty() && label_text->glyph_count() > 0) p.galley(box.min + Vec2{6, 3}, label_text, label_colour);
  p.galley({box.min.x + 6 + l.x, box.min.y + 3}, value_text, value_colour);

  const std::string name = std::string(label) + std::string(DOT_SEPARATOR) + std::string(value);
  paint_focus_ring(ui, response, box, 6, false, 1.0f, name, false);
  response.widget_info(WidgetInfo::labeled(WidgetType::Button, ui.is_enabled(), name));
  return response;
}

}  // namespace wq::ui
