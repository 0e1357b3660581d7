#pragma once
// The words of the end of a match for the local realm: the end card's title and
// line (a win, a loss, an elimination, a surrender, the whole world held) and
// the line that names the winner of a decided match in each mode.

#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// The end card of the moment: its title, its line, and whether it is the
// card of the whole world held (its line is not worded for the mode).
struct EndCardText {
  std::string_view title;
  std::string line;
  bool world_held = false;
  friend bool operator==(const EndCardText&, const EndCardText&) = default;
};
// None while the match goes on for the local realm (or there is none).
std::optional<EndCardText> end_card_text(const sim::Match& match, std::optional<u16> local_realm);

// The winner line of a decided match: by its end reason and its mode.
std::string decided_winner_line(const sim::Match& match);

// The winner's side's line, ahead of the mode's wording: the team's (or the
// humans' or the AI's) result when the match plays in sides and the winner is
// on one; none for a realm alone, whose mode words its win.
std::optional<std::string> winner_line(const sim::Match& match, u16 winner, bool bell);
// The line of a match ended by its mode's special end: "{place} fell", with who held out longest.
std::string special_end_line(const sim::Match& match);
// An end line worded for the mode: as it is in Classic, "{MODE} · {line}" otherwise.
std::string mode_goal_suffix(u8 mode, std::string_view line);
// The line of an eliminated realm when no realm took its last land.
std::string eliminated_line();
// The line of an eliminated realm naming the realm that took it.
std::string taken_by_line(const sim::Match& match, u16 taker);
// The name of a team or side by its number ("Red", "Blue", … or "You", "Humans", "AI").
std::string team_display_name(const sim::Match& match, u8 team);
// 1 when the realm's line of leaders has ended, else 0 (no entry included).
u8 realm_pact_value(const sim::Match& match, u16 realm);

}  // namespace wq::hud
