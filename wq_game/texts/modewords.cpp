#include "wq_game/texts/modewords.h"

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_game/texts/teamsides.h"

namespace wq::game {
namespace {

// Seconds after the invaders' event before a land win counts, and until the bell.
constexpr u32 NO_LAND_WIN_SECONDS = 180;
constexpr u32 BELL_SECONDS = 600;
constexpr u32 EARLY_END_PERCENT = 80;

}  // namespace

std::string invader_rule_line(std::string_view event, std::string_view place) {
  return fmt::format(
      "No win by land until {} after {}. SIDES decides who wins: the most land at the bell, {} after {} ({}% ends "
      "Free for all early). If no realm is left, {} fell.",
      clock_of_seconds(NO_LAND_WIN_SECONDS), event, clock_of_seconds(BELL_SECONDS), event, EARLY_END_PERCENT, place);
}

std::string clock_of_seconds(u32 seconds) { return fmt::format("{}:{:02}", seconds / 60, seconds % 60); }

std::string ordinal(u64 rank) {
  const u64 last = rank % 10, tens = rank % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    if (last == 1) suffix = "st";
    if (last == 2) suffix = "nd";
    if (last == 3) suffix = "rd";
  }
  return fmt::format("{}{}", rank, suffix);
}

std::string clip12(std::string_view text) { return cut_with_ellipsis(text, 12); }

std::string upper_case_text(std::string_view text) {
  std::string out;
  for (usize i = 0; i < text.size();) {
    const char32_t c = next_code_point(text, i);
    if (c == 0xDF) {
      out += "SS";
    } else {
      append_utf8(out, upper_code_point(c));
    }
  }
  return out;
}

std::string share_pair_text(std::string_view own_label, const std::optional<LeaderShare>& leader, f32 own_share) {
  std::string out;
  if (leader) out = fmt::format(" · {} {:.0f}%", clip12(leader->name), leader->share);
  return out + fmt::format(" · {} {:.0f}%", own_label, own_share);
}

std::string stage_status_line(std::string_view own_label, const std::optional<LeaderShare>& leader, u32 stage,
                              std::string_view zone, u32 seconds, f32 own_share) {
  return fmt::format("STAGE {} · {} · {}{}", stage, upper_case_text(zone), clock_of_seconds(seconds),
                     share_pair_text(own_label, leader, own_share));
}

std::string zone_shares_line(std::string_view own_label, std::string_view zone, u32 seconds,
                             const std::optional<LeaderShare>& leader, f32 own_share) {
  return fmt::format("{} {}{}", upper_case_text(zone), clock_of_seconds(seconds),
                     share_pair_text(own_label, leader, own_share));
}

std::string zone_rank_line(std::string_view label, std::string_view zone, u32 seconds, u64 rank) {
  return clip_text(
      fmt::format("{} {} · {} {}", upper_case_text(zone), clock_of_seconds(seconds), label, ordinal(rank)));
}

std::string count_pair_line(const std::optional<LeaderCount>& leader, u32 own_count) {
  if (!leader) return fmt::format("you {}", own_count);
  return fmt::format("{} {} · you {}", clip12(leader->name), leader->count, own_count);
}

}  // namespace wq::game
