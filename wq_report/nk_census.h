#pragma once
// The North Korea census of a headless run with cultures on: how the North
// Korean nations launch their warheads and at what price, what their research
// fees come to against the Juche half price, and how the Leader's death, the
// mourning and the Sister's rise run. A snapshot before every step, an
// observation after it; every inconsistency met is a count, never a failure.
// At the end it becomes two JSON lines.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::report {

struct CensusSnapshot {
  std::vector<std::pair<u8, u8>> realms;  // per realm id: kind byte, culture byte
  f64 atom_price = 0.0;
  f64 hydrogen_price = 0.0;
  u32 expected_tick = 0;
  u32 mirv_counter = 0;
  bool instant_research = false;
  bool live = false;
  bool cultures = false;
  friend bool operator==(const CensusSnapshot&, const CensusSnapshot&) = default;
};

// The twelve launch counters, for all kinds and per kind.
struct LaunchCounts {
  u64 launches = 0, paid_launches = 0, discounted_launches = 0, full_launches = 0, party_launches = 0,
      free_party_launches = 0, paid_party_launches = 0, invalid_prices = 0, free_non_party_launches = 0,
      malformed_prices = 0, unpriced_paid_launches = 0, unexpected_paid_launches = 0;
  friend bool operator==(const LaunchCounts&, const LaunchCounts&) = default;
};

struct FeeTally {
  u64 events = 0;
  f64 paid_sum = 0.0;
  std::optional<f64> paid_min;
  std::optional<f64> paid_max;
  u64 invalid_fees = 0;
  friend bool operator==(const FeeTally&, const FeeTally&) = default;
};

struct LaunchSample {
  u32 tick = 0;
  u16 owner = 0;
  std::string kind;
  u32 silo = 0;
  u32 target = 0;
  f64 paid = 0.0;
  std::optional<f64> plain_base;
  std::optional<u32> mirv_counter_before;
  std::optional<u32> matching_parade_serial_sample;
  std::optional<bool> matching_parade_square_sample;
  std::optional<bool> discount_received;
  friend bool operator==(const LaunchSample&, const LaunchSample&) = default;
};

struct PaidStartSample {
  u32 tick = 0;
  u16 owner = 0;
  std::string tech;
  f64 paid = 0.0;
  f64 plain_fee = 0.0;
  bool instant_before_tick = false;
  std::optional<std::string> current_after_tick;
  friend bool operator==(const PaidStartSample&, const PaidStartSample&) = default;
};

struct MourningInterval {
  u16 owner = 0;
  u32 start = 0;
  std::optional<u32> nominal_until;
  u64 observed_ticks = 0;
  u32 closed_at = 0;
  std::string outcome;
  friend bool operator==(const MourningInterval&, const MourningInterval&) = default;
};

struct OpenMourning {
  u64 observed_ticks = 0;
  u32 start = 0;
  u32 nominal_until = 0;
  u16 owner = 0;
  friend bool operator==(const OpenMourning&, const OpenMourning&) = default;
};

struct MourningSummary {
  u64 starts = 0;
  std::optional<u32> nominal_min_ticks;
  std::optional<u32> nominal_max_ticks;
  u64 completed = 0;
  u64 censored = 0;
  u64 unresolved = 0;
  u64 observed_ticks = 0;
  friend bool operator==(const MourningSummary&, const MourningSummary&) = default;
};

struct GiftSnapshot {
  u32 tick = 0;
  u64 nations = 0;
  u64 knows_enrichment = 0;
  u32 own_projects_total = 0;
  friend bool operator==(const GiftSnapshot&, const GiftSnapshot&) = default;
};

inline constexpr usize NK_SAMPLE_LIMIT = 48;

struct NkCensusTracker {
  std::optional<GiftSnapshot> gift;
  std::vector<LaunchSample> launch_samples;
  std::vector<PaidStartSample> paid_start_or_queue_samples;
  std::vector<MourningInterval> mourning_intervals;
  std::optional<CensusSnapshot> snapshot;
  std::optional<u32> last_observed_tick;
  MourningSummary mourning;
  std::set<u16> nk_nations;
  std::set<u32> parade_serials_seen;
  u64 duplicate_batches = 0;
  u64 overwritten_before_ticks = 0;
  LaunchCounts counts;
  std::map<std::string, LaunchCounts> by_kind;
  std::map<std::string, FeeTally> fee_counts;
  std::map<u16, OpenMourning> open_mourning;
  u64 mirv_lineage_failures = 0;
  u64 missing_before_ticks = 0;
  u64 parade_source_failures = 0;
  u64 sister_deaths = 0;
  friend bool operator==(const NkCensusTracker&, const NkCensusTracker&) = default;
};
// The census report's name for the same state.
using NkCensus = NkCensusTracker;

// The tracker of a run, made when the run starts: the North Korean nations so
// far, and the gift snapshot unless the match is still placing its spawns.
NkCensusTracker new_nk_census_tracker(const sim::Match& match);
// The snapshot that the next tick's observation reads: the realms' kinds and
// cultures, the two warhead prices with no discount, the tick it expects, the
// MIRV count. Taken between two ticks, so the first is taken before the first
// tick and each later one right after the tick before it.
void refresh_nk_census_tracker(NkCensusTracker& census, const sim::Match& match);
void observe_census_tick(NkCensus& census, const sim::Match& match, std::span<const sim::Event> events);
void take_gift_snapshot(NkCensus& census, const sim::Match& match);

// One JSON object per record kind, its keys in byte order.
std::string kind_tally_json(const LaunchCounts& counts);
std::string fee_tally_json(const FeeTally& fee);
std::string gift_json(const GiftSnapshot& gift);
std::string mourning_summary_json(const MourningSummary& summary);
std::string mourning_interval_json(const MourningInterval& interval);
std::string launch_sample_json(const LaunchSample& sample);
std::string paid_start_sample_json(const PaidStartSample& sample);

// The two lines, "NK_S08_JSON {...}" then "NK_S08_DETAILS_JSON {...}", without
// line feeds.
std::vector<std::string> census_lines(const NkCensus& census, const sim::Match& match, u32 planned_ticks);

}  // namespace wq::report
