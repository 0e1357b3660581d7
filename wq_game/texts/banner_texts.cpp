#include "wq_game/texts/banner_texts.h"

#include <array>

#include <fmt/format.h>

#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_sim/game/match.h"
#include "wq_sim/outsiders/outsider_turn.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/rules.h"

namespace wq::game {
namespace {

// The peace on arrival and the land share that ends a mode match, as the texts
// print them whatever the settings hold.
constexpr u32 PEACE_SECONDS = sim::ARRIVAL_PEACE_TICKS / sim::TICKS_A_SECOND;
constexpr u32 MODE_LAND_WIN_PERCENT = static_cast<u32>(sim::MODE_WIN_PERCENT);

constexpr u8 ATLANTIS = 0;
constexpr u8 ALIENS = 1;

std::string took_land_line(std::string_view name) {
  return fmt::format("{} took {}% of the land", name, MODE_LAND_WIN_PERCENT);
}

std::string biggest_at_bell_line(std::string_view name) { return fmt::format("{} was the biggest at the bell", name); }

bool first_is_you(std::span<const std::string> targets) { return !targets.empty() && targets[0] == "you"; }

std::string comma_joined(std::span<const std::string> items) {
  std::string out;
  for (usize i = 0; i < items.size(); ++i) out += (i == 0 ? "" : ", ") + items[i];
  return out;
}

// The projects first (when there are any), then the buildings.
std::vector<std::string> kit_items(u32 projects, const BuildingCounts& kit) {
  std::vector<std::string> items;
  if (projects != 0) items.push_back(fmt::format("{} {}", projects, projects == 1 ? "project" : "projects"));
  for (std::string& word : count_words(kit)) items.push_back(std::move(word));
  return items;
}

}  // namespace

std::string mode_prefixed_text(sim::Mode mode, std::string_view text) {
  static constexpr std::array<std::string_view, 5> NAMES = {"Doomsday", "Whiteout", "Capture the flag",
                                                             "Tour de Suisse", "Outside Threat"};
  if (mode == sim::Mode::Classic) return std::string(text);
  const usize index = static_cast<usize>(mode) - 1;
  return fmt::format("{} · {}", upper_case_text(NAMES[index]), text);
}

std::vector<std::string> count_words(const BuildingCounts& kit) {
  struct Word {
    u32 count;
    std::string_view one, many;
  };
  // The text's order, not the record's: silos before airports and SAMs.
  const std::array<Word, 7> words = {{{kit.cities, "city", "cities"},
                                      {kit.posts, "post", "posts"},
                                      {kit.silos, "silo", "silos"},
                                      {kit.airports, "airport", "airports"},
                                      {kit.sams, "SAM", "SAMs"},
                                      {kit.ports, "port", "ports"},
                                      {kit.warships, "warship", "warships"}}};
  std::vector<std::string> out;
  for (const Word& w : words)
    if (w.count != 0) out.push_back(fmt::format("{} {}", w.count, w.count == 1 ? w.one : w.many));
  return out;
}

std::string invasion_countdown_line(u8 outsider, u32 seconds, std::span<const std::string> targets, usize limit) {
  const std::string head = fmt::format("{} IN {}", long_event_name(outsider), format_mm_ss(seconds));
  if (outsider == ATLANTIS || targets.empty()) return head;
  if (outsider == ALIENS) {
    if (first_is_you(targets)) return fmt::format("{} · on {}", head, name_list_text(targets, limit));
    return fmt::format("{} · {}", head, name_list_text(targets, limit));
  }
  return fmt::format("{} · on {}", head, clip12(targets[0]));
}

std::string invasion_schedule_line(u8 outsider, u32 seconds, std::span<const std::string> targets) {
  const std::string clock = format_mm_ss(seconds);
  if (outsider == ATLANTIS) return fmt::format("Atlantis will rise at {}", clock);
  if (outsider == ALIENS) {
    if (targets.empty()) return fmt::format("Aliens will land at {}", clock);
    if (first_is_you(targets)) return fmt::format("Aliens will land at {} on {}", clock, join_and(targets));
    return fmt::format("Aliens will land at {} in {}", clock, join_and(targets));
  }
  if (targets.empty()) return fmt::format("The Lunar Reich will drop at {}", clock);
  return fmt::format("The Lunar Reich will drop on {} at {}", targets[0], clock);
}

std::string arrive_at_line(std::span<const std::string> names, u32 seconds) {
  if (names.size() == 1) return fmt::format("{} {} at {}", names[0], "arrives", format_mm_ss(seconds));
  return fmt::format("{} {} at {}", join_and(names), "arrive", format_mm_ss(seconds));
}

std::string arrived_line(std::span<const std::string> names) {
  if (names.size() == 1) return fmt::format("{} {} arrived", names[0], "has");
  return fmt::format("{} {} arrived", join_and(names), "have");
}

std::string neighbours_arrive_banner(u32 seconds, std::span<const std::string> names, usize limit) {
  return fmt::format("THE NEIGHBOURS ARRIVE IN {} · {}", format_mm_ss(seconds), name_list_text(names, limit));
}

std::string wave_in_line(u32 seconds, std::span<const std::string> names, usize limit) {
  return fmt::format("WAVE IN {} · from {}", format_mm_ss(seconds), name_list_text(names, limit));
}

std::string wave_through_line(u32 seconds, std::span<const std::string> wave, std::span<const std::string> through,
                              usize limit) {
  std::string line = wave_in_line(seconds, wave, limit);
  if (through.empty()) return line;
  return fmt::format("{} through {}", line, name_list_text(through, 2));
}

std::string wave_from_line(u32 seconds, std::span<const std::string> wave, std::span<const std::string> through) {
  const std::string tail = through.empty() ? std::string() : fmt::format(" · through {}", name_list_text(through, 2));
  return fmt::format("Wave from {} · leaves at {}{}", name_list_text(wave, 3), format_mm_ss(seconds), tail);
}

std::string peace_on_arrival_line() {
  return fmt::format("Peace on arrival: everyone inside is allied for {}", format_mm_ss(PEACE_SECONDS));
}
std::string peace_short_line() { return fmt::format("Peace: all allied {}", format_mm_ss(PEACE_SECONDS)); }
std::string everyone_allied_line() { return fmt::format("Everyone allied for {}", format_mm_ss(PEACE_SECONDS)); }

std::optional<std::string> kit_line_full(std::string_view label, const BuildingCounts& kit, u32 projects) {
  const std::vector<std::string> items = kit_items(projects, kit);
  if (items.empty()) return std::nullopt;
  return fmt::format("{}: {}", label, comma_joined(items));
}

std::optional<std::string> kit_line_long(std::string_view label, const BuildingCounts& kit, u32 projects) {
  return fit_list_text(label, kit_items(projects, kit), 52);
}

std::optional<std::string> kit_line_short(std::string_view label, const BuildingCounts& kit) {
  return fit_list_text(label, count_words(kit), 24);
}

std::string stage_result_line(u32 stage, std::string_view zone, const std::optional<std::string>& winner) {
  if (!winner) return fmt::format("Stage {} · {}: nobody", stage, zone);
  return fmt::format("Stage {} · {} to {}", stage, zone, clip12(*winner));
}

std::string bell_or_land_win_line(std::string_view name, u8 end_reason) {
  return end_reason == END_BELL ? biggest_at_bell_line(name) : took_land_line(name);
}

std::string whiteout_win_line(std::string_view name, u8 end_reason) {
  if (end_reason == END_BELL) return fmt::format("{} was the biggest in the last circle", name);
  return fmt::format("{} was the last realm standing", name);
}

std::string pass_win_line(std::string_view name, u8 end_reason, u32 held_seconds) {
  if (end_reason == END_BELL) {
    if (held_seconds == 0) return biggest_at_bell_line(name);
    return fmt::format("{} held the Pass longest at the bell: {}", name, format_mm_ss(held_seconds));
  }
  if (end_reason == END_PASS_HELD) return fmt::format("{} held the Pass for {}", name, format_mm_ss(held_seconds));
  return took_land_line(name);
}

std::string stages_win_line(std::string_view name, u8 end_reason, u32 stages) {
  if (end_reason == END_BELL) {
    if (stages == 0) return biggest_at_bell_line(name);
    return fmt::format("{} won the most stages: {}", name, stages);
  }
  if (end_reason == END_STAGES) return fmt::format("{} won {} stages", name, number_word(stages));
  return took_land_line(name);
}

std::string bell_or_reach_line(std::string_view name, u8 end_reason, f64 share) {
  if (end_reason == END_BELL) return fmt::format("{} held the most land at the bell: {:.0f}%", name, share);
  return fmt::format("{} reached {}% of the land", name, MODE_LAND_WIN_PERCENT);
}

std::string map_place_name(std::string_view map) {
  const std::string key = sim::map_key(map);
  if (key == "world") return "the world";
  if (key == "switzerlandneighbours") return "Switzerland";
  return std::string(map);
}

std::string fell_line(const sim::Match& match) {
  const std::string place = map_place_name(match.map ? std::string_view(match.map->name) : std::string_view());
  const std::optional<u16> last = sim::last_fallen_realm(match);
  if (last && *last < match.players.size() && !match.players[*last].name.empty())
    return fmt::format("{} fell · {} held out longest", place, match.players[*last].name);
  return fmt::format("{} fell", place);
}

}  // namespace wq::game
