#include "wq_hud/paths/layout.h"

#include <algorithm>
#include <cmath>

namespace wq::hud::paths {
namespace {

ui::Rect centred_rect(ui::Pos2 centre, f32 w, f32 h) { return ui::Rect::from_center_size(centre, {w, h}); }

ChoiceLayout desktop_layout(ui::Rect screen) {
  ChoiceLayout l;
  const f32 w = screen.width(), h = screen.height();
  const f32 by_height = (h - 24) / 566, by_width = (w - 24) / 760;
  f32 s = std::min(by_height, by_width);
  if (std::isnan(s)) s = by_height;
  if (std::isnan(s)) s = 0.6f;
  s = std::clamp(s, 0.6f, 1.0f);
  const f32 cx = screen.center().x;
  const f32 top = std::max(8.0f, (h - 566 * s) / 2 - 10 * s) + screen.min.y;
  l.scale = s;
  l.screen = screen;
  l.centre_x = cx;
  l.icon_rect = ui::Rect{{cx - 48 * s, top}, {cx + 48 * s, top + 96 * s}};
  l.title_at = {cx, top + 112 * s};
  l.subtitle_at = {cx, top + 136 * s};
  l.text_size = 13 * s;
  l.line3_at = {cx, top + 154 * s};
  const f32 card_top = top + 186 * s;
  for (int i = 0; i < 3; ++i) {
    const f32 mid = cx + static_cast<f32>(i - 1) * 240 * s;
    l.slots[static_cast<usize>(i)] = ui::Rect{{mid - 110 * s, card_top}, {mid + 110 * s, card_top + 320 * s}};
  }
  l.card_pad = 16 * s;
  l.emblem_y = 60 * s, l.emblem_size = 64 * s;
  l.tagline_y = 106 * s, l.tagline_size = 10.5f * s;
  l.name_y = 130 * s, l.name_size = 18 * s;
  l.effect_y = 156 * s, l.effect_size = 13 * s;
  l.detail_y = 174 * s, l.detail_size = 12 * s;
  l.change_y = 214 * s, l.change_size = 16 * s;
  l.rule_y = 232 * s;
  l.footer_y = 262 * s, l.footer_size = 12 * s;
  l.stamp_y = 257 * s;
  l.hold_bar = centred_rect({cx, top + 544 * s}, 300 * s, 44 * s);
  const f32 bar_mid = l.hold_bar.center().y;
  const f32 link_left = l.slots[0].min.x + 6 * s;
  l.dismiss = ui::Rect{{link_left, bar_mid - 16 * s}, {link_left + 96 * s, bar_mid + 16 * s}};
  l.message = centred_rect({cx, l.hold_bar.max.y + 16 * s}, 520 * s, 24 * s);
  l.stamp_width = 110 * s;
  l.side_slide = 20 * s;
  l.lift = 12 * s;
  l.phone = false;
  return l;
}

ChoiceLayout phone_layout(ui::Rect screen, f32 phone_scale) {
  ChoiceLayout l;
  const f32 s = std::max(0.5f, phone_scale);
  const f32 hd = screen.height() / s, wd = screen.width() / s;
  const f32 icon = hd < 380 ? 32.0f : hd < 460 ? 48.0f : 64.0f;
  const f32 room = hd - (icon + 76) - 70;
  const f32 ch = std::clamp(room, 150.0f, 300.0f);
  const f32 spare = std::max(room - ch, 0.0f);
  const f32 cw = std::clamp((wd - 48 - 40 - 32) / 3, 150.0f, 240.0f);
  const f32 pitch = (cw + 16) * s;
  const f32 cx = screen.center().x;
  const f32 x0 = screen.min.x, y0 = screen.min.y, x1 = screen.max.x, y1 = screen.max.y;
  l.scale = s;
  l.screen = screen;
  l.centre_x = cx;
  const f32 card_top = y0 + (icon + 76 + spare / 2) * s;
  for (int i = 0; i < 3; ++i) {
    const f32 mid = cx + static_cast<f32>(i - 1) * pitch;
    l.slots[static_cast<usize>(i)] = ui::Rect{{mid - cw * s / 2, card_top}, {mid + cw * s / 2, card_top + ch * s}};
  }
  const f32 base = y0 + (spare / 2 + 6) * s;
  l.icon_rect = centred_rect({cx, base + icon * s / 2}, icon * s, icon * s);
  l.title_at = {cx, base + (icon + 14) * s};
  l.subtitle_at = {cx, base + (icon + 33) * s};
  l.line3_at = {cx, base + (icon + 49) * s};
  l.text_size = 12 * s;
  l.card_pad = 10 * s;
  l.emblem_y = 25 * s, l.emblem_size = 32 * s;
  l.tagline_y = 50 * s, l.tagline_size = 12 * s;
  l.name_y = 70 * s, l.name_size = 16 * s;
  l.effect_y = 90 * s, l.effect_size = 12 * s;
  l.detail_y = 102 * s, l.detail_size = 12 * s;
  l.change_y = 146 * s, l.change_size = 15 * s;
  l.rule_y = 164 * s;
  l.footer_y = ((ch - 164) / 2 + 164) * s, l.footer_size = 12 * s;
  l.stamp_width = std::clamp(0.4f * ch, 80.0f, 110.0f) * s;
  l.stamp_y = ch * s - l.stamp_width / 2 - 8 * s;
  l.hold_bar = ui::Rect{{x1 - 244 * s, y1 - 60 * s}, {x1 - 24 * s, y1 - 8 * s}};
  const f32 bar_mid = l.hold_bar.center().y;
  l.dismiss = ui::Rect{{x0 + 24 * s, bar_mid - 22 * s}, {x0 + 128 * s, bar_mid + 22 * s}};
  l.message = ui::Rect{{l.dismiss.max.x + 8 * s, l.hold_bar.min.y}, {l.hold_bar.min.x - 12 * s, l.hold_bar.max.y}};
  l.side_slide = 20 * s;
  l.lift = 12 * s;
  l.phone = true;
  return l;
}

}  // namespace

f32 ease_out_back(f32 p) {
  const f32 q = std::clamp(p, 0.0f, 1.0f) - 1;
  return 1 + 2.70158f * q * q * q + 1.70158f * q * q;
}

ChoiceLayout choice_layout(ui::Rect screen, bool phone, f32 phone_scale) {
  return phone ? phone_layout(screen, phone_scale) : desktop_layout(screen);
}

}  // namespace wq::hud::paths
