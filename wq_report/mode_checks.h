#pragma once
// The checks of the match modes in a headless run: the Pass of a flag match,
// the snow of a whiteout match, the stages of a tour and the last seconds of a
// doomsday match. Each notes what the steps' events say and prints its lines
// once at the end; each prints nothing in any other mode. They only measure:
// no verdict, no effect on the run.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

// "{}:{:02}": minutes and seconds of a tick count (0:00, 5:00, 5:59, 60:00).
std::string tick_clock_text(u32 tick);

// A scenario seat asleep: the bot stage skips its turn.
bool realm_benched(const sim::Match& match, u16 realm);

// ---------------------------------------------------------------- the Pass

struct PassLog {
  struct Taken {
    u32 tick = 0;
    u16 from = 0;
    u16 to = 0;
    friend bool operator==(const Taken&, const Taken&) = default;
  };
  struct Siege {
    u32 tick = 0;
    u16 by = 0;
    friend bool operator==(const Siege&, const Siege&) = default;
  };
  std::vector<Taken> taken;
  std::vector<Siege> sieges;
  u32 broken = 0;
  friend bool operator==(const PassLog&, const PassLog&) = default;
};

void note_pass_events(PassLog& log, const sim::Match& match, std::span<const sim::Event> events);
// Held ticks descending, equal ticks by realm id.
void order_pass_clocks(std::vector<std::pair<u16, u32>>& pairs);
void print_pass_report(std::string& out, const PassLog& log, const sim::Match& match);

// ---------------------------------------------------------------- the snow

struct SnowLog {
  struct RingFall {
    u32 tick = 0;
    u32 count = 0;
    friend bool operator==(const RingFall&, const RingFall&) = default;
  };
  struct RealmOut {
    u32 tick = 0;
    u16 realm = 0;
    friend bool operator==(const RealmOut&, const RealmOut&) = default;
  };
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

// ---------------------------------------------------------------- the tour

struct TourLog {
  struct StageShare {
    u32 side = 0;
    u32 share = 0;
    friend bool operator==(const StageShare&, const StageShare&) = default;
  };
  struct StageRecord {
    std::string name;
    u32 lead_pct = 0;
    u32 next_pct = 0;
    u32 tick = 0;
    u16 winner = 0;
    u8 stage = 0;
    friend bool operator==(const StageRecord&, const StageRecord&) = default;
  };
  std::vector<StageRecord> stages;
  std::vector<StageShare> shares;
  friend bool operator==(const TourLog&, const TourLog&) = default;
};

void snapshot_stage_shares(TourLog& log, const sim::Match& match);
void note_stage_wins(TourLog& log, const sim::Match& match, std::span<const sim::Event> events);
void print_tour_report(std::string& out, const TourLog& log, const sim::Match& match);

// ---------------------------------------------------------------- doomsday

struct DoomsdayLog {
  struct Launches {
    u32 atom = 0;
    u32 hydrogen = 0;
    u32 mirv = 0;
    friend bool operator==(const Launches&, const Launches&) = default;
  };
  std::vector<Launches> launches;  // by realm id
  u32 refused_others = 0;
  u32 refused_humans = 0;
  u32 closed_window = 0;
  friend bool operator==(const DoomsdayLog&, const DoomsdayLog&) = default;
};

void note_doomsday_events(DoomsdayLog& log, const sim::Match& match, std::span<const sim::Event> events);
void print_doomsday_report(std::string& out, const DoomsdayLog& log, const sim::Match& match);

}  // namespace wq::report
