#pragma once
// The HUD's bookkeeping beside the feed: the chronicle's moments with their
// bound and the census of the HUD's lists for the development reports.

#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/feed_record.h"

namespace wq::hud {

struct Hud;

// Appends a moment; past 256 moments the list is pruned to the best five and
// every realm's best moment, the kept ones in their recorded order.
void record_chronicle_moment(std::vector<ChronicleEntry>& chronicle, u32 tick, std::string text, f64 score,
                             u16 realm);
// At most five moments, best first: the higher score, then the earlier tick.
std::vector<ChronicleEntry> chronicle_entries(std::span<const ChronicleEntry> chronicle);
// The end screen's moments: the chronicle's best five, in the order they happened.
std::vector<ChronicleEntry> chronicle_top_five(std::span<const ChronicleEntry> chronicle);

struct CensusEntry {
  std::string_view name;
  u64 count = 0;
};
// The 27 named counts of the HUD's lists, always in the same order; a list
// the HUD does not keep (yet) counts 0, and the reports leave zeros out.
std::vector<CensusEntry> hud_census(const Hud& hud);

}  // namespace wq::hud
