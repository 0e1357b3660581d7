#include "wq_hud/front/leaderboard/board_card.h"

#include "wq_hud/windows/panel_window.h"

#include "wq_hud/sheets/sheet_bodies.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_base/utf8.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/input.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 BOARD_BRIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 BOARD_LIGHT = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 BOARD_GOLD = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 BOARD_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 BOARD_BORDER = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 LEADERBOARD_AMBER = ui::Color32::from_rgb(255, 179, 71);
constexpr ui::Color32 BOARD_CARD_FILL = ui::Color32::from_rgba_premultiplied(16, 20, 34, 248);
constexpr usize SHEET_ROWS = 10;
constexpr usize CARD_ROWS = 5;
constexpr usize NAME_CHARS = 24;

std::string folded_name(std::string_view name) { return lower(trim(name)); }

ui::FontId rank_font(bool touch, f32 s) { return ui::body_font(touch ? 16 * s : 15); }
ui::FontId wins_font(bool touch, f32 s) { return ui::display_font(16 * (touch ? s : 1)); }
ui::FontId games_font(bool touch, f32 s) { return ui::body_font(touch ? 13 * s : 12); }
ui::FontId note_font(bool touch, f32 s) { return ui::body_font(touch ? 13 * s : 12); }

std::string games_text(u32 games) { return fmt::format("of {}", games); }

// A note wrapped to the width, as a label of the ui.
void board_note(ui::Ui& ui, std::string text, f32 width, bool touch, f32 scale) {
  ui::Label(ui::LayoutJob::simple(std::move(text), note_font(touch, scale), BOARD_LIGHT, std::max(width, 1.0f)))
      .wrap(true)
      .ui(ui);
}

// A text placed on the row's baseline (centred on the middle when it has no glyph).
void board_text_at(ui::Painter& p, std::shared_ptr<const ui::Galley> g, f32 x, f32 baseline, f32 middle, ui::Color32 c) {
  f32 top = middle - g->size().y / 2;
  // The ascent is about four fifths of a row of the game's fonts.
  if (g->glyph_count() > 0 && !g->rows.empty()) top = baseline - 0.8f * g->rows.front().rect.height();
  p.galley({x, top}, std::move(g), c);
}

}  // namespace

std::string board_date_text(u64 seconds) {
  // Days since 1970 to the civil date (proleptic Gregorian, UTC).
  const i64 z = static_cast<i64>(seconds / 86400) + 719468;
  const i64 era = z / 146097;
  const i64 doe = z - era * 146097;
  const i64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const i64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const i64 mp = (5 * doy + 2) / 153;
  const i64 day = doy - (153 * mp + 2) / 5 + 1;
  const i64 month = mp < 10 ? mp + 3 : mp - 9;
  constexpr std::string_view MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return fmt::format("{} {}", day, MONTHS[month - 1]);
}

bool is_own_row(std::string_view player, std::string_view row) {
  const std::string me = folded_name(player);
  if (me == folded_name(BOARD_DEFAULT_NAME)) return false;
  return me == folded_name(row);
}

const net::Cached* board_with_rows(const BoardState& state) {
  const net::Cached* c = nullptr;
  if (auto* f = std::get_if<board_state::Fresh>(&state)) c = &f->board;
  if (auto* o = std::get_if<board_state::Old>(&state)) c = &o->board;
  return c && !c->board.rows.empty() ? c : nullptr;
}

std::optional<std::string> board_state_note(const BoardState& state) {
  if (board_with_rows(state)) return std::nullopt;
  switch (state.index()) {
    case 0: return std::string(BOARD_NOT_ASKED);
    case 1: return std::string(BOARD_LOADING);
    case 4: return std::string(BOARD_OFFLINE);
    case 6: return std::string(BOARD_NOT_OFFERED);
    default: return std::string(BOARD_NO_WINS);  // a board without rows
  }
}

std::vector<net::BoardRow> board_shown_rows(const net::Cached& board, usize limit) {
  const auto& rows = board.board.rows;
  return {rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(limit, rows.size()))};
}

std::optional<net::BoardRow> board_own_row(const net::Cached& board, std::span<const net::BoardRow> shown) {
  if (!board.board.you || folded_name(board.name) == folded_name(BOARD_DEFAULT_NAME)) return std::nullopt;
  const std::string you = folded_name(board.board.you->name);
  for (const net::BoardRow& r : shown)
    if (folded_name(r.name) == you) return std::nullopt;
  return board.board.you;
}

std::vector<std::string> board_caption_lines(const BoardState& state, bool split) {
  const net::Cached* board = board_with_rows(state);
  if (!board) return {};
  if (std::holds_alternative<board_state::Fresh>(state)) {
    if (split) return {"Online matches", "by player name"};
    return {std::string(BOARD_FRESH_CAPTION)};
  }
  const std::string date = board_date_text(board->fetched);
  if (split) return {"No connection:", "the board as of " + date};
  return {fmt::format("No connection: the board as of {}.", date)};
}

std::string board_row_name(std::string_view name) {
  if (decode_utf8(name).size() <= NAME_CHARS) return std::string(name);
  return first_code_points(name, NAME_CHARS - 1) + "\u2026";
}

BoardColumns board_columns(ui::Painter& p, std::span<const net::BoardRow> rows, bool touch, f32 s) {
  BoardColumns c;
  for (const net::BoardRow& r : rows) {
    c.rank = std::max(c.rank, p.layout_no_wrap(std::to_string(r.rank), rank_font(touch, s), BOARD_LIGHT)->size().x);
    c.wins = std::max(c.wins, p.layout_no_wrap(std::to_string(r.wins), wins_font(touch, s), BOARD_BRIGHT)->size().x);
    c.games = std::max(c.games, p.layout_no_wrap(games_text(r.games), games_font(touch, s), BOARD_LIGHT)->size().x);
  }
  return c;
}

void board_row(ui::Painter& p, ui::Rect rect, const net::BoardRow& row, bool own, const BoardColumns& c, bool touch,
               f32 s, f32 g) {
  const f32 middle = (rect.min.y + rect.max.y) / 2;
  const f32 baseline = middle + (touch ? 0.35f * 16 * s : 5.25f);
  const f32 x0 = rect.min.x, x1 = rect.max.x;
  board_text_at(p, p.layout_no_wrap(std::to_string(row.rank), rank_font(touch, s), BOARD_LIGHT), x0, baseline, middle,
           BOARD_LIGHT);
  board_text_at(p, p.layout_no_wrap(games_text(row.games), games_font(touch, s), BOARD_LIGHT), x1 - c.games, baseline,
           middle, BOARD_LIGHT);
  auto wins = p.layout_no_wrap(std::to_string(row.wins), wins_font(touch, s), BOARD_BRIGHT);
  const f32 wins_x = x1 - c.games - g - wins->size().x;
  board_text_at(p, std::move(wins), wins_x, baseline, middle, BOARD_BRIGHT);
  const f32 name_x = x0 + c.rank + g;
  const f32 room = std::max(x1 - c.games - g - c.wins - g - name_x, 1.0f);
  const ui::Color32 ink = own ? BOARD_GOLD : BOARD_BRIGHT;
  ui::LayoutJob job = ui::LayoutJob::simple(board_row_name(row.name), rank_font(touch, s), ink, room);
  job.wrap.max_rows = 1;
  job.wrap.break_anywhere = true;
  board_text_at(p, p.ctx().layout(std::move(job)), name_x, baseline, middle, ink);
}

void board_rows(ui::Ui& ui, std::span<const net::BoardRow> rows, ui::Vec2 row_size, std::string_view player,
                const BoardColumns& columns, bool touch, f32 s, f32 gap) {
  for (const net::BoardRow& r : rows) {
    const auto [strip, resp] = ui.allocate_exact_size(row_size, ui::Sense::hover());
    (void)resp;
    board_row(ui.painter(), strip, r, is_own_row(player, r.name), columns, touch, s, gap);
  }
}

void board_panel(ui::Ui& ui, const BoardState& state, bool touch, f32 s, f32 h, bool split, f32 height) {
  const f32 gap = touch ? 8 * s : 8;
  const f32 width = ui.available_width();
  if (auto note = board_state_note(state)) {
    board_note(ui, std::move(*note), width, touch, s);
    return;
  }
  const net::Cached board = *board_with_rows(state);  // a copy: the upkeep may replace the state
  const std::vector<net::BoardRow> shown = board_shown_rows(board, SHEET_ROWS);
  const std::optional<net::BoardRow> own = board_own_row(board, shown);
  std::vector<net::BoardRow> measured = shown;
  if (own) measured.push_back(*own);
  const BoardColumns columns = board_columns(ui.painter(), measured, touch, s);
  const std::vector<std::string> captions = board_caption_lines(state, split);
  f32 caption_height = 0;
  for (const std::string& line : captions)
    caption_height += ui.painter().layout(line, note_font(touch, s), BOARD_LIGHT, std::max(width, 1.0f))->size().y;
  f32 list = height - gap - caption_height - (own ? h + 2 * gap : 0.0f);
  list = std::max(list, h);
  const ui::Rect area = ui::Rect::from_min_size(ui.available_rect_before_wrap().min, {width, list});
  ui::vertical_scroll_area(ui, area, ui.make_persistent_id("board_rows"), [&](ui::Ui& rows) {
    board_rows(rows, shown, {width, h}, board.name, columns, touch, s, gap);
  });
  if (own) {
    const auto [line, line_resp] = ui.allocate_exact_size({width, 2 * gap}, ui::Sense::hover());
    (void)line_resp;
    ui.painter().hline(line.min.x, line.max.x, line.center().y, {1, BOARD_BORDER});
    const auto [strip, resp] = ui.allocate_exact_size({width, h}, ui::Sense::hover());
    (void)resp;
    board_row(ui.painter(), strip, *own, true, columns, touch, s, gap);
  }
  ui.add_space(std::round(gap * 32) / 32);
  for (const std::string& line : captions) board_note(ui, line, width, touch, s);
}

std::optional<ui::Rect> board_card_rect(const HomeBoardLayout& layout) {
  if (layout.layout_class != 0 || !layout.anchor || !layout.lower) return std::nullopt;
  const ui::Rect a = *layout.anchor;
  const f32 h = a.height();
  const ui::Rect card = ui::Rect::from_min_max({a.min.x, a.max.y + 0.32f * h}, {a.max.x, a.max.y + 2.82f * h});
  if (layout.lower->min.y - 0.3f * h < card.max.y) return std::nullopt;
  return card;
}

ui::Rect board_button_rect(const HomeBoardLayout& layout, f32 label_width) {
  const ui::Pos2 v = layout.version_anchor.value_or(ui::Pos2{0, 0});
  const f32 width = label_width + 46.3f;
  if (layout.layout_class == 2) {
    // Over the version line; centred on the home column when it would come
    // within 8 of the column's right edge.
    if (v.x > layout.column_right - 8)
      return ui::Rect::from_min_size({(layout.column_left + layout.column_right - width) / 2, v.y - 14}, {width, 28});
    return ui::Rect::from_min_size({v.x - width, v.y - 46}, {width, 28});
  }
  const f32 column = std::max(layout.version_width + 12, 172.0f);
  return ui::Rect::from_min_size({v.x - column - width, v.y - 14}, {width, 28});
}

bool most_wins_button(ui::Ui& ui, ui::Rect rect, bool touch, f32 s) {
  const ui::Response r = ui.interact(rect, ui.make_persistent_id("board_button"), ui::Sense::click());
  const bool lit = r.hovered() || r.is_pointer_button_down_on();
  ui::Painter& p = ui.painter();
  const f32 radius = touch ? 8 * s : 8;
  p.rect_filled(rect, ui::CornerRadius::same(radius), lit ? ui::Color32::from_rgb(46, 56, 80) : ui::Color32::from_rgb(30, 37, 54));
  if (lit) p.rect_stroke(rect, ui::CornerRadius::same(radius), {1, BOARD_LIGHT});
  else if (touch) p.rect_stroke(rect, ui::CornerRadius::same(radius), {1, BOARD_BORDER});
  // The star and the label, the pair centred in the box.
  auto label = p.layout_no_wrap(std::string(BOARD_BUTTON_LABEL), ui::body_font(touch ? 15 * s : 13), BOARD_BRIGHT);
  const f32 icon = touch ? 1.1f * 15 * s : 14.3f;
  const f32 gap = touch ? 8 * s : 8;
  const f32 left = rect.center().x - (icon + gap + label->size().x) / 2;
  ui::draw_icon(p, ui::Rect::from_min_size({left, rect.center().y - icon / 2}, {icon, icon}), ui::IconKind::Star,
                BOARD_BRIGHT);
  const ui::Pos2 label_at{left + icon + gap, rect.center().y - label->size().y / 2};
  p.galley(label_at, std::move(label), BOARD_BRIGHT);
  r.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Button, true, std::string(BOARD_BUTTON_LABEL)));
  if (!touch) ui::paint_focus_ring(ui, r, rect, radius, false, 1, BOARD_BUTTON_LABEL, false);
  return r.clicked();
}

bool board_scrim_layer(ui::Context& ctx) {
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("board_scrim")};
  const ui::Rect screen = ctx.screen_rect();
  ui::Ui scrim(ctx, layer, layer.id, screen);
  scrim.painter().rect_filled(screen, ui::CornerRadius::same(0), ui::Color32::from_rgba_premultiplied(0, 0, 0, 150));
  return scrim.interact(screen, layer.id.with("scrim"), ui::Sense::click()).clicked();
}

namespace {

void touch_board_sheet_content(ui::Ui& ui, f32 width, f32 s, bool& close, const BoardState& state, f32 height_left,
                               bool touch) {
  auto style = std::make_shared<ui::Style>(ui.style());
  style->spacing.item_spacing = {0, 0};
  ui.set_style(style);
  // The sheet title row at the touch sizes, also on the desktop, across the
  // sheet's width; its close sets the flag.
  ui::Ui column = ui.child_ui(ui::Rect::from_min_size(ui.available_rect_before_wrap().min, {width, 0}),
                              ui::Layout::top_down(ui::Align::Min));
  const f32 top = column.available_rect_before_wrap().min.y;
  if (const std::optional<ui::Response> x = sheet_title_bar(column, BOARD_SHEET_TITLE, true, true, s); x && x->clicked())
    close = true;
  const f32 title_h = column.min_rect().max.y - top;
  ui.advance_cursor_after_rect(column.min_rect());
  ui.add_space(std::round(8 * s * 32) / 32);
  const f32 row = touch ? 22 * s : 28 * s;
  board_panel(ui, state, touch, s, row, touch, std::max(height_left - title_h - 8 * s, row));
}

}  // namespace

void board_sheet_body(ui::Ui& ui, const SheetHead& head, const BoardState& state, f32 max_height) {
  sheet_head(ui, head);
  board_panel(ui, state, false, 1, 28, false, max_height);
}

void touch_board_sheet_body(ui::Ui& ui, f32 width, f32 s, bool& close, const BoardState& state, f32 height_left) {
  touch_board_sheet_content(ui, width, s, close, state, height_left, true);
}

ui::Rect phone_home_board_button(ui::Ui& ui, BoardUpkeep& upkeep, ui::Pos2 at, f32 s) {
  const ui::Rect rect = ui::Rect::from_min_size(at, {128 * s, 440.0f / 9.0f * s});
  if (most_wins_button(ui, rect, true, s)) upkeep.sheet_open = true;
  return rect;
}

void phone_board_sheet(ui::Context& ctx, BoardUpkeep& upkeep, f32 s) {
  if (!upkeep.sheet_open) return;
  const bool scrim_clicked = board_scrim_layer(ctx);
  const ui::Rect screen = ctx.screen_rect();
  const f32 width = std::min(400 * s, screen.width() - 32 * s);
  const f32 height = std::min(std::max(screen.height() - 100 * s, 60 * s), screen.height());
  const ui::Rect sheet = ui::Rect::from_center_size(screen.center(), {std::max(width, 1.0f), height});
  const ui::LayerId layer{ui::Order::Foreground, ui::Id::make("board_sheet_phone")};
  ui::Ui ui(ctx, layer, layer.id, sheet);
  ui.interact(sheet, layer.id.with("sheet"), ui::Sense{.clicks = true});
  ui::BoxStyle box = ui::popup_style();
  box.corner_radius = 14 * s;
  ui::paint_panel_box(box, ui.painter(), sheet);
  ui::register_anchor_rect(ctx, "board_sheet_phone", sheet);
  const ui::Rect inner = sheet.shrink(20 * s);
  ui::Ui body = ui.child_ui(inner, ui::Layout::top_down());
  bool close = false;
  const BoardState state = upkeep.state;  // a copy for the frame
  touch_board_sheet_body(body, inner.width(), s, close, state, inner.height());
  if (close || scrim_clicked || ctx.input().key_pressed(ui::keys::ESCAPE)) upkeep.sheet_open = false;
}

void board_sheet(ui::Context& ctx, BoardUpkeep& upkeep) {
  if (!upkeep.sheet_open) return;
  const bool scrim_clicked = board_scrim_layer(ctx);
  const ui::Rect screen = ctx.screen_rect();
  const f32 width = std::min(420.0f, screen.width());
  const f32 height = std::min(std::max(screen.height() - 150, 120.0f), screen.height());
  const ui::Rect sheet = ui::Rect::from_center_size(screen.center(), {width, height});
  ui::Ui ui = ui::popup_shell(ctx, "board_sheet", sheet);
  const ui::Rect inner = sheet.shrink(24);
  ui::Ui body = ui.child_ui(inner, ui::Layout::top_down());
  bool close = false;
  const BoardState state = upkeep.state;  // a copy for the frame
  // The list takes what the head leaves of the sheet.
  board_sheet_body(body, SheetHead{inner.width(), BOARD_SHEET_TITLE, close}, state,
                   std::max(inner.height() - SHEET_HEAD_HEIGHT, 28.0f));
  if (close || scrim_clicked || ctx.input().key_pressed(ui::keys::ESCAPE)) upkeep.sheet_open = false;
}

bool home_board(ui::Ui& ui, BoardUpkeep* upkeep, const HomeBoardLayout& layout) {
  if (!upkeep) return false;
  const std::optional<ui::Rect> at = board_card_rect(layout);
  if (!at) {
    const f32 label = ui.painter().layout_no_wrap(std::string(BOARD_BUTTON_LABEL), ui::body_font(13), BOARD_BRIGHT)->size().x;
    if (most_wins_button(ui, board_button_rect(layout, label), false, 1)) upkeep->sheet_open = true;
    board_sheet(ui.ctx(), *upkeep);
    return false;
  }
  upkeep->sheet_open = false;
  const f32 H = layout.scale;
  const BoardState state = upkeep->state;  // a copy for the frame
  ui::BoxStyle card;
  card.stroke = {1.5f, BOARD_BORDER};
  card.fill = BOARD_CARD_FILL;
  card.corner_radius = 10;
  card.sheen_colour = LEADERBOARD_AMBER;
  card.sheen = true;
  ui::paint_panel_box(card, ui.painter(), *at);
  const ui::Rect content = ui::Rect::from_min_max({at->min.x + 12 * H, at->min.y + 10 * H}, {at->max.x - 12 * H, at->max.y});
  ui::Ui inside = ui.child_ui(content, ui::Layout::top_down());
  auto style = std::make_shared<ui::Style>(inside.style());
  style->spacing.item_spacing = {0, 0};
  inside.set_style(style);
  ui::Label(ui::LayoutJob::simple_singleline(std::string(BOARD_CARD_TITLE), ui::body_font(11), BOARD_DIM)).ui(inside);
  inside.add_space(6 * H);
  const f32 width = content.width();
  if (auto note = board_state_note(state)) {
    board_note(inside, std::move(*note), width, false, 1);
    return true;
  }
  const net::Cached& board = *board_with_rows(state);
  const std::vector<net::BoardRow> shown = board_shown_rows(board, CARD_ROWS);
  const std::string caption = board_caption_lines(state, false).front();
  const f32 caption_h = inside.painter().layout(caption, note_font(false, 1), BOARD_LIGHT, std::max(width, 1.0f))->size().y;
  const f32 caption_top = at->max.y - 8 * H - caption_h;
  const f32 top = inside.available_rect_before_wrap().min.y;
  const f32 row_h = std::min(24 * H, std::max(caption_top - 4 * H - top, 1.0f) / static_cast<f32>(shown.size()));
  const BoardColumns columns = board_columns(inside.painter(), shown, false, 1);
  for (usize i = 0; i < shown.size(); ++i) {
    const ui::Rect strip = ui::Rect::from_min_size({content.min.x, top + row_h * static_cast<f32>(i)}, {width, row_h});
    board_row(inside.painter(), strip, shown[i], is_own_row(board.name, shown[i].name), columns, false, 1, 8 * H);
  }
  ui::Ui bottom = ui.child_ui(ui::Rect::from_min_size({content.min.x, caption_top}, {width, caption_h + 1}),
                              ui::Layout::top_down());
  board_note(bottom, caption, width, false, 1);
  return true;
}

}  // namespace wq::hud
