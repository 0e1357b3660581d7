#pragma once
// The pointer's line while the culture item is armed: where it may be dropped,
// what it will do and how to put it back, or why the hovered tile is refused.
// Built from the item's own inputs so that any holder of the armed item's
// state can ask for it; nothing here changes the match.

#include <array>
#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_hud/prompts/prompt_state.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// What the aim check said of the pointer's tile: its hint text, whether the
// item may go there, and whether the chosen silo is short of warheads.
struct ItemAimView {
  std::optional<std::string> hint;
  bool valid = false;
  bool bombs_short = false;
};

// The armed item: none when the realm has nothing to play.
struct ArmedItem {
  u8 item_kind = 0;    // 0 Dates and Milk ... 5 Military Parade
  u8 target_kind = 0;  // where it goes: 0 and 4 own land, 1 an attack, 2 a silo's target, 3 enemy coast or land
  std::array<u8, 3> card_colour{255, 179, 71};
};

struct CultureItemInputs {
  std::optional<ArmedItem> item;
  std::optional<ItemAimView> aim;  // none: no tile hovered yet
  bool phone_hud = false;
};

std::string_view culture_item_name(u8 item_kind);

// The armed item of the local realm's culture; none without a realm, a culture
// or the "armed" state.
std::optional<ArmedItem> armed_culture_item(const sim::Match& match, std::optional<u16> realm, bool armed);

PointerLine culture_item_prompt(const CultureItemInputs& in);

}  // namespace wq::hud
