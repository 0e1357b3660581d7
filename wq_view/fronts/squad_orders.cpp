#include "wq_view/fronts/squad_orders.h"

#include <algorithm>

#include "wq_view/fronts/layer.h"

namespace wq::view {

std::strong_ordering column_rank_compare(const FrontSquad& a, const FrontSquad& b, f32 hx, f32 hz) {
  auto distance2 = [&](const FrontSquad& q) {
    const f32 dx = q.position.x - hx, dz = q.position.z - hz;
    return dx * dx + dz * dz;
  };
  if (const std::strong_ordering c = std::strong_order(distance2(a), distance2(b)); c != 0) return c;
  return a.id <=> b.id;
}

void column_rank_order(std::vector<usize>& order, std::span<const FrontSquad> squads, f32 hx, f32 hz) {
  std::stable_sort(order.begin(), order.end(),
                   [&](usize a, usize b) { return column_rank_compare(squads[a], squads[b], hx, hz) < 0; });
}

std::strong_ordering squad_sweep_compare(const FrontSquad& a, const FrontSquad& b) {
  if (const std::strong_ordering c = a.realm <=> b.realm; c != 0) return c;
  return std::strong_order(a.position.x, b.position.x);
}

void squad_sweep_order(std::vector<usize>& order, std::span<const FrontSquad> squads) {
  std::stable_sort(order.begin(), order.end(), [&](usize a, usize b) { return squad_sweep_compare(squads[a], squads[b]) < 0; });
}

std::weak_ordering speed_sample_compare(f32 a, f32 b) {
  if (a < b) return std::weak_ordering::less;
  if (b < a) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

void speed_samples_ascending(std::vector<f32>& samples) {
  std::stable_sort(samples.begin(), samples.end(), [](f32 a, f32 b) { return speed_sample_compare(a, b) < 0; });
}

}  // namespace wq::view
