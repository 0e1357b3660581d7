#pragma once
// The air war's part of the match record, and the records it keeps.
//
// The match (game/match.h) holds it boxed as `air`: a module that reads or
// writes it includes this header, and a change to it rebuilds only those.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// The planes held at an Airport.
struct Hangar {
  u32 progress = 0;  // production points carried to the next tick
  u32 stock = 0;     // planes ready in the hangar
  u32 stamp = 0;     // the tick at which `grounded` last changed
  u8 grounded = 0;   // 1: the airport sends no wings and its wings take no new job but a return
  std::vector<std::pair<u32, u32>> losses;  // (tick, planes) shot down by SAM Launchers, the last 300 ticks
  friend bool operator==(const Hangar&, const Hangar&) = default;
};

namespace strike_aim {
struct Attack {
  u32 attack = 0;
  friend bool operator==(const Attack&, const Attack&) = default;
};
struct Structure {
  u32 unit = 0;
  friend bool operator==(const Structure&, const Structure&) = default;
};
}  // namespace strike_aim

// What an air strike is aimed at: an attack (by id) or a structure.
struct StrikeAim {
  using Attack = strike_aim::Attack;
  using Structure = strike_aim::Structure;
  using Variant = std::variant<Attack, Structure>;
  Variant value;

  StrikeAim() = default;
  template <detail::AlternativeOf<Variant> T>
  StrikeAim(T&& v) : value(std::forward<T>(v)) {}
  friend bool operator==(const StrikeAim&, const StrikeAim&) = default;
};

// A strike called by a realm's air focus.
struct Strike {
  u32 from = 0;
  u32 tile = 0;
  u32 at = 0;
  StrikeAim aim;
  u16 victim = 0;
  friend bool operator==(const Strike&, const Strike&) = default;
};

struct AirStrikeState {
  std::optional<Strike> strike;
  u32 next_strike_at = 0;
  friend bool operator==(const AirStrikeState&, const AirStrikeState&) = default;
};

// An airlift's airhead: the Supply Hub `post` (a unit id) behind the front.
struct Airhead {
  u16 owner = 0;
  u16 victim = 0;
  u32 tile = 0;
  u32 post = 0;
  std::vector<u32> attacks;
  friend bool operator==(const Airhead&, const Airhead&) = default;
};

// A supply drop planned by the airlift and the bots.
struct DropPlan {
  u16 victim = 0;
  u32 from = 0;
  f64 troops = 0.0;
  std::optional<u32> airhead;
  friend bool operator==(const DropPlan&, const DropPlan&) = default;
};

// An airlift in the air (the match's `drop_records`, in launch order).
struct AirliftFlight {
  std::vector<u32> sams;  // launchers that fired at it already (each fires once)
  f64 troops = 0.0;
  u32 from = 0;  // the airport's tile
  u32 to = 0;    // the aimed tile, or the hub's tile for a reinforcement
  u32 launched = 0;
  u32 leave = 0;  // take-off
  u32 arrive = 0;
  u16 owner = 0;
  u16 victim = 0;
  bool reinforce = false;
  friend bool operator==(const AirliftFlight&, const AirliftFlight&) = default;
};

// Debug texts: "Airhead { owner: 1, victim: 2, ... }".
std::string debug_text(const Airhead& airhead);
std::string debug_text(const DropPlan& plan);
std::string debug_text(const Strike& strike);

// The match's air war: the airports' hangars and reloads, the SAMs' and the
// drops' timers, the air balance of attacks, the realms' air strikes, the
// airlift's airheads and the drops in the air.
struct AirRecord {
  std::map<u32, Hangar> airport_hangars;
  std::map<u32, u32> airport_reloads;
  std::map<u32, u32> sam_ready_at;  // SAM tile → the tick before which it fires at no plane or drop again
  std::map<u16, u32> realm_drop_ready;
  std::map<u32, f64> air_balance;  // attack id → balance
  std::map<u16, AirStrikeState> air_strikes;
  std::vector<Airhead> airheads;
  std::vector<AirliftFlight> drop_records;
  friend bool operator==(const AirRecord&, const AirRecord&) = default;
};

}  // namespace wq::sim
