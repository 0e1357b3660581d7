#include "wq_hud/panels/count_chips.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 CHIP_BRIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 COUNT_FILL = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 COUNT_EDGE = ui::Color32::from_rgb(58, 68, 92);

// The space a widget of `size` takes and its painted box: in the touch layout
// at least the touch target both ways with the box centred, else the size.
std::pair<ui::Rect, ui::Response> allocate_sized(ui::Ui& ui, ui::Vec2 size) {
  const std::optional<ui::UiMetrics> m = ui::ui_metrics(ui.ctx());
  ui::Vec2 space = size;
  if (m && m->is_touch) space = {std::max(size.x, m->interact_width), std::max(size.y, m->interact_width)};
  const auto [rect, resp] = ui.allocate_exact_size(space, ui::Sense::click());
  return {ui::Rect::from_center_size(rect.center(), size), resp};
}

u8 times_alpha(u8 channel, u8 alpha) {
  return static_cast<u8>(std::lround(static_cast<f32>(channel) * static_cast<f32>(alpha) / 255.0f));
}

}  // namespace

ui::Response count_button(ui::Ui& ui, ui::IconKind icon, std::string_view count, std::string_view caption,
                          ui::Color32 caption_colour) {
  ui::Painter& painter = ui.painter();
  const auto number = painter.layout_no_wrap(std::string(count), ui::display_font(16), CHIP_BRIGHT);
  const auto words = painter.layout_no_wrap(" " + std::string(caption), ui::display_font(11), caption_colour);
  const std::optional<ui::UiMetrics> m = ui::ui_metrics(ui.ctx());
  const ui::Vec2 size{34 + number->size().x + words->size().x + 10, m ? m->interact_height : 28.0f};
  const auto [box, resp] = allocate_sized(ui, size);
  painter.rect_filled(box, ui::CornerRadius::same(8), COUNT_FILL);
  painter.rect_stroke_inside(box, ui::CornerRadius::same(8), {1, COUNT_EDGE});
  const f32 mid = box.center().y;
  ui::draw_icon(painter, ui::Rect::from_center_size({box.min.x + 17, mid}, {18, 18}), icon, CHIP_BRIGHT);
  painter.galley({box.min.x + 32, mid - number->size().y / 2}, number, CHIP_BRIGHT);
  painter.galley({box.min.x + 32 + number->size().x, mid - words->size().y / 2 + 2}, words, caption_colour);
  resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(count) + " " + std::string(caption)));
  return resp;
}

ui::Response text_chip(ui::Ui& ui, std::string_view first, std::string_view second, ui::Color32 second_colour,
                       std::string_view third, ui::Color32 chip_colour) {
  ui::Painter& painter = ui.painter();
  const auto a = painter.layout_no_wrap(std::string(first), ui::display_font(11), chip_colour);
  const auto b = painter.layout_no_wrap(std::string(second), ui::display_font(11), second_colour);
  const auto c = painter.layout_no_wrap(std::string(third), ui::display_font(11), chip_colour);
  const ui::Vec2 size{a->size().x + b->size().x + c->size().x + 12,
                      std::max({a->size().y, b->size().y, c->size().y}) + 6};
  const auto [box, resp] = allocate_sized(ui, size);
  const u8 alpha = resp.hovered() ? 70 : 40;
  const ui::Color32 fill = ui::Color32::from_rgba_premultiplied(
      times_alpha(chip_colour.r, alpha), times_alpha(chip_colour.g, alpha), times_alpha(chip_colour.b, alpha), alpha);
  painter.rect_filled(box, ui::CornerRadius::same(6), fill);
  painter.rect_stroke_inside(box, ui::CornerRadius::same(6), {1, chip_colour});
  ui::Pos2 at{box.min.x + 6, box.min.y + 3};
  painter.galley(at, a, chip_colour);
  at.x += a->size().x;
  painter.galley(at, b, second_colour);
  at.x += b->size().x;
  painter.galley(at, c, chip_colour);
  resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true,
                                           std::string(first) + std::string(second) + std::string(third)));
  return resp;
}

ui::Response close_chip(ui::Ui& ui, std::string_view text, ui::Color32 text_colour, std::string_view mark,
                        ui::Color32 mark_colour) {
  return text_chip(ui, text, mark, mark_colour, "", text_colour);
}

ui::Response two_tone_tag(ui::Ui& ui, std::string_view first, ui::Color32 first_colour, std::string_view second,
                          ui::Color32 second_colour) {
  return text_chip(ui, first, second, second_colour, "", first_colour);
}

}  // namespace wq::hud
