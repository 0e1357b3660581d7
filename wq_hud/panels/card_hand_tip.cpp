#include "wq_hud/panels/card_hand_tip.h"

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/research/texts.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {


std::string culture_hand_card(const CulturePowerState& state) {
  std::string title;
  if (state.card != nullptr) title = research::culture_unique_text(state.card->id, culture_special_line(*state.card));
  std::string status;
  switch (state.phase) {
    case ItemPhase::Ready:
      status = fmt::format("{} of {} cards. Drag one onto the map, or click it or press I and then click the map.",
                           state.charges, state.max_charges);
      break;
    case ItemPhase::Running:
      status = fmt::format("Running, {} left. {} of {} cards.", game::format_mm_ss(state.seconds_left), state.charges,
                           state.max_charges);
      break;
    case ItemPhase::NoCharge:
      status = state.recharge ? fmt::format("No card. The next one comes in {}.", game::format_mm_ss(state.recharge->seconds))
                              : std::string("No card left.");
      break;
    case ItemPhase::WaitForLand: status = "Playable once the land is claimed."; break;
  }
  std::string next;
  if ((state.phase == ItemPhase::Ready || state.phase == ItemPhase::Running) && state.recharge)
    next = fmt::format(" Next card in {}.", game::format_mm_ss(state.recharge->seconds));
  // The touch layout words the ways to play it for a finger.
  return ui::touch_wording(ui::touch_layout_flag(), fmt::format("{}\n{}{}", title, status, next)).into_string();
}

}  // namespace wq::hud
