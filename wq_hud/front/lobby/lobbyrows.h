#pragma once
// The rows of a match's set-up page (the singleplayer set-up and the online
// lobby): the option record of a row and the rule of tapping one, with the line
// that a greyed option shows for four seconds; the options of the EXTRA WIN and
// AI PLAYERS rows; the sides label; the arrival word; and the scripted set-up of
// the capture run (`--lobby-set` and `--lobby-tap`).

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/setup/lobby_setup.h"
#include "wq_net/wire/server_msg.h"
#include "wq_ui/gui/geometry.h"

namespace wq::hud {

// One option of a row, built fresh each frame or tap. `V` is what choosing it
// sets: a byte (EXTRA WIN), a flag (AI PLAYERS) or a sides choice (SIDES).
template <class V>
struct RowOption {
  std::string label;
  std::optional<std::string> refusal;  // why the option is greyed; none when open
  bool coming_soon = false;            // the refusal is exactly "Coming soon"
  bool selected = false;               // the row's current value
  V value{};
};

// An option with its refusal (already a shown sentence); `coming_soon` follows
// from the text.
template <class V>
RowOption<V> row_option(std::string label, std::optional<std::string> refusal, bool selected, V value) {
  const bool soon = refusal && *refusal == "Coming soon";
  return RowOption<V>{std::move(label), std::move(refusal), soon, selected, std::move(value)};
}

// A sides choice: the sides and, for teams, the team count.
struct SidesChoice {
  u8 sides = 0;
  u8 team_count = 0;
  friend bool operator==(const SidesChoice&, const SidesChoice&) = default;
};

// The line of the last greyed option tapped on a set-up page.
struct RowNote {
  std::optional<std::string> text;
  f64 expires_at = 0.0;            // shown while the GUI's input clock is below it
  std::optional<ui::Rect> anchor;  // the tapped option; the panel that draws the note fills it
  bool refused = false;            // a real refusal, not "Coming soon"
  u8 group = 0;                    // 0 SIDES and AI PLAYERS, 1 EXTRA WIN, 2 and 3 the MODE strip
};

inline constexpr f64 ROW_NOTE_SECONDS = 4.0;

// Taps option `index`. A greyed option places its refusal as the note (for four
// seconds from `now`) and gives nothing; an open one clears a note of the same
// group and gives its value. An index past the list does nothing.
template <class V>
std::optional<V> tap_row_option(const std::vector<RowOption<V>>& options, usize index, u8 group, f64 now,
                                RowNote& note) {
  if (index >= options.size()) return std::nullopt;
  const RowOption<V>& option = options[index];
  if (option.refusal) {
    note = RowNote{*option.refusal, now + ROW_NOTE_SECONDS, std::nullopt, !option.coming_soon, group};
    return std::nullopt;
  }
  if (note.text && note.group == group) note = RowNote{};
  return option.value;
}

// "Off", "Hegemony", "Monument", greyed as the set-up's mode refuses them.
std::vector<RowOption<u8>> extra_win_options(const game::LobbySetup& setup);
// ARRIVAL's "5:00", "10:00", "15:00" and "20:00" (the invaders' arrival minute).
std::vector<RowOption<u8>> arrival_options(const game::LobbySetup& setup);
// STRENGTH's "Scaled" (0) and "Brutal" (1).
std::vector<RowOption<u8>> strength_options(const game::LobbySetup& setup);
// PEACE ON ARRIVAL's "Off" (0) and "On" (1); "On" is refused with "the two sides
// never ally" while the humans play against the AI.
std::vector<RowOption<u8>> peace_options(const game::LobbySetup& setup);
// "AI joins teams" and "AI on its own"; with `always_own` (Whiteout) the first is
// greyed and the second selected.
std::vector<RowOption<bool>> ai_players_options(const game::LobbySetup& setup, bool always_own);

// A sides value as a row or caption names it: "Free for all" ("FFA" compact),
// "3 teams", "Humans vs AI" online, else "You vs everyone" ("vs everyone"
// compact).
std::string sides_label(u8 sides, u8 team_count, bool online, bool compact);

// What a listed lobby plays: "" when it names no mode; else the mode's name
// ("Another mode" for a word this game does not know, matched exactly), with "
// · Humans vs AI" for the humans against the AI, or " · 3 teams" for a team
// count of 2, 3 or 4. The lobby browser, the phone lobby and the net probe show it.
std::string lobby_mode_caption(const net::LobbyInfo& lobby);
// A listed lobby's row line: "{mode caption} · {text}", or the text alone when
// the lobby names no mode.
std::string lobby_row_line(const net::LobbyInfo& lobby, std::string_view text);

// "arrival" followed by a whole number of minutes (one optional "+") that is 5,
// 10, 15 or 20; nothing otherwise.
std::optional<u8> parse_arrival_word(std::string_view word);

// The set-up brought in line with its mode: refused sides become free for all, a
// refused extra win off, the own team pick is kept only with teams and a colour
// below the team count (the colour byte stays), an arrival other than 5, 10, 15
// or 20 becomes 15, and the humans against the AI make no peace on arrival.
void settle_setup_choices(game::LobbySetup& setup);

// The scripted set-up of a capture: the set words in order (lower-cased, ASCII
// only; a later word overrides an earlier one), the consistency rules above,
// then the tap word, which stages a greyed option's line. A staged line never
// expires. Unknown words are logged as warnings and skipped.
void apply_lobby_script(game::LobbySetup& setup, RowNote& note, std::span<const std::string> set_words,
                        std::optional<std::string_view> tap_word, bool online);

// The three SIDES options of a set-up: "Free for all" (never greyed); "Teams"
// with the set-up's team count when it plays teams, else the mode's first team
// count (2 when it has none), greyed when the mode plays no team count; "You vs
// everyone" (singleplayer) or "Humans vs AI" (online), greyed as the mode refuses
// it, its refusal worded by `refusal_wording`.
std::vector<RowOption<SidesChoice>> sides_options(const game::LobbySetup& setup, bool online);
// A refusal as a chip's tip: "Coming in a later version" reads "Not in {mode}";
// any other refusal gets a capital first letter, and "Coming soon" takes the
// symbol mark (the flag).
std::pair<std::string, bool> refusal_wording(u8 mode, std::string_view refusal);

}  // namespace wq::hud
