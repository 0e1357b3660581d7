#pragma once
// The words of the path choice overlay: the building kinds' short and long
// names, the stamp's lines, where a path applies, the kind's state under the
// title, the red line's capital and the research note of a locked card.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud::paths {

inline constexpr std::string_view LOST_CHOICE_TEXT = "The choice was not applied. Try again when connected.";
inline constexpr std::string_view OWN_PROJECT_WORDS = "one project of your own";

// "City", "Port", "Defense Post", "Silo", "SAM", "Factory", "Airport", "Lab"; "building" for the rest.
std::string_view kind_short_name(u8 kind);
// "Cities", "Ports", ..., "Laboratories"; "buildings" for the rest.
std::string_view kind_long_name(u8 kind);
// "FOR EVERY", the short name, and "AFTER {}" when a research name is given.
std::vector<std::string> pick_card_tags(u8 kind, std::optional<std::string_view> research);
// Where a path of the kind applies, from how many the realm owns.
std::string pick_scope_hint(const sim::Match& match, u16 realm, u8 kind);
// The kind's state for the realm, with its fixed pick (255 for none).
std::string pick_state_line(const sim::Match& match, u16 realm, u8 kind, u8 fixed_pick);
// "Needs {}. Hold to reserve it now, or choose later."
std::string research_note(std::string_view research);
// The note cut to its first sentence: "Needs {}."
std::string first_sentence(std::string_view note);

}  // namespace wq::hud::paths
