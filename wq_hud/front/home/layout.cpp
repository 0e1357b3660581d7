#include "wq_hud/front/home/layout.h"

#include <algorithm>
#include <cmath>

#include "wq_hud/front/update/banner.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

namespace {

// One size of the desktop menu: k at scale 1, a at scale 0.8, linear between,
// proportional outside.
struct Size {
  f32 k;
  f32 a;
};
f32 menu_sized(Size size, f32 s) {
  if (s >= 1) return size.k * s;
  if (s >= 0.8f) {
    const f32 t = (s - 0.8f) / 0.2f;
    return size.a + (size.k - size.a) * t;
  }
  return size.a * s / 0.8f;
}

constexpr Size COLX{112, 90}, COLUMN_BASE{440, 360}, LOW_DROP{342, 277}, LOW_GAP{18, 15}, GAP{12, 10},
    CARD_TOP{392, 314}, FOOTER_H{42, 34}, CARD_CAP{80, 68}, O1{76, 66}, O2{112, 48}, N1{300, 260}, N2{120, 96},
    P1{240, 220}, P2{640, 500}, BOX_M{66, 58}, LX{640, 512}, LY{150, 120}, LB{80, 60}, R1{40, 32}, R2{52, 42},
    TITLE{96, 80}, G1{342, 277}, G2{228, 182}, G3{13, 11}, G4{214, 171}, TAGLINE{18, 15}, CY{742, 593};

}  // namespace

MenuLayout menu_layout(ui::Rect screen, bool banner) {
  const f32 x0 = screen.min.x, y0 = screen.min.y, x1 = screen.max.x, y1 = screen.max.y;
  const f32 w = x1 - x0, h = y1 - y0;
  f32 s = std::min(w / 1600, h / 900);
  if (std::isnan(s)) s = w / 1600;
  MenuLayout out;
  out.mode = w < 900 ? MENU_NARROW : (w >= 1100 && h >= 640 ? MENU_WIDE : MENU_COMPACT);
  out.scale = s;
  auto z = [s](Size size) { return menu_sized(size, s); };

  out.column_x = x0 + z(COLX);
  const f32 column_w = std::max(z(COLUMN_BASE), std::min(0.4f * w, 360.0f));
  const bool low = h < 700;
  f32 card_top = 0, gap = 0, margin = 0, l = 0;
  if (low) {
    card_top = y0 + z(LOW_DROP) + z(LOW_GAP) + 14;
    gap = 8;
    margin = 32;
    l = 8;
  } else {
    gap = std::max(z(GAP), 10.0f);
    card_top = y0 + z(CARD_TOP);
    margin = 4 * gap;
    l = 10;
  }
  const f32 footer_y = y1 - z(FOOTER_H);
  const f32 cap = std::max(z(CARD_CAP), 64.0f);
  f32 card_h = 0;
  if (!banner) {
    if (low)
      card_h = std::min(std::max((footer_y - 9 - l - card_top - margin) / 5, 44.0f), 56.0f);
    else
      card_h = std::min((footer_y - 12 - card_top - margin) / 5, cap);
  } else {
    const f32 b = std::clamp(s, 0.8f, 1.4f) * 88;
    if (low)
      card_h = std::min(56.0f, std::max(36.0f, (footer_y - 9 - l - card_top - margin - std::max(b - 17, 0.0f)) / 5));
    else
      card_h = std::max(36.0f, std::min((footer_y - 12 - card_top - margin - std::max(b - 12, 0.0f)) / 5, cap));
  }
  const f32 pitch = gap + card_h;

  out.rule_end_x = out.column_x + z(R1);
  out.kicker_x = out.column_x + z(R2);
  out.kicker_y = y0 + z(G4);
  out.kicker_size = std::max(z(G3), 11.0f);
  const f32 title = z(TITLE);
  out.title_x = out.column_x - 0.04f * title;
  out.title_y = y0 + z(G2);
  out.title_size = title;
  out.tagline_x = out.column_x;
  out.tagline_y = y0 + z(G1);
  out.tagline_size = z(TAGLINE);
  for (usize k = 0; k < 4; ++k) {
    const f32 top = card_top + static_cast<f32>(k) * pitch;
    out.card_rects[k] = ui::Rect{{out.column_x, top}, {out.column_x + column_w, top + card_h}};
  }
  const f32 fifth = card_top + 4 * pitch;
  out.below_cards = {out.column_x, fifth};
  out.quit_rect = ui::Rect{{out.column_x, fifth}, {out.column_x + column_w, fifth + card_h}};

  const f32 rx = x1 - z(O2);
  out.footer = {ui::Pos2{out.column_x, footer_y}, ui::Pos2{rx, footer_y}};
  if (out.mode == MENU_WIDE) {
    out.status_box = ui::Rect{{rx - z(N1), y0 + z(N2)}, {rx, y0 + z(N2) + z(O1)}};
    out.front_box = ui::Rect{{rx - z(P1), y0 + z(P2)}, {rx, y0 + z(P2) + z(BOX_M)}};
    if (s >= 0.9f) out.status_mark = ui::Pos2{rx, y0 + z(CY)};
  }
  if (out.mode == MENU_NARROW)
    out.open_area = ui::Rect{{x0 + 16, y0 + 16}, {x1 - 16, y1 - 16}};
  else
    out.open_area = ui::Rect{{x0 + z(LX), y0 + z(LY)}, {x1 - 40, y1 - z(LB)}};
  const f32 phone_w = std::min(w - 40, 440.0f);
  const f32 cx = (x0 + x1) / 2;
  out.phone_column = ui::Rect{{cx - phone_w / 2, y0}, {cx + phone_w / 2, y1}};
  return out;
}

std::vector<ui::Rect> menu_keep_clear_rects(const MenuLayout& layout) {
  MenuKeepout keep;
  keep.rect_a = layout.status_box;
  if (layout.mode == MENU_WIDE) keep.rect_b = layout.front_box;
  if (layout.status_mark) keep.line_anchor = MenuKeepout::Anchor{layout.status_mark->x, layout.status_mark->y, layout.scale};
  keep.corner = layout.footer[1];
  if (layout.mode == MENU_NARROW) keep.rect_c = layout.phone_column;
  return menu_keepout_rects(keep);
}

PhoneMenuLayout phone_menu_layout(ui::Rect column, f32 x, bool wide) {
  const f32 x0 = column.min.x, y0 = column.min.y, x1 = column.max.x, y1 = column.max.y;
  const f32 h_col = y1 - y0, w = x1 - x0;
  const f32 b = 1.35f * x / 1.2f;
  PhoneMenuLayout out;
  f32 f = x, h = x, g = 104 * x, d = 18 * x, c = 62;
  bool compact = false;
  if (wide) {
    f = b;
    h = b;
    g = 104 * b;
    d = 18 * b;
  } else if (370 * x > h_col) {
    compact = true;
    c = 46;
    g = 92 * x;
  }
  const f32 u = 24 * f + c * f + g + 4 * h + d;
  out.min_height = u;
  const bool boxes = h_col >= 40 * f + u;
  out.show_kicker = !compact;
  out.kicker_pos = {x0, y0 + 4 * h};
  if (boxes) {
    out.status_box = compact ? ui::Rect{{x1 - 180 * f, y0 + 6 * f}, {x1, y0 + 46 * f}}
                             : ui::Rect{{x1 - 200 * f, y0}, {x1, y0 + 52 * f}};
    const f32 e = out.status_box->max.y;
    if (!compact) out.front_box = ui::Rect{{x1 - 120 * f, e + 6 * f}, {x1, e + 28 * f}};
    if (wide) out.status_mark = ui::Pos2{x1, e + 28 * f + 14 * b};
  }
  out.scale = f;
  out.title_x = x0;
  out.title_y = y0 + (compact ? 6 * f : 18 * f);
  out.title_size = compact ? 34 * f : 40 * f;
  out.tagline_size = 13 * f;
  const f32 card_w = (w - 36 * x) / 4;
  const f32 pitch = card_w + 12 * x;
  const f32 footer_top = y1 - d;
  const f32 card_top = footer_top - 4 * h - g;
  for (usize k = 0; k < 4; ++k) {
    const f32 left = x0 + static_cast<f32>(k) * pitch;
    out.card_rects[k] = ui::Rect{{left, card_top}, {left + card_w, card_top + g}};
  }
  out.footer = ui::Rect{{x0, footer_top}, {x1, y1}};
  const f32 top = compact ? y0 + 52 * f : y0 + 70 * f;
  const f32 bottom = compact ? card_top - 8 * f : card_top - 10 * f;
  out.open_area = ui::Rect{{x0 + 0.32f * w, top}, {x1 - 8 * f, std::max(bottom, top + 1)}};
  out.wide = wide;
  out.compact = compact;
  return out;
}

f32 phone_page_scale(std::optional<f32> touch_scale, u8 layout_class) {
  const f32 p = touch_scale ? *touch_scale : 1.0f;
  return layout_class == 1 ? p * 1.2f : p;
}

ui::Rect phone_page_column(ui::Rect screen, f32 p) {
  const f32 left = screen.min.x + 24 * p, right = screen.max.x - 24 * p;
  const f32 width = std::min(right - left, 920 * p);
  const f32 cx = (left + right) / 2;
  return ui::Rect{{cx - width / 2, screen.min.y + 8 * p}, {cx + width / 2, screen.max.y - 8 * p}};
}

bool menu_is_touch(u8 layout_class) { return layout_class == 1 || layout_class == 2; }

std::optional<ui::Rect> update_banner_slot(ui::Ui& ui, const MenuLayout& layout, f32 left, const platform::Release& release,
                                           const UpdateSection& section) {
  const f32 u = std::clamp(layout.scale, 0.8f, 1.4f);
  const ui::Vec2 size = measure_update_banner(ui, u, ui.ctx().screen_rect(), release, section);
  const f32 y = layout.title_y + 1.3f * layout.title_size + 8 * u;
  if (layout.card_rects[0].min.y < y + size.y + 8 * u) return std::nullopt;
  return ui::Rect::from_min_size({left, y}, size);
}

}  // namespace wq::hud
