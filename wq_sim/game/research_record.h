#pragma once
// The research and cultures' part of the match record.
//
// The match (game/match.h) holds it boxed as `research`: a module that reads or
// writes it includes this header, and a change to it rebuilds only those.

#include <map>

#include "wq_base/types.h"

namespace wq::sim {

// A realm's Salvage Yard research: the feed window of 300 ticks and the ticks
// banked while nothing was being researched.
struct ResearchBank {
  u32 window_start = 0;  // the tick at which the window began
  u32 used = 0;          // ticks fed into projects in the window
  u32 bank = 0;          // ticks kept for the next project, at most 225
  friend bool operator==(const ResearchBank&, const ResearchBank&) = default;
};

// The match's research and cultures: each realm's research bank, and the
// realms that have taken each culture.
struct ResearchRecord {
  std::map<u16, ResearchBank> research_banks;
  std::map<u16, u8> culture_counts;
  friend bool operator==(const ResearchRecord&, const ResearchRecord&) = default;
};

}  // namespace wq::sim
