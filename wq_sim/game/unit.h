#pragma once
// Units and structures: `Unit` with its per-kind state `UnitData`.
//
// A unit's id is not stored: it follows from the unit's slot through the match's
// id slot map (`unit_id_of`, `unit_slot_index` in match.h).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// The name the player reads for each kind, in kind order ("Defense Post",
// "SAM Launcher", "Wanderburg"); no two are the same.
inline constexpr std::array<std::string_view, UNIT_KIND_COUNT> unit_kind_names{
    "City",       "Port",      "Defense Post",   "Missile Silo", "SAM Launcher",  "Factory",
    "Airport",    "Train",     "Cargo Plane",    "Warship",      "Transport",     "Trade Ship",
    "Nuke",       "Shell",     "Fighter Wing",   "Reactor",      "Laboratory",    "Launch Pad",
    "Wanderburg", "Satellite", "Warhead Convoy", "Stronghold",   "Supreme Leader"};

// The kind's row of `unit_kind_names` ("?" for a byte that is no kind).
constexpr std::string_view unit_kind_display_name(UnitKind kind) {
  const auto i = static_cast<usize>(kind);
  return i < unit_kind_names.size() ? unit_kind_names[i] : std::string_view("?");
}

// The building kinds: City to Airport and Reactor to LaunchPad. They and
// Strongholds are the kinds linked from the match's `tile_unit`.
inline constexpr u32 BUILDING_KIND_MASK = 0x3807F;
constexpr bool is_building_kind(UnitKind kind) { return ((BUILDING_KIND_MASK >> static_cast<u32>(kind)) & 1) != 0; }
constexpr bool is_tile_linked_kind(UnitKind kind) { return is_building_kind(kind) || kind == UnitKind::Stronghold; }

// A train's cargo of crates.
enum class Wing : u8 { None, Crate, Delivered };

// Where a Wanderburg is sent.
enum class FortressOrder : u8 { Sent, Home, Follow };

// Who has a claim on a Wanderburg's hull.
struct HullClaim {
  u16 taken_from = 0;
  u32 retake_ticks = 0;
  u16 doomed_by = 0;
  u32 douse_ticks = 0;
  friend bool operator==(const HullClaim&, const HullClaim&) = default;
};

// What a fighter wing is doing.
struct FighterJob {
  struct Patrol {
    friend bool operator==(const Patrol&, const Patrol&) = default;
  };
  struct Support {
    u32 attack = 0;
    friend bool operator==(const Support&, const Support&) = default;
  };
  struct Engage {
    friend bool operator==(const Engage&, const Engage&) = default;
  };
  struct Intercept {
    friend bool operator==(const Intercept&, const Intercept&) = default;
  };
  struct Return {
    friend bool operator==(const Return&, const Return&) = default;
  };
  struct Sweep {
    u16 target = 0;
    friend bool operator==(const Sweep&, const Sweep&) = default;
  };
  using Variant = std::variant<Patrol, Support, Engage, Intercept, Return, Sweep>;
  Variant value;

  FighterJob() = default;
  template <detail::AlternativeOf<Variant> T>
  FighterJob(T&& v) : value(std::forward<T>(v)) {}
  friend bool operator==(const FighterJob&, const FighterJob&) = default;
};

// A warship's state of repair.
struct ShipMend {
  struct Patrol {
    friend bool operator==(const Patrol&, const Patrol&) = default;
  };
  struct Retreat {
    u32 port = 0;
    friend bool operator==(const Retreat&, const Retreat&) = default;
  };
  struct Docked {
    u32 port = 0;
    friend bool operator==(const Docked&, const Docked&) = default;
  };
  using Variant = std::variant<Patrol, Retreat, Docked>;
  Variant value;

  ShipMend() = default;
  template <detail::AlternativeOf<Variant> T>
  ShipMend(T&& v) : value(std::forward<T>(v)) {}
  friend bool operator==(const ShipMend&, const ShipMend&) = default;
};

// The variants of `UnitData`, reached as `UnitData::Structure` and so on. A `path`
// is a list of tiles and `step` the position on it.
namespace unit_data {

// Every building kind.
struct Structure {
  u32 level = 1;
  u32 cooldown_until = 0;
  u32 ready_at = 0;
  u32 pending = 0;  // not 0 while unfinished
  std::vector<u32> reloads;
  friend bool operator==(const Structure&, const Structure&) = default;
};
// A landing boat.
struct Transport {
  std::vector<u32> path;
  u64 step = 0;
  f64 troops = 0.0;
  u16 target = 0;
  u32 landing = 0;
  bool returning = false;
  std::optional<std::pair<u32, u32>> pace;
  u8 hits = 0;
  friend bool operator==(const Transport&, const Transport&) = default;
};
struct Train {
  std::vector<u32> path;
  u64 step = 0;
  u32 dest = 0;
  u32 visited = 0;
  bool arms = false;
  Wing wing = Wing::None;
  friend bool operator==(const Train&, const Train&) = default;
};
struct Satellite {
  SatKind kind = SatKind::Laser;
  f64 x = 0.0;
  f64 y = 0.0;
  f64 vx = 0.0;
  f64 vy = 0.0;
  u32 next_act = 0;
  SatOrder order;
  friend bool operator==(const Satellite&, const Satellite&) = default;
};
// A Wanderburg.
struct Fortress {
  f64 health = 0.0;
  std::vector<u32> path;
  u64 step = 0;
  u32 next_shot = 0;
  u32 stunned_until = 0;
  u32 blast_cold_until = 0;
  bool hold = false;
  std::optional<std::pair<u32, u32>> aim;
  std::optional<u32> aim_front;
  GunStance stance = GunStance::Defend;
  std::optional<u32> charge_from;
  std::optional<u32> scuttle_at;
  u32 quiet = 0;
  FortressOrder order = FortressOrder::Sent;
  u32 level = 1;
  u32 ready_at = 0;
  u32 refit_until = 0;
  u32 gait = 0;
  HullClaim claim;
  u32 struck_until = 0;
  std::optional<u32> halted_by;
  friend bool operator==(const Fortress&, const Fortress&) = default;
};
struct Stronghold {
  KeepKind keep = KeepKind::Gotthard;
  u32 hits = 0;
  u32 next_shell = 0;
  u32 siege = 0;
  u8 told = 0;
  friend bool operator==(const Stronghold&, const Stronghold&) = default;
};
// A Supreme Leader.
struct Leader {
  bool sister = false;
  bool inside = false;
  std::vector<u32> path;
  u64 step = 0;
  bool enter = false;
  friend bool operator==(const Leader&, const Leader&) = default;
};
// A warhead convoy.
struct Convoy {
  std::vector<u32> path;
  u64 step = 0;
  u32 dest = 0;
  friend bool operator==(const Convoy&, const Convoy&) = default;
};
// A fighter wing.
struct Fighter {
  u32 home = 0;
  f64 x = 0.0;
  f64 y = 0.0;
  u32 planes = 0;
  u32 fuel = 0;
  FighterJob job;
  f64 tx = 0.0;
  f64 ty = 0.0;
  friend bool operator==(const Fighter&, const Fighter&) = default;
};
// A cargo plane.
struct TradePlane {
  f64 x = 0.0;
  f64 y = 0.0;
  u32 dest_airport = 0;
  u16 dest_owner = 0;
  f64 route_len = 0.0;
  friend bool operator==(const TradePlane&, const TradePlane&) = default;
};
struct TradeShip {
  std::vector<u32> path;
  u64 step = 0;
  u16 dest_owner = 0;
  u32 dest_port = 0;
  f64 route_len = 0.0;
  u32 safe_until = 0;
  u32 held_until = 0;
  friend bool operator==(const TradeShip&, const TradeShip&) = default;
};
struct Warship {
  f64 health = 0.0;
  u32 patrol_center = 0;
  u32 patrol_target = 0;
  std::optional<u32> target;
  u32 next_shot = 0;
  std::vector<u32> path;
  u64 step = 0;
  ShipMend mend;
  u32 manual_until = 0;
  std::vector<u64> boat_waits;
  friend bool operator==(const Warship&, const Warship&) = default;
};
struct Nuke {
  NukeKind kind = NukeKind::Atom;
  f64 x = 0.0;
  f64 y = 0.0;
  u32 target = 0;
  u16 target_owner = 0;
  u32 from = 0;
  u32 launch_at = 0;
  u32 doomed_at = 0;
  u16 doomed_by = 0;
  std::vector<u32> rolled;
  f64 cost = 0.0;
  friend bool operator==(const Nuke&, const Nuke&) = default;
};
struct Shell {
  u32 target = 0;
  f64 x = 0.0;
  f64 y = 0.0;
  f64 speed = 0.0;
  u32 expires = 0;
  u32 from = 0;
  bool warning = false;
  friend bool operator==(const Shell&, const Shell&) = default;
};

}  // namespace unit_data

// The per-kind state of a unit, one variant per kind family.
struct UnitData {
  using Structure = unit_data::Structure;
  using Transport = unit_data::Transport;
  using Train = unit_data::Train;
  using Satellite = unit_data::Satellite;
  using Fortress = unit_data::Fortress;
  using Stronghold = unit_data::Stronghold;
  using Leader = unit_data::Leader;
  using Convoy = unit_data::Convoy;
  using Fighter = unit_data::Fighter;
  using TradePlane = unit_data::TradePlane;
  using TradeShip = unit_data::TradeShip;
  using Warship = unit_data::Warship;
  using Nuke = unit_data::Nuke;
  using Shell = unit_data::Shell;

  using Variant = std::variant<Structure, Transport, Train, Satellite, Fortress, Stronghold, Leader, Convoy, Fighter,
                               TradePlane, TradeShip, Warship, Nuke, Shell>;
  Variant value;

  UnitData() = default;
  template <detail::AlternativeOf<Variant> T>
  UnitData(T&& v) : value(std::forward<T>(v)) {}
  friend bool operator==(const UnitData&, const UnitData&) = default;

  template <class T>
  T* get_if() {
    return std::get_if<T>(&value);
  }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&value);
  }
};

// One unit or structure: its slot `index` in the match's `units`, where it
// stands, who owns it and its per-kind state. Dead units stay in their slots
// until compaction removes them.
struct Unit {
  UnitData data;
  u32 index = 0;
  u32 tile = 0;
  u16 owner = 0;
  bool alive = true;
  UnitKind kind = UnitKind::City;
  friend bool operator==(const Unit&, const Unit&) = default;
};

// Debug texts: the record or variant name, then its fields in braces as
// "name: value", in declaration order ("Structure { level: 1, ... }").
std::string debug_text(const UnitData& data);

}  // namespace wq::sim
