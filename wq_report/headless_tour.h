#pragma once
// The stages of a tour in a headless run: who won each and by how much, and
// the sides' shares. Prints nothing in another mode.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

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

}  // namespace wq::report
