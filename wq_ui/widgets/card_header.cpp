#include "wq_ui/widgets/card_header.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

namespace {

constexpr f32 HEADER_BUTTON = 28;

std::string header_upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  usize i = 0;
  while (i < text.size()) append_utf8(out, upper_code_point(next_code_point(text, i)));
  return out;
}

// A one-line text placed as a hover-sensing widget of its own, reported to the
// widget-info log under its text.
Response header_text(Ui& ui, std::string text, FontId font, Color32 colour) {
  return Label(LayoutJob::simple_singleline(std::move(text), font, colour)).wrap(false).ui(ui);
}

// A chip badge: the text in the display font of 11 in its colour, outlined.
Response chip_badge(Ui& ui, const std::string& text, Color32 colour) {
  Painter& p = ui.painter();
  auto galley = p.layout_no_wrap(text, display_font(11), colour);
  const Vec2 size{galley->size().x + 16, std::max(20.0f, galley->size().y + 6)};
  auto [rect, response] = ui.allocate_exact_size(size, Sense::hover());
  const Color32 fill = Color32::from_rgba_unmultiplied(colour.r, colour.g, colour.b, 34);
  ui.painter().rect(rect, CornerRadius::same(6), fill, Stroke{1, colour});
  ui.painter().galley({rect.center().x - galley->size().x / 2, rect.center().y - galley->size().y / 2}, galley, colour);
  response.widget_info(WidgetInfo::labeled(WidgetType::Label, true, text));
  return response;
}

void chip_badges(Ui& ui, std::span<const HeaderChip> chips) {
  for (const HeaderChip& chip : chips) {
    const Response r = section_heading(ui, chip.text, chip.colour);
    if (chip.hover) hover_text(r, *chip.hover);
  }
}

// The header's first line up to its buttons: the title (shortened to 13 with
// both lines in its hover text when the room cannot hold it), the level tag
// and, when they fit beside the title, the chips.
void card_header_title(Ui& row, const HeaderMeasure& m, f32 available, const std::string& shown,
                       std::string_view title, std::string_view tag_line, const std::optional<HeaderLevel>& level,
                       bool inline_chips, std::span<const HeaderChip> chips) {
  // The room left by the tag, the chips on this line and the controls.
  const f32 title_room = std::max(available - m.buttons - m.level - (inline_chips ? m.chips : 0) - m.spacing, 1.0f);
  if (m.title > title_room) {
    LayoutJob job = LayoutJob::simple(shown, display_font(13), ui::LIGHT_TEXT, title_room);
    job.wrap.max_rows = 1;
    job.wrap.break_anywhere = true;
    const Response t = Label(std::move(job)).ui(row);
    hover_text_owned(t, fmt::format("{}\n{}", title, tag_line));
  } else {
    hover_text(header_text(row, shown, display_font(16), ui::LIGHT_TEXT), tag_line);
  }
  if (level) {
    const Response r = chip_badge(row, fmt::format("LV {}", level->level), SOFT_OUTLINE);
    if (level->hover) hover_text(r, *level->hover);
  }
  if (inline_chips) chip_badges(row, chips);
}

// The second line, when the chips do not fit on the title's.
void card_header_chips(Ui& second, std::span<const HeaderChip> chips) { chip_badges(second, chips); }

}  // namespace

f32 header_button_room(f32 spacing, bool touch, f32 interact_height) {
  if (touch) return 3 * spacing + 2 * std::max(interact_height, HEADER_BUTTON);
  return 3 * spacing + 56;
}

bool header_fits(const HeaderMeasure& m, f32 available) {
  return available >= m.buttons + m.chips + m.level + m.spacing + m.title;
}

void how_it_works_header(Ui& ui, f32 size, HeaderClicks& clicks) {
  if (close_button(ui, size).clicked()) clicks.close = true;
  if (hover_text(round_glyph_button(ui, "?", false, size), "How it works").clicked()) clicks.help = true;
}

HeaderClicks header_with_chips(Ui& ui, std::string_view title, std::string_view tag_line,
                               const std::optional<HeaderLevel>& level, std::span<const HeaderChip> chips) {
  const UiMetrics metrics = ui_metrics(ui.ctx()).value_or(UiMetrics::desktop());
  HeaderMeasure m;
  m.spacing = ui.spacing().item_spacing.x;
  const std::string shown = header_upper(title);
  m.title = ui.painter().layout_no_wrap(shown, display_font(16), ui::LIGHT_TEXT)->size().x;
  if (level) m.level = tag_width(ui.ctx(), fmt::format("LV {}", level->level)) + m.spacing;
  for (const HeaderChip& chip : chips) m.chips += tag_width(ui.ctx(), chip.text) + m.spacing;
  m.buttons = header_button_room(m.spacing, metrics.is_touch, metrics.interact_height);
  const f32 available = ui.available_width();
  const bool fits = header_fits(m, available);

  HeaderClicks clicks;
  const Layout row_layout = ui.layout().prefer_right_to_left() ? Layout::right_to_left(Align::Center)
                                                               : Layout::left_to_right(Align::Center);
  const f32 height = std::max(HEADER_BUTTON, metrics.interact_height);
  ui.with_layout(Layout::top_down(Align::Min), [&](Ui& column) {
    const Rect row_rect{column.available_rect_before_wrap().min,
                        {column.available_rect_before_wrap().min.x + available,
                         column.available_rect_before_wrap().min.y + height}};
    column.allocate_ui_at_rect(row_rect, [&](Ui& area) {
      area.with_layout(row_layout, [&](Ui& row) {
        card_header_title(row, m, available, shown, title, tag_line, level, fits, chips);
        // The two controls at the row's far end, in the button room: on touch
        // each takes the interaction height's tap area round its 28-point disc.
        const f32 used = row.min_rect().width();
        const f32 gap = std::max(0.0f, available - used - m.buttons);
        row.add_space(gap);
        how_it_works_header(row, HEADER_BUTTON, clicks);
      });
    });
    column.advance_cursor_after_rect(row_rect);
    if (!chips.empty() && !fits) {
      column.horizontal_wrapped([&](Ui& second) { card_header_chips(second, chips); });
    }
  });
  return clicks;
}

namespace {

struct TileGalleys {
  std::shared_ptr<const Galley> value, second, caption;
  Vec2 size;
};

TileGalleys measure_tile(Painter& p, const StatRow& s) {
  TileGalleys g;
  g.value = p.layout_no_wrap(s.value, display_font(22), s.colour);
  if (s.secondary) g.second = p.layout_no_wrap(*s.secondary, display_font(16), ui::DIM_TEXT);
  g.caption = p.layout_no_wrap(std::string(s.label), body_font(11), ui::DIM_TEXT);
  const f32 icon_w = s.icon == NO_ICON ? 0.0f : 20.0f;
  const f32 top_w = icon_w + (icon_w > 0 ? 4 : 0) + g.value->size().x + (g.second ? g.second->size().x + 2 : 0);
  g.size = {std::max(56.0f, std::max(top_w, g.caption->size().x) + 16),
            std::max(46.0f, g.value->size().y + g.caption->size().y + 10)};
  return g;
}

Response stat_tile(Ui& row, const StatRow& s, const TileGalleys& g, usize i) {
  auto [rect, response] = row.allocate_exact_size(g.size, Sense::hover());
  row.painter().rect(rect, CornerRadius::same(6), ui::CONTROL_FILL, Stroke{1, ui::RIM});
  f32 x = rect.min.x + 8;
  const f32 y = rect.min.y + 4;
  if (s.icon != NO_ICON) {
    draw_icon(row.painter(), Rect{{x, y + 2}, {x + 20, y + 22}}, static_cast<IconKind>(s.icon), s.colour);
    x += 24;
  }
  const Rect value_rect{{x, y}, {x + g.value->size().x, y + g.value->size().y}};
  row.painter().galley(value_rect.min, g.value, s.colour);
  x = value_rect.max.x + 2;
  const Id tile_id = row.id().with("stat_tile").with(static_cast<u64>(i));
  row.interact(value_rect, tile_id.with("value"), Sense::hover())
      .widget_info(WidgetInfo::labeled(WidgetType::Label, true, s.value));
  if (g.second) {
    const Rect second_rect{{x, value_rect.max.y - g.second->size().y - 2}, {x + g.second->size().x, value_rect.max.y - 2}};
    row.painter().galley(second_rect.min, g.second, ui::DIM_TEXT);
    row.interact(second_rect, tile_id.with("secondary"), Sense::hover())
        .widget_info(WidgetInfo::labeled(WidgetType::Label, true, *s.secondary));
  }
  const Rect caption_rect{{rect.min.x + 8, value_rect.max.y + 2},
                          {rect.min.x + 8 + g.caption->size().x, value_rect.max.y + 2 + g.caption->size().y}};
  row.painter().galley(caption_rect.min, g.caption, ui::DIM_TEXT);
  row.interact(caption_rect, tile_id.with("label"), Sense::hover())
      .widget_info(WidgetInfo::labeled(WidgetType::Label, true, std::string(s.label)));
  hover_text(response, s.hover);
  return response;
}

}  // namespace

std::vector<Response> stat_tiles_body(Ui& row, std::span<const StatRow> tiles, bool wrap, usize first) {
  constexpr f32 TILE_SPACING = 16;
  Style style = row.style();
  style.spacing.item_spacing.x = TILE_SPACING;
  row.set_style(std::make_shared<const Style>(std::move(style)));
  const f32 room = row.available_width();
  std::vector<Response> out;
  out.reserve(tiles.size());
  f32 used = 0;
  for (usize i = 0; i < tiles.size(); ++i) {
    const TileGalleys g = measure_tile(row.painter(), tiles[i]);
    const f32 need = used + (used > 0 ? TILE_SPACING : 0) + g.size.x;
    if (wrap && used > 0 && need > room) break;
    out.push_back(stat_tile(row, tiles[i], g, first + i));
    used = need;
  }
  return out;
}

StatRowOutput stat_row(Ui& ui, std::span<const StatRow> rows) {
  const bool touch = ui_metrics(ui.ctx()).value_or(UiMetrics::desktop()).is_touch;
  const bool rtl = ui.layout().prefer_right_to_left();
  // One line on the desktop; in the touch layout the row wraps onto further lines.
  const Layout line = touch ? (rtl ? Layout::right_to_left_wrapped() : Layout::left_to_right_wrapped())
                            : (rtl ? Layout::right_to_left(Align::Center) : Layout::left_to_right(Align::Center));
  StatRowOutput out;
  out.row = ui.with_layout(line, [&](Ui& row) { out.tiles = stat_tiles_body(row, rows, false, 0); }).response;
  return out;
}

std::vector<Response> child_ui_scope(Ui& ui, std::span<const StatRow> rows) { return stat_row(ui, rows).tiles; }

ChipButtonColours chip_button_colours(u32 flags, f32 text_fade, f32 fill_fade) {
  const bool lit = (flags & (CHIP_HOVERED | CHIP_PRESSED)) != 0;
  const auto alpha = [](f32 v) { return static_cast<u8>(std::clamp(v, 0.0f, 255.0f)); };
  const u8 fill_a = alpha(230 * fill_fade);
  const u8 text_a = alpha(255 * text_fade);
  ChipButtonColours c;
  c.fill = lit ? Color32::from_rgba_unmultiplied(0x2E, 0x38, 0x50, fill_a)
               : Color32::from_rgba_unmultiplied(0x1E, 0x25, 0x36, fill_a);
  if (lit) c.outline = Color32::from_rgba_unmultiplied(0xC4, 0xCC, 0xDE, text_a);
  c.text = Color32::from_rgba_unmultiplied(0xF2, 0xF4, 0xF8, text_a);
  return c;
}

u32 chip_button_flags(const Response& response) {
  return (response.hovered() ? CHIP_HOVERED : 0u) | (response.is_pointer_button_down_on() ? CHIP_PRESSED : 0u);
}

Rect paint_chip_button(Painter& painter, Rect rect, u32 flags, std::string_view text, f32 text_fade, f32 fill_fade) {
  const ChipButtonColours c = chip_button_colours(flags, text_fade, fill_fade);
  painter.rect_filled(rect, CornerRadius::same(6), c.fill);
  if (c.outline) painter.rect_stroke(rect, CornerRadius::same(6), Stroke{1, *c.outline});
  return painter.text(rect.center(), Align2::center_center(), std::string(text), body_font(13), c.text);
}

}  // namespace wq::ui
