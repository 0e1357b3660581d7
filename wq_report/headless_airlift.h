#pragma once
// The airlift census of a headless run: one record per Airlift drop, followed
// from its launch through its flight, its landing or its return home, the
// airhead it raised and that airhead's end; the airlift refusals by kind of
// realm and reason; the most Supply Hubs one realm held. Fed the events of
// every step; printed once, at the end. (The report block's "airlift: " line
// counts from the run statistics instead.)

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

inline constexpr u8 AIRHEAD_STANDING = 255;

struct AirliftDrop {
  struct Landing {
    u32 tick = 0;
    u32 tile = 0;
    f64 troops = 0.0;
    friend bool operator==(const Landing&, const Landing&) = default;
  };
  struct Joined {
    u32 tick = 0;
    f64 troops = 0.0;
    friend bool operator==(const Joined&, const Joined&) = default;
  };
  struct Push {
    f64 sent = 0.0;
    f64 troops = 0.0;
    friend bool operator==(const Push&, const Push&) = default;
  };
  std::optional<Landing> landed;
  std::optional<Joined> joined;  // came down on an airhead of its owner
  std::optional<u32> depth;      // tiles from the target to the owner's land, within 60
  std::optional<u32> home;
  std::optional<u32> last_reinforced;
  // The owner's land around the airhead 300, 600, 1200 and 3000 ticks after it was raised.
  std::optional<u32> region_30s;
  std::optional<u32> region_60s;
  std::optional<u32> region_120s;
  std::optional<u32> region_300s;
  u32 fate_tick = 0;
  u8 fate = AIRHEAD_STANDING;  // 0 linked, 1 tile taken, 2 clock, 3 bombed, 4 snow, 5 realm fell
  f64 troops = 0.0;
  f64 victim_spent = 0.0;
  std::map<u32, Push> pushes_near;  // the victim's pushes near the standing airhead
  bool raised = false;
  u32 raised_tick = 0;
  u32 airhead_tile = 0;
  bool pocketed = false;
  u32 pocket_tick = 0;
  u32 pocket_tiles = 0;
  u32 from = 0;
  u32 to = 0;
  u32 launch_tick = 0;
  u32 arrive_tick = 0;
  u32 sam_cuts = 0;
  u32 reinforcements = 0;
  u16 owner = 0;
  u16 victim = 0;
  bool aimed_at_airhead = false;
  u8 hub_state = 2;  // 2 from launch, 0 landed (not on an airhead), 1 raised an airhead
  friend bool operator==(const AirliftDrop&, const AirliftDrop&) = default;
};

struct AirliftTally {
  std::vector<AirliftDrop> drops;
  std::map<std::pair<std::string, std::string>, u32> refusals;  // (kind of realm, reason)
  u64 most_hubs = 0;
  friend bool operator==(const AirliftTally&, const AirliftTally&) = default;
};

void update_airlift_tally(AirliftTally& tally, const sim::Match& match, std::span<const sim::Event> events);

// The census line, a line per drop, the summary line and the nations line.
void print_airlift_census(std::string& out, const AirliftTally& tally, const sim::Match& match);

// The size of the piece of the realm's land that holds the tile, counted to
// 20000 at the most; none when the tile is not the realm's.
std::optional<u32> pocket_size(const sim::Match& match, u16 realm, u32 tile);
// The middle value (the mean of the two middle ones for an even count); none for no values.
std::optional<f64> median_of(std::vector<i64> values);

}  // namespace wq::report
