#include "wq_hud/help/window.h"

#include <algorithm>
#include <cmath>

#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/help/rows.h"
#include "wq_hud/help/topics.h"
#include "wq_hud/hud.h"
#include "wq_hud/lists/entry_builders.h"
#include "wq_hud/sheets/sheet_bodies.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/response.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/memory.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {

namespace {

constexpr u8 HELP_PANEL = 4;

ui::Id previous_topic_id() { return ui::Id::make("help_previous_topic"); }

struct IndexMetrics {
  f32 s = 1;
  bool phone = false;
};
IndexMetrics index_metrics(const ui::Ui& ui) {
  const HelpMetrics m = help_metrics(ui);
  if (!m.touch) return {};
  return {m.s, true};
}

f32 card_height(ui::Context& ctx, const IndexMetrics& im) {
  // One line of "Ag" in the card title's font and in the blurb's font.
  const f32 title = ui::font_line_height(ctx, im.phone, im.s, ui::TEXT_HEADING);
  const f32 blurb = ui::font_line_height(ctx, im.phone, im.s, ui::TEXT_SMALL);
  return std::max(title + blurb + 18 * im.s, im.phone ? 64 * im.s : 56.0f);
}

// Asks the enclosing scroll area to bring the cursor to its top edge.
void scroll_cursor_to_top(const ui::Ui& ui) {
  ui.scroll_to_rect(ui::Rect::from_min_size(ui.available_rect_before_wrap().min, {0, 0}), ui::Align::Min);
}

}  // namespace

void help_topic_cards(ui::Ui& ui, std::span<const u8> codes, ui::Vec2 size, bool touch, f32 d, u8& chosen) {
  const f32 u = touch ? d : 1.0f;
  for (const u8 code : codes) {
    const bool picked = help_card(ui, size, help_topic_title(code), help_topic_blurb(code), u, touch,
                                  [&](ui::Painter& p, ui::Rect rect) {
                                    const f32 icon = 20 * u;
                                    const ui::Rect at = ui::Rect::from_min_size(
                                        {rect.min.x + 12 * u, rect.center().y - icon / 2}, {icon, icon});
                                    ui::draw_icon(p, at, help_topic_icon(code), HELP_LABEL);
                                    return at.max.x + 12 * u;
                                  });
    if (picked) chosen = code;
  }
}

u8 help_index(ui::Ui& ui) {
  const IndexMetrics im = index_metrics(ui);
  const std::vector<u8> topics = help_index_topics(ui::touch_layout_flag());
  const u32 columns = ui.available_width() >= 560 * im.s ? 2 : 1;
  const f32 gap = 8 * im.s;
  set_item_spacing(ui, gap, gap);
  const f32 width = (ui.available_width() - gap * static_cast<f32>(columns - 1)) / static_cast<f32>(columns);
  const f32 height = card_height(ui.ctx(), im);
  u8 clicked = HELP_INDEX;
  for (usize first = 0; first < topics.size(); first += columns) {
    const std::span<const u8> chunk(topics.data() + first, std::min<usize>(columns, topics.size() - first));
    ui.horizontal([&](ui::Ui& row) { help_topic_cards(row, chunk, {width, height}, im.phone, im.s, clicked); });
  }
  return clicked;
}

void help_page_header_row(ui::Ui& row, u8 topic, std::optional<f32> touch_scale, bool& back) {
  const f32 scale = touch_scale.value_or(1.0f);
  // The themed button in its plain tone, sized by the touch scale when there is one.
  const ui::ButtonSpec spec{.scale = touch_scale, .label = std::string(HELP_BACK)};
  const ui::Response r = ui::lit_button(row, spec);
  back = r.clicked();
  row.add_space(std::round(8 * scale * 32) / 32);
  const f32 icon = 20 * scale;
  const auto [rect, _] = row.allocate_exact_size({icon, icon}, ui::Sense::hover());
  ui::draw_icon(row.painter(), rect, is_culture_topic(topic) ? ui::IconKind::Cards : help_topic_icon(topic), HELP_LABEL);
  ui::Label(ui::LayoutJob::simple_singleline(std::string(help_topic_title(topic)), ui::display_font(16 * scale), HELP_LABEL))
      .ui(row);
}

bool help_topic_header(ui::Ui& ui, u8 topic) {
  const IndexMetrics im = index_metrics(ui);
  bool back = false;
  ui.horizontal([&](ui::Ui& row) {
    help_page_header_row(row, topic, im.phone ? std::optional<f32>(im.s) : std::nullopt, back);
  });
  ui.add_space(std::round(8 * im.s * 32) / 32);
  return back;
}

bool help_keeps_scroll(std::optional<u8> previous, u8 topic, std::optional<std::string_view> target) {
  bool reset = true;
  if (target && *target != "Modes" && topic != HELP_INDEX)
    reset = !help_topic_has_row(topic, *target, ui::touch_layout_flag());
  if (!previous) return !reset;
  const bool both_index = *previous == HELP_INDEX && topic == HELP_INDEX;
  const bool same_group = *previous != HELP_INDEX && topic != HELP_INDEX &&
                          help_topic_group(*previous) == help_topic_group(topic) &&
                          (!is_culture_topic(topic) || *previous == topic);
  if (both_index || same_group) reset = false;
  return !reset;
}

u8 help_list_scroll_body(ui::Ui& ui, bool to_top) {
  if (to_top) scroll_cursor_to_top(ui);
  return help_index(ui);
}

std::optional<u8> help_topic_frame_body(ui::Ui& ui, u8 topic, std::optional<std::string_view> target,
                                        std::span<const ModeNote> mode_notes) {
  return help_page_body(ui, topic, target, mode_notes);
}

std::optional<u8> help_topic_scroll_body(ui::Ui& ui, bool to_top, u8 topic, std::optional<std::string_view> target,
                                         std::span<const ModeNote> mode_notes) {
  if (to_top) scroll_cursor_to_top(ui);
  // A bare frame: the page sits 4 inside it and the frame paints nothing.
  ui::Frame frame;
  frame.inner_margin = ui::Margin::same(4);
  std::optional<u8> next;
  frame.show(ui, [&](ui::Ui& inner) { next = help_topic_frame_body(inner, topic, target, mode_notes); });
  return next;
}

void help_cards_panel(ui::Ui& ui, u8& topic, std::optional<std::string_view> target,
                      std::span<const ModeNote> mode_notes, bool sheet_mode, f32 height) {
  ui::Context& ctx = ui.ctx();
  const std::optional<u8> previous = ctx.data().get_temp<u8>(previous_topic_id());
  const bool reset = !help_keeps_scroll(previous, topic, target);
  ctx.data().insert_temp(previous_topic_id(), topic);
  auto back_to = [](u8 t) { return is_culture_topic(t) ? help_topic::CULTURES : HELP_INDEX; };
  if (!sheet_mode) {
    if (reset) ui.scroll_to_rect(ui.max_rect(), ui::Align::Min);
    if (topic == HELP_INDEX) {
      topic = help_index(ui);
      return;
    }
    if (help_topic_header(ui, topic)) {
      topic = back_to(topic);
      return;
    }
    if (const std::optional<u8> next = help_topic_scroll_body(ui, false, topic, target, mode_notes)) topic = *next;
    return;
  }
  const ui::Rect avail = ui.available_rect_before_wrap();
  if (topic == HELP_INDEX) {
    const ui::Id id = ui.id().with("help_cards");
    const ui::Rect area{avail.min, {avail.max.x, avail.min.y + height}};
    u8 clicked = HELP_INDEX;
    ui::vertical_scroll_area(ui, area, id, [&](ui::Ui& body) { clicked = help_list_scroll_body(body, reset); });
    topic = clicked;
    return;
  }
  const f32 before = ui.available_rect_before_wrap().min.y;
  if (help_topic_header(ui, topic)) {
    topic = back_to(topic);
    return;
  }
  const f32 header = ui.available_rect_before_wrap().min.y - before;
  const ui::Id id = ui.id().with("help_topic").with(topic);
  const ui::Rect rest = ui.available_rect_before_wrap();
  const ui::Rect area{rest.min, {rest.max.x, rest.min.y + std::max(height - header, 24.0f)}};
  std::optional<u8> next;
  ui::vertical_scroll_area(ui, area, id,
                           [&](ui::Ui& body) { next = help_topic_scroll_body(body, reset, topic, target, mode_notes); });
  if (next) topic = *next;
}

f32 help_index_height(ui::Context& ctx, f32 width, bool phone, f32 scale) {
  const f32 s = phone ? scale : 1.0f;
  const IndexMetrics im = phone ? IndexMetrics{s, true} : IndexMetrics{};
  const u32 rows = width >= 560 * s ? 9 : 18;
  return static_cast<f32>(rows) * card_height(ctx, im) + static_cast<f32>(rows - 1) * 8 * s + 4 * s;
}

void help_sheet_body(ui::Ui& ui, const SheetHead& head, f32 max_height, u8& topic,
                     std::optional<std::string_view> target, std::span<const ModeNote> mode_notes) {
  sheet_head(ui, head);
  const std::optional<ui::UiMetrics> metrics = ui::ui_metrics(ui.ctx());
  const bool touch = metrics && metrics->is_touch;
  const f32 o = touch ? metrics->interact_height / 44 : 1.0f;
  const f32 list = help_index_height(ui.ctx(), head.width, touch, o);
  help_cards_panel(ui, topic, target, mode_notes, true, std::min(max_height, list));
}

u8 help_window(ui::Context& ctx, f32 min_text_size, const HelpSheetData& sheet) {
  const ui::CellScope<f32> min_text(ui::ui_min_text_size(), std::max(ui::ui_min_text_size(), min_text_size));
  const ui::Rect screen = ctx.screen_rect();
  const f32 height = std::min(sheet.height_limit, help_index_height(ctx, sheet.width, sheet.phone, sheet.scale));
  // The popup box's own inner margin.
  constexpr f32 MARGIN = 24;
  const ui::Vec2 size{std::min(sheet.width + 2 * MARGIN, screen.width()),
                      std::min(height + SHEET_HEAD_HEIGHT + 2 * MARGIN + 4, screen.height())};
  const ui::Rect box = ui::Rect::from_center_size(screen.center(), size);
  // The sheet is the interface's: a click on it is not a click on the world.
  ui::Ui ui = ui::popup_shell(ctx, "help", box);
  const ui::Rect inner = box.shrink(MARGIN);
  ui::Ui column = ui.child_ui(inner, ui::Layout::top_down());
  bool closed = false;
  help_sheet_body(column, SheetHead{inner.width(), HELP_TITLE, closed}, sheet.height_limit, *sheet.topic, sheet.target,
                  sheet.mode_notes);
  return closed ? 1 : 0;
}

bool show_help_sheet(ui::Context& ctx, std::optional<std::string>& target, u8& topic,
                     std::span<const ModeNote> mode_notes, bool phone, f32 scale) {
  const ui::Rect screen = ctx.screen_rect();
  const f32 h = std::max(screen.height() - 140, 200.0f);
  const f32 w = phone ? std::min(768 * scale, screen.width() - 90) : 640.0f;
  const std::optional<std::string> taken = std::exchange(target, std::nullopt);
  if (taken)
    if (const u8 t = topic_for_name(*taken, ui::touch_layout_flag()); t != HELP_INDEX) topic = t;
  const HelpSheetData sheet{.width = w,
                            .height_limit = h,
                            .topic = &topic,
                            .target = taken ? std::optional<std::string_view>(*taken) : std::nullopt,
                            .mode_notes = mode_notes,
                            .phone = phone,
                            .scale = scale};
  // Phones read the help at a larger least text size.
  return help_window(ctx, phone ? 14 * scale : 0.0f, sheet) != 0;
}

std::vector<ModeNote> help_topic_rows(Hud& hud) {
  std::vector<ModeNote> rows;
  // The help stands outside any set-up: each mode's maps are those a fresh set-up offers.
  const game::LobbySetup fresh;
  for (const u8 key : {0, 1, 2, 3, 4, 6, 5}) {
    const auto choices = mode_map_choices(key, fresh, hud.map_folders);
    if (!choices) continue;
    std::string note = "Maps: ";
    for (usize i = 0; i < choices->second.size(); ++i)
      note += (i == 0 ? "" : ", ") + setup_map_facts(hud, choices->second[i]).name;
    rows.emplace_back(key, choices->second.empty() ? std::string() : std::move(note));
  }
  return rows;
}

u8 help_shown_topic(const Hud& hud) {
  if (!hud.help_target.empty())
    if (const u8 t = topic_for_name(hud.help_target, ui::touch_layout_flag()); t != HELP_INDEX) return t;
  return hud.help_topic;
}

void hud_help_sheet(ui::Context& ctx, Hud& hud, bool phone_page) {
  if (hud.open_sheet != HELP_PANEL) {
    hud.help_topic = HELP_INDEX;
    return;
  }
  const std::vector<ModeNote> rows = help_shown_topic(hud) == help_topic::MODES ? help_topic_rows(hud) : std::vector<ModeNote>{};
  // On the phone the help is the phone sheet's page, in the sheet's rectangle;
  // the sheet's dismissal closes it.
  if (phone_page && hud.sheet_rect) {
    help_panel_window(ctx, hud, rows, hud.sheet_rect->height());
    return;
  }
  std::optional<std::string> target;
  if (!hud.help_target.empty()) target = std::exchange(hud.help_target, std::string());
  const bool phone = hud.phone_layout.has_value();
  if (show_help_sheet(ctx, target, hud.help_topic, rows, phone, hud.touch_scale.value_or(1.0f))) {
    hud.open_sheet = 0;
    hud.help_topic = HELP_INDEX;
  }
}

void help_panel_window(ui::Context& ctx, Hud& hud, std::span<const ModeNote> mode_notes, f32 height) {
  if (!hud.sheet_rect) return;
  const f32 scale = hud.phone_layout ? hud.phone_layout->scale : 1.0f;
  std::optional<std::string> taken;
  if (!hud.help_target.empty()) taken = std::exchange(hud.help_target, std::string());
  if (taken)
    if (const u8 t = topic_for_name(*taken, ui::touch_layout_flag()); t != HELP_INDEX) hud.help_topic = t;
  const std::optional<std::string_view> shown =
      taken ? std::optional<std::string_view>(*taken) : std::optional<std::string_view>();
  const PanelWindowOutput out = hud_panel_window(ctx, "help", *hud.sheet_rect, HELP_TITLE, scale, true, false,
                                                 [&](ui::Ui& body) {
                                                   help_cards_panel(body, hud.help_topic, shown, mode_notes, false, height);
                                                   body.add_space(std::round(12 * scale * 32) / 32);
                                                 });
  hud.touch_zones.push_back({HELP_PANEL_AREA, out.frame_rect});
}

}  // namespace wq::hud
