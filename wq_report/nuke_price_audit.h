#pragma once
// The warhead price audit of a headless run: before each step it notes what a
// launch would cost then; after the step it compares what each launch paid
// with that, classes the payment, counts the classes for the world and for the
// North Korean nations, and keeps the first 48 launches of each as sample rows.
// It also counts where its own bookkeeping failed to line up. Printed at every
// report and at the end as the RAWNKPRICE, RAWNKPRICE_KIND and RAWNUKEPRICE
// lines.

#include <array>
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

inline constexpr usize PRICE_SAMPLES = 48;
inline constexpr u8 NOT_RECORDED = 255;

enum class PriceClass : u8 { FullPaid, JuchePaid, Free, Unexpected, Unpriced };

// Launches, those paid above 0, and one count per class.
struct PriceCounts {
  u64 launches = 0;
  u64 paid = 0;
  std::array<u64, 5> by_class{};
  friend bool operator==(const PriceCounts&, const PriceCounts&) = default;
};

// One launch.
struct PriceSample {
  u64 seq = 0;
  u32 tick = 0;
  u16 owner = 0;
  u8 player_kind = NOT_RECORDED;
  u8 culture = NOT_RECORDED;
  u8 kind = 0;  // 0 atom, 1 hydrogen, 2 MIRV, 3 warhead
  std::optional<u32> world_mirvs_before;
  std::optional<f64> baseline;
  f64 paid = 0.0;
  PriceClass price_class = PriceClass::Unpriced;
  friend bool operator==(const PriceSample&, const PriceSample&) = default;
};

// What a launch would have cost before the step.
struct PriceSnapshot {
  u32 tick = 0;  // the tick the step is expected to reach
  f64 atom = 0.0;
  f64 hydrogen = 0.0;
  u32 mirvs_fired = 0;
  bool cultures = false;
  std::vector<std::pair<u8, u8>> realms;  // per realm: kind, culture
  friend bool operator==(const PriceSnapshot&, const PriceSnapshot&) = default;
};

struct NukePriceAudit {
  std::optional<PriceSnapshot> before;
  std::optional<u32> last_audited;
  std::set<u16> north_korea;
  PriceCounts world;
  PriceCounts nations;
  std::map<std::string, PriceCounts> nation_kinds;  // "atom", "hydrogen", "MIRV"
  u64 next_seq = 0;
  std::vector<PriceSample> world_samples;
  std::vector<PriceSample> nation_samples;
  u64 missing_before_ticks = 0;
  u64 mirv_lineage_failures = 0;
  u64 duplicate_batches = 0;
  u64 before_overwrites = 0;
  u64 missing_owner_context = 0;
  friend bool operator==(const NukePriceAudit&, const NukePriceAudit&) = default;
};

// Before the step: the North Korean nations and the snapshot.
void nuke_price_snapshot(NukePriceAudit& audit, const sim::Match& match);
// After the step: every launch of the step, classed and counted.
void nuke_price_audit_step(NukePriceAudit& audit, const sim::Match& match, std::span<const sim::Event> events);
// The class of a payment against its baseline (none: unpriced).
PriceClass price_class(std::optional<f64> baseline, f64 paid, bool north_korean_nation);
// The price of the next MIRV with `fired` fired before it in the world.
f64 mirv_baseline(u32 fired);
// The RAWNKPRICE line, a RAWNKPRICE_KIND line per kind launched, a RAWNUKEPRICE line per sample.
std::vector<std::string> nuke_price_report(const NukePriceAudit& audit, const sim::Match& match, u32 planned_ticks,
                                           bool final);

}  // namespace wq::report
