#pragma once
// Readers of command-line values: the comma lists and word lookups that option
// refusals and the help text quote, and the small fixed lists behind them. The
// plain number and text readers they build on are the base library's
// (wq_base/text.h).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/text.h"
#include "wq_base/types.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_game/setup/settings_check.h"
#include "wq_game/setup/sides.h"
#include "wq_net/netem/netem.h"
#include "wq_sim/kinds.h"
#include "wq_sim/setup/settings.h"

namespace wq::app::cli {

// A value as a refusal shows it: as given, "an empty value" for none (a
// sentence with a hole would not say what was refused), and one of more than
// SHOWN_VALUE_MOST bytes cut there and ended with "…" (a value pasted by
// mistake does not fill the screen).
inline constexpr usize SHOWN_VALUE_MOST = 80;
std::string shown_value(std::string_view value);

// ---- comma lists (cut at every ",", each piece trimmed, an empty piece refused)

// Team numbers 0 to 3, each an optional "+" and digits; none when any piece is
// not one.
std::optional<std::vector<u8>> read_team_list(std::string_view text);
// NAME=POLICY entries; the refusal is "strategy needs NAME=STRATEGY: ENTRY",
// "strategy realm name is empty" or "unknown strategy POLICY".
Result<std::vector<sim::StrategyFor>> read_strategy_list(std::string_view text);

// ---- words

// The backdrop's camera shots.
enum class BackdropShot : u8 { Establishing, Push, Column, Wide };
// Trimmed, any ASCII letter case: establishing, push, column, wide.
std::optional<BackdropShot> read_backdrop_shot(std::string_view text);

// A key pressed by a capture script, with whether shift is held.
enum class ScriptKey : u8 { Down = 0, Left = 1, Right = 2, Up = 3, Escape = 4, Tab = 5, Enter = 7, Space = 8 };
struct KeyPress {
  ScriptKey key = ScriptKey::Tab;
  bool shift = false;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};
// Trimmed, any ASCII letter case: an optional "shift+" then tab, left, right,
// up, down, enter, space, esc or escape.
std::optional<KeyPress> read_script_key(std::string_view text);

// The culture of a name, with letter case, white space and hyphens ignored:
// "none" gives None, "swiss" Switzerland; none for an unknown name.
std::optional<sim::Culture> culture_by_name(std::string_view text);
// The six culture names, "Egypt, Poland, Switzerland, Greece, USA, North Korea".
std::string_view culture_names_text();

// classic, doomsday, whiteout, flag, tour, neighbours (already lower-cased).
std::optional<sim::Mode> mode_by_name(std::string_view text);
// "Classic", "Doomsday", "Whiteout", "Capture the flag", "Tour de Suisse", "Outside Threat".
std::string_view mode_display_name(sim::Mode mode);

// joins or own (already lower-cased); none for any other word.
std::optional<sim::AiTeams> parse_ai_teams(std::string_view text);

using netem::NetProfile;
// Trimmed, any ASCII letter case: germany, us, egypt.
std::optional<NetProfile> net_profile_by_name(std::string_view text);


// ---- fixed lists and texts

// The kinds that `--disable` can switch off, in kind order: those a match can.
inline constexpr const auto& disable_kinds = game::SWITCHABLE_KINDS;
// The display names of `kinds`, in order.
std::vector<std::string_view> kind_display_names(const std::vector<sim::UnitKind>& kinds);


// The titles of the menu backdrop's scenes, in order: "THE GULF OF CORINTH",
// "THE IRISH SEA".
std::vector<std::string_view> backdrop_scene_titles();

// The Outside Threat's brutal troop floor of an arrival row (rows above 3 count as 3).
f64 brutal_strength_floor(usize row);

// The lines of a script file: cut at each "\n", a "\r" before it dropped; a
// final "\n" makes no empty last line.
std::vector<std::string> script_lines(std::string_view text);

}  // namespace wq::app::cli
