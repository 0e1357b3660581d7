#pragma once
// Research: the sixteen projects, a realm's research list (the current project
// and the queue behind it), the `Research` and `CancelResearch` orders with
// their fee, the research rates and the time estimates the HUD shows, and the
// tick's research stage. Beside it the three Laboratory paths: the Observatory
// learns from foreign labs nearby, the Think Tank pays back a quarter of a
// finished project's price, and the Salvage Yard turns captured buildings into
// research ticks, with a bank for what comes in while nothing is researched.
//
// Research runs in research ticks: each Laboratory level (at most four count)
// gives one per game tick at the normal rate; a rate n/d pays
// ⌊(t+1)·n/d⌋ − ⌊t·n/d⌋ a tick, so fractions come out in whole ticks at fixed
// ticks.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// ---------------------------------------------------------------- the projects

struct ResearchProjectInfo {
  std::string_view name;
  std::span<const TechId> needs;
  std::string_view text;
  f64 cost = 0.0;  // the gold fee
  u32 ticks = 0;   // research ticks of work
  u8 tier = 1;     // the research screen's lane, 1 to 3
  TechId tech{};
};
const ResearchProjectInfo& research_project_info(TechId tech);

// A culture's own form of the Heritage project.
struct HeritageProject {
  std::string_view name;
  std::string_view text;
  std::string_view needs_text;  // the refusal while its opening project is missing
  PickKind path{};              // the culture's heritage building path
  TechId opens_after{};
  Culture culture{};
};
// Cultures 1 to 6; none for any other value.
const HeritageProject* culture_heritage(Culture culture);
// The display name; Heritage takes the name of the culture's own project.
std::string_view research_project_name(TechId tech, Culture culture);

// ---------------------------------------------------------------- labs

// The realm's Laboratory levels that research: finished labs count their level
// (at least 1), unfinished ones nothing; at most 4.
u32 count_labs(const Match& match, u16 realm);
// Every Laboratory level of the realm, unfinished ones with the levels still
// being built (uncapped).
u32 realm_lab_levels(const Match& match, u16 realm);

// Per realm, the bit set of the projects that its Observatories see foreign
// labs within 150 tiles know; they research at 4/3 of the rate.
using ObservatorySets = std::map<u16, u32>;
ObservatorySets observatory_sets(const Match& match);
// The same scan with its sources: per realm, the (project, foreign realm)
// pairs its Observatories see, ordered by project, then realm.
using ObservatoryLinks = std::map<u16, std::set<std::pair<u8, u16>>>;
ObservatoryLinks enrichment_pick_scan(const Match& match);

// ---------------------------------------------------------------- the orders

// Why the realm may not order the project now; none when it may.
std::optional<std::string_view> check_research(const Match& match, u16 realm, TechId tech);
// The same with the realm's `count_labs` already known.
std::optional<std::string_view> check_research(const Match& match, u16 realm, TechId tech, u32 labs);
// The `Research` order: the fee is taken and the project listed.
std::optional<std::string_view> start_research(Match& match, u16 realm, TechId tech);
// The `CancelResearch` order: the project goes with every listed project that
// needs it; the fee is not returned.
std::optional<std::string_view> cancel_research(Match& match, u16 realm, TechId tech);
// The listed projects that depend on `tech`, in queue order (empty when `tech`
// is not listed).
std::vector<TechId> queued_dependents(const Match& match, u16 realm, TechId tech);

f64 research_fee(const Match& match, u16 realm, TechId tech);

// A research rate n/d (before the Observatory factor unless said otherwise).
struct ResearchRate {
  u64 n = 1;
  u64 d = 1;
  friend bool operator==(const ResearchRate&, const ResearchRate&) = default;
};
ResearchRate research_rate(const Match& match, u16 realm, TechId tech);
// The rate after the Observatory factor of the given sets.
ResearchRate observed_rate(const Match& match, u16 realm, TechId tech, const ObservatorySets& sets);

// Ticks until `work` research ticks are done; with `with_bank` an idle realm's
// Salvage Yard bank counts.
u32 research_ticks(const Match& match, u16 realm, TechId tech, u32 work, bool with_bank, const ObservatorySets& sets);
// Ticks the whole project would take if started now (0 with instant research).
u32 research_full_ticks(const Match& match, u16 realm, TechId tech);
// Ticks left on the project (the realm's current one).
u32 research_time_for(const Match& match, u16 realm, TechId tech);

// ---------------------------------------------------------------- the Laboratory paths

// The labs' boost of the project: the most Salvage Yard research ticks it may
// take in the next 300 ticks (at most a quarter of its work), and n·t mod d.
struct LabBoost {
  u32 boost = 0;
  u32 remainder = 0;
  friend bool operator==(const LabBoost&, const LabBoost&) = default;
};
LabBoost lab_boost(const Match& match, u16 realm, TechId tech, const ObservatorySets* sets);
// The lab boost of the realm's current project, 0 without one.
u32 research_feed_cap_of(const Match& match, u16 realm);
// The tile of the realm's first live Salvage Yard (pick map order), not taken
// in this tick.
std::optional<u32> realm_pick_summary(const Match& match, u16 realm);
// The tile of the realm's first live Think Tank, when the realm has fixed that
// path for its Laboratories.
std::optional<u32> think_tank_live(const Match& match, u16 realm);

// Salvage Yard ticks for the realm: into its current project within the feed
// cap (`Salvaged`), or into its bank (at most 225) while it has none.
void feed_research(Match& match, u16 realm, u32 ticks, u32 tile, const ObservatorySets* sets);
// Moves the realm's bank into its current project.
void apply_research_bank(Match& match, u16 realm, const ObservatorySets* sets);
// The tick's capture feed: buildings taken in this tick feed their captor's
// research through its Salvage Yard.
void captures_feed_research(Match& match);

// ---------------------------------------------------------------- the stage

// The tick's research stage.
void research_stage(Match& match);

}  // namespace wq::sim
