#include "wq_ui/widgets/choice_rows.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"

namespace wq::ui {
namespace {

constexpr f64 TEAM_WIN_SHARE = 75;

// The rows share one walk; `fixed` is the hover text of the second chip.
std::optional<std::pair<u8, u8>> run_row(ui::Ui& ui, std::span<const Choice> choices, u8 owner,
                                         std::optional<ChipTip>& card, std::optional<std::string> fixed) {
  const f64 t = ui.ctx().input().time;
  std::optional<std::pair<u8, u8>> result;
  for (usize i = 0; i < choices.size(); ++i) {
    const Choice& c = choices[i];
    ui::Response r = steady_chip(ui, c.label, c.lit,
                                 c.note ? std::optional<std::string_view>(*c.note) : std::nullopt);
    if (c.hover) r = hover_text_owned(r, *c.hover);
    if (i == 1 && fixed) r = hover_text_owned(r, *fixed);
    if (r.clicked()) {
      if (!c.note) {
        if (card && card->kind == owner) card.reset();
        result = c.value;
      } else {
        card = ChipTip{*c.note, t + HINT_CARD_SECONDS, r.rect(), !c.note_is_info, owner};
      }
    }
    if (c.note && card && card->kind == owner && card->text == *c.note) card->anchor = r.rect();
  }
  return result;
}

}  // namespace

std::string teams_hover_text() {
  return fmt::format("Teammates never fight and may gift freely; a team wins at {:.0f}% of the land.", TEAM_WIN_SHARE);
}

ui::Response steady_chip(ui::Ui& ui, std::string_view label, bool lit, std::optional<std::string_view> note) {
  ChipSpec spec{.style = ChipStyle::Chip, .selected = static_cast<u8>(lit ? 1 : 0), .label = label};
  if (note) spec.lock = ChipLock{.coming_soon = *note == "Coming soon"};
  const ui::Id key = ui.next_auto_id().with("steady_chip");
  const Vec2 size = measure_themed_button(ui.painter(), spec);
  f32& widest = ui.ctx().data().get_temp_mut_or_default<f32>(key);
  widest = std::max(widest, size.x);
  spec.fixed_size = std::pair{widest, size.y};
  const ui::Response r = lit_chip(ui, spec);
  paint_focus_ring(ui, r, r.rect(), 8, false, 1.0f, label, lit);
  return r;
}

std::pair<u8, u8> choice_row_pair(ui::Ui& ui, std::span<const Choice> choices, u8 owner, std::optional<ChipTip>& card) {
  return run_row(ui, choices, owner, card, teams_hover_text()).value_or(std::pair<u8, u8>{255, 0});
}

std::pair<u8, u8> steady_chip_row(ui::Ui& ui, std::span<const Choice> choices, u8 owner, std::optional<ChipTip>& card) {
  return choice_row_pair(ui, choices, owner, card);
}

u8 choice_row_byte(ui::Ui& ui, std::span<const Choice> choices, u8 owner, std::optional<ChipTip>& card) {
  const auto v = run_row(ui, choices, owner, card, std::nullopt);
  return v ? v->first : 255;
}

u8 choice_row_flag(ui::Ui& ui, std::span<const Choice> choices, u8 owner, std::optional<ChipTip>& card) {
  const auto v = run_row(ui, choices, owner, card, std::nullopt);
  return v ? v->first : 2;
}

u8 choice_row_cards(ui::Ui& ui, std::span<const Choice> choices, u8 owner, std::optional<ChipTip>& card) {
  const auto v = run_row(ui, choices, owner, card, std::string(CARDS_HOVER_TEXT));
  return v ? v->first : 2;
}

}  // namespace wq::ui
