#include "wq_hud/front/settings/panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "wq_hud/front/settings/graphics_section.h"
#include "wq_hud/hud.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr f32 COLUMN_GAP = 24;


void set_row_spacing(ui::Ui& ui, f32 x) {
  ui::Style style = ui.style();
  style.spacing.item_spacing = {x, 0};
  ui.set_style(std::make_shared<const ui::Style>(std::move(style)));
}

SwitchRow plain_row(const RowLayout& layout, std::string_view label) {
  return SwitchRow{.touch = layout.touch, .scale = layout.scale, .label = label};
}

// A caption under a switch row, at its label.
void row_caption(ui::Ui& ui, const RowLayout& layout, const SwitchRowResult& row, std::string_view text) {
  const bool touch = layout.touch != 0;
  settings_caption(ui, touch, layout.scale, row.label_x, row.response.rect().center().y + (touch ? 13 * layout.scale : 9),
                   text, CAPTION_COLOUR);
}

void sound_section(ui::Ui& ui, Hud& hud, const RowLayout& layout) {
  const bool enabled = !hud.muted && !hud.sound_unavailable;
  ui.add_enabled_ui(enabled, [&](ui::Ui& sub) { settings_slider_row(sub, layout, "Volume", hud.volumes[0]); });
  bool muted = hud.muted;
  SwitchRow sound_off = plain_row(layout, "Sound off");
  sound_off.key_badge = "L";
  sound_off.mode = hud.sound_unavailable ? SwitchMode::Dimmed : SwitchMode::Normal;
  if (settings_rows(ui, muted, sound_off).response.changed()) hud.muted = muted;
  ui.add_enabled_ui(enabled, [&](ui::Ui& sub) {
    constexpr std::array<std::string_view, 5> BUSES{"Alarm", "Weapons", "Ambience", "Interface", "Music"};
    for (usize i = 0; i < BUSES.size(); ++i) settings_slider_row(sub, layout, BUSES[i], hud.volumes[i + 1]);
  });
  const SwitchMode mode = enabled ? SwitchMode::Normal : SwitchMode::Dimmed;
  SwitchRow clicks = plain_row(layout, "Button sounds");
  clicks.mode = mode;
  SwitchRow sam = plain_row(layout, "SAM shot sounds");
  sam.mode = mode;
  std::vector<SwitchItem> items{
      {clicks, &hud.button_clicks,
       {CaptionKind::Hint,
        "A soft sound for every button, switch and slider. Cards, pages and START are heard either way."}},
      {sam, &hud.sam_sounds,
       {CaptionKind::Hint, "A SAM's missile at a bomb, and the pop where it meets it. Off unless you turn it on."}}};
  settings_switch_grid(ui, layout, items);
  if (hud.sound_unavailable)
    settings_caption(ui, layout.touch != 0, layout.scale, cursor_x_of(ui), cursor_y_of(ui),
                     "No sound this run: started with --mute, or no output device.", CAPTION_COLOUR);
}

void gameplay_section(ui::Ui& ui, Hud& hud, const RowLayout& layout) {
  const bool touch = layout.touch != 0;
  const SwitchRowResult cultures = settings_rows(ui, hud.match_choices.cultures, plain_row(layout, "Cultures"));
  row_caption(ui, layout, cultures, "Choose a card before the match; every nation plays one too. Online the host decides.");
  if (hud.match_choices.cultures) {
    const std::vector<ChoiceOption> deal{{"All cultures", !hud.match_choices.deal},
                                         {fmt::format("{} random cultures", 3), hud.match_choices.deal}};
    if (const auto [clicked, i] = settings_choice_row(ui, layout, "Culture choices", {}, deal); clicked)
      hud.match_choices.deal = i == 1;
  }
  if (hud.touch_scale || hud.handheld) {
    const SwitchRowResult quick = settings_rows(ui, hud.quick_attack, plain_row(layout, "Quick attack"));
    row_caption(ui, layout, quick, "Every tap sends at once. Off: another realm's land, a build or a weapon takes a second tap.");
  }
  if (hud.game_keyboard_offered == 1) {
    constexpr std::string_view EXPLAIN =
        "Type names, codes and chat with the game's own keys. For a phone keyboard that drops or doubles letters.";
    SwitchRow row = plain_row(layout, "In-game keyboard");
    if (!touch) row.hover = EXPLAIN;
    const SwitchRowResult keys = settings_rows(ui, hud.game_keyboard, row);
    if (touch) row_caption(ui, layout, keys, EXPLAIN);
  }
}

void about_section(ui::Ui& ui, Hud& hud, const RowLayout& layout) {
  const f32 g = layout.g();
  settings_caption(ui, layout.touch != 0, layout.scale, cursor_x_of(ui), cursor_y_of(ui) + 4 * g,
                   fmt::format("Velmora {}. Players meet only with the same version.",
                               platform::short_version(platform::game_version())),
                   CAPTION_COLOUR);
  ui.add_space(layout.touch != 0 ? space_q(4 * g) : 4 * g);
  update_section(ui, hud, layout);
}

void draw_section(ui::Ui& ui, Hud& hud, const RowLayout& layout, PanelSection section) {
  switch (section) {
    case PanelSection::Graphics:
      settings_heading(ui, layout, "GRAPHICS");
      graphics_section(ui, hud, layout);
      break;
    case PanelSection::Sound:
      settings_heading(ui, layout, "SOUND");
      sound_section(ui, hud, layout);
      break;
    case PanelSection::Gameplay:
      settings_heading(ui, layout, "GAMEPLAY");
      gameplay_section(ui, hud, layout);
      break;
    case PanelSection::About:
      settings_heading(ui, layout, "ABOUT");
      about_section(ui, hud, layout);
      break;
  }
}

}  // namespace

RowLayout settings_row_layout(const Hud& hud, f32 screen_height, f32 available_width) {
  RowLayout l;
  l.touch = hud.layout_class == 1 || hud.layout_class == 2 ? 1 : 0;
  if (l.touch != 0) {
    l.scale = hud.touch_scale.value_or(1.0f) * (hud.layout_class == 1 ? 1.2f : 1.0f);
    l.row_height = 48 * l.scale;
    l.label_width = 160 * l.scale;
    l.heading_height = 24 * l.scale;
    l.section_gap = 24 * l.scale;
    l.stacked = available_width < 520 * l.scale;
  } else {
    const bool tall = screen_height >= 800;
    l.heading_height = tall ? 20 : 16;
    l.section_gap = tall ? 24 : 16;
  }
  l.gap = 12 * l.g();
  return l;
}

std::vector<std::vector<PanelSection>> settings_column_plan(usize columns) {
  using S = PanelSection;
  if (columns < 2) return {{S::Graphics, S::Sound, S::Gameplay, S::About}};
  return {{S::Graphics, S::Gameplay}, {S::Sound, S::About}};
}

void settings_heading(ui::Ui& ui, const RowLayout& layout, std::string_view text) {
  const bool touch = layout.touch != 0;
  const auto [strip, strip_response] = ui.allocate_exact_size({ui.available_width(), layout.heading_height}, ui::Sense::hover());
  auto galley = ui.ctx().layout_no_wrap(std::string(text), ui::body_font(touch ? 12 * layout.scale : 11), ui::DIM_TEXT);
  const ui::Pos2 at{strip.min.x, strip.center().y - galley->size().y / 2};
  painted_label(ui, at, galley, ui::DIM_TEXT, ui.id().with("settings_heading").with(text));
  const f32 y = std::round(strip.center().y) + 0.5f;
  ui.painter().hline(at.x + galley->size().x + 8 * layout.g(), strip.max.x, y, {1, ui::RIM});
}

void settings_panel(ui::Ui& ui, Hud& hud, usize columns) {
  const f32 avail = ui.available_width();
  const RowLayout layout = settings_row_layout(hud, ui.ctx().screen_rect().height(), avail);
  set_row_spacing(ui, 8 * layout.g());
  const usize n = columns >= 2 && layout.touch == 0 ? 2 : 1;
  const std::vector<std::vector<PanelSection>> plan = settings_column_plan(n);
  const f32 width = std::floor((avail - COLUMN_GAP * static_cast<f32>(n - 1)) / static_cast<f32>(n));
  const f32 left = cursor_x_of(ui), top = cursor_y_of(ui);
  f32 bottom = top;
  for (usize i = 0; i < n; ++i) {
    const f32 x = left + static_cast<f32>(i) * (width + COLUMN_GAP);
    ui::Ui column = ui.child_ui_with_id(ui::Rect{{x, top}, {x + width, top + 1.0e6f}}, ui::Layout::top_down(ui::Align::Min),
                                        ui.id().with("settings_column").with(static_cast<u64>(i)));
    set_row_spacing(column, 8 * layout.g());
    for (usize s = 0; s < plan[i].size(); ++s) {
      if (s > 0) column.add_space(space_q(layout.section_gap));
      draw_section(column, hud, layout, plan[i][s]);
    }
    // A caption under the last row moves the cursor past the rows' rectangle.
    const f32 rows_end = column.min_rect().max.y;
    const f32 end = std::isnan(rows_end) ? cursor_y_of(column) : std::max(rows_end, cursor_y_of(column));
    if (!std::isnan(end)) bottom = std::max(bottom, end);
  }
  ui.advance_cursor_after_rect(ui::Rect{{left, top}, {left + avail, bottom}});
}


void settings_page_body(ui::Ui& ui, Hud& hud) { settings_panel(ui, hud, 1); }

}  // namespace wq::hud
