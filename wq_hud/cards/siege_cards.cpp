#include "wq_hud/cards/siege_cards.h"

namespace wq::hud {

// Filled by the unit cards' work; until then the mode cards show nothing.
std::optional<SiegeCardData> stronghold_card_data(const sim::Match& /*match*/, std::optional<u16> /*local*/) {
  return std::nullopt;
}
std::string siege_label(f32 /*ratio*/, u32 /*seconds*/) { return {}; }
std::string pass_title(const sim::Match& /*match*/, u16 /*realm*/) { return {}; }
std::optional<ArrivalCardData> arrival_card_data(const sim::Match& /*match*/, std::optional<u16> /*local*/) {
  return std::nullopt;
}
std::vector<std::string> arrival_wave_names(const sim::Match& /*match*/, u32 /*arrival_tick*/) { return {}; }

}  // namespace wq::hud
