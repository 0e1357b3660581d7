#pragma once
// One line of a card in its colour: the record the HUD keeps for the
// highlighted realm's card lines.
#include <array>
#include <string>

#include "wq_base/types.h"

namespace wq::hud {

struct CardLine {
  std::string text;
  std::array<u8, 3> colour{};
  friend bool operator==(const CardLine&, const CardLine&) = default;
};

}  // namespace wq::hud
