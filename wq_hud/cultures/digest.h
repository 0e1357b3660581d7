#pragma once
// What the tick's culture events leave for the HUD: the places where Trojan
// Horses and Freedom Deliveries just arrived (the effects layer marks each for
// 40 ticks) and the label the hand shows right after the local realm played a
// card. Reads the match and the events; never changes the match.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
struct Event;
}

namespace wq::hud {

enum class CultureArrival : u8 { HorseLanded, DeliveryStruck, DeliveryShotDown };

struct CultureEventEntry {
  u32 tile = 0;
  u32 start_tick = 0;
  u16 realm = 0;
  CultureArrival kind = CultureArrival::HorseLanded;
  friend bool operator==(const CultureEventEntry&, const CultureEventEntry&) = default;
};

struct CultureDigest {
  bool had_local_realm = false;
  f64 last_strength = 0;  // the local realm's troops plus workers at the last call
  std::optional<std::string> burst_text;  // left for the hand to take
  f32 burst_time = 0;  // the interface time handed in with the events that set it
  std::vector<CultureEventEntry> events;  // the arrivals of the last 40 ticks, oldest first
};

// An arrival stays this many ticks after its own.
inline constexpr u32 CULTURE_ARRIVAL_TICKS = 39;

// Whether the item lasts a while after it is played (its card gives it ticks).
bool item_is_timed(u8 item_kind);

void culture_event_digest(CultureDigest& digest, const sim::Match& match, std::optional<u16> local,
                          std::span<const sim::Event> events, f32 now);

// The figure a played item shows: "{} s" for an item that lasts, else "+" and
// the compact gain when a base was known and the gain is positive, else "+0".
std::string item_figure_text(bool is_duration, bool has_base, f64 gain, u32 seconds);

}  // namespace wq::hud
