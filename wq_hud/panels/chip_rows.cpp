#include "wq_hud/panels/chip_rows.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "wq_hud/front/lobby/team_labels.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/choice_rows.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 CAPTION_LIGHT = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 CAPTION_GREY = ui::Color32::from_rgb(132, 142, 166);
// The owner tag of the team row's hint card.
constexpr u8 TEAM_ROW_HINT = 32;
constexpr ui::Color32 NOTE_GREY = ui::Color32::from_rgb(132, 142, 166);

void chip_row_spacing(ui::Ui& ui, f32 x) {
  auto style = std::make_shared<ui::Style>(ui.style());
  style->spacing.item_spacing.x = x;
  ui.set_style(std::move(style));
}

}  // namespace

void chip_grid_row(ui::Ui& ui, f32 spacing, std::span<const GridChip> items, f32 scale, f32 width,
                   std::optional<usize>& chosen, usize per_row, usize row) {
  chip_row_spacing(ui, spacing);
  for (usize i = 0; i < items.size(); ++i) {
    const GridChip& item = items[i];
    ui::ChipSpec chip{.scale = scale, .font_size = 15 * scale, .padding = 12 * scale};
    chip.selected = item.lit ? 1 : 0;
    chip.lock = item.lock;
    chip.label = item.text;
    const ui::Vec2 natural = ui::measure_themed_button(ui.painter(), chip);
    chip.fixed_size = std::pair{std::max({natural.x, width, 48 * scale}), natural.y};
    if (ui::lit_chip(ui, chip).clicked()) chosen = row * per_row + i;
  }
}

ui::ButtonKind pause_choice_look(u8 kind, bool area_enabled) {
  if (!area_enabled || kind == 2) return ui::ButtonKind::Muted;
  if (kind == 0) return ui::ButtonKind::Primary;
  if (kind == 8 || kind == 10) return ui::ButtonKind::Danger;
  return ui::ButtonKind::Plain;
}

void pause_choice_button(PauseChoiceState& state, ui::Ui& ui, const PauseChoice& choice, f32 width) {
  const f32 s = state.scale;
  ui.vertical([&](ui::Ui& column) {
    // The desktop menu keeps the desktop button; a scaled menu sizes it for touch.
    const ui::ButtonSpec spec{.scale = s == 1 ? std::nullopt : std::optional<f32>(s),
                              .label = choice.label,
                              .size = ui::button_size::Fixed{width, 48 * s},
                              .kind = pause_choice_look(choice.kind, column.is_enabled())};
    const ui::Response r = ui::lit_button(column, spec);
    state.rects.emplace_back(choice.kind, r.rect());
    if (r.clicked()) state.chosen = choice.kind;
    const std::string_view note = choice.kind == 3 ? PLAY_ON_NOTE : choice.kind == 8 ? SURRENDER_NOTE : "";
    if (!note.empty())
      ui::Label(ui::LayoutJob::simple(std::string(note), ui::body_font(13 * s), NOTE_GREY, width)).ui(column);
  });
}

void pause_choice_pair_row(ui::Ui& ui, f32 spacing, const PauseChoice& first, const PauseChoice& second, f32 width,
                           PauseChoiceState& state) {
  chip_row_spacing(ui, spacing);
  pause_choice_button(state, ui, first, width);
  pause_choice_button(state, ui, second, width);
}

TeamRowPick team_row_body(ui::Ui& ui, std::string_view caption, std::optional<std::string_view> note, u8 team_count,
                          TeamRowPick current, std::optional<ui::ChipTip>& card) {
  chip_row_spacing(ui, 8);
  if (!caption.empty())
    ui::Label(ui::LayoutJob::simple_singleline(std::string(caption), ui::body_font(12),
                                               note ? CAPTION_GREY : CAPTION_LIGHT))
        .ui(ui);
  return team_chips(ui, 8, team_count, current, note, card);
}

TeamRowPick team_row(ui::Ui& ui, std::string_view caption, u8 team_count, TeamRowPick current,
                     std::optional<std::string_view> note, std::optional<ui::ChipTip>& card) {
  TeamRowPick pick;
  ui::focus_row(ui, ui.id().value(),
                [&](ui::Ui& row) { pick = team_row_body(row, caption, note, team_count, current, card); });
  return pick;
}

TeamRowPick team_chips(ui::Ui& ui, f32 spacing, u8 team_count, TeamRowPick current,
                       std::optional<std::string_view> note, std::optional<ui::ChipTip>& card) {
  chip_row_spacing(ui, spacing);
  std::vector<ui::Choice> chips = own_team_chips(TeamPick{current.tag == 1, current.team}, team_count);
  if (current.tag == 2)
    for (ui::Choice& c : chips) c.lit = false;
  if (note)
    for (ui::Choice& c : chips) c.note = std::string(*note);
  const auto [set, team] = ui::choice_row_pair(ui, chips, TEAM_ROW_HINT, card);
  if (set == 255) return {};
  return {static_cast<u8>(set == 0 ? 0 : 1), team};
}

}  // namespace wq::hud
