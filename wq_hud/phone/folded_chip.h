#pragma once
// The chip that stands for a folded selection card: it names what is selected
// ("Your leader" for the realm's own Supreme Leader) and a tap on it brings the
// card back.

#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// The chip's title for the unit at `slot`; none when the slot is past the
// unit list or the unit is gone.
std::optional<std::string_view> folded_chip_title(const sim::Match& match, std::optional<u16> local, u32 slot);

// Where the chip stands on the phone: at the top right of the overlay's room, 220 s × 48 s.
ui::Rect folded_chip_rect(ui::Rect overlay, f32 s);

// Draws the chip while the HUD's chip is shown for the selected `slot`; a tap
// unfolds the card.
void folded_card_chip(ui::Context& ctx, Hud& hud, const HudInput& input, u32 slot);

}  // namespace wq::hud
