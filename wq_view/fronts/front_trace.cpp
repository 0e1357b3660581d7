#include "wq_view/fronts/front_trace.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <numbers>

#include <fmt/format.h>

#include "wq_view/fronts/squad_orders.h"

namespace wq::view {
namespace {

f32 percentile(const std::vector<f32>& sorted, f32 q) {
  const f32 x = (static_cast<f32>(sorted.size()) - 1.0f) * q;
  const f32 rounded = std::round(x);
  const usize index = rounded > 0.0f ? static_cast<usize>(rounded) : 0;
  return index < sorted.size() ? sorted[index] : 0.0f;
}

f32 pace(u8 kind) {
  switch (kind) {
    case 0: return 3.0f;
    case 1: return 4.5f;
    case 2: return 2.5f;
    default: return 9.0f;
  }
}

f32 drawn_distance2(const TraceFigure& a, const TraceFigure& b) {
  const f32 dx = a.drawn_x - b.drawn_x;
  const f32 dz = a.drawn_z - b.drawn_z;
  return dx * dx + dz * dz;
}

// Whether another figure (another id) of `f`'s realm is drawn within `f`'s radius.
bool crowded(const TraceFigure& f, const std::vector<TraceFigure>& all) {
  const f32 r2 = f.spacing * f.spacing;
  return std::ranges::any_of(
      all, [&](const TraceFigure& o) { return o.id != f.id && o.realm == f.realm && drawn_distance2(f, o) < r2; });
}

// The turn between two facings, the short way round: 0..π.
f32 turn_between(f32 from, f32 to) {
  constexpr f32 TRACE_TAU = 2.0f * std::numbers::pi_v<f32>;
  f32 u = std::fmod(to - from, TRACE_TAU);
  if (u < 0.0f) u += TRACE_TAU;
  return u > std::numbers::pi_v<f32> ? TRACE_TAU - u : u;
}

}  // namespace

void front_audit_step(FrontTrace& t, f32 clock, u32 tick, const std::vector<TraceFigure>& squads,
                      const std::vector<TraceFigure>& trucks) {
  f32 step = 0.0f;
  if (t.has_previous) {
    const f32 by_clock = clock - t.previous_time;
    const f32 by_ticks = tick > t.previous_tick ? static_cast<f32>(tick - t.previous_tick) * 0.1f : 0.0f;
    step = std::isnan(by_clock) ? by_clock : std::max(by_clock, by_ticks);
  }
  t.frames += 1;
  std::map<u32, TraceFigure> seen_squads;
  for (const TraceFigure& s : squads) {
    t.squad_frames += 1;
    if (s.spacing > 0.0f && crowded(s, squads)) t.drawn_into_another += 1;
    seen_squads[s.id] = s;
    const auto before = t.previous_squads.find(s.id);
    if (before == t.previous_squads.end()) {
      if (t.has_previous) (s.opacity >= 0.9f ? t.popped_in : t.faded_in) += 1;
      continue;
    }
    if (!(step > 0.0f)) continue;
    const TraceFigure& p = before->second;
    const f32 moved = std::sqrt(drawn_distance2(s, p));
    const f32 speed = moved / step;
    t.top_speed = std::max(t.top_speed, speed);
    t.speeds.push_back(speed);
    if (moved > pace(s.kind) * step * 1.25f + 0.02f) {
      if (s.opacity < 0.99f || p.opacity < 0.99f) {
        t.fading_in += 1;
      } else {
        t.jumps += 1;
        if (!t.worst_jump || speed > t.worst_jump->distance / t.worst_jump->step)
          t.worst_jump = WorstJump{s.id, moved, s.kind, step};
      }
    }
    if (turn_between(p.yaw, s.yaw) > std::numbers::pi_v<f32> / 4.0f) t.facing_flips += 1;
    const f32 shift_x = (s.drawn_x - s.x) - (p.drawn_x - p.x);
    const f32 shift_z = (s.drawn_z - s.z) - (p.drawn_z - p.z);
    if (std::sqrt(shift_x * shift_x + shift_z * shift_z) > 0.15f) t.skirmish_shifts += 1;
    if (s.kind != p.kind) t.kit_swaps += 1;
  }
  if (t.has_previous) {
    for (const auto& [id, p] : t.previous_squads)
      if (!seen_squads.contains(id)) (p.opacity > 0.5f ? t.popped_out : t.faded_out) += 1;
  }

  const f32 truck_limit = pace(3) * step * 1.25f + 0.02f;
  std::map<u32, TraceFigure> seen_trucks;
  for (const TraceFigure& k : trucks) {
    t.truck_frames += 1;
    seen_trucks[k.id] = k;
    if (!crowded(k, trucks)) t.lone += 1;
    const auto before = t.previous_trucks.find(k.id);
    if (before == t.previous_trucks.end()) {
      if (t.has_previous && k.opacity >= 0.9f) t.trucks_popped_in += 1;
    } else if (step > 0.0f && std::sqrt(drawn_distance2(k, before->second)) > truck_limit) {
      t.truck_jumps += 1;
    }
  }
  if (t.has_previous) {
    for (const auto& [id, p] : t.previous_trucks)
      if (p.opacity > 0.5f && !seen_trucks.contains(id)) t.trucks_popped_out += 1;
  }

  t.previous_squads = std::move(seen_squads);
  t.previous_trucks = std::move(seen_trucks);
  t.has_previous = true;
  t.previous_time = clock;
  t.previous_tick = tick;
}

std::string front_trace_summary(const FrontTrace& t) {
  std::vector<f32> sorted = t.speeds;
  speed_samples_ascending(sorted);
  std::string worst;
  if (t.worst_jump)
    worst = fmt::format("; worst jump: squad {} (kind {}) {:.2f} tiles in {:.3f} s", t.worst_jump->squad,
                        t.worst_jump->kit, t.worst_jump->distance, t.worst_jump->step);
  return fmt::format(
      "{} frames, {} squad-frames: {} jumps (+{} fading in), {} facing flips, {} skirmish shifts, {} kit swaps, {} "
      "drawn into another, {} popped in / {} faded in, {} popped out / {} faded out; speed tiles/s median {:.2f} p90 "
      "{:.2f} p99 {:.2f} max {:.2f}; ticks: {} re-attaches, {} spawned, {} recycled out of view, {} stranded, {} "
      "re-equipped; trucks: {} made, {} truck-frames, {} jumps, {} popped in, {} popped out, {} lone{}",
      t.frames, t.squad_frames, t.jumps, t.fading_in, t.facing_flips, t.skirmish_shifts, t.kit_swaps,
      t.drawn_into_another, t.popped_in, t.faded_in, t.popped_out, t.faded_out, percentile(sorted, 0.5f),
      percentile(sorted, 0.9f), percentile(sorted, 0.99f), t.top_speed, t.reattaches, t.spawned,
      t.recycled_out_of_view, t.stranded, t.reequipped, t.trucks_made, t.truck_frames, t.truck_jumps,
      t.trucks_popped_in, t.trucks_popped_out, t.lone, worst);
}

}  // namespace wq::view
