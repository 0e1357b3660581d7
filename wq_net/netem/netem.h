#pragma once
// The network emulator: it times the messages of a link as if the server were
// far away. Every message is held back by half the round-trip latency and a
// random jitter, may take an extra delay for a lost packet (the packet is sent
// again, so the message is late, never gone), waits out the short outages of
// the whole link, and may be throttled to a bandwidth. It never drops,
// duplicates or reorders: messages of one direction arrive in the order they
// were timed.
//
// All times are whole milliseconds on a clock of the caller's that starts at 0
// when the emulated link is made. The emulator is deterministic: the same
// profile, seed and calls give the same times on every machine.

#include <array>
#include <string>

#include "wq_base/types.h"

namespace wq::netem {

// One set of link properties.
struct LagProfile {
  std::string name;           // the lag key's word
  u64 latency_ms = 0;         // round trip, split over the two directions
  u64 jitter_ms = 0;          // each direction adds up to half of it
  u64 loss_per_mille = 0;     // chance that a message takes the loss delay
  u64 loss_delay_min_ms = 0;
  u64 loss_delay_max_ms = 0;
  u64 outage_every_ms = 0;    // mean spacing of outages; 0 for none
  u64 outage_min_ms = 0;
  u64 outage_max_ms = 0;
  u64 bandwidth_down = 0;     // bytes per second from the server; 0 for unlimited
  u64 bandwidth_up = 0;       // bytes per second to the server; 0 for unlimited
  friend bool operator==(const LagProfile&, const LagProfile&) = default;
};

// The emulator's profiles by name, in lag key order.
enum class NetProfile : u8 { Germany, Us, Egypt };

// The profile of a lag key: 0 "germany", 1 "us", any other value "egypt".
LagProfile lag_profile(u8 key);

enum class Direction : u8 { Up = 0, Down = 1 };  // up: client to server

class Netem {
 public:
  // An emulator for the profile from time `now`, its generator seeded by `seed`;
  // with outages in the profile the first one is planned from `now`.
  Netem(LagProfile profile, u64 seed, u64 now);

  // Replaces the profile and plans the next outage anew from `now`; the
  // generator and what each direction has handed out stay.
  void set_profile(LagProfile profile, u64 now);

  // The time at which a message of `size` bytes, sent or received at `now` in
  // the direction, arrives.
  u64 delivery_time(u64 now, u64 size, Direction dir);

  const LagProfile& profile() const { return profile_; }
  bool outage_planned() const { return outage_; }
  u64 outage_start() const { return outage_start_; }
  u64 outage_end() const { return outage_end_; }
  // How many messages of the direction took the loss delay.
  u64 losses(Direction dir) const { return lost_[index(dir)]; }
  u64 generator_state() const { return state_; }

 private:
  static usize index(Direction dir) { return static_cast<usize>(dir); }
  u64 draw();
  u64 draw_up_to(u64 n);
  void plan_outage(u64 from);

  bool outage_ = false;
  u64 outage_start_ = 0;
  u64 outage_end_ = 0;
  LagProfile profile_;
  u64 state_ = 1;
  std::array<u64, 2> last_delivery_{};
  std::array<u64, 2> busy_until_us_{};  // the bandwidth queue, in microseconds
  std::array<u64, 2> lost_{};
};

}  // namespace wq::netem
