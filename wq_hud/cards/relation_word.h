#pragma once
// The row a card shows for another realm's thing: "{realm}'s" and how that
// realm stands to the viewer ("yours", "your ally", "your team", "at war with
// you", "not allied") in its tone.

#include <optional>
#include <string_view>
#include <utility>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
struct Unit;
}  // namespace wq::sim

namespace wq::ui {
class Ui;
}

namespace wq::hud {

// The word and its tone for the realm as the viewer (none: a spectator) sees it.
std::pair<std::string_view, ui::Color32> relation_of(const sim::Match& match, std::optional<u16> viewer, u16 realm);
// The row's body: the realm's name with "'s" in the dim tone, then the word as a tag.
void relation_title_row(ui::Ui& ui, const sim::Match& match, u16 realm, std::string_view word, ui::Color32 tone);
// The same title line for a unit's owner (the Bunker card's owner).
void owner_title_row(ui::Ui& ui, const sim::Match& match, const sim::Unit& unit, std::string_view word,
                     ui::Color32 tone);
// The row of how the realm stands to the viewer: one horizontal row of `relation_title_row`.
void relation_word(ui::Ui& ui, const sim::Match& match, std::optional<u16> viewer, u16 realm);

}  // namespace wq::hud
