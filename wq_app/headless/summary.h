#pragma once
// The closing summary of a headless run, in three parts that the run prints at
// its end with other reports between them: how fast the steps and the
// simulation's phases ran; which building paths the realms chose and how the
// sides of a team match stand; the realms named on the command line, the ending
// block, the winner and the final state hash. Each part is returned as text
// (whole lines) for the run to print.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/headless/narration.h"
#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"
#include "wq_sim/setup/settings.h"

namespace wq::app {

// The run's step timing, in milliseconds.
struct TickTiming {
  f64 sum_ms = 0.0;
  f64 max_ms = 0.0;
  u32 over_10ms = 0;  // steps of more than 10 ms
};

// The simulation's eight phases, as the match times them: ai, economy, attacks,
// naval, air, trains, nukes, diplomacy.
inline constexpr usize PHASE_COUNT = 8;
inline constexpr std::array<std::string_view, PHASE_COUNT> PHASE_NAMES{"ai",   "economy", "attacks", "naval",
                                                                       "air",  "trains",  "nukes",   "diplomacy"};
// Per phase: the largest time of one tick and the sum over the run, in ms.
struct PhaseTiming {
  std::array<f32, PHASE_COUNT> max_ms{};
  std::array<f64, PHASE_COUNT> sum_ms{};
};

// Part one: the final report header (only with `--report-every`), the timing
// line and the two phase lines.
std::string summary_part_one(u32 final_tick, f64 elapsed_seconds, const TickTiming& ticks, const PhaseTiming& phases,
                             u32 report_every);

// Part two: the realm choices line and, in a team or Humans vs AI match, the sides.
std::string summary_part_two(const sim::Match& match);
std::string realm_choices_line(const sim::Match& match);
std::string sides_lines(const sim::Match& match);

// Part three: the realms named by `--culture-for`, the ending block, the winner
// line when the match is over, and the hash line.
std::string summary_part_three(const sim::Match& match, std::span<const sim::CultureFor> culture_for,
                               const RunNarration& narration, u32 final_tick);

// ---------------------------------------------------------------- what the summary reads

// The building kinds of the choices line, in its order.
inline constexpr std::array<sim::UnitKind, 8> CHOICE_KINDS{
    sim::UnitKind::DefensePost, sim::UnitKind::SamLauncher, sim::UnitKind::City,    sim::UnitKind::Port,
    sim::UnitKind::Airport,     sim::UnitKind::MissileSilo, sim::UnitKind::Factory, sim::UnitKind::Laboratory};


// "Egypt", "Poland", "Switzerland", "Greece", "USA", "North Korea"; "none".
std::string_view culture_name(sim::Culture culture);
// How the match was won, by its win reason: "by land", "at the bell", ...
std::string_view win_way_text(u8 reason);


// The land that shares of the sides are measured against: the map's land, less
// the Neighbours' reserve, at least 1.
u64 side_land_base(const sim::Match& match);


}  // namespace wq::app
