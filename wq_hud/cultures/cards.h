#pragma once
// What the culture cards read of the six culture records: the lookup by
// culture number (the simulation's own table), whether a culture is in play,
// the research a culture knows from the start as one text, and the names of
// the item kinds that the cards show as the item's title.

#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_sim/cultures/cultures.h"

namespace wq::hud {

// Card values on the culture screens: 1 to 6 a culture, these two besides.
inline constexpr u8 RANDOM_CARD = 255;
inline constexpr u8 NO_CARD = 254;

using sim::CultureCard;
using sim::culture_by_id;
using sim::culture_in_game;

// The names of the research projects the culture knows from the start, joined
// as a list ("Rocketry and Engineering"); none without a record or a project.
std::optional<std::string> culture_uniques_text(u8 culture);
// The item's title on the cards, by the record's item kind.
using sim::item_kind_name;

}  // namespace wq::hud
