#pragma once
// Texts of the modes and their goals: the rule line of Outside Threat's
// invaders, which the set-up's rule cards show, the goal clocks the goal gauge
// shows and the tour's stage lines, with the helpers they share (clocks,
// ordinals, shortened names and lists, number words, capitals). The builders
// keep no state and read nothing but their arguments.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::game {

// Outside Threat's SIDES sentence: "No win by land until 3:00 after {arrival}.
// SIDES decides who wins: the most land at the bell, 10:00 after {arrival} (80%
// ends Free for all early). If no realm is left, {place} fell."
std::string neighbours_sides_rule(std::string_view arrival, std::string_view place);
// The same sentence, as the lobby's rule cards ask for it.
std::string invader_rule_line(std::string_view event, std::string_view place);

// "The world" for the world map, "Switzerland" for the neighbours map, else the key.
std::string region_name(std::string_view map);
// "The world fell to the invaders" on the world map; else "{region} fell to its neighbours".
std::string outsider_victory_line(std::string_view map);
// The end text of an Outside Threat match that no realm survived.
inline std::string fell_text(std::string_view map) { return outsider_victory_line(map); }
// "SIEGE {ratio}:1 · {m:ss}" with the ratio to one decimal, "SIEGE 99+:1 · {m:ss}" from 99.95.
std::string siege_text(f32 ratio, u32 seconds);
// A place: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 111th, 0th.
std::string ordinal(u64 rank);
// At most 12 characters: a longer text becomes its first 11 and "…".
std::string clip12(std::string_view text);
// The text in capitals, counted in characters: Latin (with ß as "SS"), Greek
// and Cyrillic letters; every other character as it is.
std::string upper_case_text(std::string_view text);
// "no", "one" … "eight", then digits from 9 on.
std::string number_word(u32 n);
// "", "A", "A and B", "A, B and C" (no comma before "and").
std::string join_and(std::span<const std::string> names);
// The first `n` names, each shortened to 12 characters.
std::vector<std::string> clipped_names(std::span<const std::string> names, usize n);
// At most `limit` names (0 counts as 1) shortened to 12 characters, joined by
// ", ", the last shown one followed by " +{left out}" when names are left out.
std::string name_list_text(std::span<const std::string> names, usize limit);
// "{label}: {first}" (or the first item alone when that is already longer than
// `max_chars`), then ", {item}" while the text stays within `max_chars`
// characters; the first item that does not fit ends the list. None without items.
std::optional<std::string> fit_list_text(std::string_view label, std::span<const std::string> items, usize max_chars);
// With `invaders`, a text that begins "the neighbours' land" or "the neighbours
// do not talk" begins "the invaders' …" instead; anything else is unchanged.
std::string invader_wording(bool invaders, std::string_view text);

// ---- goal clocks and standings

// The outsider ahead: 0 Atlantis, 1 the aliens, 2 the Lunar Reich; the bell
// when no outsider is ahead.
inline constexpr u8 OUTSIDER_NONE = 255;
// "BELL", "ATLANTIS RISES", "ALIENS LAND", "THE LUNAR REICH DROPS".
std::string_view long_event_name(u8 outsider);
// "BELL", "ATLANTIS", "ALIENS", "MOON".
std::string_view short_event_name(u8 outsider);

// What a goal clock shows beside the time.
struct GoalStanding {
  enum class Kind : u8 { You = 0, Team = 1, Side = 2 };
  Kind kind = Kind::You;
  std::string name;    // Team
  f32 share = 0;       // percent
  u64 rank = 0;        // You and Team
  bool alone = false;  // Side: the side is the player alone
};

std::string clock_standing_text(u32 seconds, const std::optional<GoalStanding>& standing);
std::string event_clock_line(u8 outsider, u32 seconds, const std::optional<GoalStanding>& standing);
std::string event_short_line(u8 outsider, u32 seconds, const std::optional<GoalStanding>& standing);
std::string bell_or_arrive_line(bool bell, u32 seconds, const std::optional<GoalStanding>& standing);
std::string bell_or_neighbours_line(bool bell, u32 seconds, const std::optional<GoalStanding>& standing);
std::string bell_rank_line(u32 seconds, u64 rank);
std::string bell_team_line(u32 seconds, u64 rank);
std::string bell_alive_line(u32 seconds, u32 alive);
std::string bell_alive_caps_text(u32 seconds, u32 alive);
std::string last_circle_line(u32 seconds, u32 alive);
std::string rings_left_text(u32 seconds, u32 rings_left, u32 alive);
std::string snow_rings_line(u32 seconds, u32 rings_left, u32 alive);
std::string snow_alive_line(u32 seconds, u32 alive);
std::string snow_alive_caps_line(u32 alive);
std::string snow_alive_short_line(u32 alive);

// A side ahead in a stage's circle and its share of it in percent.
struct LeaderShare {
  std::string name;
  f32 share = 0;
};
// A side ahead in stage wins and its count.
struct LeaderCount {
  std::string name;
  u32 count = 0;
};

// "{own} {share}%", " · {leader} {share}%" when there is one, " · {clock} left".
std::string share_clock_text(std::string_view own_label, u32 seconds_left, f32 own_share,
                             const std::optional<LeaderShare>& leader);
// "LAUNCH WINDOW CLOSED", or "BIGGEST AT {bell} · " and the share clock.
std::string launch_window_line(std::string_view own_label, u32 bell_seconds, u32 seconds_left, f32 own_share,
                               const std::optional<LeaderShare>& leader, bool closed);
// "PASS · you {held}/{target}", at most 24 characters.
std::string pass_you_line(u32 held_seconds, u32 target_seconds);
// A side holding the Pass longest and its held clock.
struct LeaderClock {
  std::string name;
  u32 seconds = 0;
};
// "{leader} {held} · you {held}", then " · BELL {bell}" when late, else " · {target} wins".
std::string flag_clocks_line(const std::optional<LeaderClock>& leader, u32 own_held, u32 target_seconds, bool late,
                             u32 bell_seconds);
// "THE PASS · " and the flag clocks: the goal gauge's caption of the Pass.
std::string pass_caption(const std::optional<LeaderClock>& leader, u32 own_held, u32 target_seconds, bool late,
                         u32 bell_seconds);
// The same caption, as the goal gauge asks for it.
std::string pass_clocks_summary(const std::optional<LeaderClock>& leader, u32 own_held, u32 target_seconds, bool late,
                                u32 bell_seconds);
// "STAGE {n}".
std::string stage_caption(u32 stage);
// "START {name}", at most 24 characters.
std::string start_caption(std::string_view name);

// " · {leader} {share}%" when there is a leader (name shortened to 12), then
// " · {own label} {own share}%"; shares rounded to whole percents.
std::string share_pair_text(std::string_view own_label, const std::optional<LeaderShare>& leader, f32 own_share);
// "STAGE 2 · BERN · 1:05 · Red 40% · you 30%".
std::string stage_status_line(std::string_view own_label, const std::optional<LeaderShare>& leader, u32 stage,
                              std::string_view zone, u32 seconds, f32 own_share);
// "BERN 1:05 · Red 40% · you 30%".
std::string zone_shares_line(std::string_view own_label, std::string_view zone, u32 seconds,
                             const std::optional<LeaderShare>& leader, f32 own_share);
// "BERN 1:05 · you 2nd", at most 24 characters.
std::string zone_rank_line(std::string_view label, std::string_view zone, u32 seconds, u64 rank);
// "Red 2 · you 1", or "you 1" without a leader.
std::string count_pair_line(const std::optional<LeaderCount>& leader, u32 own_count);

}  // namespace wq::game
