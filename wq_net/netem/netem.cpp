#include "wq_net/netem/netem.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace wq::netem {

namespace {

constexpr u64 MAX = std::numeric_limits<u64>::max();

u64 add_sat(u64 a, u64 b) { return a > MAX - b ? MAX : a + b; }
u64 mul_sat(u64 a, u64 b) { return b != 0 && a > MAX / b ? MAX : a * b; }

}  // namespace

LagProfile lag_profile(u8 key) {
  LagProfile p;
  if (key == 0) {
    p.name = "germany";
    p.latency_ms = 24;
    p.jitter_ms = 8;
  } else if (key == 1) {
    p.name = "us";
    p.latency_ms = 110;
    p.jitter_ms = 30;
    p.outage_every_ms = 45000;
    p.outage_min_ms = 250;
    p.outage_max_ms = 500;
  } else {
    p.name = "egypt";
    p.latency_ms = 120;
    p.jitter_ms = 120;
    p.outage_every_ms = 20000;
    p.outage_min_ms = 800;
    p.outage_max_ms = 2500;
  }
  return p;
}

Netem::Netem(LagProfile profile, u64 seed, u64 now) : profile_(std::move(profile)), state_(seed | 1) {
  if (profile_.outage_every_ms != 0) plan_outage(now);
}

void Netem::set_profile(LagProfile profile, u64 now) {
  profile_ = std::move(profile);
  outage_ = false;
  if (profile_.outage_every_ms != 0) plan_outage(now);
}

// xorshift64*.
u64 Netem::draw() {
  u64 x = state_;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  state_ = x;
  return x * 0x2545F4914F6CDD1DULL;
}

u64 Netem::draw_up_to(u64 n) {
  const u64 out = draw();
  return n == MAX ? out : out % (n + 1);
}

void Netem::plan_outage(u64 from) {
  const u64 every = profile_.outage_every_ms;
  outage_start_ = add_sat(add_sat(from, every / 2), draw_up_to(every));
  const u64 spread = profile_.outage_max_ms > profile_.outage_min_ms
                         ? draw_up_to(profile_.outage_max_ms - profile_.outage_min_ms)
                         : 0;
  outage_end_ = add_sat(add_sat(outage_start_, profile_.outage_min_ms), spread);
  outage_ = true;
}

u64 Netem::delivery_time(u64 now, u64 size, Direction dir) {
  const usize d = index(dir);
  // The outage that has ended gives way to the next, planned from its end.
  if (outage_ && now >= outage_end_) {
    if (profile_.outage_every_ms != 0) plan_outage(outage_end_);
    else outage_ = false;
  }

  u64 t = now;
  const u64 bw = dir == Direction::Up ? profile_.bandwidth_up : profile_.bandwidth_down;
  if (bw != 0) {
    u64 busy = std::max(mul_sat(now, 1000), busy_until_us_[d]);
    busy = add_sat(busy, mul_sat(size, 1000000) / bw);
    busy_until_us_[d] = busy;
    t = busy / 1000 + (busy % 1000 != 0 ? 1 : 0);
  }

  const u64 half = profile_.latency_ms / 2;
  t = add_sat(t, dir == Direction::Down ? half : profile_.latency_ms - half);

  if (profile_.jitter_ms / 2 >= 1) t = add_sat(t, draw_up_to(profile_.jitter_ms / 2));

  if (profile_.loss_per_mille != 0 && draw() % 1000 < profile_.loss_per_mille) {
    const u64 spread = profile_.loss_delay_max_ms > profile_.loss_delay_min_ms
                           ? draw_up_to(profile_.loss_delay_max_ms - profile_.loss_delay_min_ms)
                           : 0;
    t = add_sat(add_sat(t, profile_.loss_delay_min_ms), spread);
    ++lost_[d];
  }

  // A message that would arrive during the outage arrives at its end.
  if (outage_ && t >= outage_start_) t = std::max(t, outage_end_);

  t = std::max(t, last_delivery_[d]);
  last_delivery_[d] = t;
  return t;
}

}  // namespace wq::netem
