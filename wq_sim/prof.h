#pragma once
// The tick profile: while the profile switch is on, the time of every tick and
// of each of its 33 stages is summed, and a text report of those sums is given
// on request (the frame profile prints it after its own table).
//
// Wall-clock readings stay inside this module: a scope records its own start,
// the profile sums durations, and nothing but the report text comes out. The
// simulation never sees a time, so a profiled match plays exactly like any other.
//
// The profile is process-wide behind one mutex; the switch is an atomic byte read
// without the lock, so with the switch off a stage scope costs one byte load and
// no clock is read.

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::sim {

// The stages of a tick, in the order of their ids. A name that begins with
// "  of it:" is part of the stage above it.
enum class TickStage : u8 {
  TribesTurns,        // "tribes' turns"
  NationsTurns,       // "nations' turns"
  Councils,           // "  of it: councils"
  Building,           // "  of it: building"
  Bombs,              // "  of it: bombs"
  LateGame,           // "  of it: late game"
  AiOrdersApplied,    // "AI orders applied"
  Construction,       // "construction"
  Economy,            // "economy"
  Attacks,            // "attacks"
  Naval,              // "naval"
  Blockades,          // "  of it: blockades"
  MerchantsOut,       // "  of it: merchants out"
  Warships,           // "  of it: warships"
  WarshipAims,        // "  of it: warship aims"
  WaterRoutes,        // "water routes (any)"
  AirTradePlanes,     // "air (trade planes)"
  Fighters,           // "fighters"
  Trains,             // "trains"
  Nukes,              // "nukes"
  Space,              // "space"
  Fortress,           // "fortress"
  Reactors,           // "reactors"
  Research,           // "research"
  Fallout,            // "fallout"
  Diplomacy,          // "diplomacy"
  Collapses,          // "collapses"
  Encirclement,       // "encirclement"
  DeathsAndWin,       // "deaths and win"
  Clocks,             // "clocks"
  Picks,              // "picks"
  Trenches,           // "trenches"
  IntentsCompaction,  // "intents, compaction"
};
inline constexpr usize TICK_STAGE_COUNT = 33;

// The stage's name as the report shows it.
std::string_view tick_stage_name(TickStage stage);

namespace detail {
extern std::atomic<bool> ProfileSwitch;
// Adds a measured time to a stage of the running tick (what ending a scope does
// once it has read the clock). A stage id above 32 is a broken invariant.
void prof_stage_add(u8 stage, u64 nanos);
}  // namespace detail

// Whether the profile switch is on.
inline bool tick_profile_on() { return detail::ProfileSwitch.load(std::memory_order_acquire); }

// Turns the profile on or off (the `--prof` option turns it on at start-up).
void set_tick_profile(bool on);

// One stage of a running tick. Made by `prof_scope` when the tick enters the
// stage; it carries a start reading only when the switch was on at that moment,
// otherwise it is inert. Ended by `prof_scope_end`.
class ProfScope {
 public:
  explicit ProfScope(u8 stage) : stage_(stage) {
    if (tick_profile_on()) {
      started_ = true;
      start_ = std::chrono::steady_clock::now();
    }
  }
  bool started() const { return started_; }

 private:
  friend void prof_scope_end(ProfScope scope);
  u8 stage_;
  bool started_ = false;
  std::chrono::steady_clock::time_point start_{};
};

inline ProfScope prof_scope(TickStage stage) { return ProfScope(static_cast<u8>(stage)); }

// Adds the scope's elapsed time to its stage of the running tick. An inert scope
// adds nothing. A stage id above 32 is a broken invariant.
void prof_scope_end(ProfScope scope);

// Closes the record of a tick that took `nanos` (the step calls it with the tick
// counter after the tick ran). Does nothing while the switch is off.
void end_tick_profile(u32 tick, u64 nanos);

// The report of every tick profiled since the last report, which resets the
// profile; "" while the switch is off or when no tick was profiled.
std::string tick_profile_report();

}  // namespace wq::sim
