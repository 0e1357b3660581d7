#pragma once
// The per-item helpers of the lobby's team lists: one team's line of the teams
// summary, the items of the team picker, the two items of the AI team choice,
// and the split of the players' team numbers by the team count. Each works on
// one item of a list its caller walks in order; none keeps state.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::game {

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

// One lobby member's team as the lobby screens show it.
struct MemberTeamRow {
  u16 member = 0;
  u8 listed_team = 0;   // from the listed teams, or the previous member's team
  bool listed = false;  // the listed teams hold the member's position
  u8 team = 0;
  bool in_team = false;
  friend bool operator==(const MemberTeamRow&, const MemberTeamRow&) = default;
};

// A member's own choice: state 0 no team, 1 in a team, anything else no choice.
struct MemberPick {
  u8 state = 2;
  u8 team = 0;
};

// What the members' rows are made from.
struct MemberTeamSources {
  std::vector<u8> listed_teams;  // by position
  usize first_position = 0;      // of the first member in `listed_teams`
  bool viewer_is_host = false;
  u16 viewer = 0;
  u8 team_count = 0;
  std::map<u16, std::pair<bool, u8>> host_table;  // member → (in a team, team)
  MemberPick own;                                   // the viewer's pending choice
  bool keep_listed = false;                       // ... or keep the listed team
  std::map<u16, MemberPick> member_table;           // member → its choice
};

// One row per member, in the lobby's order. The host reads its own table; the
// others read their pending choice for their own row and the members' table
// for the rest. Only a team below the team count is a team.
std::vector<MemberTeamRow> resolve_member_teams(const std::vector<u16>& members, const MemberTeamSources& in);

}  // namespace wq::game
