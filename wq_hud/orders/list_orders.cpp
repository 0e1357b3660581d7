#include "wq_hud/orders/list_orders.h"

#include <algorithm>
#include <cmath>
#include <compare>

namespace wq::hud {

namespace {

bool float_total_less(f32 a, f32 b) { return std::strong_order(a, b) < 0; }

f64 front_distance2(const FrontEntry& f, f64 px, f64 py) { return (f.x - px) * (f.x - px) + (f.y - py) * (f.y - py); }

}  // namespace

void fronts_nearest_first(std::vector<FrontEntry>& fronts, f64 px, f64 py) {
  std::stable_sort(fronts.begin(), fronts.end(), [&](const FrontEntry& a, const FrontEntry& b) {
    return front_distance2(a, px, py) < front_distance2(b, px, py);
  });
}

void fronts_farthest_first(std::vector<FrontEntry>& fronts, f64 px, f64 py) {
  std::stable_sort(fronts.begin(), fronts.end(), [&](const FrontEntry& a, const FrontEntry& b) {
    return front_distance2(a, px, py) > front_distance2(b, px, py);
  });
}

void pick_spot_order(std::vector<u32>& tiles, u32 given, f32 px, f32 py, u32 map_width) {
  const u32 w = std::max<u32>(map_width, 1);
  auto distance2 = [&](u32 t) {
    const f32 dx = static_cast<f32>(t % w) + 0.5f - px, dy = static_cast<f32>(t / w) + 0.5f - py;
    return dx * dx + dy * dy;
  };
  std::stable_sort(tiles.begin(), tiles.end(), [&](u32 a, u32 b) {
    if ((a == given) != (b == given)) return a == given;
    const std::strong_ordering d = std::strong_order(distance2(a), distance2(b));
    if (d != 0) return d < 0;
    return a < b;
  });
}

void wanderburg_threat_order(std::vector<WanderburgThreatEntry>& threats) {
  std::stable_sort(threats.begin(), threats.end(), [](const WanderburgThreatEntry& a, const WanderburgThreatEntry& b) {
    if ((a.marching != 0) != (b.marching != 0)) return a.marching != 0;
    if ((a.charging != 0) != (b.charging != 0)) return a.charging != 0;
    if ((a.ready != 0) != (b.ready != 0)) return a.ready != 0;
    return a.ticks < b.ticks;
  });
}

void column_rank_order(std::vector<usize>& order, std::span<const SquadPoint> squads, f32 hx, f32 hy) {
  auto distance2 = [&](usize i) {
    const f32 dx = squads[i].x - hx, dy = squads[i].y - hy;
    return dx * dx + dy * dy;
  };
  std::stable_sort(order.begin(), order.end(), [&](usize a, usize b) {
    const std::strong_ordering d = std::strong_order(distance2(a), distance2(b));
    if (d != 0) return d < 0;
    return squads[a].serial < squads[b].serial;
  });
}

void satellite_strike_order(std::vector<StrikeEntry>& strikes) {
  std::stable_sort(strikes.begin(), strikes.end(),
                   [](const StrikeEntry& a, const StrikeEntry& b) { return a.seconds < b.seconds; });
}

void conqueror_tally_order(std::vector<ConquerorTally>& tally) {
  std::stable_sort(tally.begin(), tally.end(), [](const ConquerorTally& a, const ConquerorTally& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.realm < b.realm;
  });
}

void frame_times_ascending(std::vector<f32>& samples) { std::stable_sort(samples.begin(), samples.end(), float_total_less); }

std::optional<MinuteFigures> minute_figures(std::vector<f32> samples) {
  if (samples.empty()) return std::nullopt;
  frame_times_ascending(samples);
  const usize n = samples.size();
  return MinuteFigures{samples[(n - 1) / 2], samples[static_cast<usize>(std::floor(0.95 * static_cast<f64>(n - 1)))],
                       samples.back()};
}

}  // namespace wq::hud
