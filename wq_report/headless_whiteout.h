#pragma once
// The snow of a whiteout match in a headless run: the rings that fell, the
// realms it put out and the troops it cost. Prints nothing in another mode.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_report/mode_checks.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

struct SnowLog {
  struct RingFall {
    u32 tick = 0;
    u32 count = 0;
    friend bool operator==(const RingFall&, const RingFall&) = default;
  };
  using RealmOut = RealmAtTick;
  struct SnowRealm {
    f64 troops = 0.0;
    bool inside = false;
    friend bool operator==(const SnowRealm&, const SnowRealm&) = default;
  };
  std::vector<RingFall> ring_falls;
  std::vector<RealmOut> put_out;
  std::vector<RealmOut> fought;
  std::vector<SnowRealm> snapshot;
  f64 killed = 0.0;
  f64 put_out_troops = 0.0;
  u32 closed_at_start = 0;
  u32 tribes_put_out = 0;
  friend bool operator==(const SnowLog&, const SnowLog&) = default;
};

// A whiteout storm's circle: its centre and radius R. At level (minute) m it
// keeps R × (10 − min(m, 9)) / 10, truncated.
struct StormCircle {
  i32 x = 0;
  i32 y = 0;
  i32 radius = 0;
};
i64 storm_circle_radius(i32 radius, u32 level);
bool storm_circle_contains(const StormCircle& circle, i64 x, i64 y, u32 level);

SnowLog new_snow_log(const sim::Match& match);
void snapshot_snow_realms(SnowLog& log, const sim::Match& match);
void note_snow_events(SnowLog& log, const sim::Match& match, std::span<const sim::Event> events);
void print_snow_report(std::string& out, const SnowLog& log, const sim::Match& match);

}  // namespace wq::report
