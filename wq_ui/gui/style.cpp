#include "wq_ui/gui/style.h"

namespace wq::ui {

namespace {

std::map<TextStyle, FontId> default_text_styles() {
  return {
      {TextStyle::Small, FontId{9, FontFamily::proportional()}},
      {TextStyle::Body, FontId{12.5f, FontFamily::proportional()}},
      {TextStyle::Button, FontId{12.5f, FontFamily::proportional()}},
      {TextStyle::Heading, FontId{18, FontFamily::proportional()}},
      {TextStyle::Monospace, FontId{12, FontFamily::monospace()}},
  };
}

}  // namespace

Visuals Visuals::dark() {
  Visuals v;
  v.dark_mode = true;
  auto& w = v.widgets;
  w.noninteractive = {Color32::from_gray(27), Color32::from_gray(27), {1, Color32::from_gray(60)}, CornerRadius::same(2), {1, Color32::from_gray(140)}};
  w.inactive = {Color32::from_gray(60), Color32::from_gray(60), {0, TRANSPARENT}, CornerRadius::same(2), {1, Color32::from_gray(180)}};
  w.hovered = {Color32::from_gray(70), Color32::from_gray(70), {1, Color32::from_gray(150)}, CornerRadius::same(3), {1.5f, Color32::from_gray(240)}};
  w.active = {Color32::from_gray(55), Color32::from_gray(55), {1, WHITE}, CornerRadius::same(2), {2, WHITE}};
  w.open = {Color32::from_gray(45), Color32::from_gray(27), {1, Color32::from_gray(60)}, CornerRadius::same(2), {1, Color32::from_gray(210)}};
  v.selection = {Color32::from_rgb(0, 92, 128), {1, Color32::from_rgb(192, 222, 255)}};
  v.hyperlink_color = Color32::from_rgb(90, 170, 255);
  v.faint_bg_color = Color32::from_rgba_premultiplied(5, 5, 5, 0);
  v.extreme_bg_color = Color32::from_gray(10);
  v.code_bg_color = Color32::from_gray(64);
  v.warn_fg_color = Color32::from_rgb(255, 143, 0);
  v.error_fg_color = Color32::from_rgb(255, 0, 0);
  v.window_corner_radius = CornerRadius::same(6);
  v.window_shadow = Shadow{{10, 20}, 15, 0, Color32::from_rgba_premultiplied(0, 0, 0, 96)};
  v.window_fill = Color32::from_gray(27);
  v.window_stroke = {1, Color32::from_gray(60)};
  v.menu_corner_radius = CornerRadius::same(6);
  v.panel_fill = Color32::from_gray(27);
  v.popup_shadow = Shadow{{6, 10}, 8, 0, Color32::from_rgba_premultiplied(0, 0, 0, 96)};
  return v;
}

Visuals Visuals::light() {
  Visuals v = dark();
  v.dark_mode = false;
  auto& w = v.widgets;
  w.noninteractive = {Color32::from_gray(248), Color32::from_gray(248), {1, Color32::from_gray(190)}, CornerRadius::same(2), {1, Color32::from_gray(80)}};
  w.inactive = {Color32::from_gray(230), Color32::from_gray(230), {0, TRANSPARENT}, CornerRadius::same(2), {1, Color32::from_gray(60)}};
  w.hovered = {Color32::from_gray(220), Color32::from_gray(220), {1, Color32::from_gray(105)}, CornerRadius::same(3), {1.5f, BLACK}};
  w.active = {Color32::from_gray(165), Color32::from_gray(165), {1, BLACK}, CornerRadius::same(2), {2, BLACK}};
  w.open = {Color32::from_gray(220), Color32::from_gray(220), {1, Color32::from_gray(160)}, CornerRadius::same(2), {1, BLACK}};
  v.selection = {Color32::from_rgb(144, 209, 255), {1, Color32::from_rgb(0, 83, 125)}};
  v.hyperlink_color = Color32::from_rgb(0, 155, 255);
  v.faint_bg_color = Color32::from_rgba_premultiplied(0, 0, 0, 0);
  v.extreme_bg_color = Color32::from_gray(255);
  v.code_bg_color = Color32::from_gray(230);
  v.warn_fg_color = Color32::from_rgb(255, 100, 0);
  v.error_fg_color = Color32::from_rgb(255, 0, 0);
  v.window_shadow.color = Color32::from_rgba_premultiplied(0, 0, 0, 25);
  v.window_fill = Color32::from_gray(248);
  v.window_stroke = {1, Color32::from_gray(190)};
  v.panel_fill = Color32::from_gray(248);
  v.popup_shadow.color = Color32::from_rgba_premultiplied(0, 0, 0, 25);
  return v;
}

Style Style::dark() {
  Style s;
  s.text_styles = default_text_styles();
  s.visuals = Visuals::dark();
  return s;
}

Style Style::light() {
  Style s = dark();
  s.visuals = Visuals::light();
  return s;
}

FontId Style::text_font(TextStyle s) const {
  auto it = text_styles.find(s);
  return it == text_styles.end() ? FontId{} : it->second;
}

}  // namespace wq::ui
