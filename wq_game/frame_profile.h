#pragma once
// The frame profile: the application's stopwatch. Thirty-two named stages of a
// frame (simulation tick, view upkeep, HUD passes, rendering, presentation)
// each keep a running total of nanoseconds and a count of hits, added from any
// thread through a scope timer; a report prints the table followed by the
// simulation's own tick profile and starts a new measuring period.
//
// The switch says whether the stopwatch (and the simulation's tick profile with
// it) runs in this process. It is decided once: by `--prof` at start-up, else
// by the JX_PROF environment variable at the first question. With the switch
// off a scope costs one load of the switch and no clock read.

#include <array>
#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::game {

// Whether profiling is on. The first call decides it from JX_PROF (on when the
// variable is set to anything but exactly "0", an empty value included; off when
// unset) and switches the simulation's tick profile to the same value; every
// later call gives the same answer.
bool profiling_enabled();

// Decides the switch as on without reading JX_PROF, and turns the simulation's
// tick profile on (what `--prof` does before the run mode starts).
void switch_profiling_on();

// The stages of a frame, by id.
enum class FrameStage : u8 {
  SimTick, FrontsGround, FlagBlocks, PostsBreaches, Events, RecordPoses, AttackCentroids, FrontAnimation,
  FrontDraw, FrontRoads, Wings, Orbit, Centroids, Minimap, Instances, HudDigest,
  Sound, HudDraw, FlagUpload, HudThreats, HudOverhead, HudHulls, Render, HudFrame,
  GpuWait, StateHash, FrameCpu, SurfaceWait, Labels, Encode, Submit, Present,
};
inline constexpr usize FRAME_STAGE_COUNT = 32;

// "sim tick", "fronts, ground", ... as the report prints them.
std::string_view frame_stage_name(FrameStage stage);

// Times its stage from its making to its end (also when the scope is left by
// an unwinding failure). Carries a start only when profiling was on when made.
class ScopeTimer {
 public:
  explicit ScopeTimer(FrameStage stage);
  ~ScopeTimer();
  friend void app_scope_timer_end(const ScopeTimer& timer);
  ScopeTimer(const ScopeTimer&) = delete;
  ScopeTimer& operator=(const ScopeTimer&) = delete;

 private:
  u8 stage_;
  std::optional<std::chrono::steady_clock::time_point> start_;
};

// Ends a timer's scope: a started timer adds its elapsed nanoseconds and one
// hit to its stage; one made while profiling was off adds nothing.
void app_scope_timer_end(const ScopeTimer& timer);

// Adds a measured time and one hit to a stage (what ending a timer does). A
// stage id of 32 or more is a broken invariant.
void frame_profile_add(u8 stage, u64 nanos);

// One stage with hits: its id, its total and its hits.
struct FrameProfileRow {
  u8 stage = 0;
  u64 nanos = 0;
  u32 hits = 0;
  friend bool operator==(const FrameProfileRow&, const FrameProfileRow&) = default;
};
// The stages with hits, in id order.
std::vector<FrameProfileRow> frame_profile_rows();

// The order the report prints the stages in: the largest total first; equal
// totals keep the list's order (ascending stage id). A stable sort.
std::weak_ordering stage_time_compare(const FrameProfileRow& a, const FrameProfileRow& b);
void stage_time_order(std::vector<FrameProfileRow>& rows);

// Sets every total and count to zero.
void reset_frame_profile();

// The report under the label: "--- LABEL ---", the header, the stages with hits,
// largest total first (equal totals in id order), the sum, then the simulation's
// tick profile; the counters start again from zero. "" while profiling is off.
std::string frame_profile_text(std::string_view label);
// The same report, on standard output.
void print_frame_profile(std::string_view label);

}  // namespace wq::game
