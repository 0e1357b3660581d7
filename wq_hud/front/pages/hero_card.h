#pragma once
// The hero card of the chosen mode on the set-up page: a picture of the
// chosen map with the mode's places (left half), the mode's title, its
// one-line description and its fitted rule rows, and outside Classic the
// "How this mode works" button. Stateless: drawn from the set-up each frame.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_game/setup/match_setup.h"
#include "wq_hud/front/pages/mode_picture.h"
#include "wq_hud/front/pages/rule_rows.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

struct Hud;

inline constexpr std::string_view HOW_THIS_MODE_WORKS = "How this mode works";
inline constexpr std::string_view HERO_LOCKED_TEXT = "The mode is set when the lobby is opened, and stays.";

struct HeroCardInput {
  std::span<const std::string> maps;  // the page's map list
  std::optional<MapThumb> thumb;      // the chosen map's thumbnail, when there is one
  bool rows_flag = false;
  bool locked = false;
  u32 players = 1;  // human seats
  f32 scale = 1;
};
// The card's picture of a map: its thumbnail (made on first use), none when
// the map's grid cannot be read.
std::optional<MapThumb> hero_card_thumb(ui::Context& ctx, Hud& hud, std::string_view map);
// The touch card's text rows, laid out from (0, 0) as the card lays them out
// under its picture when it is `card_width` wide (at that width less 20 s).
std::vector<PlacedRuleRow> hero_card_text_rows(ui::Context& ctx, const game::MatchChoices& setup,
                                               const HeroCardInput& input, f32 card_width);
// The height the touch card keeps for those rows: 16 s and the last row's
// bottom (16 s without rows).
f32 hero_card_text_height(std::span<const PlacedRuleRow> rows, f32 s);

// The button's rectangle and whether it was clicked this frame; none for
// Classic.
std::optional<std::pair<ui::Rect, bool>> mode_hero_card(ui::Ui& ui, ui::Rect card, const game::MatchChoices& setup,
                                                        const HeroCardInput& input);

}  // namespace wq::hud
