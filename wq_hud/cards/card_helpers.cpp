#include "wq_hud/cards/card_helpers.h"

#include "wq_hud/jam/support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hold_repeat.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/slider.h"

namespace wq::hud {

ui::Rect status_label_rect(ui::Rect anchor, ui::Vec2 size, ui::Rect screen, f32 scale) {
  f32 left = anchor.center().x - size.x / 2;
  f32 top = anchor.min.y - 6 * scale - size.y;
  if (left < screen.min.x) left = screen.min.x;
  if (left + size.x > screen.max.x) left = screen.max.x - size.x;
  if (top < screen.min.y) top = screen.min.y;
  return ui::Rect::from_min_size({left, top}, size);
}

ui::Rect status_label(ui::Context& ctx, ui::Id layer, ui::Rect anchor, std::string_view text, bool light, bool touch,
                      f32 scale, std::optional<ui::Rect> keep_in) {
  const f32 s = touch ? scale : 1.0f;
  ui::Painter p = ctx.layer_painter(ui::LayerId{ui::Order::Tooltip, layer});
  auto galley = p.layout(std::string(text), ui::body_font(touch ? 13 * scale : 12),
                         light ? ui::SOFT_OUTLINE : ui::ALERT_RED, std::numeric_limits<f32>::infinity());
  const ui::Vec2 margin{12 * s, 8 * s};
  const ui::Rect bubble = status_label_rect(anchor, galley->size() + margin * 2, keep_in.value_or(ctx.screen_rect()), s);
  const ui::CornerRadius round = ui::CornerRadius::same(std::clamp(std::round(10 * s), 0.0f, 255.0f));
  p.rect_filled(bubble, round, ui::Color32::from_rgb(16, 20, 32));
  p.rect_stroke_inside(bubble, round, {1.0f, ui::RIM});
  p.galley(bubble.min + margin, galley, light ? ui::SOFT_OUTLINE : ui::ALERT_RED);
  return bubble;
}

ui::Response headline_label(ui::Ui& ui, std::string_view text, bool touch, f32 scale) {
  return ui::Label(
             ui::LayoutJob::simple_singleline(std::string(text), ui::display_font(touch ? 24 * scale : 34), ui::AMBER))
      .ui(ui);
}

ui::Response icon_note_row(ui::Ui& ui, std::string_view text) {
  return ui
      .horizontal([&](ui::Ui& row) {
        ui::Style style = row.style();
        style.spacing.item_spacing.x = 0;
        row.set_style(std::make_shared<const ui::Style>(std::move(style)));
        // The gold check mark and the note: the check line.
        check_line(std::string(text))(row);
      })
      .response;
}

void paint_stepper_face(ui::Painter& painter, ui::Rect rect, bool minus, bool enabled, bool hovered) {
  // The toolkit's sliders paint their step buttons with the same face.
  ui::paint_step_button(painter, rect, minus, enabled, hovered);
}

bool stepper_button(ui::Ui& ui, f32 width, f32 height, bool minus, bool enabled) {
  const auto [rect, response] = ui.allocate_exact_size({width, height}, enabled ? ui::Sense::click() : ui::Sense::hover());
  const bool fired = ui::held_repeat(ui, response, enabled);
  paint_stepper_face(ui.painter(), rect, minus, enabled, response.hovered() && enabled);
  const std::string_view label = minus ? "-" : "+";
  ui::button_widget_info(response, enabled, label);
  ui::paint_focus_ring(ui, response, rect, 6, false, 1, label, false);
  return fired;
}

void right_note(ui::Ui& ui, std::string_view text, bool touch, f32 scale) {
  const ui::Rect room = ui.available_rect_before_wrap();
  const f32 gap = touch ? 8 * scale : 8;
  const ui::Rect used = ui.min_rect();
  const bool row_has_height = used.is_positive() && used.height() > 0;
  const f32 top = row_has_height ? used.min.y : room.min.y;
  const f32 bottom = row_has_height ? used.max.y : room.max.y;
  const ui::Rect box{{room.min.x + gap, top}, {room.max.x - gap, bottom}};
  if (box.width() < 24) return;
  ui::LayoutJob job =
      ui::LayoutJob::simple(std::string(text), ui::body_font(touch ? 13 * scale : 12), ui::SOFT_OUTLINE, box.width());
  job.wrap.max_rows = 2;
  job.wrap.overflow_character = U'\u2026';
  auto galley = ui.ctx().layout(std::move(job));
  const ui::Pos2 at{box.center().x - galley->size().x / 2, box.center().y - galley->size().y / 2};
  ui.painter().galley(at, galley, ui::SOFT_OUTLINE);
  // Read back like a label; it takes no room of the row.
  ui.interact(ui::Rect::from_min_size(at, galley->size()), ui.id().with("right_note"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(text)));
}

bool card_order_button(ui::Ui& ui, std::string label, ui::ButtonKind kind, std::string hover, bool enabled,
                       std::string hotkey, ui::ButtonSize size) {
  const ui::Response r = ui.add_enabled_ui(enabled, [&](ui::Ui& inner) {
    return ui::lit_button(inner, {.label = std::move(label), .hotkey = std::move(hotkey), .size = size,
                                  .kind = enabled ? kind : ui::ButtonKind::Muted});
  }).inner;
  // A greyed button says why in its hover.
  if (enabled)
    ui::hover_text_owned(r, std::move(hover));
  else
    r.on_disabled_hover_text(hover);
  return enabled && r.clicked();
}

void flatten_text_tree(const TextNode& tree, std::vector<TextPiece>& out) {
  // The nodes still to read, the next one last.
  std::vector<const TextNode*> pending{&tree};
  while (!pending.empty()) {
    const TextNode& node = *pending.back();
    pending.pop_back();
    switch (node.kind) {
      case TextNode::Kind::Text: out.push_back({false, node.text}); break;
      case TextNode::Kind::Break: out.push_back({true, {}}); break;
      case TextNode::Kind::Group:
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) pending.push_back(&*child);
        break;
      case TextNode::Kind::Other: break;
    }
  }
}

}  // namespace wq::hud
