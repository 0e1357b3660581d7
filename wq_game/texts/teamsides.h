#pragma once
// Teams and sides as every screen names them: the team words and colours, the
// two sides of a match against the AI, the set-up page's preview of who plays in
// which team, the land of each side against the match's winning share, the
// goal card of a realm in a team or side, the line that names a winning team,
// the tour's stage card, and the rule rows that describe the sides on the map
// choice list.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/color.h"
#include "wq_base/types.h"
#include "wq_game/texts/team_rows.h"
#include "wq_sim/game/match.h"
#include "wq_sim/setup/settings.h"
#include "wq_sim/sides.h"

namespace wq::game {

// The colour of a team; every index from 3 on is purple.
Color32 team_colour(usize team);
// A team's or side's name: against the AI side 0 is "You" (one player realm)
// or "Humans" and any other side "AI"; otherwise the team's colour word.
std::string team_name(const sim::Match& match, usize team);
// The colour a team or side is drawn in: against the AI side 0 blue, the others red.
Color32 team_name_colour(const sim::Match& match, usize team);
// A solo side's realm name (empty past the realm list), else the team's name.
std::string side_display_name(const sim::Match& match, const sim::Side& side);

// A set-up page's seat: the player's name and its team; a team at or past the
// team count means none chosen.
struct PreviewSeat {
  std::string name;
  u8 team = 0;
};
// The teams' part of the set-up's preview: what each team's line needs.
struct TeamSummaryTeams {
  const std::vector<TeamPlayer>* players = nullptr;
  bool hide_names = false;
  const std::vector<u32>* nations = nullptr;  // one count per team
};
// The line that sums the teams up: each team's line (its counts bare when
// `detail` is 1), the note on who stays outside the teams unless it is hidden
// and not forced, and "You join the smallest team" when the player is placed
// automatically, joined by " · ".
std::string team_summary_line(u8 team_count, const TeamSummaryTeams& teams, const std::optional<std::string>& note,
                              bool hide_note, bool join_smallest, u32 detail, bool force_note);

// Up to three texts, longest first, without repeated neighbours: who plays in
// which team once the unplaced seats and the AI nations are dealt.
std::vector<std::string> team_preview_rows(const std::vector<PreviewSeat>& seats, bool anonymous, u32 ai_nations,
                                           bool tribes, u8 team_count, bool nations_join_teams);

// One entry of the side standings: a team (or a side against the AI), or a
// nation standing alone.
struct SideTally {
  enum class Kind : u8 { Team, Solo } kind = Kind::Team;
  u8 team = 0;
  u16 realm = 0;
  u64 land = 0;
  friend bool operator==(const SideTally&, const SideTally&) = default;
};

std::vector<SideTally> side_standings(const sim::Match& match);
// The match's land, less the land Outside Threat keeps closed; never 0.
u64 side_land_total(const sim::Match& match);
// A team's share of the land in percent, and its land (0 without an entry).
std::pair<f64, u64> side_share(const sim::Match& match, usize team);
// "Red · 42% together"; the one human against the AI reads "You · 42%".
std::string side_share_text(const sim::Match& match, usize team);
// (team, share) of each team in [first, end) with a seated, living member,
// largest share first, equal shares by team.
std::vector<std::pair<u8, f64>> team_shares(const sim::Match& match, usize first, usize end);
// The share that wins a sided match: the match's own, else 60 against the AI
// and 95 between teams.
f64 side_winning_share(const sim::Match& match);

// What the goal gauge shows of a realm's team or side.
struct GoalCard {
  std::string title;
  std::string main_line;
  std::string short_line;
  std::string label;  // "TEAM" or "SIDE"
  f64 progress = 0;
  friend bool operator==(const GoalCard&, const GoalCard&) = default;
};
std::optional<GoalCard> team_goal_card(const sim::Match& match, u16 realm);
// "TEAM Red · 42% together · Blue 30% · 95% wins".
std::string team_goal_line(usize team, f64 share, const std::optional<std::pair<std::string, f64>>& rival,
                           f64 winning_share);
// "TEAM Red wins at the bell · 42% of the land together".
std::string team_win_line(usize team, f64 share, bool at_the_bell);

// The tour's card of a realm: while the stages run, the stage number, the lit
// stage's line, the standing in its circle and the place; after the last stage
// (or once the tour is won) "STAGE" and the stage wins. Nothing outside a tour.
struct StageCard {
  std::string heading;
  std::vector<std::string> lines;  // three
  f64 progress = 0;                // 0..1
  bool behind = false;
  friend bool operator==(const StageCard&, const StageCard&) = default;
};
std::optional<StageCard> tour_stage_card(const sim::Match& match, u16 realm);

// The rule rows of a mode's sides on the map list: sides kind 1 teams, 2
// against the AI (anything else: nothing).
struct SidesRules {
  std::string heading;
  std::vector<std::string> rows;  // long to short
  friend bool operator==(const SidesRules&, const SidesRules&) = default;
};
std::optional<SidesRules> sides_rule_rows(sim::Mode mode, u8 sides_kind, bool several_humans);

// A text of more than 24 characters: its first 23 and "…".
std::string clip24(std::string_view text);
// The text when it has at most `max_chars` characters, else its first
// `max_chars` - 1 and "…".
std::string cut_with_ellipsis(std::string_view text, usize max_chars);

}  // namespace wq::game
