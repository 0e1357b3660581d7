#include "wq_hud/phone/setup_panel.h"

#include "wq_hud/front/pages/setup_host.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <type_traits>

#include <fmt/format.h>

#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_hud/cards/card_layout.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/lobby/team_labels.h"
#include "wq_hud/front/pages/hero_card.h"
#include "wq_hud/front/pages/map_thumbnail.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/mode_picture.h"
#include "wq_hud/front/pages/mode_strip.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_hud/front/pages/setup_map_grid.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/front/pages/texts.h"
#include "wq_hud/hud.h"
#include "wq_hud/lists/fixed_texts.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_hud/research/screen.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/fit_text.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/galleys.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/map_tile.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/switches.h"
#include "wq_ui/widgets/text_field.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {
namespace {

constexpr ui::Color32 SETUP_BRIGHT = ui::Color32::from_rgb(242, 244, 248);
constexpr ui::Color32 SETUP_NOTE = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 SETUP_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 SETUP_WARNING = ui::Color32::from_rgb(255, 92, 92);
constexpr u32 PHONE_TRIBES_LIMIT = 200;
// Where the chip rows list the chips they drew this frame.
ui::Id phone_chip_rects_id() { return ui::Id::make("phone_chip_rects"); }

// ---- text pieces, each reported to the widget-info log as a label

// Paints `text` (touch-worded) wrapped at the rect's width, at most `rows`
// rows, at the rect's left and centred vertically (or from its top).
ui::Rect phone_fit_label(ui::Ui& ui, ui::Rect rect, std::string_view text, f32 size, ui::Color32 colour, usize rows,
                          bool centred = true) {
  if (text.empty()) return ui::Rect::from_min_size(rect.min, {0, 0});
  const std::string worded = ui::touch_wording(true, text).into_string();
  const auto galley = ui::ellipsize_text(ui.ctx(), worded, ui::body_font(size), colour, rect.width(), rows);
  const f32 y = centred ? rect.center().y - galley->size().y / 2 : rect.min.y;
  const ui::Pos2 at{rect.min.x, y};
  ui.painter().galley(at, galley, colour);
  const ui::Rect drawn = ui::Rect::from_min_size(at, galley->size());
  ui.interact(drawn, ui.id().with("setup_text").with(worded).with(static_cast<u64>(std::max(0.0f, rect.min.y))),
              ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, worded));
  return drawn;
}

bool phone_text_fits(ui::Ui& ui, std::string_view text, f32 size, f32 width, usize rows) {
  ui::LayoutJob job = ui::LayoutJob::simple(ui::touch_wording(true, text).into_string(), ui::body_font(size), SETUP_NOTE,
                                            std::max(width, 1.0f));
  job.wrap.max_rows = rows;
  const auto galley = ui.ctx().layout(std::move(job));
  return !galley->elided && galley->rows.size() <= rows;
}

// Paints a laid-out note at `at` and reports it as a label; its rectangle.
ui::Rect phone_paint_note(ui::Ui& ui, ui::Pos2 at, const ui::GalleyRef& galley, ui::Color32 colour) {
  ui.painter().galley(at, galley, colour);
  const ui::Rect drawn = ui::Rect::from_min_size(at, galley->size());
  ui.interact(drawn, ui.id().with("setup_note").with(galley->text()).with(static_cast<u64>(std::max(0.0f, at.y))),
              ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, galley->text()));
  return drawn;
}

// The pieces as one dot line from `at`, the body font at 13s in the note
// colour, wrapped at the right bound; its rectangle.
ui::Rect phone_note_line(ui::Ui& ui, std::span<const std::string> pieces, ui::Pos2 at, f32 right, f32 s) {
  std::string text;
  for (const std::string& p : pieces) text += (text.empty() ? "" : " \u00b7 ") + p;
  if (text.empty()) return ui::Rect::from_min_size(at, {0, 0});
  const ui::GalleyRef galley =
      ui.ctx().layout(ui::LayoutJob::simple(std::move(text), ui::body_font(13 * s), SETUP_NOTE, std::max(right - at.x, 1.0f)));
  return phone_paint_note(ui, at, galley, SETUP_NOTE);
}

// A section label: the dim caption, at most two lines, in the first
// min(row height, 48s) of the row.
void phone_row_label(ui::Ui& ui, ui::Rect rect, std::string_view text, f32 s) {
  // The caption's letters are spaced out, so it is broken at its spaces by hand:
  // as many words as fit on the first line, the rest on the second.
  const f32 room = std::max(rect.width() - 10 * s, 1.0f);
  auto caption = [&](std::string_view piece) { return ui.ctx().layout(ui::dim_caption_job(piece, true, s)); };
  std::vector<std::shared_ptr<const ui::Galley>> lines{caption(text)};
  if (lines.front()->size().x > room) {
    usize cut = text.rfind(' ');
    while (cut != std::string_view::npos && cut > 0 && caption(text.substr(0, cut))->size().x > room)
      cut = text.rfind(' ', cut - 1);
    if (cut != std::string_view::npos && cut > 0) lines = {caption(text.substr(0, cut)), caption(text.substr(cut + 1))};
  }
  f32 height = 0;
  for (const auto& g : lines) height += g->size().y;
  const f32 band = std::min(rect.height(), 48 * s);
  ui::Pos2 at{rect.min.x, rect.min.y + (band - height) / 2};
  const ui::Pos2 top = at;
  f32 widest = 0;
  for (const auto& g : lines) {
    ui.painter().galley(at, g, SETUP_DIM);
    widest = std::max(widest, g->size().x);
    at.y += g->size().y;
  }
  ui.interact(ui::Rect::from_min_size(top, {widest, height}), ui.id().with("row_label").with(text), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(text)));
}

// ---- the chip row

struct PhoneChipDraw {
  std::string_view label;
  const std::optional<std::string>* tip;
  bool symbol_tip;
  bool lit;
  std::optional<ui::Color32> accent;
};

// Draws the chips from the row's left edge; the index pressed this frame, if
// it was open. A pressed chip with a tip shows the tip instead.
// `natural` holds each chip's width at its size, from its row's width builder.
std::optional<usize> phone_chip_run(ui::Ui& row, f32 s, f32 height, std::span<const PhoneChipDraw> chips,
                                    std::vector<f32> natural, u8 row_id, std::optional<PanelToast>& tip, bool fill,
                                    f32 width, bool team) {
  const f32 gap = 7 * s;
  // A row whose chips do not fit at their size draws them smaller (to 0.6 of
  // it) rather than cutting their words.
  f32 text_scale = 1;
  {
    f32 sum = 0;
    for (f32 w : natural) sum += w;
    const f32 gaps = gap * static_cast<f32>(std::max<usize>(chips.size(), 1) - 1);
    if (sum > 0 && sum + gaps > width) text_scale = std::clamp((width - gaps) / sum, 0.6f, 1.0f);
    for (f32& w : natural) w = std::max(std::floor(w * text_scale), 44 * s);
  }
  std::vector<f32> widths;
  if (team) {
    f32 sum = gap * static_cast<f32>(std::max<usize>(chips.size(), 1) - 1);
    for (f32 w : natural) sum += w;
    widths = sum <= width ? natural : fit_chip_widths(natural, true, width, gap, s);
  } else {
    widths = fit_chip_widths(natural, fill, width, gap, s);
  }
  const f64 now = row.ctx().input().time;
  std::optional<usize> chosen;
  f32 x = row.max_rect().min.x;
  const f32 top = row.max_rect().center().y - height / 2;
  // The row is one keyboard stop; the arrows move along its chips.
  const ui::Id focus = ui::focus_group_frame(row.ctx(), row.id().with("phone_chip_focus").value());
  for (usize i = 0; i < chips.size(); ++i) {
    const PhoneChipDraw& c = chips[i];
    const ui::Rect rect{{x, top}, {x + widths[i], top + height}};
    x += widths[i] + gap;
    row.ctx().data().get_temp_mut_or_default<std::vector<ui::Rect>>(phone_chip_rects_id()).push_back(rect);
    const bool has_tip = c.tip && c.tip->has_value();
    ui::Response r = row.interact(rect, row.id().with("phone_chip").with(c.label), ui::Sense::click());
    const bool enabled = row.is_enabled();
    const ui::ChipSpec spec{.scale = s, .font_size = 15 * s, .selected = static_cast<u8>(c.lit ? 1 : 0)};
    const ui::ChipPaint paint = ui::chip_paint(spec, enabled && r.hovered(), enabled && r.is_pointer_button_down_on(), 0);
    ui::Painter& p = row.painter();
    const ui::CornerRadius radius = ui::CornerRadius::same(ui::CornerRadius::clamp_round(paint.radius));
    if (paint.fill) p.rect_filled(rect, radius, *paint.fill);
    if (paint.stroke) p.rect_stroke(rect, radius, *paint.stroke);
    if (c.accent) p.circle_filled({rect.min.x + 12 * s, rect.center().y}, 5 * s, *c.accent);
    const ui::Color32 colour = has_tip ? SETUP_DIM : paint.text;
    const f32 mark_width = c.symbol_tip ? phone_soon_glyph_width(row, s) : 14 * s;
    const f32 mark = has_tip ? 8 * s + mark_width : 0;
    const f32 accent = c.accent ? 12 * s : 0;
    const f32 edge = 8 * s * text_scale;
    const f32 room = std::max(rect.width() - 2 * edge - mark - accent, 1.0f);
    auto galley = p.layout_no_wrap(std::string(c.label), ui::body_font(15 * s * text_scale), colour);
    if (galley->size().x <= room) {
      const f32 lx = rect.min.x + std::max(14 * s * text_scale, (rect.width() - galley->size().x - mark) / 2) +
                     (c.accent ? 6 * s : 0);
      p.galley({std::min(lx, rect.max.x - edge - mark - galley->size().x), rect.center().y - galley->size().y / 2},
               galley, colour);
    } else {
      // A squeezed chip breaks its label between words, on two rows centred
      // in the room left of its mark, at the chip's own size; a word still too
      // wide is cut with "…".
      galley = ui::whole_words_galley(row.ctx(), c.label, 15 * s * text_scale, colour, room, 2, true, 1.0f);
      const f32 cx = rect.min.x + edge + accent + room / 2;
      p.galley({cx - galley->rect.min.x - galley->size().x / 2, rect.center().y - galley->rect.min.y - galley->size().y / 2},
               galley, colour);
    }
    if (has_tip && c.symbol_tip) {
      p.text({rect.max.x - 10 * s, rect.center().y}, ui::Align2::right_center(), std::string(PHONE_SOON_GLYPH),
             ui::body_font(15 * s), SETUP_DIM);
    } else if (has_tip) {
      const ui::Rect icon = ui::Rect::from_center_size({rect.max.x - 10 * s - 7 * s, rect.center().y}, {14 * s, 14 * s});
      ui::draw_icon(p, icon, ui::IconKind::Lock, SETUP_DIM);
    }
    r.widget_info(ui::WidgetInfo::selected_state(ui::WidgetType::SelectableLabel, enabled, c.lit, std::string(c.label)));
    ui::paint_focus_ring(row, r, rect, paint.radius, true, s, c.label, c.lit);
    if (r.clicked() && enabled) {
      if (!has_tip) {
        if (tip && tip->kind == row_id) tip.reset();
        chosen = i;
      } else {
        tip = PanelToast{**c.tip, now + ui::HINT_CARD_SECONDS, rect, !c.symbol_tip, row_id};
      }
    } else if (has_tip && tip && tip->kind == row_id && !tip->anchor && tip->text == **c.tip) {
      tip->anchor = rect;
    }
  }
  ui::focus_keys_step(row.ctx(), focus);
  return chosen;
}

template <class V>
std::vector<f32> natural_chip_widths(std::span<const ChipEntry<V>> items, ui::Ui& ui, f32 s) {
  std::vector<f32> out;
  out.reserve(items.size());
  for (const ChipEntry<V>& c : items) out.push_back(phone_chip_width(ui, c.label, s, c.tip.has_value(), c.symbol_tip));
  return out;
}

// A row's chip widths at their size: the rows of numbers and of bytes measure
// through their list builders.
template <class V>
std::vector<f32> chip_entry_widths(std::span<const ChipEntry<V>> items, ui::Ui& ui, f32 s) {
  if constexpr (std::is_same_v<V, std::optional<u32>>) return number_chip_widths(items, ui, s);
  else if constexpr (std::is_same_v<V, u8>) return byte_chip_widths(items, ui, s);
  else return natural_chip_widths<V>(items, ui, s);
}

template <class V>
std::optional<V> phone_chip_row(ui::Ui& row, f32 s, f32 height, const std::vector<ChipEntry<V>>& items, u8 row_id,
                                std::optional<PanelToast>& tip, bool fill, f32 width) {
  std::vector<PhoneChipDraw> draws;
  for (const ChipEntry<V>& c : items) draws.push_back({c.label, &c.tip, c.symbol_tip, c.lit, std::nullopt});
  if (const std::optional<usize> i =
          phone_chip_run(row, s, height, draws, chip_entry_widths<V>(items, row, s), row_id, tip, fill, width, false))
    return items[*i].value;
  return std::nullopt;
}

// The YOUR TEAM row: its chips take no tips and belong to no row's tip; a
// team's chip carries its team's colour, the automatic one none. The chosen
// chip's (kind, team): kind 0 automatic, 1 a fixed team, 2 nothing chosen.
std::pair<u8, u8> team_chip_row(ui::Ui& row, f32 s, std::span<const ui::Choice> items, f32 height, f32 width) {
  static const std::optional<std::string> NO_TIP;
  static constexpr ui::Color32 ACCENTS[] = {ui::Color32::from_rgb(232, 72, 78), ui::Color32::from_rgb(62, 130, 247),
                                            ui::Color32::from_rgb(58, 190, 104), ui::Color32::from_rgb(168, 108, 255)};
  std::vector<PhoneChipDraw> draws;
  for (const ui::Choice& chip : items)
    draws.push_back({chip.label, &NO_TIP, false, chip.lit,
                     chip.value.first == 0 ? std::optional<ui::Color32>() : ACCENTS[std::min<u8>(chip.value.second, 3)]});
  std::vector<f32> natural;
  for (const ui::Choice& chip : items) natural.push_back(phone_chip_width(row, chip.label, s, false, false));
  std::optional<PanelToast> none;
  const std::optional<usize> i = phone_chip_run(row, s, height, draws, std::move(natural), 255, none, false, width, true);
  if (!i) return {2, 0};
  return {items[*i].value.first == 0 ? u8{0} : u8{1}, items[*i].value.second};
}

// The natural widths of a row's chips and the gaps between them; the rows of
// numbers and of bytes measure through their list builders.
template <class V>
f32 phone_chips_natural_span(ui::Ui& ui, const std::vector<ChipEntry<V>>& items, f32 s) {
  const std::vector<f32> widths = chip_entry_widths<V>(items, ui, s);
  f32 sum = 0;
  for (f32 w : widths) sum += w;
  return sum + 7 * s * static_cast<f32>(std::max<usize>(items.size(), 1) - 1);
}

// ---- the row grid

struct PhoneRowGrid {
  f32 label_width = 96;
  f32 h = 48, g = 5;
  ui::Rect pane;
};

// What every set-up row does first: a read-only row is disabled (taps ignored)
// and faded to 0.8, and the locked-row marker tells the buttons inside to keep
// their own look, only faded; the row's items stand 7 points (scaled) apart.
struct RowLock {
  bool editable = true;
  f32 scale = 1;
  void apply(ui::Ui& row) const {
    if (!editable) {
      row.disable();
      row.painter().set_opacity(0.8f);
      row.ctx().data().insert_temp<bool>(ui::kind_button_enabled_id(), true);
    }
    auto style = std::make_shared<ui::Style>(row.style());
    style->spacing.item_spacing.x = 7 * scale;
    row.set_style(std::move(style));
  }
};

// A row's child ui over its control rect, under the row lock.
ui::Ui phone_control_ui(ui::Ui& ui, ui::Rect rect, std::string_view id, bool editable, f32 s) {
  ui::Ui r = ui.child_ui_with_id(rect, ui::Layout::left_to_right(ui::Align::Center), ui.id().with(id));
  RowLock{editable, s}.apply(r);
  return r;
}

// The locked-row marker cleared once a row is drawn.
void phone_row_done(ui::Ui& ui) { ui.ctx().data().insert_temp<bool>(ui::kind_button_enabled_id(), false); }

// Runs one row body in a child of the pane over `rect` (under the row lock),
// closes the row, moves the pane's cursor past what it used, and hands back the
// body's result unchanged with the rectangle the row used.
template <class Body>
auto phone_panel_row(ui::Ui& parent, ui::Rect rect, std::string_view id, bool editable, f32 s, Body&& body) {
  ui::Ui child = phone_control_ui(parent, rect, id, editable, s);
  using Result = std::invoke_result_t<Body&, ui::Ui&>;
  if constexpr (std::is_void_v<Result>) {
    body(child);
    phone_row_done(parent);
    parent.advance_cursor_after_rect(child.min_rect());
    return child.min_rect();
  } else {
    Result result = body(child);
    phone_row_done(parent);
    parent.advance_cursor_after_rect(child.min_rect());
    return std::pair<Result, ui::Rect>{std::move(result), child.min_rect()};
  }
}

ui::Rect phone_row_rect(const PhoneRowGrid& grid, f32 top, f32 height) {
  return ui::Rect{{grid.pane.min.x, top}, {grid.pane.max.x, top + height}};
}
ui::Rect phone_label_rect(const PhoneRowGrid& grid, ui::Rect row) {
  return ui::Rect{row.min, {grid.pane.min.x + grid.label_width, row.max.y}};
}
ui::Rect phone_control_rect(const PhoneRowGrid& grid, ui::Rect row) {
  return ui::Rect{{grid.pane.min.x + grid.label_width, row.min.y}, row.max};
}

PhoneRowGrid phone_row_grid(const PhonePaneContext& ctx, ui::Rect rect) {
  return PhoneRowGrid{phone_label_column(rect.width(), ctx.scale), ctx.row_height * ctx.scale, ctx.row_gap * ctx.scale,
                      rect};
}

// A "−", the count's scrub field and a "+", stepping by one within the bounds;
// the field is reported under its label ("Nations 12").
void count_stepper(ui::Ui& ui, std::string_view label, u32& value, u32 low, u32 high, f32 s) {
  scrub_stepper(ui, s, value, low, high, label);
}

// A gap along a row's layout, kept on the 1/32-point grid the text sits on.
void phone_row_gap(ui::Ui& row, f32 points) { row.add_space(std::round(points * 32) / 32); }

// An AI count's caption's width, as `scaled_caption_label` sets it.
f32 ai_caption_width(const ui::Ui& ui, f32 s, std::string_view caption) {
  return ui.ctx().layout_no_wrap(std::string(caption), ui::body_font(13 * s), ui::SOFT_OUTLINE)->size().x;
}

// One of the two AI counts: its caption and its stepper; the caption's left
// edge. With `caption_width` the caption takes that room, so that two counts
// stacked one under the other line their steppers up.
f32 ai_count_row(ui::Ui& row, std::string_view caption, u32& value, u32 low, u32 high, f32 s,
                 std::optional<f32> caption_width = std::nullopt) {
  // The caption's left edge is where the notes under the control start.
  const f32 x = scaled_caption_label(s, row, caption);
  if (caption_width) phone_row_gap(row, std::max(0.0f, *caption_width - ai_caption_width(row, s, caption)));
  count_stepper(row, caption, value, low, high, s);
  return x;
}

// The room of the wider of the two AI counts' captions.
f32 ai_captions_width(const ui::Ui& ui, f32 s) {
  return std::max(ai_caption_width(ui, s, "Nations"), ai_caption_width(ui, s, "Tribes"));
}

// AI PLAYERS: "Nations" and its stepper, 12 points, "Tribes" and its stepper,
// each within the mode's bounds as they stand when it is drawn; the captions'
// left edges.
struct AiPlayersBounds {
  u8 mode = 0;
  u32 humans = 1, nation_limit = 0;
};
std::pair<f32, f32> ai_players_row(ui::Ui& row, const AiPlayersBounds& b, u32& nations, u32& tribes, f32 s) {
  const OpponentRange first = opponent_range(b.mode, b.humans, b.nation_limit, nations, tribes);
  const f32 nations_x = ai_count_row(row, "Nations", nations, first.nations_min, first.nations_max, s);
  phone_row_gap(row, 12 * s);
  const OpponentRange again = opponent_range(b.mode, b.humans, b.nation_limit, nations, tribes);
  const f32 tribes_x = ai_count_row(row, "Tribes", tribes, again.tribes_min, again.tribes_max, s);
  return {nations_x, tribes_x};
}

// The whole of a control row: a switch row takes its width and height.
ui::Vec2 row_size(const ui::Ui& row) { return row.available_rect_before_wrap().size(); }

// STARTING PROTECTION: a switch row whose only line is the panel's hint, shown
// but not tappable on a difficulty without protection; true when it flipped.
bool protection_switch_row(ui::Ui& row, bool& on, std::string_view hint, bool offered, f32 s) {
  return check_row(row, row_size(row), s, std::nullopt, hint, offered ? 0 : 2, on);
}

// CULTURES outside Outside Threat (or with cultures off): a switch row whose only line is its hint.
bool culture_switch_row(ui::Ui& row, bool& cultures, f32 s) {
  return check_row(row, row_size(row), s, std::nullopt, "Choose a card before the match; every nation plays one too.", 0,
                   cultures);
}

// NAME: the compact name field; an empty field stands for "You".
void name_row(ui::Ui& row, std::string& player_name, f32 width, f32 s) {
  std::string name = player_name == NAME_HINT ? std::string() : player_name;
  ui::text_field(row, name, ui::TextFieldSpec{.touch = true, .scale = s, .id = ui::Id::make("phone_lobby_name"),
                                              .hint = NAME_HINT, .char_limit = 32, .width = width});
  player_name = name.empty() ? std::string(NAME_HINT) : name;
}

// WORLD: "#seed", 6 points, and "New world", which rolls a seed from the clock.
ui::Response world_row(ui::Ui& row, u64& seed, f32 s, f32 height) {
  ui::Label(ui::LayoutJob::simple_singleline(fmt::format("#{}", seed), ui::body_font(15 * s), SETUP_BRIGHT)).ui(row);
  phone_row_gap(row, 6 * s);
  const ui::ButtonSpec roll{.scale = s, .label = "New world", .size = ui::button_size::MinWidth{120 * s, height}};
  ui::Response r = ui::lit_button(row, roll);
  if (r.clicked()) {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    seed = new_world_seed(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
  return r;
}

// One of the four OPTIONS: a switch row with its label and its hint, if any.
bool option_switch_row(ui::Ui& row, bool& field, std::string_view label, std::string_view hint, f32 s) {
  return check_row(row, row_size(row), s, label, hint.empty() ? std::nullopt : std::optional<std::string_view>(hint), 0,
                   field);
}

// The Map page's "Realistic look" switch row over the map's own choice.
bool realistic_look_row(ui::Ui& row, bool& look, f32 s) {
  return check_row(row, row_size(row), s, REALISTIC_LOOK, std::nullopt, 0, look);
}

// The room a `count_stepper` takes: its caption, the two buttons, the count and
// the row's spacing between them.
f32 count_stepper_width(ui::Ui& ui, std::string_view caption, f32 s) {
  const f32 caption_w =
      ui.ctx().layout_no_wrap(std::string(caption), ui::body_font(13 * s), SETUP_NOTE)->size().x;
  // The caption, then the stepper's two 44-point buttons and its 56-point field
  // with the 4-point gaps between them, each item a row spacing apart.
  const f32 spacing = ui.spacing().item_spacing.x;
  return caption_w + spacing + 2 * 44 * s + 56 * s + 2 * (4 * s + spacing);
}

// The Nations and Tribes steppers stand one under the other when the control
// column has no room for both side by side.
bool phone_steppers_stacked(ui::Ui& ui, f32 control_width, f32 s) {
  return count_stepper_width(ui, "Nations", s) + 12 * s + count_stepper_width(ui, "Tribes", s) >
         control_width;
}

// DETAIL's chips and note: the note beside the chips while it fits there in two
// rows (whole, else the tile count alone), else whole on a line under them.
const std::pair<std::string, u8> DETAIL_CHIPS[] = {{"Full", 0}, {"Quarter", 1}, {"Sixteenth", 2}};
struct DetailNote {
  std::string text;
  bool under = false;
};
DetailNote detail_note(ui::Ui& ui, const PhonePaneContext& ctx, f32 control_width) {
  const game::MatchChoices& c = *ctx.setup;
  const f32 s = ctx.scale;
  const f32 span = phone_chips_natural_span(ui, byte_chip_entries(DETAIL_CHIPS, static_cast<u8>(c.resolution)), s);
  const auto size = map_thumbnail(ui.ctx(), *ctx.hud, c.map).grid_sizes[std::min<u8>(static_cast<u8>(c.resolution), 2)];
  const std::string full = detail_label(static_cast<u8>(c.resolution), size.first, size.second);
  const f32 room = control_width - span - 12 * s;
  if (phone_text_fits(ui, full, 13 * s, room, 2)) return {full, false};
  std::string tiles = fmt::format("{} x {} tiles", size.first, size.second);
  if (phone_text_fits(ui, tiles, 13 * s, room, 2)) return {std::move(tiles), false};
  return {full, true};
}

// The four option switches stand one under the other when half the control
// column cannot hold the longest label on one line beside its switch.
constexpr std::array<std::string_view, 4> PHONE_OPTION_LABELS{"No nukes", "Instant construction", "Instant research",
                                                               "Infinite gold"};
bool phone_options_stacked(ui::Ui& ui, f32 control_width, f32 s) {
  const f32 half = std::floor((control_width - 12 * s) / 2);
  f32 widest = 0;
  for (const std::string_view label : PHONE_OPTION_LABELS)
    widest = std::max(widest, ui.ctx().layout_no_wrap(std::string(label), ui::body_font(15 * s), SETUP_BRIGHT)->size().x);
  return widest + 44 > half;
}

// ---- the panes

// What the hero card is drawn from: the page's maps, the lobby's rows, the humans.
HeroCardInput phone_hero_input(const PhonePaneContext& ctx, std::span<const std::string> listed) {
  return HeroCardInput{.maps = listed, .rows_flag = ctx.lobby, .locked = ctx.lobby && !ctx.editable,
                       .players = ctx.humans, .scale = ctx.scale};
}

// The Mode page's strip of modes; the strip applies its own choice.
void mode_strip_row(ui::Ui& row, ui::Rect strip, Hud& hud, bool lobby, u32 humans, f32 s, HudActions& actions) {
  segment_strip(row, strip, hud, lobby, humans, s, actions);
}

void phone_mode_pane(ui::Ui& ui, PhonePaneContext& ctx, ui::Rect rect) {
  const f32 s = ctx.scale;
  Hud& hud = *ctx.hud;
  game::MatchChoices& c = *ctx.setup;
  const f32 text_height = mode_text_height(ui, ctx, rect.width());
  const f32 strip_h = std::min(100 * s, std::max(80 * s, rect.height() - text_height - 8 * s - 159 * s));
  const ui::Rect strip{rect.min, {rect.max.x, rect.min.y + strip_h}};
  phone_panel_row(ui, strip, "mode_strip", ctx.editable, s,
                  [&](ui::Ui& row) { mode_strip_row(row, strip, hud, ctx.lobby, ctx.humans, s, *ctx.actions); });
  // The card runs to the pane's foot; on a pane too short for it, its text and
  // a strip of picture still fit.
  const f32 card_top = strip.max.y + 8 * s;
  const ui::Rect card{{rect.min.x, card_top}, {rect.max.x, std::max(rect.max.y, card_top + text_height + 80 * s)}};
  const std::vector<std::string> listed = page_map_list(hud);
  HeroCardInput input = phone_hero_input(ctx, listed);
  if (const std::optional<ThumbTexture>& t = map_thumbnail(ui.ctx(), hud, c.map).thumb_texture)
    input.thumb = MapThumb{t->id, {static_cast<f32>(t->width), static_cast<f32>(t->height)}};
  // The card is what the mode's rules open over.
  ctx.mode_anchor = card;
  if (const auto how = mode_hero_card(ui, card, c, input); how && how->second) hud.how_open = !hud.how_open;
}

// One map tile per map in its cell, as far as there are cells; a tap makes the
// tile's map the set-up's and drops a map chip's tip. Every tile keeps `band`
// points for its name, so the names line up.
// The interface sound of a map tile under the finger.
constexpr u8 MAP_TILE_HOVER_SOUND = 3;

void map_grid_body(ui::Ui& grid, PhonePaneContext& ctx, std::span<const std::string> maps,
                   std::span<const ui::Rect> cells, f32 band) {
  Hud& hud = *ctx.hud;
  game::MatchChoices& c = *ctx.setup;
  const f32 s = ctx.scale;
  const u8 detail = std::min<u8>(static_cast<u8>(c.resolution), 2);
  for (usize i = 0; i < std::min(maps.size(), cells.size()); ++i) {
    const MapThumbnail& m = map_thumbnail(grid.ctx(), hud, maps[i]);
    ui::MapTileRecord record{.title = m.display_name, .grid_sizes = m.grid_sizes};
    if (m.thumb_texture) {
      record.picture = m.thumb_texture->id;
      record.picture_width = m.thumb_texture->width;
      record.picture_height = m.thumb_texture->height;
    }
    const ui::MapTileOutcome tile = ui::map_tile(grid, cells[i], maps[i], record, maps[i] == c.map, detail, band, s);
    if (ctx.actions)
      research::queue_ui_sound(grid.ctx(), hud.hover_sounds, MAP_TILE_HOVER_SOUND, tile.response, cells[i].center().x,
                               *ctx.actions);
    if (tile.response.clicked() && ctx.editable) {
      if (tile.sounds.click_pan && ctx.actions)
        ctx.actions->push_back(hud_action::Sound{.value = std::bit_cast<u32>(*tile.sounds.click_pan), .kind = 6});
      c.map = maps[i];
      if (hud.panel_toast && hud.panel_toast->kind == 3) hud.panel_toast.reset();
    }
  }
}

// The tiles of the maps over the pane, a tap choosing one; the names take one
// line, the tiles' own.
void phone_map_grid(ui::Ui& ui, PhonePaneContext& ctx, std::span<const std::string> maps, std::span<const ui::Rect> cells) {
  const f32 band = ui.ctx().layout_no_wrap("Ag", ui::body_font(13 * ctx.scale), SETUP_BRIGHT)->size().y;
  phone_panel_row(ui, ui.max_rect(), "phone_map_grid", ctx.editable, ctx.scale,
                  [&](ui::Ui& grid) { map_grid_body(grid, ctx, maps, cells, band); });
}

// "Realistic look" for the set-up's map, when the map is installed and has
// satellite colours: the map's own choice, else the Settings default; a switch
// stores the map's choice. It is the player's own view, so a read-only set-up
// leaves it open.
void realistic_look_toggle(ui::Ui& ui, PhonePaneContext& ctx, ui::Rect rect) {
  Hud& hud = *ctx.hud;
  const std::string& map = ctx.setup->map;
  if (std::ranges::find(hud.map_folders, map) == hud.map_folders.end()) return;
  if (!map_thumbnail(ui.ctx(), hud, map).has_colour_picture) return;
  bool look = realistic_look_of(hud, map);
  const auto [r, used] = phone_panel_row(ui, rect, "phone_real_look", true, ctx.scale,
                                         [&](ui::Ui& row) { return realistic_look_row(row, look, ctx.scale); });
  if (r) game::set_flag_key(hud.real_look, map, look);
}

void phone_map_pane(ui::Ui& ui, PhonePaneContext& ctx, ui::Rect rect) {
  const f32 s = ctx.scale;
  Hud& hud = *ctx.hud;
  game::MatchChoices& c = *ctx.setup;
  const std::vector<std::string> maps = map_choice_list(hud, static_cast<u8>(c.mode));
  const MapPaneColumns cols = map_pane_columns(rect.width(), rect.height(), maps.size(), s);
  const std::vector<ui::Rect> cells = map_pane_cells(cols, rect.min, s, maps.size());
  phone_map_grid(ui, ctx, maps, cells);
  // The info column: the picture, the nations line, the start plan, the warning
  // and the look switch; the picture takes what the texts leave.
  const f32 left = rect.max.x - cols.info_width;
  const f32 info = rect.max.x - left;
  const ui::GalleyRef nations =
      phone_note_galley(ui.ctx(), nations_line(static_cast<u8>(c.mode), ctx.nation_limit), SETUP_NOTE, info, 2, s);
  const std::optional<sim::Starts> plan = start_plan_for_setup(c, ctx.humans);
  ui::GalleyRef plan_line;
  if (plan) {
    const auto [brief, full] = start_plan_texts(*plan);
    const std::string texts[] = {full, brief};
    plan_line = ui::dot_line_galley(ui.ctx(), texts, ui::body_font(13 * s), SETUP_NOTE, info, 1, false);
  }
  ui::GalleyRef warning_lines;
  if (const std::optional<std::string> warning = setup_heavy_map_warning(hud, c, ctx.lobby))
    warning_lines = phone_note_galley(ui.ctx(), *warning, SETUP_WARNING, info, 3, s);
  const f32 a = nations->size().y;
  const f32 b = plan_line ? plan_line->size().y + 2 * s : 0;
  const f32 cc = warning_lines ? warning_lines->size().y + 2 * s : 0;
  const f32 thumb_h = std::min(140 * s, std::max(40 * s, rect.height() - (a + b + cc + 6 * s + 44 * s + 6 * s)));
  const ui::Rect thumb{{left, rect.min.y}, {rect.max.x, rect.min.y + thumb_h}};
  const MapThumbnail& m = map_thumbnail(ui.ctx(), hud, c.map);
  std::optional<MapThumb> picture;
  if (m.thumb_texture)
    picture = MapThumb{m.thumb_texture->id, {static_cast<f32>(m.thumb_texture->width), static_cast<f32>(m.thumb_texture->height)}};
  const std::string names[] = {ctx.map_name};
  mode_picture_panel(ui.painter(), thumb, picture, ctx.map_width, ctx.map_height, plan, names, false, true, s);
  f32 y = phone_paint_note(ui, {left, thumb.max.y + 6 * s}, nations, SETUP_NOTE).max.y;
  if (plan_line) y = phone_paint_note(ui, {left, y + 2 * s}, plan_line, SETUP_NOTE).max.y;
  if (warning_lines) y = phone_paint_note(ui, {left, y + 2 * s}, warning_lines, SETUP_WARNING).max.y;
  realistic_look_toggle(ui, ctx, ui::Rect{{left, y + 6 * s}, {rect.max.x, y + 6 * s + 44 * s}});
}

void phone_match_pane(ui::Ui& ui, PhonePaneContext& ctx, ui::Rect rect) {
  const f32 s = ctx.scale;
  Hud& hud = *ctx.hud;
  game::MatchChoices& c = *ctx.setup;
  const u8 mode = static_cast<u8>(c.mode);
  const ui::Rect band{rect.min, {rect.max.x, rect.min.y + 48 * s}};
  f32 right = band.max.x;
  if (mode != game::MODE_CLASSIC) {
    ui::Ui at = ui.child_ui_with_id(band, ui::Layout::right_to_left(ui::Align::Center), ui.id().with("phone_how"));
    const ui::Response how = how_mode_works_button(at, s);
    ctx.mode_anchor = how.rect();
    right = how.rect().min.x - 12 * s;
    if (how.clicked()) hud.how_open = !hud.how_open;
  }
  const auto title = ui.ctx().layout_no_wrap(std::string(phone_mode_name(mode)), ui::display_font(20 * s), SETUP_BRIGHT);
  ui.painter().galley({band.min.x, band.center().y - title->size().y / 2}, title, SETUP_BRIGHT);
  // The mode's one line beside its title (Classic's too, running to the band's end).
  const std::string goal =
      c.mode == sim::Mode::Neighbours
          ? game::replace_first_n(mode_card_facts(c.map, static_cast<u8>(std::min<u32>(c.arrival_minute, 255))), " · ",
                                  " players · ", 1)
          : mode_players_summary(mode, c.map);
  const f32 from = band.min.x + title->size().x + 12 * s;
  const f32 end = std::max(band.min.x + title->size().x,
                           phone_fit_label(ui, ui::Rect{{from, band.min.y}, {std::max(right, from + 20 * s), band.max.y}},
                                            goal, 12 * s, SETUP_DIM, 1)
                               .max.x);
  // The title and its line say, when touched, that the lobby's mode stays.
  ui.interact(ui::Rect{band.min, {end, band.max.y}}, ui.id().with("phone_mode_locked"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(phone_mode_name(mode))))
      .on_hover_text(HERO_LOCKED_TEXT);
  const std::vector<std::string> maps = map_choice_list(hud, mode);
  const std::vector<ui::Rect> cells = three_column_grid({rect.min.x, band.max.y + 6 * s}, rect.width(), s, maps.size());
  phone_map_grid(ui, ctx, maps, cells);
  f32 bottom = band.max.y + 6 * s;
  for (const ui::Rect& r : cells) bottom = std::max(bottom, r.max.y);
  const ui::Rect strip{{rect.min.x, bottom + 6 * s}, {rect.max.x, bottom + 6 * s + 44 * s}};
  const f32 look = ui.ctx().layout_no_wrap(std::string(REALISTIC_LOOK), ui::body_font(15 * s), SETUP_BRIGHT)->size().x;
  realistic_look_toggle(ui, ctx, ui::Rect{{strip.max.x - 62 * s - look, strip.min.y}, strip.max});
  // Beside the switch: the map's name and nations, then, when there are any,
  // the heavy-map warning or else the start plan's texts.
  std::vector<std::string> notes;
  ui::Color32 note_colour = SETUP_NOTE;
  if (std::optional<std::string> warning = setup_heavy_map_warning(hud, c, ctx.lobby)) {
    notes.push_back(std::move(*warning));
    note_colour = SETUP_WARNING;
  } else if (const std::optional<sim::Starts> plan = start_plan_for_setup(c, ctx.humans)) {
    const auto [brief, full] = start_plan_texts(*plan);
    notes = {full, brief};
  }
  const f32 block_right = std::max(strip.max.x - 62 * s - look - 12 * s, strip.min.x + 1);
  const f32 line_h = 17 * s;
  const f32 top = strip.center().y - (notes.empty() ? 1 : 2) * line_h / 2;
  if (std::ranges::find(hud.map_folders, c.map) != hud.map_folders.end())
    phone_two_run_line(ui, ui::Rect{{strip.min.x, top}, {block_right, top + line_h}}, ctx.map_name,
                       nations_line(mode, ctx.nation_limit), true, s);
  if (!notes.empty()) {
    const ui::GalleyRef line = ui::dot_line_galley(ui.ctx(), notes, ui::body_font(13 * s), note_colour,
                                                   block_right - strip.min.x, 1, false);
    phone_paint_note(ui, {strip.min.x, top + line_h + (line_h - line->size().y) / 2}, line, note_colour);
  }
}

// TEAMS: one chip per team count the mode allows; in a lobby, 6 points on, the
// AI's side ("AI joins teams" / "AI on its own", fixed to its own in Whiteout).
void teams_row(ui::Ui& row, game::MatchChoices& c, Hud& hud, bool lobby, ui::Rect control, f32 s, f32 height) {
  const u8 mode = static_cast<u8>(c.mode);
  std::vector<std::pair<std::string, u8>> counts;
  for (u8 n : game::mode_lobby_rules(mode).team_counts) counts.emplace_back(fmt::format("{} teams", n), n);
  const std::vector<ChipEntry<u8>> chips = byte_chip_entries(counts, c.team_count);
  const f32 span = phone_chips_natural_span(row, chips, s);
  if (const auto v = phone_chip_row(row, s, height, chips, 0, hud.panel_toast, false, control.width())) {
    c.sides = game::Sides::Teams;
    c.team_count = *v;
  }
  if (!lobby || c.sides != game::Sides::Teams) return;
  std::vector<ChipEntry<bool>> ai;
  for (RowOption<bool>& o : ai_players_options(lobby_setup_of(c), mode == game::MODE_WHITEOUT))
    ai.push_back({std::move(o.label), o.refusal, o.coming_soon, o.selected, o.value});
  const ui::Rect rest{{control.min.x + span + std::round(6 * s * 32) / 32, control.min.y}, control.max};
  ui::Ui second = row.child_ui_with_id(rest, ui::Layout::left_to_right(ui::Align::Center), row.id().with("ai_sides"));
  if (const auto v = phone_chip_row(second, s, height, ai, 0, hud.panel_toast, false, rest.width())) c.ai_on_own = *v;
}

void phone_opponents_pane(ui::Ui& ui, PhonePaneContext& ctx, ui::Rect rect) {
  const f32 s = ctx.scale;
  Hud& hud = *ctx.hud;
  game::MatchChoices& c = *ctx.setup;
  const u8 mode = static_cast<u8>(c.mode);
  const PhoneRowGrid grid = phone_row_grid(ctx, rect);
  f32 y = rect.min.y;
  // AI PLAYERS
  {
    const ui::Rect row = phone_row_rect(grid, y, grid.h);
    phone_row_label(ui, phone_label_rect(grid, row), "AI PLAYERS", s);
    const ui::Rect control = phone_control_rect(grid, row);
    const AiPlayersBounds bounds{mode, ctx.humans, ctx.nation_limit};
    const bool stacked = phone_steppers_stacked(ui, control.width(), s);
    const std::string nations_note[] = {"Nations: build and fight"};
    const std::string tribes_note[] = {"Tribes: never build"};
    f32 bottom = row.max.y;
    std::vector<std::string> notes_under;
    if (!stacked) {
      const auto [at, used] = phone_panel_row(ui, control, "ai_players", ctx.editable, s, [&](ui::Ui& r) {
        return ai_players_row(r, bounds, c.nations, c.tribes, s);
      });
      const f32 line = row.max.y + 18 * s;
      phone_note_line(ui, nations_note, {at.first, line}, at.second - 8 * s, s);
      phone_note_line(ui, tribes_note, {at.second, line}, rect.max.x, s);
    } else {
      // One under the other, each with its note at its right where there is room.
      const f32 caption = ai_captions_width(ui, s);
      const ui::Rect first = phone_panel_row(ui, control, "ai_players", ctx.editable, s, [&](ui::Ui& r) {
        const OpponentRange b = opponent_range(mode, ctx.humans, ctx.nation_limit, c.nations, c.tribes);
        ai_count_row(r, "Nations", c.nations, b.nations_min, b.nations_max, s, caption);
      });
      const ui::Rect second = phone_row_rect(grid, row.max.y + grid.g, grid.h);
      const ui::Rect tribes = phone_panel_row(ui, phone_control_rect(grid, second), "ai_tribes", ctx.editable, s,
                                              [&](ui::Ui& r) {
        const OpponentRange b = opponent_range(mode, ctx.humans, ctx.nation_limit, c.nations, c.tribes);
        ai_count_row(r, "Tribes", c.tribes, b.tribes_min, b.tribes_max, s, caption);
      });
      // A note goes beside its stepper where it stands in two lines with no
      // word broken, else it leads the players line under the steppers.
      const auto beside = [&](std::span<const std::string> note, ui::Pos2 at) {
        const f32 room = rect.max.x - at.x;
        f32 widest = 0;
        for (const std::string& piece : note)
          for (usize from = 0; from < piece.size();) {
            const usize to = std::min(piece.find(' ', from), piece.size());
            const std::string word = piece.substr(from, to - from);
            widest = std::max(widest, ui.ctx().layout_no_wrap(word, ui::body_font(13 * s), SETUP_NOTE)->size().x);
            from = to + 1;
          }
        const bool fits =
            widest <= room &&
            ui.ctx().layout(ui::LayoutJob::simple(note.front(), ui::body_font(13 * s), SETUP_NOTE, std::max(room, 1.0f)))
                    ->rows.size() <= 2;
        if (fits)
          phone_note_line(ui, note, at, rect.max.x, s);
        else
          notes_under.insert(notes_under.end(), note.begin(), note.end());
      };
      beside(nations_note, {first.max.x + 12 * s, row.center().y - 8 * s});
      beside(tribes_note, {tribes.max.x + 12 * s, second.center().y - 8 * s});
      bottom = second.max.y;
    }
    const f32 n = std::min(ctx.nation_limit, c.nations);
    std::vector<std::string> players = std::move(notes_under);
    players.push_back(players_summary(mode, ctx.humans, static_cast<u32>(n), c.tribes, ctx.lobby));
    const ui::Rect line = phone_note_line(ui, players, {control.min.x, bottom + 4 * s}, rect.max.x, s);
    y = bottom + (stacked ? 18 : 32) * s;
    if (players.size() > 1) y = std::max(y, line.max.y + 4 * s);
    y += grid.g;
  }
  // DIFFICULTY
  {
    const ui::Rect row = phone_row_rect(grid, y, grid.h);
    phone_row_label(ui, phone_label_rect(grid, row), "DIFFICULTY", s);
    const ui::Rect control = phone_control_rect(grid, row);
    constexpr u8 LEVELS[] = {0, 1, 2, 3};
    const std::vector<std::pair<std::string, u8>> words = difficulty_labels(LEVELS);
    const auto [v, used] = phone_panel_row(ui, control, "difficulty", ctx.editable, s, [&](ui::Ui& r) {
      return phone_chip_row(r, s, grid.h, byte_chip_entries(words, static_cast<u8>(c.difficulty)), 0, ctx.hud->panel_toast, true,
                            control.width());
    });
    if (v) c.difficulty = static_cast<sim::Difficulty>(*v);
    y = row.max.y + grid.g;
  }
  // STARTING PROTECTION
  {
    const ui::Rect row = phone_row_rect(grid, y, grid.h);
    phone_row_label(ui, phone_label_rect(grid, row), "STARTING PROTECTION", s);
    const bool offered = static_cast<u8>(c.difficulty) <= 1;
    const std::string hint = protection_note(static_cast<u8>(c.difficulty));
    phone_panel_row(ui, phone_control_rect(grid, row), "protection", ctx.editable, s,
                    [&](ui::Ui& r) { return protection_switch_row(r, c.starting_protection, hint, offered, s); });
    y = row.max.y + grid.g;
  }
  // SIDES
  {
    const ui::Rect row = phone_row_rect(grid, y, grid.h);
    phone_row_label(ui, phone_label_rect(grid, row), "SIDES", s);
    const ui::Rect control = phone_control_rect(grid, row);
    const auto [v, used] = phone_panel_row(ui, control, "sides", ctx.editable, s, [&](ui::Ui& r) {
      return phone_chip_row(r, s, grid.h, sides_choices(c, ctx.lobby), 0, hud.panel_toast, true, control.width());
    });
    if (v) {
      c.sides = static_cast<game::Sides>(v->sides);
      c.team_count = v->team_count;
    }
    const ui::Rect note{{control.min.x, row.max.y + 4 * s}, {rect.max.x, row.max.y + 18 * s}};
    if (c.sides == game::Sides::FreeForAll) phone_fit_label(ui, note, "everyone for themselves", 13 * s, SETUP_NOTE, 1);
    if (c.sides == game::Sides::HumansVsAi)
      phone_fit_label(ui, note, "all AI nations team up against you; tribes stay on no side", 13 * s, SETUP_NOTE, 1);
    y = row.max.y + grid.g;
  }
  if (c.sides != game::Sides::Teams) return;
  // TEAMS
  {
    const ui::Rect row = phone_row_rect(grid, y, grid.h);
    phone_row_label(ui, phone_label_rect(grid, row), "TEAMS", s);
    const ui::Rect control = phone_control_rect(grid, row);
    phone_panel_row(ui, control, "teams", ctx.editable, s,
                    [&](ui::Ui& r) { teams_row(r, c, hud, ctx.lobby, control, s, grid.h); });
    y = row.max.y + grid.g;
  }
  if (ctx.lobby) return;
  // YOUR TEAM
  {
    const ui::Rect row = phone_row_rect(grid, y, grid.h);
    phone_row_label(ui, phone_label_rect(grid, row), "YOUR TEAM", s);
    const ui::Rect control = phone_control_rect(grid, row);
    const u8 t = c.team_count;
    const std::vector<ui::Choice> chips = own_team_chips(TeamPick{c.your_team.has_value(), c.your_team.value_or(0)}, t);
    const auto [chosen, used] = phone_panel_row(ui, control, "your_team", ctx.editable, s, [&](ui::Ui& r) {
      return team_chip_row(r, s, chips, grid.h, control.width());
    });
    if (chosen.first == 0) c.your_team.reset();
    else if (chosen.first == 1) c.your_team = chosen.second;
    const bool automatic = !(c.your_team && *c.your_team < t);
    const u8 team = automatic ? team_from_seed(c.seed, t) : *c.your_team;
    const u32 nations = std::min(ctx.nation_limit, c.nations);
    phone_note_line(ui, team_line(team, automatic, nations, c.tribes, t), {control.min.x, row.max.y + 4 * s}, rect.max.x,
                    s);
  }
}

// A note beside a row's chips when there is room: the first candidate that fits
// in 2 lines at 12s, else the last. False when there is no room.
bool phone_side_note(ui::Ui& ui, ui::Rect control, f32 chips_span, std::span<const std::string> candidates, f32 s) {
  const f32 room = control.width() - chips_span - 12 * s;
  if (room <= 60 * s || candidates.empty()) return false;
  const std::string* pick = &candidates.back();
  for (const std::string& t : candidates)
    if (phone_text_fits(ui, t, 12 * s, room, 2)) {
      pick = &t;
      break;
    }
  phone_fit_label(ui, ui::Rect{{control.min.x + chips_span + 12 * s, control.min.y}, control.max}, *pick, 12 * s,
                   SETUP_NOTE, 2);
  return true;
}

bool phone_side_note_fits(ui::Ui& ui, ui::Rect control, f32 chips_span, std::span<const std::string> candidates, f32 s) {
  const f32 room = control.width() - chips_span - 12 * s;
  if (room <= 60 * s) return false;
  return std::ranges::any_of(candidates, [&](const std::string& t) { return phone_text_fits(ui, t, 12 * s, room, 2); });
}

f32 phone_cultures_rows(ui::Ui& ui, PhonePaneContext& ctx, const PhoneRowGrid& grid, f32 y) {
  const f32 s = ctx.scale;
  Hud& hud = *ctx.hud;
  game::MatchChoices& c = *ctx.setup;
  const ui::Rect row = phone_row_rect(grid, y, grid.h);
  phone_row_label(ui, phone_label_rect(grid, row), "CULTURES", s);
  const ui::Rect control = phone_control_rect(grid, row);
  if (c.mode == sim::Mode::Neighbours && c.cultures) {
    // A bare switch, then the culture choices' chips beside it.
    const auto [v, used] = phone_panel_row(ui, control, "cultures", ctx.editable, s, [&](ui::Ui& r) {
      check_row(r, {46 * s, control.height()}, s, std::nullopt, std::nullopt, 0, c.cultures);
      std::optional<bool> tapped;
      if (const auto chips = culture_choices(c)) {
        const ui::Rect rest{{control.min.x + 46 * s, control.min.y}, control.max};
        ui::Ui second =
            r.child_ui_with_id(rest, ui::Layout::left_to_right(ui::Align::Center), r.id().with("culture_choice_chips"));
        tapped = phone_chip_row(second, s, grid.h, *chips, 1, hud.panel_toast, false, rest.width());
      }
      return tapped;
    });
    if (v) c.deal = *v;
    return row.max.y;
  }
  phone_panel_row(ui, control, "cultures", ctx.editable, s,
                  [&](ui::Ui& r) { return culture_switch_row(r, c.cultures, s); });
  const auto chips = culture_choices(c);
  if (!chips) return row.max.y;
  const ui::Rect second = phone_row_rect(grid, row.max.y + grid.g, grid.h);
  phone_row_label(ui, phone_label_rect(grid, second), "CULTURE CHOICES", s);
  const ui::Rect sc = phone_control_rect(grid, second);
  const auto [v, used] = phone_panel_row(ui, sc, "culture_choices", ctx.editable, s, [&](ui::Ui& r) {
    return phone_chip_row(r, s, grid.h, *chips, 1, ctx.hud->panel_toast, false, sc.width());
  });
  if (v) c.deal = *v;
  return second.max.y;
}

void phone_rules_pane(ui::Ui& ui, PhonePaneContext& ctx, ui::Rect rect) {
  const f32 s = ctx.scale;
  Hud& hud = *ctx.hud;
  game::MatchChoices& c = *ctx.setup;
  const PhoneRowGrid grid = phone_row_grid(ctx, rect);
  const f32 note = ctx.note_height * s;
  f32 y = rect.min.y;
  if (c.mode == sim::Mode::Classic) {
    {
      const ui::Rect row = phone_row_rect(grid, y, grid.h);
      phone_row_label(ui, phone_label_rect(grid, row), "EXTRA WIN", s);
      const ui::Rect control = phone_control_rect(grid, row);
      static constexpr std::pair<std::string_view, u8> GOALS[] = {{"Off", 0}, {"Hegemony", 1}, {"Monument", 2}};
      const auto [v, used] = phone_panel_row(ui, control, "extra_win", ctx.editable, s, [&](ui::Ui& r) {
        return phone_chip_row(r, s, grid.h, extra_win_entries(GOALS, c), 1, hud.panel_toast, true, control.width());
      });
      if (v) c.extra_win = *v == 1;
      if (c.extra_win)
        phone_fit_label(ui, ui::Rect{{control.min.x, row.max.y}, {rect.max.x, row.max.y + note}},
                         fmt::format("hold the top spot for {} minutes", 5), 12 * s, SETUP_NOTE, 1);
      y = row.max.y + note + grid.g;
    }
    {
      const ui::Rect row = phone_row_rect(grid, y, grid.h);
      phone_row_label(ui, phone_label_rect(grid, row), "MATCH LENGTH", s);
      const ui::Rect control = phone_control_rect(grid, row);
      const std::array<u32, 3> timed{20, 30, 60};
      const std::array<std::string, 3> timed_labels = minutes_texts(timed);
      const std::pair<std::string, std::optional<u32>> lengths[] = {
          {auto_length_label(c.map, c.nations, ctx.nation_limit), std::nullopt},
          {"No clock", 0u},
          {timed_labels[0], timed[0]},
          {timed_labels[1], timed[1]},
          {timed_labels[2], timed[2]}};
      const auto [v, used] = phone_panel_row(ui, control, "match_length", ctx.editable, s, [&](ui::Ui& r) {
        return phone_chip_row(r, s, grid.h, number_chip_entries(lengths, c.match_minutes), 1, ctx.hud->panel_toast, true,
                              control.width());
      });
      if (v) c.match_minutes = *v;
      phone_fit_label(ui, ui::Rect{{control.min.x, row.max.y}, {rect.max.x, row.max.y + note}},
                       fmt::format("At the bell the realm with the most land wins; {}% of the land still wins early.",
                                   80),
                       12 * s, SETUP_NOTE, 1);
      y = row.max.y + note + grid.g;
    }
  } else if (c.mode == sim::Mode::Neighbours) {
    {
      const ui::Rect row = phone_row_rect(grid, y, grid.h);
      phone_row_label(ui, phone_label_rect(grid, row), "ARRIVAL", s);
      const ui::Rect control = phone_control_rect(grid, row);
      static constexpr u8 MINUTES[] = {5, 10, 15, 20};
      std::vector<ChipEntry<u8>> chips;
      for (u8 m : MINUTES) chips.push_back({minutes_clock_text(m), std::nullopt, false, c.arrival_minute == m, m});
      const f32 span = phone_chips_natural_span(ui, chips, s);
      const auto [v, used] = phone_panel_row(ui, control, "arrival", ctx.editable, s, [&](ui::Ui& r) {
        return phone_chip_row(r, s, grid.h, chips, 1, ctx.hud->panel_toast, false, control.width());
      });
      if (v) c.arrival_minute = *v;
      bool any_below = false;
      for (const std::vector<std::string>& texts : arrival_clock_texts(c.map, MINUTES, 0, 4))
        any_below = any_below || !phone_side_note_fits(ui, control, span, texts, s);
      const std::vector<std::string> texts = mode_clock_summary(c.map, static_cast<u8>(c.arrival_minute));
      if (!phone_side_note_fits(ui, control, span, texts, s) || !phone_side_note(ui, control, span, texts, s)) {
        const std::string* pick = &texts.back();
        for (const std::string& t : texts)
          if (phone_text_fits(ui, t, 12 * s, control.width(), 1)) {
            pick = &t;
            break;
          }
        phone_fit_label(ui, ui::Rect{{control.min.x, row.max.y}, {rect.max.x, row.max.y + note}}, *pick, 12 * s,
                         SETUP_NOTE, 1);
      }
      y = row.max.y + (any_below ? note : 0) + grid.g;
    }
    {
      const ui::Rect row = phone_row_rect(grid, y, grid.h);
      phone_row_label(ui, phone_label_rect(grid, row), "STRENGTH", s);
      const ui::Rect control = phone_control_rect(grid, row);
      const bool brutal = c.strength == sim::Strength::Brutal;
      const std::vector<ChipEntry<bool>> chips{{"Scaled", std::nullopt, false, !brutal, false},
                                               {"Brutal", std::nullopt, false, brutal, true}};
      const f32 span = phone_chips_natural_span(ui, chips, s);
      const auto [v, used] = phone_panel_row(ui, control, "strength", ctx.editable, s, [&](ui::Ui& r) {
        return phone_chip_row(r, s, grid.h, chips, 1, ctx.hud->panel_toast, false, control.width());
      });
      if (v) c.strength = *v ? sim::Strength::Brutal : sim::Strength::Scaled;
      phone_side_note(ui, control, span,
                      invader_strength_texts(c.map, c.strength == sim::Strength::Brutal, static_cast<u8>(c.arrival_minute),
                                             c.difficulty != sim::Difficulty::Easy),
                      s);
      y = row.max.y + grid.g;
    }
    {
      const ui::Rect row = phone_row_rect(grid, y, grid.h);
      phone_row_label(ui, phone_label_rect(grid, row), "PEACE ON ARRIVAL", s);
      const ui::Rect control = phone_control_rect(grid, row);
      static constexpr std::pair<std::string_view, bool> PEACE[] = {{"Off", false}, {"On", true}};
      const std::vector<ChipEntry<bool>> chips = peace_entries(PEACE, c, c.sides == game::Sides::HumansVsAi);
      const f32 span = phone_chips_natural_span(ui, chips, s);
      const auto [v, used] = phone_panel_row(ui, control, "peace", ctx.editable, s, [&](ui::Ui& r) {
        return phone_chip_row(r, s, grid.h, chips, 1, hud.panel_toast, false, control.width());
      });
      if (v) c.peace_on_arrival = *v;
      phone_side_note(ui, control, span, peace_notes(c), s);
      y = row.max.y + grid.g;
    }
  }
  phone_cultures_rows(ui, ctx, grid, y);
}

void phone_advanced_pane(ui::Ui& ui, PhonePaneContext& ctx, ui::Rect rect) {
  const f32 s = ctx.scale;
  game::MatchChoices& c = *ctx.setup;
  const PhoneRowGrid grid = phone_row_grid(ctx, rect);
  f32 y = rect.min.y;
  if (!ctx.lobby) {
    {
      const ui::Rect row = phone_row_rect(grid, y, grid.h);
      phone_row_label(ui, phone_label_rect(grid, row), "NAME", s);
      const ui::Rect control = phone_control_rect(grid, row);
      phone_panel_row(ui, control, "name", ctx.editable, s,
                      [&](ui::Ui& r) { name_row(r, c.name, std::min(control.width(), 260 * s), s); });
      y = row.max.y + grid.g;
    }
    {
      const ui::Rect row = phone_row_rect(grid, y, grid.h);
      phone_row_label(ui, phone_label_rect(grid, row), "WORLD", s);
      const ui::Rect control = phone_control_rect(grid, row);
      phone_panel_row(ui, control, "world", ctx.editable, s, [&](ui::Ui& r) { return world_row(r, c.seed, s, grid.h); });
      y = row.max.y + grid.g;
    }
  }
  {
    const ui::Rect row = phone_row_rect(grid, y, grid.h);
    phone_row_label(ui, phone_label_rect(grid, row), "DETAIL", s);
    const ui::Rect control = phone_control_rect(grid, row);
    const std::vector<ChipEntry<u8>> chips = byte_chip_entries(DETAIL_CHIPS, static_cast<u8>(c.resolution));
    const f32 span = phone_chips_natural_span(ui, chips, s);
    const auto [v, used] = phone_panel_row(ui, control, "detail", ctx.editable, s, [&](ui::Ui& r) {
      return phone_chip_row(r, s, grid.h, chips, 1, ctx.hud->panel_toast, false, control.width());
    });
    if (v) c.resolution = static_cast<sim::Resolution>(*v);
    const DetailNote note = detail_note(ui, ctx, control.width());
    if (note.under) {
      phone_fit_label(ui, ui::Rect{{control.min.x, row.max.y}, {rect.max.x, row.max.y + ctx.note_height * s}}, note.text,
                       12 * s, SETUP_NOTE, 1);
      y = row.max.y + ctx.note_height * s + grid.g;
    } else {
      phone_fit_label(ui, ui::Rect{{control.min.x + span + 12 * s, control.min.y}, control.max}, note.text, 13 * s,
                       SETUP_NOTE, 2);
      y = row.max.y + grid.g;
    }
  }
  {
    const f32 rows = phone_options_stacked(ui, rect.max.x - phone_control_rect(grid, phone_row_rect(grid, y, grid.h)).min.x, s)
                         ? 4.0f
                         : 2.0f;
    const ui::Rect row = phone_row_rect(grid, y, rows * grid.h + (rows - 1) * grid.g);
    phone_row_label(ui, phone_label_rect(grid, row), "OPTIONS", s);
    const ui::Rect control = phone_control_rect(grid, row);
    struct PhoneOptionSwitch {
      bool& field;
      std::string_view label;
      std::string_view hint;
    };
    PhoneOptionSwitch switches[] = {{c.no_nukes, PHONE_OPTION_LABELS[0], ""},
                                    {c.instant_build, PHONE_OPTION_LABELS[1], ""},
                                    {c.instant_research, PHONE_OPTION_LABELS[2], "For playtests."},
                                    {c.infinite_gold, PHONE_OPTION_LABELS[3], "A sandbox."}};
    const bool stacked = phone_options_stacked(ui, rect.max.x - control.min.x, s);
    const f32 cw = stacked ? rect.max.x - control.min.x : std::floor((rect.max.x - control.min.x - 12 * s) / 2);
    for (usize i = 0; i < 4; ++i) {
      const f32 x = control.min.x + (stacked ? 0.0f : static_cast<f32>(i % 2) * (cw + 12 * s));
      const f32 top = row.min.y + static_cast<f32>(stacked ? i : i / 2) * (grid.h + grid.g);
      const ui::Rect cell{{x, top}, {x + cw, top + grid.h}};
      phone_panel_row(ui, cell, fmt::format("option{}", i), ctx.editable, s,
                      [&](ui::Ui& r) { return option_switch_row(r, switches[i].field, switches[i].label, switches[i].hint, s); });
    }
  }
}

// ---- the shell's pieces

f32 phone_pane_content_height(ui::Ui& ui, const PhonePaneContext& ctx, u8 pane, ui::Rect inner_rect,
                              const PaneSizeClass& size, usize maps) {
  const f32 inner = inner_rect.height();
  const f32 s = ctx.scale;
  const game::MatchChoices& c = *ctx.setup;
  const f32 rh = size.row_height, rg = size.row_gap, nh = size.note_height;
  switch (pane) {
    case PANE_MAP: return std::max(inner, 146 * s);
    case PANE_OPPONENTS: {
      // Steppers one under the other take a row more and a note line less.
      const f32 control = inner_rect.width() - 10 * s - phone_label_column(inner_rect.width() - 10 * s, s);
      const f32 stacked = phone_steppers_stacked(ui, control, s) ? rh + rg - 14 : 0;
      if (c.sides == game::Sides::Teams)
        return ctx.lobby ? s * (5 * rh + 4 * rg + 32 + stacked) : s * (6 * rh + 5 * rg + 64 + stacked);
      return s * (4 * rh + 3 * rg + 50 + stacked);
    }
    case PANE_RULES: {
      f32 k = 1, m = 0;
      if (c.mode == sim::Mode::Classic) k = c.cultures ? 4 : 3, m = 2;
      else if (c.mode == sim::Mode::Neighbours) k = 4, m = 1;
      else k = c.cultures ? 2 : 1;
      return s * (k * rh + std::max(k - 1, 0.0f) * rg + m * nh);
    }
    case PANE_ADVANCED: {
      // Options one under the other take two rows more.
      const f32 control = inner_rect.width() - 10 * s - phone_label_column(inner_rect.width() - 10 * s, s);
      const f32 more = (phone_options_stacked(ui, control, s) ? 2 * (rh + rg) : 0) +
                       (detail_note(ui, ctx, control).under ? nh : 0);
      return ctx.lobby ? s * (3 * rh + 2 * rg + more) : s * (5 * rh + 4 * rg + more);
    }
    case PANE_MATCH: {
      f32 bottom = 0;
      for (const ui::Rect& r : three_column_grid({0, 0}, 600 * s, s, maps)) bottom = std::max(bottom, r.max.y);
      return std::max(inner, 104 * s + bottom);
    }
    default: return mode_text_height(ui, ctx, inner_rect.width() - 10 * s) + std::max(inner, 208 * s);
  }
}

// The mode's rules over the whole pane: its name, then the rules card in a
// scroll area; true when the card's "Back" was pressed. `drawn` is the frame.
bool phone_mode_rules_over_pane(ui::Context& ctx, ui::Rect pane, f32 s, u8 mode, std::string_view map, ui::Rect& drawn) {
  bool back = false;
  const i8 margin = static_cast<i8>(std::clamp(std::round(16 * s), 0.0f, 127.0f));
  const ui::Vec2 content{std::max(pane.width() - 2 * margin - 3, 1.0f), std::max(pane.height() - 2 * margin - 3, 1.0f)};
  ui::Area area = ui::Area(ui::Id::make("phone_popover")).order(ui::Order::Foreground).fixed_pos(pane.min);
  drawn = area.show(ctx, [&](ui::Ui& ui) {
    ui::Frame frame;
    frame.inner_margin = ui::Margin::same(margin);
    frame.corner_radius = ui::CornerRadius::same(ui::CornerRadius::clamp_round(14 * s));
    frame.fill = ui::PANEL_FILL;
    frame.stroke = {1.5f, ui::RIM};
    frame.show(ui, [&](ui::Ui& inner) {
      const auto [rect, response] = inner.allocate_exact_size(content, ui::Sense::hover());
      ui::Ui body = inner.child_ui_with_id(rect, ui::Layout::top_down(), inner.id().with("phone_how_body"));
      ui::Label(ui::LayoutJob::simple_singleline(std::string(banner_title(banner_of_mode(mode))), ui::display_font(20 * s),
                                                 SETUP_BRIGHT))
          .ui(body);
      body.add_space(6 * s);
      const ui::Rect rest{body.available_rect_before_wrap().min, rect.max};
      ui::vertical_scroll_area(body, rest, ui::Id::make("phone_how"), [&](ui::Ui& scroll) {
        const ui::Pos2 at = scroll.available_rect_before_wrap().min;
        ui::Ui card = scroll.child_ui(ui::Rect{at, {at.x + std::max(rest.width() - 12 * s, 1.0f), at.y + 4000}},
                                      ui::Layout::top_down());
        if (mode_rules_card(card, mode, map, RulesCardOptions{.scale = s, .compact = true})) back = true;
        scroll.advance_cursor_after_rect(card.min_rect());
      });
    });
  }).response.rect();
  return back;
}

// The tip of a refused chip, in a bubble over its anchor, reported as a label.
void phone_tip_bubble(ui::Context& ctx, ui::Rect anchor, std::string_view text, bool warning, f32 s,
                      std::optional<ui::Pos2> top_left) {
  const ui::Id id = ui::Id::make("phone_chip_tip");
  const ui::Color32 colour = warning ? SETUP_WARNING : SETUP_NOTE;
  ui::Painter p = ctx.layer_painter(ui::LayerId{ui::Order::Tooltip, id});
  ui::LayoutJob job = ui::LayoutJob::simple(std::string(text), ui::body_font(13 * s), colour, 320 * s);
  const auto galley = ctx.layout(std::move(job));
  const ui::Vec2 margin{12 * s, 8 * s};
  const ui::Vec2 size = galley->size() + margin * 2;
  ui::Rect bubble = top_left ? ui::Rect::from_min_size(*top_left, size)
                             : ui::Rect::from_min_size({anchor.center().x - size.x / 2, anchor.min.y - 6 * s - size.y}, size);
  const ui::Rect screen = ctx.screen_rect();
  if (bubble.min.x < screen.min.x) bubble = bubble.translate({screen.min.x - bubble.min.x, 0});
  if (bubble.max.x > screen.max.x) bubble = bubble.translate({screen.max.x - bubble.max.x, 0});
  if (bubble.min.y < screen.min.y) bubble = bubble.translate({0, screen.min.y - bubble.min.y});
  const ui::CornerRadius round = ui::CornerRadius::same(ui::CornerRadius::clamp_round(10 * s));
  p.rect_filled(bubble, round, ui::PANEL_FILL);
  p.rect_stroke_inside(bubble, round, {1.0f, ui::RIM});
  p.galley(bubble.min + margin, galley, colour);
  ui::Ui tip(ctx, ui::LayerId{ui::Order::Tooltip, id}, id, bubble);
  tip.interact(bubble, id.with("text"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(text)));
}

u8 phone_tip_pane(const PanelToast& tip, bool lobby) {
  switch (tip.kind) {
    case 0: return PANE_OPPONENTS;
    case 1: return PANE_RULES;
    case 2: return PANE_MODE;
    case 3: return lobby ? PANE_MATCH : PANE_MAP;
    default: return 255;
  }
}

}  // namespace

std::optional<sim::Starts> start_plan_for_setup(const game::MatchChoices& setup, u32 humans) {
  using sim::Mode;
  if (setup.mode != Mode::Whiteout && setup.mode != Mode::CaptureTheFlag && setup.mode != Mode::TourDeSuisse)
    return std::nullopt;
  std::optional<sim::Starts> plan = mode_places_data(setup, humans);
  if (plan && plan->stages.empty() && mode_places(*plan, 1, 1).labels.empty()) return std::nullopt;
  return plan;
}

std::pair<std::string, std::string> start_plan_texts(const sim::Starts& plan) {
  std::vector<std::string> texts = places_caption_variants(plan);  // the long wording first
  return {std::move(texts[1]), std::move(texts[0])};
}

ui::GalleyRef phone_note_galley(ui::Context& ctx, std::string_view text, ui::Color32 colour, f32 width, usize rows,
                                f32 s) {
  return ui::ellipsize_text(ctx, text, ui::body_font(13 * s), colour, width, std::max<usize>(rows, 1));
}

ui::Rect phone_two_run_line(ui::Ui& ui, ui::Rect rect, std::string_view name, std::string_view detail, bool scaled,
                            f32 s) {
  const ui::FontId font = ui::body_font(scaled ? 13 * s : 12);
  ui::LayoutJob job;
  job.wrap.max_width = std::max(rect.width(), 1.0f);
  job.append(name, 0, ui::TextFormat::simple(font, SETUP_BRIGHT));
  job.append(fmt::format(" \u00b7 {}", detail), 0, ui::TextFormat::simple(font, SETUP_NOTE));
  const ui::GalleyRef galley = ui.ctx().layout(std::move(job));
  return phone_paint_note(ui, {rect.min.x, rect.center().y - galley->size().y / 2}, galley, SETUP_NOTE);
}

std::vector<f32> number_chip_widths(std::span<const ChipEntry<std::optional<u32>>> chips, ui::Ui& ui, f32 s) {
  return natural_chip_widths(chips, ui, s);
}

std::vector<f32> byte_chip_widths(std::span<const ChipEntry<u8>> chips, ui::Ui& ui, f32 s) {
  return natural_chip_widths(chips, ui, s);
}

ui::Response how_mode_works_button(ui::Ui& ui, f32 s) {
  return ui::kind_button(ui, HOW_THIS_MODE_WORKS, std::nullopt, 0, s, 0);
}

f32 mode_text_height(ui::Ui& ui, const PhonePaneContext& ctx, f32 width) {
  const std::vector<std::string> listed = page_map_list(*ctx.hud);
  const HeroCardInput input = phone_hero_input(ctx, listed);
  return hero_card_text_height(hero_card_text_rows(ui.ctx(), *ctx.setup, input, width), ctx.scale);
}

f32 phone_soon_glyph_width(ui::Ui& ui, f32 s) {
  return ui.ctx().layout_no_wrap(std::string(PHONE_SOON_GLYPH), ui::body_font(15 * s), SETUP_DIM)->size().x;
}

f32 phone_chip_width(ui::Ui& ui, std::string_view label, f32 s, bool tip, bool symbol_tip) {
  const f32 text = ui.ctx().layout_no_wrap(std::string(label), ui::body_font(15 * s), SETUP_BRIGHT)->size().x;
  f32 w = text + 28 * s;
  if (tip) w += 8 * s + (symbol_tip ? phone_soon_glyph_width(ui, s) : 14 * s);
  return std::max(w, 44 * s);
}

std::vector<f32> item_widths(std::span<const PhoneTabItem> items, ui::Ui& ui, f32 s) {
  std::vector<f32> out;
  out.reserve(items.size());
  for (const PhoneTabItem& t : items) out.push_back(phone_chip_width(ui, t.label, s, false) + (t.icon ? 22 * s : 0));
  return out;
}

std::vector<RailEntry> panel_tabs(std::span<const u8> codes, const PhonePaneContext& ctx) {
  const game::MatchChoices& c = *ctx.setup;
  std::vector<RailEntry> out;
  out.reserve(codes.size());
  for (u8 code : codes) {
    switch (code) {
      case PANE_MODE: out.push_back({"Mode", {std::string(phone_mode_name(static_cast<u8>(c.mode)))}}); break;
      case PANE_MAP: out.push_back({"Map", {ctx.map_name}}); break;
      case PANE_OPPONENTS:
        out.push_back({"Opponents", opponents_summary(c, ctx.nation_limit, ctx.humans, ctx.lobby)});
        break;
      case PANE_RULES: out.push_back({"Rules", rules_summary(c, ctx.nation_limit)}); break;
      case PANE_ADVANCED: out.push_back({"Advanced", advanced_summary(c)}); break;
      case PANE_MATCH: out.push_back({"Match", match_summary(c, ctx.map_name)}); break;
      default: out.push_back({"Campaign", {}}); break;
    }
  }
  return out;
}

std::vector<ui::Rect> phone_chip_rects(const ui::Context& ctx) {
  return ctx.data().get_temp<std::vector<ui::Rect>>(phone_chip_rects_id()).value_or(std::vector<ui::Rect>{});
}

std::optional<usize> phone_rail_entries(ui::Ui& ui, f32 s, std::span<const ui::Rect> rects,
                                        std::span<const RailEntry> entries, usize selected) {
  std::optional<usize> tapped;
  const ui::Id focus = ui::focus_group_begin(ui.ctx(), "phone_rail");
  for (usize i = 0; i < std::min(rects.size(), entries.size()); ++i) {
    const ui::Rect rect = rects[i];
    const RailEntry& e = entries[i];
    const bool lit = i == selected;
    ui::Response r = ui.interact(rect, ui.id().with("phone_rail_entry").with(static_cast<u64>(i)), ui::Sense::click());
    ui::Painter& p = ui.painter();
    const ui::CornerRadius round = ui::CornerRadius::same(ui::CornerRadius::clamp_round(std::round(10 * s)));
    // The card: pressed while held or selected, with its 1-point edge.
    p.rect_filled(rect, round, lit || r.is_pointer_button_down_on() ? ui::HOVER_FILL : ui::CONTROL_FILL);
    p.rect_stroke(rect, round, ui::Stroke{1, ui::RIM});
    if (lit)
      p.rect_filled(ui::Rect{{rect.min.x + 1, rect.min.y + 5 * s}, {rect.min.x + 3 * s, rect.max.y - 5 * s}},
                    ui::CornerRadius::same(ui::CornerRadius::clamp_round(std::round(1.5f * s))), SETUP_BRIGHT);
    const f32 left = rect.min.x + 12 * s, width = std::max(rect.width() - 24 * s, 1.0f);
    const auto label = ui.ctx().layout_wrapped(e.label, ui::body_font(15 * s), SETUP_BRIGHT, width);
    std::shared_ptr<const ui::Galley> summary;
    if (!lit && !e.summary.empty()) {
      const usize rows = rect.height() - label->size().y >= 31 * s ? 2 : 1;
      summary = ui::dot_line_galley(ui.ctx(), e.summary, ui::body_font(13 * s), ui::DIM_TEXT, width, rows, false);
    }
    // The subtitle stands s below the title; the two are centred as one block.
    const f32 block = label->size().y + (summary ? s + summary->size().y : 0);
    const f32 top = rect.center().y - block / 2;
    p.galley({left, top}, label, SETUP_BRIGHT);
    std::string shown = e.label;
    if (summary) {
      p.galley({left, top + label->size().y + s}, summary, ui::DIM_TEXT);
      ui.interact(ui::Rect::from_min_size({left, top + label->size().y + s}, summary->size()),
                  ui.id().with("phone_rail_summary").with(static_cast<u64>(i)), ui::Sense::hover())
          .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, summary->text()));
    }
    r.widget_info(ui::WidgetInfo::selected_state(ui::WidgetType::SelectableLabel, true, lit, shown));
    ui::paint_focus_ring(ui, r, rect, std::round(10 * s), true, s, e.label, lit);
    if (r.clicked()) tapped = i;
  }
  ui::focus_keys_step(ui.ctx(), focus);
  return tapped;
}

void phone_setup_pane(ui::Ui& ui, PhonePaneContext& ctx, u8 pane, ui::Rect rect) {
  switch (pane) {
    case PANE_MAP: phone_map_pane(ui, ctx, rect); break;
    case PANE_OPPONENTS: phone_opponents_pane(ui, ctx, rect); break;
    case PANE_RULES: phone_rules_pane(ui, ctx, rect); break;
    case PANE_ADVANCED: phone_advanced_pane(ui, ctx, rect); break;
    case PANE_MATCH: phone_match_pane(ui, ctx, rect); break;
    case PANE_CAMPAIGN: break;
    default: phone_mode_pane(ui, ctx, rect); break;
  }
}

void phone_panel_shell(ui::Ui& ui, Hud& hud, game::MatchChoices& c, bool editable, bool lobby, HudActions& actions) {
  // 1-2: the scale and the room.
  const f32 s = hud.touch_scale.value_or(1.0f) * (hud.layout_class == 1 ? 1.2f : 1.0f);
  const ui::Rect avail = ui.available_rect_before_wrap();
  const f32 h = avail.height();
  // 3-4: the map's facts and the humans.
  const MapThumbnail& thumb = map_thumbnail(ui.ctx(), hud, c.map);
  const u8 detail = std::min<u8>(static_cast<u8>(c.resolution), 2);
  const u32 limit = setup_nation_cap(hud, c);
  const u32 humans = setup_humans(hud, lobby);
  // 5: the AI counts within the mode's caps.
  if (editable) clamp_opponents(c, humans, limit);
  // 6-7: the panes and the rail.
  const std::vector<u8> panes = phone_pane_list(lobby);
  const u8 open = open_phone_pane(hud.phone_pane, lobby);
  const RailGeometry rail = rail_geometry(avail, panes.size(), s);
  // 8-9: the size class and the pane's rects.
  const PaneSizeClass size = pane_size_class(h, s, lobby);
  const ui::Rect pane_rect{{avail.min.x + PHONE_RAIL_WIDTH * s + 12 * s, avail.min.y}, avail.max};
  const ui::Rect inner = pane_rect.shrink(size.pane_inset * s);
  // The tips are anchored afresh each frame by the chips that show them.
  if (hud.panel_toast && hud.panel_toast->kind <= 3) hud.panel_toast->anchor.reset();
  // 10: the chip rows register this frame's chips afresh.
  ui.ctx().data().insert_temp(phone_chip_rects_id(), std::vector<ui::Rect>{});
  // What the panes and the rail's summaries are drawn from.
  PhonePaneContext ctx;
  ctx.map_name = thumb.display_name;
  ctx.hud = &hud;
  ctx.setup = &c;
  ctx.actions = &actions;
  ctx.row_height = size.row_height;
  ctx.row_gap = size.row_gap;
  ctx.note_height = size.note_height;
  ctx.map_width = thumb.grid_sizes[detail].first;
  ctx.map_height = thumb.grid_sizes[detail].second;
  ctx.scale = s;
  ctx.humans = humans;
  ctx.nation_limit = limit;
  ctx.editable = editable;
  ctx.lobby = lobby;
  // 11-12: the rail.
  const std::vector<RailEntry> entries = panel_tab_list(panes, ctx);
  const usize selected = static_cast<usize>(std::ranges::find(panes, open) - panes.begin());
  std::optional<usize> tapped;
  if (!rail.overflows) {
    tapped = phone_rail_entries(ui, s, rail.entries, entries, selected);
  } else {
    const ui::Rect rail_rect{avail.min, {avail.min.x + PHONE_RAIL_WIDTH * s, avail.max.y}};
    ui::Ui holder = ui.child_ui_with_id(rail_rect, ui::Layout::top_down(), ui.id().with("phone_rail_holder"));
    ui::vertical_scroll_area(holder, rail_rect, ui::Id::make("phone_rail"), [&](ui::Ui& body) {
      const f32 total = rail.entries.back().max.y - rail_rect.min.y;
      const auto [block, response] = body.allocate_exact_size({PHONE_RAIL_WIDTH * s, total}, ui::Sense::hover());
      std::vector<ui::Rect> moved;
      for (const ui::Rect& r : rail.entries) moved.push_back(r.translate(block.min - rail_rect.min));
      tapped = phone_rail_entries(body, s, moved, entries, selected);
    });
  }
  if (tapped) {
    hud.phone_pane = panes[*tapped];
    hud.how_open = false;
  }
  // 13: the pane's frame.
  const ui::BoxStyle frame{.stroke = {1.5f, ui::RIM}, .fill = ui::PANEL_FILL, .corner_radius = 14 * s};
  ui::paint_panel_box(frame, ui.painter(), pane_rect);
  // 14-16: the pane, scrolled when it needs more room.
  const usize maps = map_choice_list(hud, static_cast<u8>(c.mode)).size();
  const f32 v = phone_pane_content_height(ui, ctx, open, inner, size, maps);
  const bool scrolls = v > inner.height() + 0.5f;
  ui.ctx().data().insert_temp<bool>(ui::Id::make("phone_pane_scrolls"), scrolls);
  ui::Ui pane = ui.child_ui_with_id(inner, ui::Layout::top_down(), ui.id().with("phone_pane_area"));
  pane.set_clip_rect(pane_rect.shrink(3 * s).intersect(ui.clip_rect()));
  if (!scrolls) {
    phone_setup_pane(pane, ctx, open, inner);
  } else {
    const ui::Id scroll_id = ui::Id::make("phone_pane").with(static_cast<u64>(open));
    if (panel_page_scroll() > 0) {
      ui::ScrollState start{std::min(panel_page_scroll(), std::max(v - inner.height(), 0.0f)), v};
      if (!pane.ctx().data().get_temp<bool>(scroll_id.with("started")).value_or(false)) {
        pane.ctx().data().insert_temp(scroll_id, start);
        pane.ctx().data().insert_temp(scroll_id.with("started"), true);
      }
    }
    ui::vertical_scroll_area(pane, inner, scroll_id, [&](ui::Ui& body) {
      const auto [block, response] = body.allocate_exact_size({inner.width() - 10 * s, v}, ui::Sense::hover());
      ui::Ui content = body.child_ui_with_id(block, ui::Layout::top_down(), body.id().with("content"));
      phone_setup_pane(content, ctx, open, block);
    });
  }
  // 17: the mode rules over the pane.
  if (hud.how_open) {
    if (!ctx.mode_anchor) {
      hud.how_open = false;
    } else {
      ui::Rect drawn = *ctx.mode_anchor;
      const bool back = phone_mode_rules_over_pane(ui.ctx(), pane_rect, s, static_cast<u8>(c.mode), c.map, drawn);
      // A tap that ends outside the popover closes it; one on the card or button
      // that opened it is left to the pane, which turns the flag itself.
      const ui::PointerState& pointer = ui.ctx().input().pointer;
      const std::optional<ui::Pos2> at = pointer.interact_pos ? pointer.interact_pos : pointer.hover_pos;
      const bool outside = pointer.button_released(ui::PointerButton::Primary) && at && !drawn.contains(*at) &&
                           !ctx.mode_anchor->contains(*at);
      if (back || outside) hud.how_open = false;
    }
  }
  // 18: the tip of a refused chip.
  const f64 now = ui.ctx().input().time;
  if (hud.panel_toast && now < hud.panel_toast->until && hud.panel_toast->kind != 4) {
    PanelToast& tip = *hud.panel_toast;
    const bool at_map_entry = tip.kind == 3 && !tip.warning && !lobby;
    if (at_map_entry) {
      const auto it = std::ranges::find(panes, u8{PANE_MAP});
      if (it != panes.end()) {
        const ui::Rect entry = rail.entries[static_cast<usize>(it - panes.begin())];
        tip.anchor = entry;
        const std::string text = rewrap_rail_tip(tip.text);
        const f32 height = ui.ctx().layout(ui::LayoutJob::simple(text, ui::body_font(13 * s), SETUP_NOTE, 1e6f))->size().y +
                           16 * s;
        std::optional<ui::Pos2> beside;
        if (entry.min.y - 6 * s - height < rail.entries.front().min.y) beside = ui::Pos2{entry.max.x + 6 * s, entry.min.y};
        phone_tip_bubble(ui.ctx(), entry, text, tip.warning, s, beside);
      }
    } else if (tip.anchor && phone_tip_pane(tip, lobby) == open) {
      phone_tip_bubble(ui.ctx(), *tip.anchor, tip.text, tip.warning, s, std::nullopt);
    }
    if (std::isfinite(tip.until)) ui.ctx().request_repaint_after(0.5);
  }
  ui.advance_cursor_after_rect(avail);
}

void normalise_setup(ui::Ui& ui, Hud& hud, game::MatchChoices& c, bool check_map, bool editable, bool lobby,
                     HudActions& actions) {
  if (check_map) {
    game::LobbySetup s = lobby_setup_of(c);
    if (game::repair_map_for_mode(s, hud.map_folders)) c.map = s.map;
  }
  settle_match_choices(c);
  phone_panel_shell(ui, hud, c, editable, lobby, actions);
}

void phone_setup_page(ui::Ui& ui, Hud& hud, game::MatchChoices& c, bool check_map, bool editable, bool lobby,
                      HudActions& actions) {
  normalise_setup(ui, hud, c, check_map, editable, lobby, actions);
}

void phone_match_settings_panel(ui::Ui& ui, Hud& hud, game::MatchChoices& c, bool editable, bool lobby,
                                HudActions& actions) {
  // The mode strip keeps the map in line with the mode itself.
  phone_setup_page(ui, hud, c, false, editable, lobby, actions);
}

}  // namespace wq::hud
