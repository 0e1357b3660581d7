#pragma once
// The closed value lists that orders, events, settings and the match share:
// unit and structure kinds, warheads, satellites, stances, research projects,
// cultures, building paths, culture items and strongholds, plus the two small
// records with variants that orders carry (a satellite's standing order and the
// target of a culture item).
//
// Each enum is held in one byte whose number is its position in the list. Every
// enum has a name table (`wq::json::EnumNames<E>`), which is what its JSON form
// and its debug text use; this header does not pull in the JSON codec, so any
// module can include it. `name_of(e)` gives a value's name.

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "wq_base/types.h"

namespace wq::json {
template <class E>
struct EnumNames;
}  // namespace wq::json

namespace wq::sim {

// The value that marks "none" in a byte field of the match record.
inline constexpr u8 NO_BYTE = 255;

namespace detail {
// Whether T is one of the alternatives of the std::variant V.
template <class T, class V>
struct is_alternative_of : std::false_type {};
template <class T, class... Ts>
struct is_alternative_of<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};
template <class T, class V>
concept AlternativeOf = is_alternative_of<std::remove_cvref_t<T>, V>::value;
}  // namespace detail

// Every unit and structure kind.
enum class UnitKind : u8 {
  City,
  Port,
  DefensePost,
  MissileSilo,
  SamLauncher,
  Factory,
  Airport,
  Train,
  TradePlane,
  Warship,
  Transport,
  TradeShip,
  Nuke,
  Shell,
  Fighter,
  Reactor,
  Laboratory,
  LaunchPad,
  Fortress,
  Satellite,
  Convoy,
  Stronghold,
  Leader,
};
inline constexpr usize UNIT_KIND_COUNT = 23;

// Warhead kinds.
enum class NukeKind : u8 { Atom, Hydrogen, Mirv, Warhead };
inline constexpr usize NUKE_KIND_COUNT = 4;

// An airport's stance.
enum class Stance : u8 { Active, Grounded };

// How a Wanderburg's guns choose their fights.
enum class GunStance : u8 { Defend, Support };

// The satellites a launch pad can send up.
enum class SatKind : u8 { Laser, Beam };

// Research projects.
enum class TechId : u8 {
  Enrichment,
  Rocketry,
  Aviation,
  Logistics,
  Thermonuclear,
  Satellites,
  AntiSatellite,
  JetAge,
  Fortification,
  Mirv,
  LaserSatellite,
  Propaganda,
  Wanderburg,
  Engineering,
  Heritage,
  WarningShots,
};
inline constexpr usize TECH_COUNT = 16;

// A realm's culture; None is the absence of one.
enum class Culture : u8 { None, Egypt, Poland, Switzerland, Greece, Usa, NorthKorea };
inline constexpr usize CULTURE_COUNT = 7;

// Building paths: three for each of eight building kinds, then the six culture
// heritage picks.
enum class PickKind : u8 {
  // DefensePost
  Bastion,
  Battery,
  Scorched,
  // SamLauncher
  Radar,
  Flak,
  Autoloader,
  // City
  Garrison,
  Exchange,
  Shelter,
  // Port
  FreePort,
  HarbourBattery,
  NavalYard,
  // Airport
  HardenedHangars,
  ForwardStrip,
  Airlift,
  // MissileSilo
  FastReload,
  HardenedSilo,
  DeepMagazine,
  // Factory
  FreightHub,
  ArmsWorks,
  Foundry,
  // Laboratory
  Observatory,
  PatentOffice,
  SalvageYard,
  // culture heritage
  Pyramid,
  Seilbahn,
  WingedArmoury,
  TriremePens,
  BomberWing,
  ParadeSquare,
};
inline constexpr usize PICK_KIND_COUNT = 30;

// The six culture items.
enum class ItemKind : u8 { Rations, GreatRaid, Reduit, TrojanHorse, FreedomDelivery, Doomsday };
inline constexpr usize ITEM_KIND_COUNT = 6;

// The three strongholds.
enum class KeepKind : u8 { Gotthard, Bunker, Pass };
inline constexpr usize KEEP_KIND_COUNT = 3;

// The three paths of each building kind that has them.
struct BuildingPaths {
  UnitKind building;
  std::array<PickKind, 3> paths;
};
inline constexpr std::array<BuildingPaths, 8> BUILDING_PATHS{{
    {UnitKind::DefensePost, {PickKind::Bastion, PickKind::Battery, PickKind::Scorched}},
    {UnitKind::SamLauncher, {PickKind::Radar, PickKind::Flak, PickKind::Autoloader}},
    {UnitKind::City, {PickKind::Garrison, PickKind::Exchange, PickKind::Shelter}},
    {UnitKind::Port, {PickKind::FreePort, PickKind::HarbourBattery, PickKind::NavalYard}},
    {UnitKind::Airport, {PickKind::HardenedHangars, PickKind::ForwardStrip, PickKind::Airlift}},
    {UnitKind::MissileSilo, {PickKind::FastReload, PickKind::HardenedSilo, PickKind::DeepMagazine}},
    {UnitKind::Factory, {PickKind::FreightHub, PickKind::ArmsWorks, PickKind::Foundry}},
    {UnitKind::Laboratory, {PickKind::Observatory, PickKind::PatentOffice, PickKind::SalvageYard}},
}};

// ---------------------------------------------------------------- records with variants

// The standing order of a satellite.
struct SatOrder {
  // No target given: the satellite chooses for itself.
  struct Auto {
    friend bool operator==(const Auto&, const Auto&) = default;
  };
  // No target: the satellite holds.
  struct Hold {
    friend bool operator==(const Hold&, const Hold&) = default;
  };
  // Strike at a place.
  struct Tile {
    u32 tile = 0;
    friend bool operator==(const Tile&, const Tile&) = default;
  };
  // Fire at a realm (the one variant whose payload is a single unnamed value).
  struct Realm {
    u16 realm = 0;
    friend bool operator==(const Realm&, const Realm&) = default;
  };
  // Fire on the front of one of the match's attacks.
  struct Front {
    u32 attack = 0;
    friend bool operator==(const Front&, const Front&) = default;
  };

  using Variant = std::variant<Auto, Hold, Tile, Realm, Front>;
  Variant value;

  SatOrder() = default;
  template <detail::AlternativeOf<Variant> T>
  SatOrder(T&& v) : value(std::forward<T>(v)) {}

  friend bool operator==(const SatOrder&, const SatOrder&) = default;
};
inline constexpr std::array<std::string_view, 5> SAT_ORDER_NAMES{"Auto", "Hold", "Tile", "Realm", "Front"};

// What a culture item is aimed at.
struct ItemTarget {
  // Used without a target.
  struct Nothing {
    friend bool operator==(const Nothing&, const Nothing&) = default;
  };
  // One of the match's attacks.
  struct Attack {
    u32 attack = 0;
    friend bool operator==(const Attack&, const Attack&) = default;
  };
  // A Missile Silo (a unit slot) and a target tile.
  struct SiloAt {
    u32 silo = 0;
    u32 tile = 0;
    friend bool operator==(const SiloAt&, const SiloAt&) = default;
  };
  // A tile.
  struct Tile {
    u32 tile = 0;
    friend bool operator==(const Tile&, const Tile&) = default;
  };

  using Variant = std::variant<Nothing, Attack, SiloAt, Tile>;
  Variant value;

  ItemTarget() = default;
  template <detail::AlternativeOf<Variant> T>
  ItemTarget(T&& v) : value(std::forward<T>(v)) {}

  friend bool operator==(const ItemTarget&, const ItemTarget&) = default;
};
inline constexpr std::array<std::string_view, 4> ITEM_TARGET_NAMES{"Nothing", "Attack", "SiloAt", "Tile"};

}  // namespace wq::sim

// ---------------------------------------------------------------- name tables

template <>
struct wq::json::EnumNames<wq::sim::UnitKind> {
  static constexpr std::array<std::string_view, 23> names{
      "City",     "Port",      "DefensePost", "MissileSilo", "SamLauncher", "Factory",    "Airport",  "Train",
      "TradePlane", "Warship", "Transport",   "TradeShip",   "Nuke",        "Shell",      "Fighter",  "Reactor",
      "Laboratory", "LaunchPad", "Fortress",  "Satellite",   "Convoy",      "Stronghold", "Leader"};
};

template <>
struct wq::json::EnumNames<wq::sim::NukeKind> {
  static constexpr std::array<std::string_view, 4> names{"Atom", "Hydrogen", "Mirv", "Warhead"};
};

template <>
struct wq::json::EnumNames<wq::sim::Stance> {
  static constexpr std::array<std::string_view, 2> names{"Active", "Grounded"};
};

template <>
struct wq::json::EnumNames<wq::sim::GunStance> {
  static constexpr std::array<std::string_view, 2> names{"Defend", "Support"};
};

template <>
struct wq::json::EnumNames<wq::sim::SatKind> {
  static constexpr std::array<std::string_view, 2> names{"Laser", "Beam"};
};

template <>
struct wq::json::EnumNames<wq::sim::TechId> {
  static constexpr std::array<std::string_view, 16> names{
      "Enrichment",    "Rocketry", "Aviation",       "Logistics",  "Thermonuclear", "Satellites",
      "AntiSatellite", "JetAge",   "Fortification",  "Mirv",       "LaserSatellite", "Propaganda",
      "Wanderburg",    "Engineering", "Heritage",    "WarningShots"};
};

// Each culture also answers to a second name when read; only the first is written.
template <>
struct wq::json::EnumNames<wq::sim::Culture> {
  static constexpr std::array<std::string_view, 7> names{"None",   "Egypt", "Poland",    "Switzerland",
                                                          "Greece", "Usa",   "NorthKorea"};
  static constexpr std::array<std::pair<std::string_view, wq::sim::Culture>, 6> aliases{{
      {"HarvestKingdom", wq::sim::Culture::Egypt},
      {"SteppeHorde", wq::sim::Culture::Poland},
      {"AlpineLeague", wq::sim::Culture::Switzerland},
      {"SeaPeoples", wq::sim::Culture::Greece},
      {"SkyMarshals", wq::sim::Culture::Usa},
      {"AtomOrder", wq::sim::Culture::NorthKorea},
  }};
  // An unknown name lists every accepted name, each culture's two in byte order.
  static constexpr std::array<std::string_view, 13> expected{
      "None",   "Egypt",      "HarvestKingdom", "Poland",      "SteppeHorde", "AlpineLeague", "Switzerland",
      "Greece", "SeaPeoples", "SkyMarshals",    "Usa",         "AtomOrder",   "NorthKorea"};
};

template <>
struct wq::json::EnumNames<wq::sim::PickKind> {
  static constexpr std::array<std::string_view, 30> names{
      "Bastion",     "Battery",      "Scorched",        "Radar",        "Flak",         "Autoloader",
      "Garrison",    "Exchange",     "Shelter",         "FreePort",     "HarbourBattery", "NavalYard",
      "HardenedHangars", "ForwardStrip", "Airlift",     "FastReload",   "HardenedSilo", "DeepMagazine",
      "FreightHub",  "ArmsWorks",    "Foundry",         "Observatory",  "PatentOffice", "SalvageYard",
      "Pyramid",     "Seilbahn",     "WingedArmoury",   "TriremePens",  "BomberWing",   "ParadeSquare"};
};

template <>
struct wq::json::EnumNames<wq::sim::ItemKind> {
  static constexpr std::array<std::string_view, 6> names{"Rations",     "GreatRaid",       "Reduit",
                                                          "TrojanHorse", "FreedomDelivery", "Doomsday"};
};

template <>
struct wq::json::EnumNames<wq::sim::KeepKind> {
  static constexpr std::array<std::string_view, 3> names{"Gotthard", "Bunker", "Pass"};
};

namespace wq::sim {

// The name of a value of one of the enums above ("DefensePost", "Mirv").
template <class E>
  requires requires { wq::json::EnumNames<E>::names; }
constexpr std::string_view name_of(E e) {
  auto i = static_cast<usize>(e);
  const auto& names = wq::json::EnumNames<E>::names;
  return i < names.size() ? names[i] : std::string_view("?");
}

}  // namespace wq::sim
