// Flight poses of shots at nukes and of airlift planes (see flight_poses.h).

#include "wq_view/air/flight_poses.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wq_render/meshes_high/shared_parts.h"
#include "wq_view/draw/tone.h"

namespace wq::view {
namespace {

constexpr f32 PI = std::numbers::pi_v<f32>;

f32 smoothstep(f32 x) { return 3.0f * x * x - 2.0f * x * x * x; }
f32 unit16(u32 v) { return static_cast<f32>(render::lowbias32(v) & 0xFFFFu) / 65535.0f; }
f32 wrapped(f32 a) {
  if (!std::isfinite(a)) return a;
  while (a > PI) a -= 2.0f * PI;
  while (a < -PI) a += 2.0f * PI;
  return a;
}

}  // namespace

TargetPose intercept_target_pose(const InterceptTrack& k, f32 now) {
  if (k.kind == 2) return {.kind = 2};
  if (!k.in_flight) return {.kind = k.kind, .progress = k.shown[0], .at = {k.shown[1], k.shown[2], k.shown[3]}, .pitch = k.shown_pitch};
  f32 p = k.progress;
  const f32 w = std::max((1.0f - p) / 2.0f, 0.0f);
  if (w > 0.000001f)
    p += w * (1.0f - std::exp(-std::max(k.slowing_rate, 0.0f) * std::max(now - k.reference_time, 0.0f) / w));
  const f32 dx = k.to[0] - k.from[0], dy = k.to[1] - k.from[1];
  const f32 bump = k.descending ? k.arc * (1.0f - p * p) : 4.0f * k.arc * p * (1.0f - p);
  const f32 slope = k.descending ? -2.0f * k.arc * p : 4.0f * k.arc * (1.0f - 2.0f * p);
  const f32 length = std::hypot(dx, dy);
  return {.kind = k.kind,
          .progress = p,
          .at = {k.from[0] + dx * p, k.height_from + (k.height_to - k.height_from) * p + 1.0f + bump, k.from[1] + dy * p},
          .pitch = length > 0.0f ? std::atan((k.height_to - k.height_from + slope) / length) : 0.0f};
}

std::optional<ShotCurve> intercept_shot_curve(const InterceptTrack& k, f32 now) {
  std::array<f32, 3> e = k.end;
  if (!k.end_fixed) {
    const TargetPose target = intercept_target_pose(k, now);
    if (target.kind == 2) return std::nullopt;
    e = target.at;
    if (!k.hit) {
      // A miss drifts 3 to 5 tiles aside of the target's path over its last 40 %.
      const f32 side = unit16(k.seed ^ 0x1CA25FACu) < 0.5f ? -1.0f : 1.0f;
      const f32 d = side * (2.0f * unit16(k.seed ^ 0x44774ADBu) + 3.0f);
      const f32 t = std::max((now - k.shot_start) / std::max(k.shot_duration, 0.001f), 0.0f);
      const f32 r = smoothstep(clamp01((std::min(t, 1.0f) - 0.6f) / 0.4f));
      const f32 fx = k.to[0] - k.from[0], fy = k.to[1] - k.from[1];
      const f32 l = std::max(std::hypot(fx, fy), 0.001f);
      e[0] -= fy / l * d * r;
      e[2] += fx / l * d * r;
      e[1] += 2.0f * r;
    }
  }
  const std::array<f32, 3>& s = k.launch;
  const f32 ground = std::hypot(e[0] - s[0], e[2] - s[2]);
  return ShotCurve{.start = s,
                   .control = {s[0] + 0.25f * (e[0] - s[0]), std::max(e[1], s[1]) + 0.35f * ground + 4.0f,
                               s[2] + 0.25f * (e[2] - s[2])},
                   .end = e};
}

std::optional<PlanePose> airlift_plane_pose(const AirliftPlaneFlight& f, f32 now, f32 wobble) {
  const f32 take_off = static_cast<f32>(f.take_off), arrival = static_cast<f32>(f.arrival);
  const f32 climb = static_cast<f32>(f.climb), descent = static_cast<f32>(f.descent);
  const f32 e0 = std::atan2(f.destination[1] - f.origin[1], f.destination[0] - f.origin[0]);
  const auto along = [&](std::array<f32, 2> p, f32 k) { return std::array<f32, 2>{p[0] + k * std::cos(e0), p[1] + k * std::sin(e0)}; };
  const f32 run_on = std::min(2.0f * descent / 3.0f, 8.0f);
  if (now <= take_off) return PlanePose{.at = f.stand, .heading = f.stand_heading};
  if (now < arrival) {
    const f32 q = clamp01((now - take_off) / (f.arrival > f.take_off ? arrival - take_off : 1.0f));
    const std::array<f32, 2> line{f.origin[0] + (f.destination[0] - f.origin[0]) * q,
                                  f.origin[1] + (f.destination[1] - f.origin[1]) * q};
    const f32 sway = wobble * 0.0698132f * std::sin(2.0f * PI * now / 30.0f);
    PlanePose p{.at = line, .height = 5.6f, .heading = e0, .roll = sway};
    if (now - take_off < climb) {
      const f32 j = (now - take_off) / climb, m = smoothstep(clamp01(j));
      p.at = {f.stand[0] + (line[0] - f.stand[0]) * m, f.stand[1] + (line[1] - f.stand[1]) * m};
      p.heading = f.stand_heading + wrapped(e0 - f.stand_heading) * smoothstep(clamp01((j - 0.1f) / 0.6f));
      p.height = j < 0.2f ? 0.0f : 5.6f * smoothstep(clamp01((j - 0.2f) / 0.8f));
      p.pitch = j < 0.2f ? 0.2094395f * j / 0.2f : 0.2094395f * (1.0f - (j - 0.2f) / 0.8f);
      p.roll = sway * j;
    } else if (f.descent != 0 && !f.breaks_off && now >= arrival - descent) {
      const f32 l = (now - (arrival - descent)) / descent, m = smoothstep(clamp01(l));
      p.at = along(line, run_on * m);
      p.height = 5.6f - 2.2f * m;
      p.pitch = -0.1047198f * std::sin(PI * l);
      p.roll = 0.5f * sway;
    }
    return p;
  }
  const f32 d = now - arrival;
  if (f.breaks_off) {
    if (d >= 40.0f) return std::nullopt;
    // Half a circle of radius 16/π at two tiles a tick, then straight on.
    const f32 turn = std::min(d, 8.0f), r = 16.0f / PI;
    const f32 h = e0 + 0.3926991f * turn;
    std::array<f32, 2> at{f.destination[0] + (std::sin(h) - std::sin(e0)) * r, f.destination[1] - (std::cos(h) - std::cos(e0)) * r};
    if (d > 8.0f) at = {at[0] + 2.0f * (d - 8.0f) * std::cos(h), at[1] + 2.0f * (d - 8.0f) * std::sin(h)};
    return PlanePose{.at = at, .height = 5.6f, .heading = h, .roll = 0.5235988f * std::sin(PI * turn / 8.0f),
                     .opacity = 1.0f - smoothstep(clamp01(d / 40.0f))};
  }
  const f32 height = f.descent != 0 ? 3.4f : 5.6f;
  // It rolls on past the destination for 10 ticks, then turns away on a wide circle.
  const std::array<f32, 2> rolled = along(f.destination, 2.0f * std::min(d, 10.0f) + run_on);
  if (d < 10.0f) return PlanePose{.at = rolled, .height = height, .heading = e0};
  const f32 l = d - 10.0f;
  if (l >= 30.0f) return std::nullopt;
  const f32 sigma = f.destination[1] >= f.origin[1] ? 1.0f : -1.0f;
  const f32 h = e0 + 0.0698132f * sigma * l;
  const f32 fade = smoothstep(clamp01(l / 30.0f));
  return PlanePose{.at = {rolled[0] + (std::sin(h) - std::sin(e0)) * 28.64789f * sigma,
                          rolled[1] - (std::cos(h) - std::cos(e0)) * 28.64789f * sigma},
                   .height = height + 3.0f * fade,
                   .heading = h,
                   .pitch = 0.07f * smoothstep(clamp01(l / 9.0f)),
                   .roll = sigma * 0.5235988f * smoothstep(clamp01(l / 6.0f)),
                   .opacity = 1.0f - fade};
}

}  // namespace wq::view
