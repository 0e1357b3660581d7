#include "wq_hud/front/pages/rules_card.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_hud/front/pages/hero_card.h"
#include "wq_hud/front/pages/mode_art.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/front/pages/texts.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {
namespace {

f32 spacing_of(f32 points, f32 scale) { return std::round(points * scale * 32) / 32; }

void wrapped_label(ui::Ui& ui, std::string text, ui::FontId font, ui::Color32 colour) {
  ui::Label(ui::LayoutJob::simple(std::move(text), std::move(font), colour, std::max(1.0f, ui.available_width())))
      .ui(ui);
}

}  // namespace

void numbered_rule_row(ui::Ui& ui, usize number, std::string_view text, bool scaled, f32 scale) {
  // The row spans the card's width: the number's column, then the rule in the rest.
  const f32 column = 16 * scale;
  const ui::Rect room = ui.available_rect_before_wrap();
  const f32 width = std::max(room.width(), column + 1);
  const std::optional<f32> touch = scaled ? std::optional<f32>(scale) : std::nullopt;
  ui::Ui number_cell = ui.child_ui(ui::Rect::from_min_size(room.min, {column, room.height()}), ui::Layout::top_down());
  rules_step_number(number_cell, scale, number - 1, touch);
  ui::Ui text_cell = ui.child_ui(ui::Rect::from_min_size({room.min.x + column, room.min.y}, {width - column, room.height()}),
                                 ui::Layout::top_down());
  // Wrapped a little short of the edge: a laid-out row may run a few points past its wrap width.
  rules_step_text(text_cell, std::max(width - column - 8 * scale, 1.0f), text, touch);
  const f32 bottom = std::max(number_cell.min_rect().max.y, text_cell.min_rect().max.y);
  ui.advance_cursor_after_rect(ui::Rect{room.min, {room.min.x + width, bottom}});
}

namespace {

// The card's picture slot: 77 x the layout's scale wide (96 without one), five
// sixths of that high; the mode's artwork, else its drawn scene.
void rules_card_picture(ui::Ui& ui, u8 mode, bool grey, std::optional<f32> layout_scale, f32 k) {
  const f32 w = layout_scale ? 77 * *layout_scale : 96;
  const auto [rect, response] = ui.allocate_exact_size({w, w * 5 / 6}, ui::Sense::hover());
  mode_art_or_scene(ui.painter(), mode, rect, grey, std::max(4 * k, 2.0f));
}

}  // namespace

void rules_card_body(ui::Ui& ui, const std::function<void(ui::Ui&)>& first, const std::function<void(ui::Ui&)>& second) {
  ui.scope(first);
  const f32 width = ui.available_width();
  const ui::Rect room = ui.available_rect_before_wrap();
  ui::Ui column = ui.child_ui(ui::Rect{room.min, {room.min.x + width, room.max.y}}, ui::Layout::top_down(ui::Align::Min));
  second(column);
  ui.advance_cursor_after_rect(column.min_rect());
}

void mode_rules_body(ui::Ui& part, u8 banner, const RulesCardOptions& o) {
  const bool scaled = o.compact || o.scale != 1.0f;
  part.add_space(spacing_of(12, o.scale));
  const ui::FontId text_font = ui::body_font(scaled ? 15 * o.scale : 13);
  const RulesBody body = mode_rule_lines(banner);
  auto numbered = [&](const std::vector<std::string>& lines) {
    for (usize i = 0; i < lines.size(); ++i) {
      numbered_rule_row(part, i + 1, lines[i], scaled, o.scale);
      part.add_space(spacing_of(4, o.scale));
    }
  };
  numbered(body.paragraphs);
  for (const RulesSection& section : body.sections) {
    part.add_space(spacing_of(8, o.scale));
    const ui::Response title = ui::dim_caption_label(part, section.title, scaled, o.scale);
    if (o.marked && *o.marked == section.title) {
      const ui::Rect mark = title.rect().expand(3).intersect(part.clip_rect());
      part.painter().rect_stroke(mark, ui::CornerRadius::same(3), {1, ui::GOLD});
      part.scroll_to_rect(mark);
    }
    wrapped_label(part, section.text, text_font, ui::LIGHT_TEXT);
    for (const std::string& line : section.plain) wrapped_label(part, line, text_font, ui::SOFT_OUTLINE);
    numbered(section.numbered);
  }
}

bool mode_rules_card(ui::Ui& ui, u8 mode, std::string_view map, const RulesCardOptions& o) {
  const bool scaled = o.compact || o.scale != 1.0f;
  const u8 banner = banner_of_mode(mode);
  // The card's head (picture, name and blurb), then its rules.
  const auto head = [&](ui::Ui& part) {
    if (!o.compact) {
      // The mode's picture, then its name.
      rules_card_picture(part, banner, false, scaled ? std::optional<f32>(o.scale) : std::nullopt, o.scale);
      ui::Label(ui::LayoutJob::simple_singleline(std::string(banner_title(banner)), ui::display_font(20), ui::LIGHT_TEXT))
          .ui(part);
      part.add_space(8);
    }
    if (const std::optional<std::string> blurb = mode_blurb(banner, map))
      wrapped_label(part, *blurb, ui::body_font(scaled ? 16 * o.scale : 15), ui::SOFT_OUTLINE);
  };
  const auto rules = [&](ui::Ui& part) { mode_rules_body(part, banner, o); };
  rules_card_body(ui, head, rules);
  ui.add_space(spacing_of(12, o.scale));
  ui::ButtonSpec back{.label = std::string(RULES_BACK)};
  if (o.compact) back.size = ui::button_size::Fixed{ui.available_width(), 48 * o.scale};
  return ui::lit_button(ui, back).clicked();
}

void mode_list_entry(ui::Ui& ui, u8 banner, ui::Color32 title_colour, ui::Color32 text_colour, bool scaled,
                     f32 scale) {
  ui::Label(ui::LayoutJob::simple_singleline(std::string(banner_title(banner)), ui::display_font(scaled ? 16 * scale : 16),
                                             title_colour))
      .ui(ui);
  if (banner == 0) return;
  const std::string line = mode_blurb(banner, "switzerlandneighbours").value_or(std::string());
  wrapped_label(ui, std::string(ui::touch_wording(ui::touch_layout_flag(), line).text()),
                ui::body_font(scaled ? 15 * scale : 13), text_colour);
}

void mode_rules_popup_body(ui::Ui& inner, u8 mode, std::string_view map, bool& close) {
  const ui::Pos2 at = inner.available_rect_before_wrap().min;
  const ui::Rect column{at, {at.x + RULES_CARD_WIDTH, at.y + 4000}};
  ui::Ui card = inner.child_ui(column, ui::Layout::top_down());
  if (mode_rules_card(card, mode, map, {})) close = true;
  inner.advance_cursor_after_rect(card.min_rect());
}

f32 rules_popover_room(ui::Rect screen, std::optional<ui::Rect> anchor) {
  const f32 top = anchor ? anchor->max.y + 6 : screen.min.y + RULES_POPOVER_EDGE;
  return std::max(screen.max.y - RULES_POPOVER_EDGE - top - 2 * RULES_POPOVER_MARGIN_Y, RULES_POPOVER_LEAST);
}

f32 rules_key_scroll(const ui::InputState& input, f32 offset, f32 content, f32 view) {
  const f32 page = std::max(view - RULES_SCROLL_LINE, RULES_SCROLL_LINE);
  for (const ui::event::Key& k : input.key_events) {
    if (!k.pressed || k.modifiers.ctrl || k.modifiers.alt || k.modifiers.command) continue;
    if (k.key == "PageDown") offset += page;
    else if (k.key == "PageUp") offset -= page;
    else if (k.key == ui::keys::ARROW_DOWN) offset += RULES_SCROLL_LINE;
    else if (k.key == ui::keys::ARROW_UP) offset -= RULES_SCROLL_LINE;
    else if (k.key == "Home") offset = 0;
    else if (k.key == "End") offset = content;
    offset = ui::clamp_scroll(offset, content, view);
  }
  return offset;
}

void rules_keys_scroll_area(ui::Context& ctx, ui::Id scroll_id, f32 room) {
  if (ctx.text_edit_focused()) return;
  ui::hold_arrow_keys(ctx);
  const std::optional<ui::ScrollState> last = ctx.data().get_temp<ui::ScrollState>(scroll_id);
  if (!last) return;
  const f32 view = last->content_height > 0 ? std::min(last->content_height, room) : room;
  const f32 offset = rules_key_scroll(ctx.input(), last->offset, last->content_height, view);
  if (offset != last->offset) ctx.data().insert_temp(scroll_id, ui::ScrollState{offset, last->content_height});
}

bool mode_rules_popover(ui::Context& ctx, std::string_view id, std::optional<ui::Rect> anchor, u8 mode,
                        std::string_view map, ui::Rect* drawn) {
  ui::Area area = ui::Area(ui::Id::make(id)).order(ui::Order::Foreground);
  if (anchor) area.fixed_pos({anchor->min.x, anchor->max.y + 6});
  else area.anchor(ui::Align2::center_center(), {0, 0});
  // A card taller than the room below its top scrolls within that room: the
  // wheel over it (and a finger) moves it, its bar shows in the right margin.
  const f32 room = rules_popover_room(ctx.screen_rect(), anchor);
  const ui::Id scroll_id = ui::Id::make(id).with("rules_scroll");
  const std::optional<ui::ScrollState> last = ctx.data().get_temp<ui::ScrollState>(scroll_id);
  const f32 height = last && last->content_height > 0 ? std::min(last->content_height, room) : room;
  rules_keys_scroll_area(ctx, scroll_id, room);
  bool back = false;
  const ui::Rect rect = area.show(ctx, [&](ui::Ui& ui) {
    ui::Frame frame;
    frame.inner_margin = ui::Margin::symmetric(12, RULES_POPOVER_MARGIN_Y);
    frame.corner_radius = ui::CornerRadius::same(10);
    frame.fill = ui::PANEL_FILL;
    frame.stroke = {1, ui::RIM};
    frame.show(ui, [&](ui::Ui& inner) {
      const ui::Pos2 at = inner.available_rect_before_wrap().min;
      const ui::Rect view{at, {at.x + RULES_CARD_WIDTH, at.y + height}};
      const ui::ScrollState state = ui::vertical_scroll_area(
          inner, view, scroll_id, [&](ui::Ui& body) { mode_rules_popup_body(body, mode, map, back); });
      // The bar stands in the frame's margin, clear of the card's text.
      ui::paint_scroll_bar(inner, ui::Rect{view.min, {view.max.x + 8, view.max.y}}, state, ui::DIM_TEXT);
      if (!last || last->content_height != state.content_height) inner.ctx().request_repaint();
    });
  }).response.rect();
  if (drawn) *drawn = rect;
  return back;
}

void mode_rules_sheet_body(ui::Ui& ui, f32 width, f32 scale, u8 mode, std::string_view map, bool& close) {
  const ui::Pos2 at = ui.available_rect_before_wrap().min;
  ui::Ui column = ui.child_ui(ui::Rect{at, {at.x + std::max(width - 12 * scale, 0.0f), at.y + 100000}}, ui::Layout::top_down());
  // The phone's card: the page above it carries the mode's name.
  if (mode_rules_card(column, mode, map, {.scale = scale, .compact = true})) close = true;
  ui.advance_cursor_after_rect(column.min_rect());
}

ui::Response how_mode_works_button(f32 width, ui::Ui& surface) {
  const ui::ButtonSpec spec{.label = std::string(HOW_THIS_MODE_WORKS),
                            .size = ui::button_size::Fixed{width, surface.max_rect().height()}};
  return ui::lit_button(surface, spec);
}

}  // namespace wq::hud
