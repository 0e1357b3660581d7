#pragma once
// Texts of the modes and their goals: the rule line of Outside Threat's
// invaders, which the set-up's rule cards show, and the tour's stage lines with
// the helpers they share (clocks, ordinals, shortened names, capitals). The
// builders keep no state and read nothing but their arguments.

#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::game {

// "No win by land until 3:00 after {event}. SIDES decides who wins: the most
// land at the bell, 10:00 after {event} (80% ends Free for all early). If no
// realm is left, {place} fell."
std::string invader_rule_line(std::string_view event, std::string_view place);

// Whole minutes, a colon and two-digit seconds: 0:00, 2:05, 60:00, 100:00.
std::string clock_of_seconds(u32 seconds);
// A place: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 111th, 0th.
std::string ordinal(u64 rank);
// At most 12 characters: a longer text becomes its first 11 and "…".
std::string clip12(std::string_view text);
// The text in capitals, counted in characters: Latin (with ß as "SS"), Greek
// and Cyrillic letters; every other character as it is.
std::string upper_case_text(std::string_view text);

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
