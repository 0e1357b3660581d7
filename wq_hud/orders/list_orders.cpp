#include "wq_hud/orders/list_orders.h"

#include <algorithm>
#include <cmath>

#include "wq_base/ordered.h"
#include "wq_base/panic.h"

namespace wq::hud {

namespace {

f64 front_distance2(const FrontEntry& f, f64 px, f64 py) { return (f.x - px) * (f.x - px) + (f.y - py) * (f.y - py); }

// Ordinary less-than as a three-way answer: neither less nor greater is equal.
// The keys are built from tile coordinates; one without an order (a NaN) is a
// broken invariant and stops the run.
std::weak_ordering plain_compare(f64 a, f64 b) {
  if (ordered_less(a, b)) return std::weak_ordering::less;
  if (ordered_less(b, a)) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

// Flag first: a set flag before a clear one.
std::strong_ordering flag_first(bool a, bool b) { return b <=> a; }

template <class T, class Compare>
void stable_by(std::vector<T>& list, Compare compare) {
  std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) { return compare(a, b) < 0; });
}

}  // namespace

std::weak_ordering fronts_nearest_compare(const FrontEntry& a, const FrontEntry& b, f64 px, f64 py) {
  return plain_compare(front_distance2(a, px, py), front_distance2(b, px, py));
}

void fronts_nearest_first(std::vector<FrontEntry>& fronts, f64 px, f64 py) {
  stable_by(fronts, [&](const FrontEntry& a, const FrontEntry& b) { return fronts_nearest_compare(a, b, px, py); });
}

std::weak_ordering fronts_farthest_compare(const FrontEntry& a, const FrontEntry& b, f64 px, f64 py) {
  return plain_compare(front_distance2(b, px, py), front_distance2(a, px, py));
}

void fronts_farthest_first(std::vector<FrontEntry>& fronts, f64 px, f64 py) {
  stable_by(fronts, [&](const FrontEntry& a, const FrontEntry& b) { return fronts_farthest_compare(a, b, px, py); });
}

std::strong_ordering pick_spot_compare(u32 a, u32 b, u32 given, f32 px, f32 py, u32 map_width) {
  const u32 w = std::max<u32>(map_width, 1);
  auto distance2 = [&](u32 t) {
    const f32 dx = static_cast<f32>(t % w) + 0.5f - px, dy = static_cast<f32>(t / w) + 0.5f - py;
    return dx * dx + dy * dy;
  };
  if (const std::strong_ordering c = flag_first(a == given, b == given); c != 0) return c;
  if (const std::strong_ordering c = std::strong_order(distance2(a), distance2(b)); c != 0) return c;
  return a <=> b;
}

void pick_spot_order(std::vector<u32>& tiles, u32 given, f32 px, f32 py, u32 map_width) {
  stable_by(tiles, [&](u32 a, u32 b) { return pick_spot_compare(a, b, given, px, py, map_width); });
}

std::strong_ordering tiles_around_compare(u32 a, u32 b, u32 centre, u32 map_width) {
  WQ_ASSERT(map_width != 0, "a loaded map is wider than 0");
  const i32 w = static_cast<i32>(map_width);
  const i32 cx = static_cast<i32>(centre) % w, cy = static_cast<i32>(centre) / w;
  auto distance2 = [&](u32 t) {
    const i32 dx = static_cast<i32>(t) % w - cx, dy = static_cast<i32>(t) / w - cy;
    return dx * dx + dy * dy;
  };
  if (const std::strong_ordering c = distance2(a) <=> distance2(b); c != 0) return c;
  return a <=> b;
}

void tiles_around_order(std::vector<u32>& tiles, u32 centre, u32 map_width) {
  stable_by(tiles, [&](u32 a, u32 b) { return tiles_around_compare(a, b, centre, map_width); });
}

std::weak_ordering wanderburg_threat_compare(const WanderburgThreatEntry& a, const WanderburgThreatEntry& b) {
  if (const std::strong_ordering c = flag_first(a.marching != 0, b.marching != 0); c != 0) return c;
  if (const std::strong_ordering c = flag_first(a.charging != 0, b.charging != 0); c != 0) return c;
  if (const std::strong_ordering c = flag_first(a.ready != 0, b.ready != 0); c != 0) return c;
  return a.ticks <=> b.ticks;
}

void wanderburg_threat_order(std::vector<WanderburgThreatEntry>& threats) { stable_by(threats, wanderburg_threat_compare); }

std::strong_ordering side_tally_compare(const game::SideTally& a, const game::SideTally& b) {
  using Kind = game::SideTally::Kind;
  if (const std::strong_ordering c = b.land <=> a.land; c != 0) return c;
  if (const std::strong_ordering c = flag_first(a.kind == Kind::Team, b.kind == Kind::Team); c != 0) return c;
  return a.kind == Kind::Team ? a.team <=> b.team : a.realm <=> b.realm;
}

void side_tally_order(std::vector<game::SideTally>& sides) { stable_by(sides, side_tally_compare); }

std::weak_ordering satellite_strike_compare(const StrikeEntry& a, const StrikeEntry& b) { return a.seconds <=> b.seconds; }

void satellite_strike_order(std::vector<StrikeEntry>& strikes) { stable_by(strikes, satellite_strike_compare); }

std::strong_ordering conqueror_tally_compare(const ConquerorTally& a, const ConquerorTally& b) {
  if (const std::strong_ordering c = b.count <=> a.count; c != 0) return c;
  return a.realm <=> b.realm;
}

void conqueror_tally_order(std::vector<ConquerorTally>& tally) { stable_by(tally, conqueror_tally_compare); }

std::strong_ordering frame_time_compare(f32 a, f32 b) { return std::strong_order(a, b); }

void frame_times_ascending(std::vector<f32>& samples) { stable_by(samples, frame_time_compare); }

std::optional<MinuteFigures> minute_figures(std::vector<f32> samples) {
  if (samples.empty()) return std::nullopt;
  frame_times_ascending(samples);
  const usize n = samples.size();
  return MinuteFigures{samples[(n - 1) / 2], samples[static_cast<usize>(std::floor(0.95 * static_cast<f64>(n - 1)))],
                       samples.back()};
}

}  // namespace wq::hud
