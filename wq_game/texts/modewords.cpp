#include "wq_game/texts/modewords.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/teamsides.h"
#include "wq_sim/rules.h"

namespace wq::game {
namespace {

// Seconds after the invaders' event before a land win counts, and until the bell.
constexpr u32 NO_LAND_WIN_SECONDS = 180;
constexpr u32 BELL_SECONDS = 600;
constexpr u32 EARLY_END_PERCENT = 80;

}  // namespace

std::string neighbours_sides_rule(std::string_view arrival, std::string_view place) {
  return fmt::format(
      "No win by land until {0} after {1}. SIDES decides who wins: the most land at the bell, {2} after {1} ({3}% ends "
      "Free for all early). If no realm is left, {4} fell.",
      format_mm_ss(NO_LAND_WIN_SECONDS), arrival, format_mm_ss(BELL_SECONDS), EARLY_END_PERCENT, place);
}

std::string invader_rule_line(std::string_view event, std::string_view place) {
  return neighbours_sides_rule(event, place);
}

std::string region_name(std::string_view map) {
  const std::string key = sim::map_key(map);
  if (key == "world") return "The world";
  if (key == "switzerlandneighbours") return "Switzerland";
  return key;
}

std::string outsider_victory_line(std::string_view map) {
  if (sim::map_key(map) == "world") return "The world fell to the invaders";
  return fmt::format("{} fell to its neighbours", region_name(map));
}


std::string siege_text(f32 ratio, u32 seconds) {
  if (ratio >= 99.95f) return fmt::format("SIEGE 99+:1 \u00b7 {}", format_mm_ss(seconds));
  // No troops about the keep sum to -0, which reads as 0.
  if (ratio == 0.0f) ratio = 0.0f;
  return fmt::format("SIEGE {:.1f}:1 \u00b7 {}", ratio, format_mm_ss(seconds));
}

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

std::string number_word(u32 n) {
  static constexpr std::string_view WORDS[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight"};
  return n < std::size(WORDS) ? std::string(WORDS[n]) : std::to_string(n);
}

std::string join_and(std::span<const std::string> names) {
  if (names.empty()) return {};
  if (names.size() == 1) return names[0];
  std::string head;
  for (usize i = 0; i + 1 < names.size(); ++i) head += (i == 0 ? "" : ", ") + names[i];
  return fmt::format("{} and {}", head, names.back());
}

std::vector<std::string> clipped_names(std::span<const std::string> names, usize n) {
  std::vector<std::string> out;
  for (usize i = 0; i < std::min(n, names.size()); ++i) out.push_back(clip12(names[i]));
  return out;
}

std::string name_list_text(std::span<const std::string> names, usize limit) {
  const usize shown = std::min(std::max<usize>(limit, 1), names.size());
  std::vector<std::string> list = clipped_names(names, shown);
  if (names.size() > shown) list.back() = fmt::format("{} +{}", list.back(), names.size() - shown);
  std::string out;
  for (usize i = 0; i < list.size(); ++i) out += (i == 0 ? "" : ", ") + list[i];
  return out;
}

std::optional<std::string> fit_list_text(std::string_view label, std::span<const std::string> items, usize max_chars) {
  if (items.empty()) return std::nullopt;
  const auto chars = [](std::string_view text) { return decode_utf8(text).size(); };
  std::string out = fmt::format("{}: {}", label, items[0]);
  if (chars(out) > max_chars) out = items[0];
  for (usize i = 1; i < items.size(); ++i) {
    std::string longer = fmt::format("{}, {}", out, items[i]);
    if (chars(longer) > max_chars) break;
    out = std::move(longer);
  }
  return out;
}

std::string invader_wording(bool invaders, std::string_view text) {
  if (invaders) {
    static constexpr std::pair<std::string_view, std::string_view> BEGINNINGS[] = {
        {"the neighbours' land", "the invaders' land"},
        {"the neighbours do not talk", "the invaders do not talk"},
    };
    for (const auto& [from, to] : BEGINNINGS)
      if (text.starts_with(from)) return fmt::format("{}{}", to, text.substr(from.size()));
  }
  return std::string(text);
}

// ---- goal clocks and standings

namespace {

usize event_index(u8 outsider) { return outsider <= 2 ? outsider + 1u : 0u; }

// The share of a side, else the place.
std::string standing_figure(const GoalStanding& standing) {
  if (standing.kind == GoalStanding::Kind::Side) return fmt::format("{:.0f}%", standing.share);
  return ordinal(standing.rank);
}

std::string short_line(std::string_view word, u32 seconds, const std::optional<GoalStanding>& standing) {
  if (!standing) return clip24(fmt::format("{} {}", word, format_mm_ss(seconds)));
  return clip24(fmt::format("{} {} · {}", word, format_mm_ss(seconds), standing_figure(*standing)));
}

}  // namespace

std::string_view long_event_name(u8 outsider) {
  static constexpr std::string_view NAMES[] = {"BELL", "ATLANTIS RISES", "ALIENS LAND", "THE LUNAR REICH DROPS"};
  return NAMES[event_index(outsider)];
}

std::string_view short_event_name(u8 outsider) {
  static constexpr std::string_view NAMES[] = {"BELL", "ATLANTIS", "ALIENS", "MOON"};
  return NAMES[event_index(outsider)];
}

std::string clock_standing_text(u32 seconds, const std::optional<GoalStanding>& standing) {
  const std::string clock = format_mm_ss(seconds);
  if (!standing) return clock;
  std::string figure;
  switch (standing->kind) {
    case GoalStanding::Kind::You: figure = fmt::format("you {:.0f}% ({})", standing->share, ordinal(standing->rank)); break;
    case GoalStanding::Kind::Team:
      figure = fmt::format("{} {:.0f}% ({})", clip12(standing->name), standing->share, ordinal(standing->rank));
      break;
    case GoalStanding::Kind::Side:
      figure = fmt::format("{} {:.0f}%", standing->alone ? "you" : "humans", standing->share);
      break;
  }
  return fmt::format("{} · {}", clock, figure);
}

std::string event_clock_line(u8 outsider, u32 seconds, const std::optional<GoalStanding>& standing) {
  return fmt::format("{} {}", long_event_name(outsider), clock_standing_text(seconds, standing));
}

std::string event_short_line(u8 outsider, u32 seconds, const std::optional<GoalStanding>& standing) {
  return short_line(short_event_name(outsider), seconds, standing);
}

std::string bell_or_arrive_line(bool bell, u32 seconds, const std::optional<GoalStanding>& standing) {
  return short_line(bell ? "BELL" : "ARRIVE", seconds, standing);
}

std::string bell_or_neighbours_line(bool bell, u32 seconds, const std::optional<GoalStanding>& standing) {
  if (bell) return fmt::format("{} {}", "BELL", clock_standing_text(seconds, standing));
  return fmt::format("{} {} {}", "NEIGHBOURS", "ARRIVE", clock_standing_text(seconds, standing));
}

std::string bell_rank_line(u32 seconds, u64 rank) {
  return clip24(fmt::format("BELL {} · you {}", format_mm_ss(seconds), ordinal(rank)));
}

std::string bell_team_line(u32 seconds, u64 rank) {
  return clip24(fmt::format("BELL {} · team {}", format_mm_ss(seconds), ordinal(rank)));
}

std::string bell_alive_line(u32 seconds, u32 alive) {
  return clip24(fmt::format("BELL {} · {} alive", format_mm_ss(seconds), alive));
}

std::string bell_alive_caps_text(u32 seconds, u32 alive) {
  return fmt::format("BELL {} · {} ALIVE", format_mm_ss(seconds), alive);
}

std::string last_circle_line(u32 seconds, u32 alive) {
  return fmt::format("LAST CIRCLE · {}", bell_alive_caps_text(seconds, alive));
}

std::string rings_left_text(u32 seconds, u32 rings_left, u32 alive) {
  return fmt::format("IN {} · {} {} LEFT · {} ALIVE", format_mm_ss(seconds), rings_left,
                     rings_left == 1 ? "RING" : "RINGS", alive);
}

std::string snow_rings_line(u32 seconds, u32 rings_left, u32 alive) {
  return fmt::format("SNOW {}", rings_left_text(seconds, rings_left, alive));
}

std::string snow_alive_line(u32 seconds, u32 alive) {
  return clip24(fmt::format("SNOW {} · {} alive", format_mm_ss(seconds), alive));
}

std::string snow_alive_caps_line(u32 alive) { return fmt::format("SNOW · {}", fmt::format("{} ALIVE", alive)); }

std::string snow_alive_short_line(u32 alive) { return clip24(fmt::format("SNOW · {} alive", alive)); }

std::string share_clock_text(std::string_view own_label, u32 seconds_left, f32 own_share,
                             const std::optional<LeaderShare>& leader) {
  std::string out = fmt::format("{} {:.0f}%", own_label, own_share);
  if (leader) out += fmt::format(" · {} {:.0f}%", clip12(leader->name), leader->share);
  return out + fmt::format(" · {} left", format_mm_ss(seconds_left));
}

std::string launch_window_line(std::string_view own_label, u32 bell_seconds, u32 seconds_left, f32 own_share,
                               const std::optional<LeaderShare>& leader, bool closed) {
  if (closed) return "LAUNCH WINDOW CLOSED";
  return fmt::format("BIGGEST AT {} · {}", format_mm_ss(bell_seconds),
                     share_clock_text(own_label, seconds_left, own_share, leader));
}

std::string pass_you_line(u32 held_seconds, u32 target_seconds) {
  return clip24(fmt::format("PASS · you {}/{}", format_mm_ss(held_seconds), format_mm_ss(target_seconds)));
}

std::string flag_clocks_line(const std::optional<LeaderClock>& leader, u32 own_held, u32 target_seconds, bool late,
                             u32 bell_seconds) {
  std::string out;
  if (leader) out = fmt::format("{} {} · ", clip12(leader->name), format_mm_ss(leader->seconds));
  out += fmt::format("you {}", format_mm_ss(own_held));
  if (late) return out + fmt::format(" · BELL {}", format_mm_ss(bell_seconds));
  return out + fmt::format(" · {} wins", format_mm_ss(target_seconds));
}

std::string pass_caption(const std::optional<LeaderClock>& leader, u32 own_held, u32 target_seconds, bool late,
                         u32 bell_seconds) {
  return fmt::format("THE PASS · {}", flag_clocks_line(leader, own_held, target_seconds, late, bell_seconds));
}

std::string pass_clocks_summary(const std::optional<LeaderClock>& leader, u32 own_held, u32 target_seconds, bool late,
                                u32 bell_seconds) {
  return pass_caption(leader, own_held, target_seconds, late, bell_seconds);
}

std::string stage_caption(u32 stage) { return fmt::format("{} {}", "STAGE", stage); }

std::string start_caption(std::string_view name) { return clip24(fmt::format("START {}", clip12(name))); }

std::string share_pair_text(std::string_view own_label, const std::optional<LeaderShare>& leader, f32 own_share) {
  std::string out;
  if (leader) out = fmt::format(" · {} {:.0f}%", clip12(leader->name), leader->share);
  return out + fmt::format(" · {} {:.0f}%", own_label, own_share);
}

std::string stage_status_line(std::string_view own_label, const std::optional<LeaderShare>& leader, u32 stage,
                              std::string_view zone, u32 seconds, f32 own_share) {
  return fmt::format("{} · {} · {}{}", stage_caption(stage), upper_case_text(zone), format_mm_ss(seconds),
                     share_pair_text(own_label, leader, own_share));
}

std::string zone_shares_line(std::string_view own_label, std::string_view zone, u32 seconds,
                             const std::optional<LeaderShare>& leader, f32 own_share) {
  return fmt::format("{} {}{}", upper_case_text(zone), format_mm_ss(seconds),
                     share_pair_text(own_label, leader, own_share));
}

std::string zone_rank_line(std::string_view label, std::string_view zone, u32 seconds, u64 rank) {
  return clip24(
      fmt::format("{} {} · {} {}", upper_case_text(zone), format_mm_ss(seconds), label, ordinal(rank)));
}

std::string count_pair_line(const std::optional<LeaderCount>& leader, u32 own_count) {
  if (!leader) return fmt::format("you {}", own_count);
  return fmt::format("{} {} · you {}", clip12(leader->name), leader->count, own_count);
}

}  // namespace wq::game
