#include "wq_hud/phone/look.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"

namespace wq::hud::phone {

void bar_panel(ui::Ui& ui, ui::Rect rect, f32 s, ui::Color32 rim, bool sheen) {
  const ui::BoxStyle box{.stroke = {1.5f, rim},
                         .fill = BAR_FILL,
                         .corner_radius = 10 * s,
                         .sheen_colour = ui::Color32::from_rgb(255, 179, 71),
                         .sheen = sheen};
  ui::paint_panel_box(box, ui.painter(), rect);
}

bool phone_tapped(const ui::Ui& ui, const ui::Response& response, ui::Rect rect) {
  const ui::InputState& in = ui.ctx().input();
  const bool released_over = response.hovered() && in.pointer.button_released(ui::PointerButton::Primary) &&
                             in.pointer.interact_pos && rect.contains(*in.pointer.interact_pos);
  return response.clicked() || released_over;
}

ui::Color32 glyph_colour(bool highlighted) { return highlighted ? GOLD : TEXT; }

namespace {

struct PhoneButtonLook {
  ui::Color32 fill;
  ui::Stroke outline;
  ui::Color32 ink;
  bool outlined = true;
};

// The five styles; `lit` is the pressed state of the plain button, the hovered
// state of the bars' button.
PhoneButtonLook phone_button_look(u8 style, bool lit) {
  const ui::Color32 plain_fill = lit ? BUTTON_HOVERED : BUTTON_FILL;
  switch (style) {
    case 1: return {ui::Color32::from_rgb(22, 48, 74), {2, ui::Color32::from_rgb(92, 196, 255)}, lit ? TEXT : ui::Color32::from_rgb(92, 196, 255)};
    case 2: return {plain_fill, {1.5f, RED}, RED};
    case 3: return {plain_fill, {2, GOLD}, GOLD};
    case 4: return {ui::Color32::from_rgb(20, 24, 34), {1, SLATE}, DIM_TEXT};
    default: return {plain_fill, {1, HOVER_OUTLINE}, TEXT, lit};
  }
}

constexpr u8 NO_ICON = 255;

ui::CornerRadius button_corner(ui::Rect rect, f32 s) {
  return ui::CornerRadius::same(static_cast<u8>(std::clamp(std::round(std::min(8 * s, rect.height() / 2)), 0.0f, 255.0f)));
}

// A button's face and content: the body, its rim when drawn, then the icon part
// and the label centred across together.
void paint_button(ui::Painter& p, ui::Rect rect, const PhoneButtonLook& look, u8 icon, std::string_view label,
                  ui::FontId font, bool optical_centre, f32 s) {
  const ui::CornerRadius corner = button_corner(rect, s);
  p.rect_filled(rect, corner, look.fill);
  if (look.outlined) p.rect_stroke_inside(rect, corner, look.outline);
  std::shared_ptr<const ui::Galley> text;
  if (!label.empty()) text = p.layout_no_wrap(std::string(label), font, look.ink);
  const f32 icon_part = icon == NO_ICON ? 0 : 22 * s + (text ? 7 * s : 0);
  const f32 content = icon_part + (text ? text->size().x : 0);
  const f32 start = rect.center().x - content / 2;
  // 6. The icon.
  if (icon != NO_ICON)
    ui::draw_icon(p, ui::Rect::from_min_size({start, rect.center().y - 11 * s}, {22 * s, 22 * s}),
                  static_cast<ui::IconKind>(icon), look.ink);
  // 7. The label: its box centred, or its capitals' middle on the centre line.
  if (text) {
    f32 top = rect.center().y - text->size().y / 2;
    if (optical_centre && !text->rows.empty())
      // The first row's baseline taken a fifth of the font size above the row's foot.
      top = rect.center().y + 0.35f * font.size - (text->rows.front().rect.max.y - 0.2f * font.size);
    p.galley({start + icon_part, top}, text, look.ink);
  }
}

}  // namespace

ui::Response phone_button(ui::Ui& ui, ui::Rect rect, ui::Id id, u8 icon, std::string_view label, u8 style,
                          ui::FontId font, bool optical_centre, f32 s) {
  // 1. The tap area; 2–7. the body, its outline by style, the icon and the label.
  const ui::Response r = ui.interact(rect, id, ui::Sense::click());
  paint_button(ui.painter(), rect, phone_button_look(style, r.is_pointer_button_down_on()), icon, label, font,
               optical_centre, s);
  return r;
}

ui::Response phone_bar_button(ui::Ui& ui, ui::Rect rect, ui::Id id, u8 icon, std::string_view label, u8 state,
                              ui::FontId font, bool with_icon, f32 s) {
  const ui::Response r = ui.interact(rect, id, ui::Sense::click());
  paint_button(ui.painter(), rect, phone_button_look(state, r.hovered()), with_icon ? icon : NO_ICON, label, font, false, s);
  return r;
}

f32 phone_button_width(const ui::Painter& painter, bool has_icon, std::string_view label, ui::FontId font, f32 s) {
  return phone_button_width(has_icon, label.empty() ? 0 : painter.ctx().layout_no_wrap(std::string(label), font, TEXT)->size().x, s);
}

f32 phone_button_width(bool has_icon, f32 label_width, f32 s) {
  const f32 icon_part = has_icon ? 22 + (label_width > 0 ? 7 : 0) : 0;
  return std::max((14 + icon_part + 14) * s + label_width, 44 * s);
}

std::shared_ptr<const ui::Galley> layout_row_ellipsized(const ui::Painter& painter, std::string_view text,
                                                        ui::FontId font, ui::Color32 colour, f32 width) {
  ui::LayoutJob job = ui::LayoutJob::simple(std::string(text), font, colour, std::max(width, 1.0f));
  job.wrap.max_rows = 1;
  job.wrap.break_anywhere = true;
  job.wrap.overflow_character = U'\u2026';
  return painter.ctx().layout(std::move(job));
}

namespace {

ButtonTap button_tap(const ui::Ui& ui, const ui::Response& r, ui::Rect rect, const std::string& label) {
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, label));
  return ButtonTap{.tapped = phone_tapped(ui, r, rect), .hovered = r.hovered(), .held = r.is_pointer_button_down_on(),
                   .response = r};
}

}  // namespace

ButtonTap bar_button(ui::Ui& ui, ui::Rect rect, ui::Id id, const std::string& label, bool highlighted, f32 s) {
  const ui::Response r = phone_bar_button(ui, rect, id, NO_ICON, "", highlighted ? 3 : 0, ui::body_font(13 * s), false, s);
  return button_tap(ui, r, rect, label);
}

ButtonTap tap_area(ui::Ui& ui, ui::Rect rect, ui::Id id, const std::string& label) {
  return button_tap(ui, ui.interact(rect, id, ui::Sense::click()), rect, label);
}

ButtonTap pressed_look_button(ui::Ui& ui, ui::Rect rect, ui::Id id, const std::string& label, u8 style, f32 s) {
  const ui::Response r = phone_button(ui, rect, id, NO_ICON, "", style, ui::body_font(13 * s), false, s);
  return button_tap(ui, r, rect, label);
}

}  // namespace wq::hud::phone
