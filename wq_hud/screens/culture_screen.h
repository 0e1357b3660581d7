#pragma once
// The culture choice screen of the desktop layout: one call a frame while the
// HUD holds the screen's state. It handles the pointer and the keys, takes a
// card and confirms it 0.22 s later (untimed), paints the fan, the rules panel
// and the footer with its corner button, and reports in its result; it never
// touches the match.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/cultures/screen_state.h"

namespace wq::ui {
class Ui;
class Context;
}  // namespace wq::ui

namespace wq::hud {

// Seconds between a take and its confirmation on an untimed screen.
inline constexpr f64 CONFIRM_DELAY = 0.22;

// The footer's message for the state (without the extra line's join).
std::string culture_footer_message(const CultureChoiceState& state);
// The footer's lines: with an extra line, the message and that line; without,
// the message's trailing full stops dropped, " · " and the cultures-off hint.
std::vector<std::string> culture_footer_lines(const CultureChoiceState& state, std::optional<std::string_view> extra);
// The card's name as the screen writes it: the culture's name, or "Random".
std::string culture_card_name(u8 card);

// The start gate's clock ran out on a timed screen: the settled culture's card
// (the first card when it is not dealt) shows as taken at `now`.
void settle_culture_screen(CultureChoiceState& state, u8 culture, f64 now);

CultureScreenResult culture_choice_screen(ui::Ui& ui, CultureScreenState& state,
                                          std::optional<std::string_view> extra_line);

}  // namespace wq::hud
