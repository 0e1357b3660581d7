#pragma once
// The texts of the match's banners, feed lines and winner lines of the modes:
// the invaders' and neighbours' arrival and the humans' waves, the peace on
// arrival, an outsider's kit, the tour's stages and the end of a mode match.
// Plain values in, an owned text out; only `fell_line` reads the match.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {
struct Match;
}

namespace wq::game {

// An outsider's kit: the first seven counts (cities, posts, SAMs, airports,
// silos, ports, warships) are told.
using BuildingCounts = sim::Kit;

// Classic: the text; other modes: "{MODE} · {text}".
std::string mode_prefixed_text(sim::Mode mode, std::string_view text);
// "1 city", "2 SAMs" …, in the order city, post, silo, airport, SAM, port,
// warship; zero counts left out.
std::vector<std::string> count_words(const BuildingCounts& kit);

// ---- invasions, neighbours and waves

// "{EVENT} IN {clock}", for the aliens and the Lunar Reich followed by their targets.
std::string invasion_countdown_line(u8 outsider, u32 seconds, std::span<const std::string> targets, usize limit);
// "Atlantis will rise at {clock}", "Aliens will land at {clock} in …", "The Lunar Reich will drop on … at {clock}".
std::string invasion_schedule_line(u8 outsider, u32 seconds, std::span<const std::string> targets);
// "Atlantis arrives at 12:00", "A and B arrive at 12:00".
std::string arrive_at_line(std::span<const std::string> names, u32 seconds);
// "Atlantis has arrived", "A and B have arrived".
std::string arrived_line(std::span<const std::string> names);
std::string neighbours_arrive_banner(u32 seconds, std::span<const std::string> names, usize limit);
std::string wave_in_line(u32 seconds, std::span<const std::string> names, usize limit);
std::string wave_through_line(u32 seconds, std::span<const std::string> wave, std::span<const std::string> through,
                              usize limit);
std::string wave_from_line(u32 seconds, std::span<const std::string> wave, std::span<const std::string> through);

// ---- the peace on arrival (always five minutes)

std::string peace_on_arrival_line();
std::string peace_short_line();
std::string everyone_allied_line();

// ---- an outsider's kit: none when there is nothing to tell

std::optional<std::string> kit_line_full(std::string_view label, const BuildingCounts& kit, u32 projects);
std::optional<std::string> kit_line_long(std::string_view label, const BuildingCounts& kit, u32 projects);
std::optional<std::string> kit_line_short(std::string_view label, const BuildingCounts& kit);

// "Stage 2 · Bern to Red", "Stage 2 · Bern: nobody".
std::string stage_result_line(u32 stage, std::string_view zone, const std::optional<std::string>& winner);

// ---- the winner lines of the modes

// The match's end reason, as far as the winner lines read it.
inline constexpr u8 END_BELL = 1;
inline constexpr u8 END_PASS_HELD = 4;
inline constexpr u8 END_STAGES = 6;

std::string bell_or_land_win_line(std::string_view name, u8 end_reason);
std::string whiteout_win_line(std::string_view name, u8 end_reason);
std::string pass_win_line(std::string_view name, u8 end_reason, u32 held_seconds);
std::string stages_win_line(std::string_view name, u8 end_reason, u32 stages);
std::string bell_or_reach_line(std::string_view name, u8 end_reason, f64 share);
// "{place} fell", or "{place} fell · {realm} held out longest".
std::string fell_line(const sim::Match& match);

// "the world", "Switzerland" for the neighbours' Switzerland, else the map's name.
std::string map_place_name(std::string_view map);

}  // namespace wq::game
