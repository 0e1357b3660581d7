#include "wq_hud/front/lobby/panel_layout.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_hud/front/update/banner.h"
#include "wq_hud/hud.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_net/client/netform.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

constexpr usize CAPTION_SERVER_CHARS = 48;
constexpr usize CHIP_UNITS_PER_ROW = 5;
constexpr u8 MODE_COUNT = 6;

ui::Rect column_span(f32 left, f32 right, f32 top, f32 height) { return {{left, top}, {right, top + height}}; }

struct PanelSizes {
  MapColumnSizes column;
  f32 line = 40;
  f32 gap_below = 16;  // between the column and the right part in one column
};

PanelSizes panel_sizes(bool tall) {
  // The column's base size (first block by second block), its chip row height,
  // and the gap under the column when the panel is one column.
  return tall ? PanelSizes{{96, 240, 76}, 40, 24} : PanelSizes{{92, 196, 62}, 40, 16};
}

usize chars_of(std::string_view text) {
  usize n = 0;
  for (const char c : text) n += (static_cast<u8>(c) & 0xC0) != 0x80;
  return n;
}

std::string first_chars(std::string_view text, usize count) {
  usize n = 0;
  for (usize i = 0; i < text.size(); ++i) {
    if ((static_cast<u8>(text[i]) & 0xC0) != 0x80 && n++ == count) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

}  // namespace

MapColumnSpans map_column_layout(f32 left, f32 right, f32 top, MapColumnSizes sizes, bool compact, usize rows) {
  const f32 h = static_cast<f32>(std::max<usize>(rows, 1));
  MapColumnSpans s;
  f32 y = top;
  if (!compact) {
    s.head = column_span(left, right, y, 32);
    y += 32;
    s.first_block = column_span(left, right, y, sizes.first_block);
    y += sizes.first_block + 10;
  } else {
    s.head = column_span(left, right, y, 0);
    s.first_block = column_span(left, right, y, 0);
  }
  const f32 second = sizes.second_block + (2 - h) * (sizes.row + 6);
  s.second_block = column_span(left, right, y, second);
  y += second + 12;
  s.caption = column_span(left, right, y, 18);
  y += 18;
  s.rows = column_span(left, right, y, h * (sizes.row + 6) - 6);
  y += h * (sizes.row + 6) - 6 + 6;
  s.line = column_span(left, right, y, 16);
  y += 16;
  s.compact_line = column_span(left, right, y, compact ? 16 : 0);
  if (compact) y += 16;
  y += 4;
  s.foot = column_span(left, right, y, 24);
  s.bottom = y + 24;
  return s;
}

usize map_chip_rows(u8 mode) {
  usize rows = 1;
  usize units = 0;
  for (const std::string_view map : game::BUILTIN_MAP_KEYS) {
    if (!game::mode_on_map(mode, map)) continue;
    if (units + 1 > CHIP_UNITS_PER_ROW) {
      ++rows;
      units = 0;
    }
    ++units;
  }
  return rows;
}

MatchPanelRects match_panel_layout(f32 x, f32 y, f32 width, bool tall, u8 mode, bool extra) {
  const PanelSizes sizes = panel_sizes(tall);
  MatchPanelRects out;
  out.two_columns = width >= 1040;
  f32 right_left = x;
  f32 right_top = y;
  f32 right_right = x + width;
  if (out.two_columns) {
    const f32 column_w = std::floor((width - 24) / 2);
    out.column = map_column_layout(x, x + column_w, y, sizes.column, false, map_chip_rows(mode));
    right_left = x + width - column_w;
  } else {
    for (u8 m = 0; m < MODE_COUNT; ++m) {
      const MapColumnSpans c = map_column_layout(x, x + width, y, sizes.column, false, map_chip_rows(m));
      if (m == 0 || c.bottom > out.column.bottom) out.column = c;
    }
    right_top = out.column.bottom + sizes.gap_below;
  }
  f32 line_top = right_top;
  for (usize i = 0; i < 4; ++i) {
    out.captions[i] = {{right_left, line_top}, {right_left + 96, line_top + sizes.line}};
    out.cells[i] = {{right_left + 96 + 12, line_top}, {right_right, line_top + sizes.line}};
    line_top += sizes.line;
  }
  if (extra) {
    out.extra = ui::Rect{{right_left, line_top + 4}, {right_right, line_top + 4 + 48}};
    line_top += 4 + 48;
  }
  out.right = {{right_left, right_top}, {right_right, line_top}};
  out.bottom = std::max(out.column.bottom, line_top);
  return out;
}

f32 match_panel_height(f32 width, bool tall, bool extra) {
  f32 best = 0;
  for (u8 m = 0; m < MODE_COUNT; ++m) best = std::max(best, match_panel_layout(0, 0, width, tall, m, extra).bottom);
  return best;
}

std::string advanced_label(std::string_view server, bool open) {
  // The address as it will be stored and dialled.
  const std::string address = net::normalise_server_address(server);
  if (open || net::is_default_server(address)) return "Advanced";
  if (chars_of(address) > CAPTION_SERVER_CHARS)
    return "Advanced \u00b7 server " + first_chars(address, CAPTION_SERVER_CHARS) + "\u2026";
  return "Advanced \u00b7 server " + address;
}

bool update_line_due(std::string_view offered, std::optional<std::string_view> lobby_version) {
  if (!lobby_version) return true;
  const auto newer = platform::compare_versions(*lobby_version, platform::game_version());
  if (!newer || *newer != std::strong_ordering::greater) return false;
  const auto offer = platform::compare_versions(offered, *lobby_version);
  return !offer || *offer != std::strong_ordering::less;
}

void update_line(ui::Ui& ui, Hud& hud, std::optional<std::string_view> lobby_version) {
  const std::optional<platform::Release> release = update_banner_state(hud.update_section);
  if (!release || !update_line_due(release->version, lobby_version)) return;
  const f32 width = std::max(ui.available_width(), 1.0f);
  ui::Label(ui::LayoutJob::simple(fmt::format("Velmora {} is out. Get the newest version.", release->version),
                                  ui::body_font(12), ui::LIGHT_TEXT, width))
      .ui(ui);
  if (const std::string status = update_status_line(hud.update_section); !status.empty())
    ui::Label(ui::LayoutJob::simple(status, ui::body_font(12), ui::SOFT_OUTLINE, width)).ui(ui);
  const BannerChoice pending = update_pending(hud.update_section);
  if (pending != BannerChoice::None && ui::lit_button(ui, {.label = std::string(banner_choice_label(pending))}).clicked())
    handle_update_banner_choice(hud, *release, pending);
}

}  // namespace wq::hud
