// The pager's side panel (the introduction, or the selected culture's title
// and rules) and its bottom bar (the left button, the status line, Choose).
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/colours.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/cultures/helpers.h"
#include "wq_hud/screens/culture_pager.h"
#include "wq_hud/screens/culture_rules_items.h"
#include "wq_hud/screens/culture_screen.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 PANEL_BASE = ui::Color32::from_rgb(16, 20, 32);
constexpr ui::Color32 NO_CARD_COLOUR = ui::Color32::from_rgb(58, 68, 92);
constexpr ui::Color32 DESCRIPTION = ui::Color32::from_rgb(160, 168, 187);
constexpr u8 PANEL_RESEARCH_KIND = 4;

ui::Color32 panel_toward(ui::Color32 from, ui::Color32 to, f32 f) {
  auto ch = [&](u8 a, u8 b) { return static_cast<u8>(std::clamp(std::lround(a + f * (static_cast<f32>(b) - a)), 0L, 255L)); };
  return ui::Color32::from_rgb(ch(from.r, to.r), ch(from.g, to.g), ch(from.b, to.b));
}
void set_spacing_y(ui::Ui& ui, f32 y) {
  ui::Style style = ui.style();
  style.spacing.item_spacing.y = y;
  ui.set_style(std::make_shared<const ui::Style>(std::move(style)));
}
ui::Response wrapping_label(ui::Ui& ui, std::string text, ui::FontId font, ui::Color32 colour) {
  return ui::Label(ui::LayoutJob::simple(std::move(text), font, colour, ui.available_width())).ui(ui);
}
ui::Response line_label(ui::Ui& ui, std::string text, ui::FontId font, ui::Color32 colour) {
  return ui::Label(ui::LayoutJob::simple_singleline(std::move(text), font, colour)).wrap(false).ui(ui);
}

// The card the panel and the status line speak of: the selected one, else the taken one.
std::optional<usize> shown_card(const CultureChoiceState& s) {
  if (s.selected && *s.selected < s.deal.size()) return s.selected;
  if (s.chosen && s.chosen->first < s.deal.size()) return s.chosen->first;
  return std::nullopt;
}

void culture_title_row(ui::Ui& ui, const std::string& name, const std::string& motto, f32 s, ui::Color32 c2) {
  ui.horizontal([&](ui::Ui& row) {
    ui::Style style = row.style();
    style.spacing.item_spacing.x = 12 * s;
    row.set_style(std::make_shared<const ui::Style>(std::move(style)));
    line_label(row, name, ui::display_font(16 * s), FACE_WHITE);
    line_label(row, motto, ui::body_font(13 * s), pager_grey_tint(c2));
  });
}

void culture_rules_body(ui::Ui& ui, const std::vector<CultureInfoRow>& items, u8 culture, f32 s, ui::Color32 c2,
                        std::string_view description) {
  ui.allocate_space({std::max(ui.available_width() - 4 * s, 80.0F), 0});
  for (const CultureInfoRow& item : items)
    if (item.glyph != PANEL_RESEARCH_KIND) paint_culture_rule(ui, culture, item, s, c2);
  if (!description.empty()) wrapping_label(ui, std::string(description), ui::body_font(13 * s), DESCRIPTION);
}

// A button run in a child area over its rectangle; a click sets the flag.
void pager_button(ui::Ui& ui, ui::Rect rect, std::string label, bool enabled, ui::ButtonKind kind, f32 s, bool& flag) {
  ui::Ui area = ui.child_ui_with_id(rect, ui::Layout::left_to_right(ui::Align::Center), ui.id().with(label));
  if (!enabled) area.disable();
  const ui::Response r = ui::lit_button(area, ui::ButtonSpec{.scale = s,
                                                             .label = std::move(label),
                                                             .size = ui::button_size::Fixed{rect.width(), rect.height()},
                                                             .kind = enabled ? kind : ui::ButtonKind::Muted});
  if (enabled && r.clicked()) flag = true;
}

// The left button (Back, Skip or Chosen) reports the page's leave flag.
void pager_back_button(ui::Ui& ui, ui::Rect rect, std::string label, bool enabled, f32 s, bool& leave) {
  pager_button(ui, rect, std::move(label), enabled, ui::ButtonKind::Plain, s, leave);
}

// Choose reports the frame's choose flag.
void pager_choose_button(ui::Ui& ui, ui::Rect rect, std::string label, bool enabled, f32 s, bool& choose) {
  pager_button(ui, rect, std::move(label), enabled, ui::ButtonKind::Primary, s, choose);
}

}  // namespace

std::string pager_choose_label(const CultureChoiceState& s) {
  if (s.selected && *s.selected < s.deal.size() && !s.chosen)
    return fmt::format("Choose {}", culture_card_name(s.deal[*s.selected]));
  return "Choose";
}

std::string pager_status_text(const CultureChoiceState& s) {
  if (s.chosen && s.chosen->first < s.deal.size())
    return fmt::format("{} taken.", culture_card_name(s.deal[s.chosen->first]));
  if (s.selected && *s.selected < s.deal.size())
    return fmt::format("{} selected. Tap Choose to take it.", culture_card_name(s.deal[*s.selected]));
  return "Swipe through the cards and tap one to select it.";
}

void pager_side_panel(ui::Ui& ui, const CultureChoiceState& s, const PagerLayout& l, f32 sc) {
  const ui::Rect panel = l.side_panel;
  if (panel.width() <= 28 * sc || panel.height() <= 20 * sc) return;
  const std::optional<usize> shown = shown_card(s);
  const ui::Color32 k = shown ? card_accent(s.deal[*shown]) : NO_CARD_COLOUR;
  const ui::Color32 c2 = card_tint(k);
  // 1. The panel; 2. its content area.
  ui.painter().rect(panel, pager_radius(10 * sc), panel_toward(PANEL_BASE, k, 0.1F), {1.5F, ui::rgba_premultiplied(k, 160)});
  const ui::Rect content{{panel.min.x + 14 * sc, panel.min.y + 10 * sc}, {panel.max.x - 14 * sc, panel.max.y - 10 * sc}};
  ui::Ui body = ui.child_ui_with_id(content, ui::Layout::top_down(ui::Align::Min), ui.id().with("culture_panel"));
  body.set_clip_rect(content.intersect(ui.clip_rect()));
  set_spacing_y(body, 4 * sc);
  if (!shown) {
    // 3. The introduction.
    wrapping_label(body, "CHOOSE YOUR CULTURE", ui::display_font(12 * sc), FACE_WHITE);
    body.add_space(pager_space(2 * sc));
    wrapping_label(body, "Swipe to look through the cards.", ui::body_font(16 * sc), FACE_WHITE);
    body.add_space(pager_space(4 * sc));
    wrapping_label(body, "Tap a card to select it and read its rules, then tap Choose. Nothing starts until you do.",
                   ui::body_font(15 * sc), ui::SOFT_OUTLINE);
    body.add_space(pager_space(6 * sc));
    wrapping_label(body,
                   s.timed ? "Each has a passive, an item, a unique and a weakness; everyone sees which you take."
                              : "Each has a passive, an item, a unique and a weakness.",
                   ui::body_font(13 * sc), ui::SOFT_OUTLINE);
    return;
  }
  // 4. The selected culture.
  const u8 culture = s.deal[*shown];
  const auto [name, motto] = culture_card_caption(culture);
  ui::Context& ctx = ui.ctx();
  const f32 row_width = ctx.layout_no_wrap(name, ui::display_font(16 * sc), FACE_WHITE)->size().x + 12 * sc +
                        ctx.layout_no_wrap(motto, ui::body_font(13 * sc), FACE_WHITE)->size().x;
  if (row_width <= body.available_width()) {
    culture_title_row(body, name, motto, sc, c2);
  } else {
    wrapping_label(body, name, ui::display_font(16 * sc), FACE_WHITE);
    wrapping_label(body, motto, ui::body_font(13 * sc), pager_grey_tint(c2));
  }
  const CultureCard* record = culture == RANDOM_CARD ? nullptr : culture_by_id(culture);
  if (record != nullptr && !record->tagline.empty())
    wrapping_label(body, std::string(record->tagline), ui::display_font(12 * sc), c2);
  body.add_space(pager_space(2 * sc));
  const std::vector<CultureInfoRow> items = phone_culture_rules(culture);
  for (const CultureInfoRow& item : items)
    if (item.glyph == PANEL_RESEARCH_KIND) paint_culture_rule(body, culture, item, sc, c2);
  // 5. The other rules scroll in what is left.
  const ui::Rect rest = body.available_rect_before_wrap();
  if (rest.height() <= 0) return;
  const std::string_view description = record != nullptr ? record->description : std::string_view{};
  ui::themed_scroll_style(body, ui::scroll_bar_room(body));
  ui::vertical_scroll_area(body, rest, ui::Id::make("culture_rules"),
                           [&](ui::Ui& rules) { culture_rules_body(rules, items, culture, sc, c2, description); });
}

void pager_bottom_bar(ui::Ui& ui, const CultureChoiceState& s, const PagerLayout& l, std::optional<std::string_view> note,
                      f32 sc, bool& leave, bool& choose) {
  ui::Context& ctx = ui.ctx();
  const ui::Rect bar = l.bottom_bar;
  // 5. The bar.
  ui::Painter& painter = ui.painter();
  painter.rect_filled(bar, {}, PANEL_BASE);
  painter.hline(bar.min.x, bar.max.x, bar.min.y, {1.5F, NO_CARD_COLOUR});
  const f32 top = bar.min.y + 8 * sc;
  const f32 bottom = bar.max.y - 8 * sc;
  // 6. The left button.
  const std::string back(culture_back_label(s.timed, s.chosen.has_value()));
  const f32 back_w = std::max(ctx.layout_no_wrap(back, ui::body_font(15 * sc), FACE_WHITE)->size().x + 36 * sc, 96 * sc);
  const ui::Rect back_rect{{l.offered.min.x + 24 * sc, top}, {l.offered.min.x + 24 * sc + back_w, bottom}};
  pager_back_button(ui, back_rect, back, !(s.timed && s.chosen), sc, leave);
  // 7. Choose.
  const bool can_choose = s.selected && !s.chosen;
  const std::string label = pager_choose_label(s);
  const ui::ButtonMetrics m =
      ui::button_metrics(painter, ctx, ui::ButtonSpec{.scale = sc, .label = label, .kind = ui::ButtonKind::Primary});
  const f32 choose_w = std::max(160 * sc, std::max(m.visual_size.x, 24.0F));
  const ui::Rect choose_rect{{l.offered.max.x - 24 * sc - choose_w, top}, {l.offered.max.x - 24 * sc, bottom}};
  pager_choose_button(ui, choose_rect, label, can_choose, sc, choose);
  // 8–10. The status line and the note, stacked and centred between the buttons' edges.
  const f32 left = back_rect.max.x + 12 * sc;
  const f32 width = std::max(choose_rect.min.x - 12 * sc - left, 1.0F);
  const bool has_note = note && !note->empty();
  ui::LayoutJob status = ui::LayoutJob::simple(pager_status_text(s), ui::body_font(15 * sc), FACE_WHITE, width);
  status.wrap.max_rows = has_note ? 1 : 2;
  const auto status_g = ctx.layout(std::move(status));
  std::shared_ptr<const ui::Galley> note_g;
  if (has_note) {
    ui::LayoutJob j = ui::LayoutJob::simple(std::string(*note), ui::body_font(12 * sc), ui::DIM_TEXT, width);
    j.wrap.max_rows = 1;
    note_g = ctx.layout(std::move(j));
  }
  const f32 stack = status_g->size().y + (note_g ? note_g->size().y : 0);
  f32 y = (top + bottom) / 2 - stack / 2;
  const ui::Rect status_rect = ui::Rect::from_min_size({left, y}, status_g->size());
  painter.galley(status_rect.min, status_g, FACE_WHITE);
  ui.interact(status_rect, ui::Id::make("culture_pager_status"), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, pager_status_text(s)));
  y += status_g->size().y;
  if (note_g) painter.galley({left, y}, note_g, ui::DIM_TEXT);
}

}  // namespace wq::hud
