#include "wq_hud/front/pages/setup_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "wq_game/setup/mode_rules.h"

namespace wq::hud {
namespace {

struct ClassSizes {
  f32 gap, header, row_pitch, hero, strip;
};
ClassSizes class_sizes(bool wide) { return wide ? ClassSizes{24, 20, 82, 240, 96} : ClassSizes{16, 16, 68, 196, 92}; }

ui::Rect span(f32 x0, f32 y0, f32 x1, f32 y1) { return ui::Rect{{x0, y0}, {x1, y1}}; }

// A row of `height` at `top` of the column (x0, x1).
RowSlot row_at(f32 x0, f32 x1, f32 top, f32 height = 40) {
  return RowSlot{span(x0, top, x0 + 96, top + height), span(x0 + 108, top, x1, top + height)};
}

}  // namespace

PanelLayout compute_panel_layout(ui::Rect panel, bool lobby, bool wide, const LayoutOptions& o) {
  const ClassSizes k = class_sizes(wide);
  PanelLayout l;
  const f32 x0 = panel.min.x, y0 = panel.min.y, x1 = panel.max.x;
  const f32 w = x1 - x0;
  f32 mx0 = x0, mx1 = x1, sx0 = x0, sx1 = x1, a = y0 + 48;
  if (w >= TWO_COLUMN_WIDTH) {
    const f32 cw = std::floor((w - 24) * 0.5f);
    l.two_columns = true;
    mx1 = x0 + cw;
    sx0 = x1 - cw;
    a = y0;
  }
  l.tabs = span(sx0, y0, sx1, y0 + 40);
  const f32 t = y0 + 48;

  // The Match column.
  const f32 rows = static_cast<f32>(std::max<u32>(1, o.map_rows));
  f32 m = a;
  if (!lobby) {
    l.mode_caption = span(mx0, a, mx1, a + 32);
    l.mode_strip = span(mx0, a + 32, mx1, a + 32 + k.strip);
    m = a + 32 + k.strip + 10;
  }
  const f32 h = m + k.hero + (2 - rows) * k.row_pitch;
  l.hero = span(mx0, m, mx1, h);
  l.map_caption = span(mx0, h + 12, mx1, h + 30);
  const f32 g = h + 30 + rows * k.row_pitch - 6;
  l.map_grid = span(mx0, h + 30, mx1, g);
  l.map_info = span(mx0, g + 6, mx1, g + 22);
  if (lobby) l.lobby_note = span(mx0, g + 22, mx1, g + 38);
  const f32 c = lobby ? g + 38 : g + 22;
  l.real_look = span(mx0, c + 4, mx1, c + 28);
  l.match_bottom = c + 28;

  // The Settings page.
  l.opponents_header = span(sx0, t, sx1, t + k.header);
  const f32 t1 = t + k.header;
  l.hint_lines = l.two_columns ? 2 : 1;
  const f32 b1 = std::max(t1 + 40, t1 + 37 + 14.0f * static_cast<f32>(l.hint_lines));
  l.ai_players = row_at(sx0, sx1, t1, b1 - t1);
  l.opponents_hints = span(sx0 + 108, t1 + 37, sx1, t1 + 37 + 14.0f * static_cast<f32>(l.hint_lines));
  l.difficulty = row_at(sx0, sx1, b1);
  l.protection = row_at(sx0, sx1, b1 + 40);
  l.sides = row_at(sx0, sx1, b1 + 80);
  const f32 s = b1 + 120;
  f32 y = s;
  if (o.teams) {
    l.teams = row_at(sx0, sx1, s);
    const f32 f = s + 40;
    y = f;
    if (!lobby) {
      l.your_team = row_at(sx0, sx1, f);
      if (wide) {
        l.roster_line = span(sx0 + 108, f + 39, sx1, f + 67);
        y = f + 67;
      } else {
        l.roster_line = l.teams->control;
        y = f + 40;
      }
    }
  } else {
    l.sides_line = span(sx0 + 108, s - 1, sx1, s + 13);
    y = s + 13;
  }
  y += k.gap;
  const bool classic = o.mode == game::MODE_CLASSIC;
  const bool threat = o.mode >= game::MODE_OUTSIDE_THREAT;
  if (classic || threat) {
    l.rules_header = span(sx0, y, sx1, y + k.header);
    y += k.header;
    auto next = [&](Row& row) {
      row = row_at(sx0, sx1, y);
      y += 40;
    };
    if (classic) {
      next(l.extra_win);
      next(l.match_length);
    } else {
      next(l.arrival);
      next(l.strength);
      next(l.peace);
    }
    y += k.gap;
  }
  l.cultures_header = span(sx0, y, sx1, y + k.header);
  y += k.header;
  l.cultures_switch = span(sx0, y, sx1, y + 40);
  y += 40;
  if (o.cultures && !threat) {
    l.culture_choices = row_at(sx0, sx1, y);
    y += 40;
  }
  l.settings_bottom = y;

  // The Advanced page.
  y = t;
  if (!lobby) {
    l.name = row_at(sx0, sx1, y);
    l.world = row_at(sx0, sx1, y + 40);
    y += 80;
  }
  l.detail = row_at(sx0, sx1, y);
  l.detail_hint = span(sx0 + 108, y + 40, sx1, y + 68);
  y += 68;
  l.options = row_at(sx0, sx1, y, 88);
  l.advanced_bottom = y + 88;

  l.height = std::max({l.match_bottom, l.settings_bottom, l.advanced_bottom}) - y0;
  l.panel = span(x0, y0, x1, y0 + l.height);
  return l;
}

f32 tallest_panel_height(f32 width, bool lobby, bool wide) {
  f32 tallest = 0;
  for (u8 mode = 0; mode < game::MODE_COUNT; ++mode) {
    const bool teams_allowed = !game::mode_lobby_rules(mode).team_counts.empty();
    u32 maps = 0;
    for (std::string_view key : game::BUILTIN_MAP_KEYS) maps += game::mode_on_map(mode, key) ? 1 : 0;
    const u32 rows = std::max<u32>(1, (maps + 4) / 5);
    for (int sides = 0; sides <= (teams_allowed ? 1 : 0); ++sides)
      for (bool cultures : {false, true}) {
        const LayoutOptions o{rows, mode, sides == 1, cultures};
        tallest = std::max(tallest, compute_panel_layout(span(0, 0, width, 0), lobby, wide, o).height);
      }
  }
  return tallest;
}

}  // namespace wq::hud
