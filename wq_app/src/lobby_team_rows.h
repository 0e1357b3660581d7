#pragma once
// The per-item helpers of the lobby's team lists: one team's line of the teams
// summary, the items of the team picker, the two items of the AI team choice,
// and the split of the players' team numbers by the team count. Each works on
// one item of a list its caller walks in order; none keeps state.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::app {

// The team words by team index; every index from 3 on reads "Purple".
inline constexpr std::string_view TEAM_COLOUR_NAMES[] = {"Red", "Blue", "Green", "Purple"};
std::string_view team_colour_name(usize team);

// One item of the team picker.
struct TeamChoice {
  std::string label;
  std::optional<std::string> hint;
  std::optional<u8> team;
  bool selected = false;
  friend bool operator==(const TeamChoice&, const TeamChoice&) = default;
};

// One item of a row of choices; `unavailable` exactly when the hint is "Coming soon".
struct ChoiceItem {
  std::string label;
  std::optional<std::string> hint;
  bool unavailable = false;
  u8 value = 0;
  bool selected = false;
  friend bool operator==(const ChoiceItem&, const ChoiceItem&) = default;
};

struct TeamPlayer {
  std::string name;
  usize team = 0;
};

// Team `team`'s line: "Red: A + B + 2 nations"; an empty team reads "nobody"
// with worded counts and "0" with bare ones. `nations` holds a count for every
// team up to `team`.
std::string team_roster_line(usize team, const std::vector<TeamPlayer>& players, bool hide_names,
                             const std::vector<u32>& nations, bool bare_counts);

// One picker item for each team index from `first` up to, not including, `end`.
std::vector<TeamChoice> team_choices(u8 first, u8 end, std::optional<u8> current);

// "AI joins teams" (0) and "AI on its own" (1); in Whiteout the AI is always on
// its own, whatever the setting says.
std::vector<ChoiceItem> ai_team_choices(bool whiteout, u8 setting);

// The numbers below `n` and the others, each in the order given.
std::pair<std::vector<u8>, std::vector<u8>> split_team_numbers(const std::vector<u8>& numbers, u8 n);

}  // namespace wq::app
