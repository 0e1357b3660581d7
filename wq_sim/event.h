#pragma once
// Events: what happened in a match during one tick. The phases of the tick append
// them to the match's `events` list as things happen; the list is the tick's only
// output, handed to the caller of the step, and emptied at the start of the next
// tick. Events are values: a copy copies its lists and text.
//
// An `Event` holds one of 168 kinds, the structs of namespace `events`; the kind
// number (0 to 167) is the position of the kind in `EventKinds`, and every event
// takes the same room whatever its kind. Appending and reading:
//
//   m.events.push_back(events::UnitBuilt{.owner = r, .kind = UnitKind::City, .tile = t, .unit = slot});
//   if (const auto* b = ev.get_if<events::UnitBuilt>()) ...;
//   ev.kind() == EVENT_KIND<events::UnitBuilt>;  ev.name() == "UnitBuilt"
//   ev.visit([](const auto& kind) { ... });
//
// A `unit` field (and `blocker`, `ship`, `merchant`) holds the unit's slot in the
// match's unit list when the event was appended: it is valid for the readers of
// that tick's list only. Realms are u16 (0 is Nobody), tiles u32 indices, ticks
// absolute u32 values unless the name says they count ticks.
//
// The text form (`sim_event_format`) is the kind's name, then its fields as
// `name: value` between " { " and " }" ("PeaceEnded" alone for a kind without
// fields); numbers as `fmt_debug` writes them, text quoted with escapes. It is
// also the debug form of an event; a list of events prints as "[a, b]".

#include <array>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {

// ---------------------------------------------------------------- values that only events carry

// Which of the Gotthard's guns fired: the light guns or the heavy gun.
enum class GunKind : u8 { MachineGun, Artillery };
// What a Defense Post fired: machine-gun rounds or a shell.
enum class PostShot : u8 { Mg, Shell };
// What a coastal battery fired at.
enum class CoastTarget : u8 { Transport, Warship, Both };
// Why an airhead was lost.
enum class AirheadLossCause : u8 { Taken, Clock, Closed, Bombed, Fell };
// The phases of the start gate.
enum class GatePhase : u8 { Gathering, Culture, Reveal, Done };

// What a SAM Launcher fired at: an air wing, a nuke of some kind, a cargo plane
// (trade plane or airlift) or a satellite.
struct SamAim {
  struct Flight {
    bool operator==(const Flight&) const = default;
  };
  struct Nuke {
    NukeKind kind{};
    bool operator==(const Nuke&) const = default;
  };
  struct CargoPlane {
    bool operator==(const CargoPlane&) const = default;
  };
  struct Satellite {
    bool operator==(const Satellite&) const = default;
  };
  using Variant = std::variant<Flight, Nuke, CargoPlane, Satellite>;
  static constexpr std::array<std::string_view, 4> NAMES{"Flight", "Nuke", "CargoPlane", "Satellite"};
  Variant value;

  SamAim() = default;
  template <detail::AlternativeOf<Variant> T>
  SamAim(T&& v) : value(std::forward<T>(v)) {}
  bool operator==(const SamAim&) const = default;
};

// Why a stronghold fell. Strongholds record it as a code: 0 to 3 a bomb of that
// `NukeKind`, then 4 Overrun, 5 Siege, 6 AirStrike, 7 Lost.
struct KeepFallCause {
  struct Bomb {
    NukeKind kind;  // no initialiser here, so that the cause is default-constructible (Bomb(Atom))
    bool operator==(const Bomb&) const = default;
  };
  struct Overrun {
    bool operator==(const Overrun&) const = default;
  };
  struct Siege {
    bool operator==(const Siege&) const = default;
  };
  struct AirStrike {
    bool operator==(const AirStrike&) const = default;
  };
  struct Lost {
    bool operator==(const Lost&) const = default;
  };
  using Variant = std::variant<Bomb, Overrun, Siege, AirStrike, Lost>;
  static constexpr std::array<std::string_view, 5> NAMES{"Bomb", "Overrun", "Siege", "AirStrike", "Lost"};
  Variant value;

  KeepFallCause() = default;
  template <detail::AlternativeOf<Variant> T>
  KeepFallCause(T&& v) : value(std::forward<T>(v)) {}
  bool operator==(const KeepFallCause&) const = default;

  // The cause of a code; a code above 7 is Lost.
  static KeepFallCause from_code(u8 code);
  u8 code() const;
};

// What hit a Wanderburg.
struct FortressHitCause {
  struct Bomb {
    NukeKind kind;  // no initialiser here, so that the cause is default-constructible (Bomb(Atom))
    bool operator==(const Bomb&) const = default;
  };
  struct Shell {
    bool operator==(const Shell&) const = default;
  };
  struct Orbital {
    bool operator==(const Orbital&) const = default;
  };
  struct Gun {
    bool operator==(const Gun&) const = default;
  };
  using Variant = std::variant<Bomb, Shell, Orbital, Gun>;
  static constexpr std::array<std::string_view, 4> NAMES{"Bomb", "Shell", "Orbital", "Gun"};
  Variant value;

  FortressHitCause() = default;
  template <detail::AlternativeOf<Variant> T>
  FortressHitCause(T&& v) : value(std::forward<T>(v)) {}
  bool operator==(const FortressHitCause&) const = default;
};

// What struck a stronghold.
struct KeepBlow {
  struct Bomb {
    NukeKind kind;  // no initialiser here, so that the cause is default-constructible (Bomb(Atom))
    bool operator==(const Bomb&) const = default;
  };
  struct AirStrike {
    bool operator==(const AirStrike&) const = default;
  };
  using Variant = std::variant<Bomb, AirStrike>;
  static constexpr std::array<std::string_view, 2> NAMES{"Bomb", "AirStrike"};
  Variant value;

  KeepBlow() = default;
  template <detail::AlternativeOf<Variant> T>
  KeepBlow(T&& v) : value(std::forward<T>(v)) {}
  bool operator==(const KeepBlow&) const = default;
};

// Why a leader died: its land was taken, a bomb, or the fall of the Bunker that
// sheltered it (with the Bunker's own cause).
struct LeaderDeathCause {
  struct Taken {
    bool operator==(const Taken&) const = default;
  };
  struct Bomb {
    NukeKind kind{};
    bool operator==(const Bomb&) const = default;
  };
  struct Bunker {
    KeepFallCause cause;
    bool operator==(const Bunker&) const = default;
  };
  using Variant = std::variant<Taken, Bomb, Bunker>;
  static constexpr std::array<std::string_view, 3> NAMES{"Taken", "Bomb", "Bunker"};
  Variant value;

  LeaderDeathCause() = default;
  template <detail::AlternativeOf<Variant> T>
  LeaderDeathCause(T&& v) : value(std::forward<T>(v)) {}
  bool operator==(const LeaderDeathCause&) const = default;
};

// The figures of the realm a nuke was aimed at, before and after the blast.
struct BlastVictim {
  u16 realm = 0;
  u32 tiles_before = 0;
  u32 tiles_lost = 0;
  f64 troops_before = 0;
  f64 home_before = 0;
  f64 killed = 0;
  bool operator==(const BlastVictim&) const = default;
};

// Counts of what the outsiders bring or want.
struct Kit {
  u32 cities = 0;
  u32 posts = 0;
  u32 sams = 0;
  u32 airports = 0;
  u32 silos = 0;
  u32 ports = 0;
  u32 warships = 0;
  u32 warheads = 0;
  u32 fighters = 0;
  bool operator==(const Kit&) const = default;
};

// ---------------------------------------------------------------- the kinds

// Each kind with its number and what it tells; the phases say when they append it
// and with which values. A u16 field is a realm, a `tile` field a tile index.
namespace events {

// 0. The spawn phase ended: the realms' starts are set and the match proper begins.
struct SpawnPhaseEnded { bool operator==(const SpawnPhaseEnded&) const = default; };
// 1. Realm `attacker` opened a new attack on realm `target`; `spearhead` is true when a spearhead order opened it.
// Emitted wherever an attack is opened: when an attack or spearhead order is applied, and when a landing or an
// arrival opens one.
// `troops`: troops sent.
struct AttackStarted {
  u16 attacker = 0; u16 target = 0; f64 troops = 0; bool spearhead = false;
  bool operator==(const AttackStarted&) const = default;
};
// 2. An attack ended. When an attack is called off with a share of its troops lost, `lost` is that share and
// `survivors` the rest, which go back to the attacker's troops; an opposing attack used up in a collision ends with
// both at 0.
// `retreating`: the attack's retreat flag.
struct AttackEnded {
  u16 attacker = 0; u16 target = 0; f64 survivors = 0; bool retreating = false; f64 lost = 0;
  bool operator==(const AttackEnded&) const = default;
};
// 3. A new attack of `attacker` met an attack that `target` runs against `attacker`, and the smaller troop amount was
// cancelled on both sides. When the opposing attack is used up, an `AttackEnded` for it (its own attacker and target)
// follows at once.
// `cancelled`: the smaller of the two troop amounts; `attacker_left`: what is left of the new attack;
// `defender_left`: what is left of the opposing attack.
struct AttackCollided {
  u16 attacker = 0; u16 target = 0; f64 cancelled = 0; f64 attacker_left = 0; f64 defender_left = 0;
  bool operator==(const AttackCollided&) const = default;
};
// 4. Realm `victim` was conquered by realm `by`, which receives its land and a share of its gold.
// `gold`: gold handed to `by`.
struct PlayerConquered {
  u16 victim = 0; u16 by = 0; f64 gold = 0;
  bool operator==(const PlayerConquered&) const = default;
};
// 5. Realm `player` died.
struct PlayerDied { u16 player = 0; bool operator==(const PlayerDied&) const = default; };
// 6. Realm `by` took a pocket of `victim`'s land that it had encircled.
// `tiles`: number of tiles in the pocket; `at`: the pocket's first tile.
struct Encircled {
  u16 victim = 0; u16 by = 0; u32 tiles = 0; u32 at = 0;
  bool operator==(const Encircled&) const = default;
};
// 7. A unit or structure was created for realm `owner`: by a build order (a structure then gains its levels in the
// "construction" phase), by a scenario, or by a phase that places units.
// `tile`: where it stands; `unit`: the new unit's id.
struct UnitBuilt {
  u16 owner = 0; UnitKind kind{}; u32 tile = 0; u32 unit = 0;
  bool operator==(const UnitBuilt&) const = default;
};
// 8. Realm `owner` ordered more levels on its structure at `tile`, or a refit of its Wanderburg (then `kind` is
// Fortress).
// `level`: for a structure, the level it will have once every ordered level is built.
struct UnitUpgraded {
  u16 owner = 0; UnitKind kind{}; u32 tile = 0; u32 level = 0;
  bool operator==(const UnitUpgraded&) const = default;
};
// 9. A Train reached a stop and earned its fare.
// `station_owner`: owner of the stop; `gold`: the fare; `tile`: the stop's tile.
struct TrainArrived {
  u16 owner = 0; u16 station_owner = 0; f64 gold = 0; u32 tile = 0;
  bool operator==(const TrainArrived&) const = default;
};
// 10. A Train delivered troops at a stop.
// `station_owner`: owner of the stop, who receives the troops; `troops`: troops given; `tile`: the stop's tile.
struct TroopsDelivered {
  u16 owner = 0; u16 station_owner = 0; f64 troops = 0; u32 tile = 0;
  bool operator==(const TroopsDelivered&) const = default;
};
// 11. A unit or structure changed hands from realm `from` to realm `to`.
// `tile`: its tile.
struct UnitCaptured {
  UnitKind kind{}; u16 from = 0; u16 to = 0; u32 tile = 0;
  bool operator==(const UnitCaptured&) const = default;
};
// 12. Realm `owner` began a satellite launch; its launch record falls due 300 ticks later.
// `kind`: the satellite kind; `tile`: the launch tile.
struct LaunchStarted {
  u16 owner = 0; SatKind kind{}; u32 tile = 0;
  bool operator==(const LaunchStarted&) const = default;
};
// 13. Realm `owner` aimed its laser satellites at `tile`; the aim holds for 1500 ticks.
struct LaserAimed { u16 owner = 0; u32 tile = 0; bool operator==(const LaserAimed&) const = default; };
// 14. Realm `owner` aimed its Wanderburg `unit` at `tile`.
// `front`: the aim's front, or none.
struct FortressAimed {
  u16 owner = 0; u32 unit = 0; u32 tile = 0; std::optional<u32> front;
  bool operator==(const FortressAimed&) const = default;
};
// 15. A laser order aimed at a tile lapsed because the ground is no longer a foe's; the satellite holds.
// `unit`: the satellite's id; `tile`: the tile it was aimed at.
struct LaserAimLapsed {
  u16 owner = 0; u32 unit = 0; u32 tile = 0;
  bool operator==(const LaserAimLapsed&) const = default;
};
// 16. A laser order that hunted a realm lapsed.
// `unit`: the satellite's id; `realm`: the hunted realm.
struct LaserHuntLapsed {
  u16 owner = 0; u32 unit = 0; u16 realm = 0;
  bool operator==(const LaserHuntLapsed&) const = default;
};
// 17. A laser order bound to an attack lapsed because that fight is over; the satellite holds.
// `unit`: the satellite's id; `attack`: the attack's id.
struct LaserFrontLapsed {
  u16 owner = 0; u32 unit = 0; u32 attack = 0;
  bool operator==(const LaserFrontLapsed&) const = default;
};
// 18. Troops were added to the attack that `attacker` already runs against `target` (one that is neither ending nor
// retreating) instead of a new attack being opened.
// `added`: troops added; `total`: the attack's troops after the addition.
struct AttackReinforced {
  u16 attacker = 0; u16 target = 0; f64 added = 0; f64 total = 0;
  bool operator==(const AttackReinforced&) const = default;
};
// 19. Report of one attack at work in the tick, emitted by the "attacks" phase.
// `width`: number of front tiles before the tick's work; `lead`: the attacker has a ready Wanderburg; `inside`:
// attacker's losses and defender's losses on the tiles within reach of the attacker's ready Wanderburg; `outside`:
// the same two sums on the other tiles; `swing_capped`: number of tiles whose battle was capped; `air_pace`: the air
// pace, at least 1.0; `air_focused`: the attacker's air focus is on and aimed at the target.
struct AttackTick {
  u16 attacker = 0; u16 target = 0; f64 width = 0; bool lead = false; std::pair<f64, f64> inside;
  std::pair<f64, f64> outside; u32 swing_capped = 0; f64 air_pace = 0; bool air_focused = false;
  bool operator==(const AttackTick&) const = default;
};
// 20. A satellite reached orbit.
// `kind`: the satellite kind.
struct SatelliteUp {
  u16 owner = 0; SatKind kind{}; u32 tile = 0;
  bool operator==(const SatelliteUp&) const = default;
};
// 21. A satellite was shot down.
// `by`: the realm that shot it down; `kind`: the satellite kind; `at`: its position, a point (x, y) in tile units.
struct SatelliteDown {
  u16 owner = 0; u16 by = 0; SatKind kind{}; std::pair<f64, f64> at;
  bool operator==(const SatelliteDown&) const = default;
};
// 22. A satellite was shot at.
// `by`: the shooting realm; `unit`: the satellite's id; `hit`: true when hit.
struct SatelliteShotAt {
  u16 owner = 0; u16 by = 0; u32 unit = 0; bool hit = false;
  bool operator==(const SatelliteShotAt&) const = default;
};
// 23. A satellite strike was announced ahead of time.
// `victim`: the realm to be struck; `unit`: the satellite's id; `path`: the strike's path as tiles.
struct StrikeWarned {
  u16 owner = 0; u16 victim = 0; u32 unit = 0; std::vector<u32> path; u32 at = 0;
  bool operator==(const StrikeWarned&) const = default;
};
// 24. A laser sweep began.
// `victim`: the realm swept; `attack`: the attack it supports, or none.
struct SweepStarted {
  u16 owner = 0; u16 victim = 0; std::optional<u32> attack; bool from_high = false; u32 tiles = 0; f64 total = 0;
  u32 at = 0;
  bool operator==(const SweepStarted&) const = default;
};
// 25. An orbital strike hit.
// `victim`: the realm hit; `killed`: troops killed; `attack`: the attack it supported, or none; `from`: a point (x,
// y) in tile units; `at`: the point (x, y) at the centre of the last tile of the strike's path.
struct OrbitalStrike {
  u16 owner = 0; u16 victim = 0; u32 tile = 0; f64 killed = 0; f64 planned = 0; bool from_high = false;
  std::optional<u32> attack; u32 tiles = 0; std::pair<f64, f64> from; std::pair<f64, f64> at; u32 flattened = 0;
  u32 levelled = 0;
  bool operator==(const OrbitalStrike&) const = default;
};
// 26. A breach was opened in a realm's land.
// `victim`: the realm breached; `unit`: the satellite's id.
struct Breached {
  u16 owner = 0; u16 victim = 0; u32 unit = 0; u32 at = 0; u32 tiles = 0; u32 ends = 0;
  bool operator==(const Breached&) const = default;
};
// 27. A beam destroyed a structure; the `UnitDestroyed` for the structure comes right before it.
// `victim`: the structure's owner; `kind`: its kind; `tile`: its tile.
struct BeamFlattened {
  u16 owner = 0; u16 victim = 0; UnitKind kind{}; u32 tile = 0; bool from_high = false;
  bool operator==(const BeamFlattened&) const = default;
};
// 28. A beam knocked a level off a structure.
// `victim`: the structure's owner; `kind`: its kind; `tile`: its tile; `level`: the level left after the loss.
struct BeamLevelLost {
  u16 owner = 0; u16 victim = 0; UnitKind kind{}; u32 tile = 0; u32 level = 0;
  bool operator==(const BeamLevelLost&) const = default;
};
// 29. A beam satellite fired.
// `victim`: the realm hit; `from`: a point (x, y) in tile units; `spots`: tiles hit.
struct Beamed {
  u16 owner = 0; u16 victim = 0; std::pair<f64, f64> from; std::vector<u32> spots; bool auto_ = false;
  bool operator==(const Beamed&) const = default;
};
// 30. A beam strike was announced ahead of time.
// `victim`: the realm to be hit; `unit`: the satellite's id.
struct BeamWarned {
  u16 owner = 0; u16 victim = 0; u32 unit = 0; u32 at = 0;
  bool operator==(const BeamWarned&) const = default;
};
// 31. Realm `realm` declared martial law, which ends the jam on its land; martial law holds until tick `until`, 300
// ticks later.
struct MartialLawDeclared {
  u16 realm = 0; u32 until = 0;
  bool operator==(const MartialLawDeclared&) const = default;
};
// 32. A Wanderburg began to charge a shot.
// `fires_at`: tick at which it fires.
struct FortressCharging {
  u16 owner = 0; u32 unit = 0; u32 tile = 0; u32 fires_at = 0;
  bool operator==(const FortressCharging&) const = default;
};
// 33. A Wanderburg dropped its charge.
struct FortressChargeDropped {
  u16 owner = 0; u32 unit = 0; u32 tile = 0;
  bool operator==(const FortressChargeDropped&) const = default;
};
// 34. Realm `owner` sent its Wanderburg towards `tile`.
struct FortressOrdered { u16 owner = 0; u32 tile = 0; bool operator==(const FortressOrdered&) const = default; };
// 35. Realm `owner`'s Wanderburg `unit` halted at `tile`.
struct FortressHalted {
  u16 owner = 0; u32 unit = 0; u32 tile = 0;
  bool operator==(const FortressHalted&) const = default;
};
// 36. A Wanderburg began or stopped following its owner's main front on its landmass.
// `on`: true when it now follows.
struct FortressFollowing {
  u16 owner = 0; u32 unit = 0; bool on = false;
  bool operator==(const FortressFollowing&) const = default;
};
// 37. A Wanderburg's way is blocked by another unit.
// `by`: the blocker's owner; `blocker`: the blocking unit's id.
struct FortressBlocked {
  u16 owner = 0; u32 unit = 0; u32 tile = 0; u16 by = 0; u32 blocker = 0;
  bool operator==(const FortressBlocked&) const = default;
};
// 38. A Wanderburg arrived at the end of its path.
struct FortressArrived {
  u16 owner = 0; u32 unit = 0; u32 tile = 0;
  bool operator==(const FortressArrived&) const = default;
};
// 39. A Wanderburg rolled off its yard, ready.
struct FortressReady {
  u16 owner = 0; u32 unit = 0; u32 tile = 0;
  bool operator==(const FortressReady&) const = default;
};
// 40. A Wanderburg still on its yard was scrapped.
// `by`: the realm that owns the tile under it, or 0.
struct FortressScrapped {
  u16 owner = 0; u32 tile = 0; u16 by = 0;
  bool operator==(const FortressScrapped&) const = default;
};
// 41. A Wanderburg's refit was completed.
// `level`: its new level.
struct FortressRefitted {
  u16 owner = 0; u32 unit = 0; u32 tile = 0; u32 level = 0;
  bool operator==(const FortressRefitted&) const = default;
};
// 42. A pressed Wanderburg's health fell below a quarter mark.
// `by`: the leading presser, or 0; `left`: the mark passed, in per cent of full health: 75, 50 or 25; `assaulted`:
// whether any pressing realm has a positive share.
struct FortressPressed {
  u16 owner = 0; u32 unit = 0; u32 tile = 0; u16 by = 0; u32 left = 0; bool assaulted = false;
  bool operator==(const FortressPressed&) const = default;
};
// 43. A doomed Wanderburg blew and was wrecked.
// `from`: its owner; `by`: the realm that doomed it.
struct FortressWrecked {
  u16 from = 0; u16 by = 0; u32 tile = 0;
  bool operator==(const FortressWrecked&) const = default;
};
// 44. A Wanderburg was doomed by realm `by` and blows at tick `blows_at` unless doused.
struct FortressDoomed {
  u16 owner = 0; u16 by = 0; u32 unit = 0; u32 tile = 0; u32 blows_at = 0;
  bool operator==(const FortressDoomed&) const = default;
};
// 45. The fire on a doomed Wanderburg was put out.
// `by`: the realm that doomed it; `cold_until`: tick until which it stays stunned.
struct FortressDoused {
  u16 owner = 0; u16 by = 0; u32 unit = 0; u32 tile = 0; u32 cold_until = 0;
  bool operator==(const FortressDoused&) const = default;
};
// 46. Realm `owner` took a Wanderburg back from realm `from`.
struct FortressRetaken {
  u16 owner = 0; u16 from = 0; u32 unit = 0; u32 tile = 0;
  bool operator==(const FortressRetaken&) const = default;
};
// 47. Realm `owner` began to scuttle its Wanderburg, which blows at tick `blows_at`.
struct FortressScuttling {
  u16 owner = 0; u32 unit = 0; u32 tile = 0; u32 blows_at = 0;
  bool operator==(const FortressScuttling&) const = default;
};
// 48. A Wanderburg was scuttled.
struct FortressScuttled { u16 owner = 0; u32 tile = 0; bool operator==(const FortressScuttled&) const = default; };
// 49. A Wanderburg was hit and survived.
// `by`: the realm that hit it; `cause`: what hit it; `damage`: damage dealt; `left`: health left.
struct FortressHit {
  u16 owner = 0; u32 unit = 0; u32 tile = 0; u16 by = 0; FortressHitCause cause; f64 damage = 0; f64 left = 0;
  u32 cold_until = 0;
  bool operator==(const FortressHit&) const = default;
};
// 50. A Wanderburg was destroyed by a hit.
// `by`: the realm that hit it; `cause`: what hit it.
struct FortressDestroyed {
  u16 owner = 0; u16 by = 0; u32 tile = 0; FortressHitCause cause;
  bool operator==(const FortressDestroyed&) const = default;
};
// 51. Realm `owner` began a research project and paid for it.
// `fee`: gold paid: the project's price.
struct ResearchStarted {
  u16 owner = 0; TechId tech{}; f64 fee = 0;
  bool operator==(const ResearchStarted&) const = default;
};
// 52. Realm `owner` finished a research project.
struct ResearchDone { u16 owner = 0; TechId tech{}; bool operator==(const ResearchDone&) const = default; };
// 53. Realm `owner` sent its Warship `unit` towards `tile`.
struct WarshipOrdered {
  u16 owner = 0; u32 unit = 0; u32 tile = 0;
  bool operator==(const WarshipOrdered&) const = default;
};
// 54. A ship was hit.
// `unit`: the ship's id; `by`: the shooting realm; `left`: health left; `tile`: the ship's tile.
struct ShipHit {
  u16 owner = 0; u32 unit = 0; u16 by = 0; f64 damage = 0; f64 left = 0; u32 tile = 0;
  bool operator==(const ShipHit&) const = default;
};
// 55. A Warship turned back to a port to mend.
// `port`: tile of that port.
struct WarshipRetreating {
  u16 owner = 0; u32 unit = 0; u32 port = 0;
  bool operator==(const WarshipRetreating&) const = default;
};
// 56. A Warship reached its port.
// `port`: the port's tile.
struct WarshipDocked {
  u16 owner = 0; u32 unit = 0; u32 port = 0;
  bool operator==(const WarshipDocked&) const = default;
};
// 57. A Warship was repaired.
struct WarshipRepaired {
  u16 owner = 0; u32 unit = 0; u32 tile = 0;
  bool operator==(const WarshipRepaired&) const = default;
};
// 58. Realm `by` began to blockade realm `owner`'s port at `tile`.
struct PortBlockaded {
  u16 owner = 0; u16 by = 0; u32 tile = 0;
  bool operator==(const PortBlockaded&) const = default;
};
// 59. Realm `by`'s blockade of realm `owner`'s port at `tile` was lifted.
struct BlockadeLifted {
  u16 owner = 0; u16 by = 0; u32 tile = 0;
  bool operator==(const BlockadeLifted&) const = default;
};
// 60. A Reactor made a warhead for realm `owner`.
// `tile`: the reactor's tile.
struct WarheadBuilt { u16 owner = 0; u32 tile = 0; bool operator==(const WarheadBuilt&) const = default; };
// 61. A warhead reached a Missile Silo.
// `tile`: the silo's tile; `stock`: warheads in stock after the delivery.
struct WarheadDelivered {
  u16 owner = 0; u32 tile = 0; u32 stock = 0;
  bool operator==(const WarheadDelivered&) const = default;
};
// 62. A warhead convoy was lost.
// `tile`: its destination, or the tile where it was stopped.
struct WarheadLost { u16 owner = 0; u32 tile = 0; bool operator==(const WarheadLost&) const = default; };
// 63. A Reactor of realm `owner` melted down (its land around is contaminated).
// `tile`: the reactor's tile.
struct Meltdown { u16 owner = 0; u32 tile = 0; bool operator==(const Meltdown&) const = default; };
// 64. A SAM Launcher fired.
// `tile`: the launcher's tile; `owner`: the launcher's owner; `target_owner`: owner of the target; `x`: target
// position x in tile units; `y`: target position y in tile units; `aim`: what it fired at; `ticks`: flight time of
// the shot in ticks; 0 against planes.
struct SamFired {
  u32 tile = 0; u16 owner = 0; u16 target_owner = 0; f64 x = 0; f64 y = 0; bool hit = false; SamAim aim;
  u32 ticks = 0;
  bool operator==(const SamFired&) const = default;
};
// 65. An air wing of realm `owner` was hit by realm `by` and lost planes.
// `x`: the wing's position x in tile units; `y`: the wing's position y in tile units; `lost`: planes lost, at most
// the planes the wing had; `downed`: true when no plane is left and the wing is gone.
struct FlightHit {
  u16 owner = 0; f64 x = 0; f64 y = 0; u32 lost = 0; u16 by = 0; bool downed = false;
  bool operator==(const FlightHit&) const = default;
};
// 66. A unit or structure was removed from the match.
// `tile`: its tile; `by`: the realm that destroyed it; 0 when none, the owner itself when it removed its own;
// `troops`: troops lost with it.
struct UnitDestroyed {
  u16 owner = 0; UnitKind kind{}; u32 tile = 0; u16 by = 0; f64 troops = 0;
  bool operator==(const UnitDestroyed&) const = default;
};
// 67. A Transport set out with troops.
// `target_owner`: owner of the destination; `tile`: the destination tile; `eta_ticks`: ticks until it arrives.
struct BoatLaunched {
  u16 owner = 0; u16 target_owner = 0; u32 tile = 0; u32 eta_ticks = 0;
  bool operator==(const BoatLaunched&) const = default;
};
// 68. A Transport landed troops.
// `tile`: the landing tile; `troops`: troops landed.
struct BoatLanded {
  u16 owner = 0; u32 tile = 0; f64 troops = 0;
  bool operator==(const BoatLanded&) const = default;
};
// 69. A coastal battery fired in the tick; one event per battery that fired.
// `tile`: the battery's tile; `owner`: the battery's owner; `at`: the first tile fired at; `target_kind`: what it
// fired at: Transports, Warships or both.
struct CoastFired {
  u32 tile = 0; u16 owner = 0; u32 at = 0; CoastTarget target_kind{};
  bool operator==(const CoastFired&) const = default;
};
// 70. A trade trip ended and paid `gold`.
// `from`: the realm that sent it; `to`: the realm it traded with; `tile`: where it ended; `by`: the carrier kind:
// TradeShip or TradePlane.
struct TradeCompleted {
  u16 from = 0; u16 to = 0; f64 gold = 0; u32 tile = 0; UnitKind by{};
  bool operator==(const TradeCompleted&) const = default;
};
// 71. A nuke was launched; its Nuke unit is created on the silo's tile and takes off 20 ticks later.
// `kind`: the warhead kind; `target`: the target tile; `target_owner`: owner of the target tile; `silo`: the silo's
// tile.
struct NukeLaunched {
  u16 owner = 0; NukeKind kind{}; u32 target = 0; u16 target_owner = 0; f64 cost = 0; u32 silo = 0;
  bool operator==(const NukeLaunched&) const = default;
};
// 72. A launched nuke was aborted by its owner.
// `kind`: the warhead kind; `target`: the target tile; `target_owner`: owner of the target tile.
struct NukeAborted {
  u16 owner = 0; NukeKind kind{}; u32 target = 0; u16 target_owner = 0;
  bool operator==(const NukeAborted&) const = default;
};
// 73. A nuke went off.
// `kind`: the warhead kind; `tile`: ground zero; `aimed`: figures of the realm it was aimed at.
struct NukeExploded {
  u16 owner = 0; NukeKind kind{}; u32 tile = 0; i32 radius = 0; f64 killed = 0; f64 troops_before = 0;
  BlastVictim aimed;
  bool operator==(const NukeExploded&) const = default;
};
// 74. Troops were saved from a blast by shelter.
// `saved`: troops saved.
struct Sheltered { u32 tile = 0; u16 owner = 0; f64 saved = 0; bool operator==(const Sheltered&) const = default; };
// 75. A MIRV split over its target.
// `target_owner`: owner of the target; `tile`: the target tile.
struct MirvSplit {
  u16 owner = 0; u16 target_owner = 0; u32 tile = 0; u32 placed = 0; u32 stopped = 0;
  bool operator==(const MirvSplit&) const = default;
};
// 76. A nuke was intercepted before it hit.
// `owner`: the nuke's owner; `by`: the realm that intercepted it; `tile`: where it was stopped; `kind`: the warhead
// kind.
struct NukeIntercepted {
  u16 owner = 0; u16 by = 0; u32 tile = 0; NukeKind kind{};
  bool operator==(const NukeIntercepted&) const = default;
};
// 77. Realm `from` asked realm `to` for an alliance.
struct AllianceRequested { u16 from = 0; u16 to = 0; bool operator==(const AllianceRequested&) const = default; };
// 78. Realm `from` proposed to realm `to` to renew their alliance.
struct RenewalProposed { u16 from = 0; u16 to = 0; bool operator==(const RenewalProposed&) const = default; };
// 79. Realms `a` and `b` became allies.
struct AllianceFormed { u16 a = 0; u16 b = 0; bool operator==(const AllianceFormed&) const = default; };
// 80. Realm `by` broke its alliance with realm `with`.
struct AllianceBroken { u16 by = 0; u16 with = 0; bool operator==(const AllianceBroken&) const = default; };
// 81. The alliance of realms `a` and `b` ran out.
struct AllianceExpired { u16 a = 0; u16 b = 0; bool operator==(const AllianceExpired&) const = default; };
// 82. Realm `by` rejected a request of realm `from`.
struct AllianceRejected { u16 from = 0; u16 by = 0; bool operator==(const AllianceRejected&) const = default; };
// 83. Realm `by` put an embargo on realm `target`, which then stands for 3000 ticks, or lifted it.
// `on`: true when the embargo was put, false when it was lifted.
struct Embargo { u16 by = 0; u16 target = 0; bool on = false; bool operator==(const Embargo&) const = default; };
// 84. Realm `from` donated troops and gold to realm `to`.
// `troops`: troops given: at most what the giver holds; `gold`: gold given: at most what the giver holds.
struct Donation {
  u16 from = 0; u16 to = 0; f64 troops = 0; f64 gold = 0;
  bool operator==(const Donation&) const = default;
};
// 85. Realm `player` sent an emote.
// `text`: the emote's text; `to`: the addressed realm, or none.
struct Emote {
  u16 player = 0; std::string text; std::optional<u16> to;
  bool operator==(const Emote&) const = default;
};
// 86. An order of realm `player` was refused.
// `reason`: the refusal sentence.
struct Refused { u16 player = 0; std::string_view reason; bool operator==(const Refused&) const = default; };
// 87. The match ended.
// `winner`: the winning realm.
struct GameOver { u16 winner = 0; bool operator==(const GameOver&) const = default; };
// 88. Realm `player` chose to play on.
struct PlayingOn { u16 player = 0; bool operator==(const PlayingOn&) const = default; };
// 89. Realm `player` holds the whole world.
struct WholeWorld { u16 player = 0; bool operator==(const WholeWorld&) const = default; };
// 90. Realm `player` surrendered; its gold went to realm `gold_to`.
// `gold`: gold handed over.
struct Surrendered {
  u16 player = 0; u16 gold_to = 0; f64 gold = 0;
  bool operator==(const Surrendered&) const = default;
};
// 91. Realm `player` made a last stand.
// `troops`: its troops once the last stand began.
struct LastStand { u16 player = 0; f64 troops = 0; bool operator==(const LastStand&) const = default; };
// 92. The bell that ends a timed match is one, two or five minutes away.
// `ticks_left`: ticks left until the bell: 600, 1200 or 3000; `leader`: the realm that leads for the bell, or 0.
struct BellWarning { u32 ticks_left = 0; u16 leader = 0; bool operator==(const BellWarning&) const = default; };
// 93. Realm `player` holds hegemony and wins at tick `wins_at` if it keeps it.
// `wins_at`: the tick of the change plus 3000.
struct HegemonyHeld { u16 player = 0; u32 wins_at = 0; bool operator==(const HegemonyHeld&) const = default; };
// 94. Realm `player` lost its hegemony.
struct HegemonyLost { u16 player = 0; bool operator==(const HegemonyLost&) const = default; };
// 95. Realm `player` used a culture item.
// `item`: the item; `target`: what it was aimed at; `ends_at`: tick at which its effect ends.
struct ItemUsed {
  u16 player = 0; ItemKind item{}; ItemTarget target; u32 ends_at = 0;
  bool operator==(const ItemUsed&) const = default;
};
// 96. The effect of a culture item of realm `player` ended.
// `item`: the item.
struct ItemEnded { u16 player = 0; ItemKind item{}; bool operator==(const ItemEnded&) const = default; };
// 97. A stronghold was raised.
// `keep`: which stronghold; `unit`: its unit id.
struct StrongholdRaised {
  u16 owner = 0; KeepKind keep{}; u32 tile = 0; u32 unit = 0;
  bool operator==(const StrongholdRaised&) const = default;
};
// 98. A stronghold was struck.
// `keep`: which stronghold; `by`: the striking realm; `blow`: what struck it.
struct StrongholdHit {
  u16 owner = 0; KeepKind keep{}; u32 tile = 0; u16 by = 0; KeepBlow blow; u32 left = 0;
  bool operator==(const StrongholdHit&) const = default;
};
// 99. A stronghold fell.
// `keep`: which stronghold; `why`: why it fell.
struct StrongholdFell {
  u16 owner = 0; KeepKind keep{}; u32 tile = 0; u16 by = 0; KeepFallCause why;
  bool operator==(const StrongholdFell&) const = default;
};
// 100. The Gotthard's siege counter passed a warning mark.
// `tile`: the Gotthard's tile; `by`: the besieger with the greatest pressure, or 0; `left`: the mark passed: 600, 300
// or 100.
struct GotthardBesieged {
  u16 owner = 0; u32 tile = 0; u16 by = 0; u32 left = 0;
  bool operator==(const GotthardBesieged&) const = default;
};
// 101. The Gotthard's guns fired on an attack: the light guns every tenth tick at every target, the heavy gun at the
// strongest.
// `from`: the Gotthard's tile; `gun`: MachineGun for the light guns, Artillery for the heavy gun; `attacker`: the
// attacking realm; `attack`: the attack's id; `at`: the front tile; `killed`: troops killed.
struct StrongholdFired {
  u16 owner = 0; u32 from = 0; GunKind gun{}; u16 attacker = 0; u32 attack = 0; u32 at = 0; f64 killed = 0;
  bool operator==(const StrongholdFired&) const = default;
};
// 102. A camp was raised.
// `unit`: its unit id.
struct CampRaised { u16 owner = 0; u32 tile = 0; u32 unit = 0; bool operator==(const CampRaised&) const = default; };
// 103. A camp's time ran out.
// `kept`: true when the camp stays as an ordinary Defense Post, false when it was removed.
struct CampEnded {
  u16 owner = 0; u32 tile = 0; bool kept = false;
  bool operator==(const CampEnded&) const = default;
};
// 104. Realm `player`'s Doomsday fizzled.
// `tile`: the tile it was aimed at.
struct DoomsdayFizzled { u16 player = 0; u32 tile = 0; bool operator==(const DoomsdayFizzled&) const = default; };
// 105. A trojan horse sprang; no phase emits this kind.
struct HorseSprung {
  u16 player = 0; u16 victim = 0; u32 tile = 0; f64 troops = 0; f64 shocked = 0;
  bool operator==(const HorseSprung&) const = default;
};
// 106. A trojan horse was recalled; no phase emits this kind.
struct HorseRecalled {
  u16 player = 0; u32 tile = 0; f64 troops = 0;
  bool operator==(const HorseRecalled&) const = default;
};
// 107. A trojan horse was bombed; no phase emits this kind.
struct HorseBombed {
  u16 player = 0; u32 tile = 0; u16 by = 0; f64 troops = 0;
  bool operator==(const HorseBombed&) const = default;
};
// 108. A Freedom Delivery struck.
// `victim`: the realm struck; `tile`: the target tile; `killed`: troops killed.
struct DeliveryStruck {
  u16 player = 0; u16 victim = 0; u32 from = 0; u32 tile = 0; u32 attacks = 0; f64 killed = 0; u32 levelled = 0;
  u32 destroyed = 0;
  bool operator==(const DeliveryStruck&) const = default;
};
// 109. A Freedom Delivery was shot down.
// `victim`: the target realm; `tile`: the target tile; `sam`: the launcher's tile that stopped it.
struct DeliveryShotDown {
  u16 player = 0; u16 victim = 0; u32 from = 0; u32 tile = 0; u32 sam = 0;
  bool operator==(const DeliveryShotDown&) const = default;
};
// 110. A leader was raised.
// `tile`: its tile; `unit`: its unit id; `sister`: true when it is the sister.
struct LeaderRaised {
  u16 owner = 0; u32 tile = 0; u32 unit = 0; bool sister = false;
  bool operator==(const LeaderRaised&) const = default;
};
// 111. A leader was warned of danger near it.
// `tile`: the leader's tile; `within`: how near the danger is, in tiles: 30, 20 or 10; `by`: the realm behind it;
// `sister`: true when it is the sister.
struct LeaderWarned {
  u16 owner = 0; u32 tile = 0; u32 within = 0; u16 by = 0; bool sister = false;
  bool operator==(const LeaderWarned&) const = default;
};
// 112. A leader went into shelter or came out of it.
// `tile`: the leader's tile; `inside`: true when now sheltered.
struct LeaderSheltered {
  u16 owner = 0; u32 tile = 0; bool inside = false;
  bool operator==(const LeaderSheltered&) const = default;
};
// 113. A leader died.
// `tile`: its tile; `sister`: true when it was the sister; `by`: the realm responsible; `why`: why it died.
struct LeaderDied {
  u16 owner = 0; u32 tile = 0; bool sister = false; u16 by = 0; LeaderDeathCause why;
  bool operator==(const LeaderDied&) const = default;
};
// 114. A leader escaped from `from` to `to`.
struct LeaderEscaped {
  u16 owner = 0; u32 from = 0; u32 to = 0;
  bool operator==(const LeaderEscaped&) const = default;
};
// 115. A bunker was moved from `from` to `to`.
struct BunkerMoved { u16 owner = 0; u32 from = 0; u32 to = 0; bool operator==(const BunkerMoved&) const = default; };
// 116. Realm `owner`'s line of leaders ended; its gold went to realm `gold_to`.
// `gold`: gold handed over.
struct LineEnded { u16 owner = 0; u16 gold_to = 0; f64 gold = 0; bool operator==(const LineEnded&) const = default; };
// 117. A scenario beat fired.
// `beat`: the beat's number in the scenario.
struct ScenarioBeat { u16 beat = 0; bool operator==(const ScenarioBeat&) const = default; };
// 118. A Defense Post fired on an attack.
// `tile`: the post's tile; `owner`: the post's owner; `attacker`: the attacking realm; `attack`: the attack's id;
// `at`: the front tile hit; `shot`: Mg or Shell; `killed`: troops killed.
struct PostFired {
  u32 tile = 0; u16 owner = 0; u16 attacker = 0; u32 attack = 0; u32 at = 0; PostShot shot{}; f64 killed = 0;
  bool operator==(const PostFired&) const = default;
};
// 119. An attack ran into mines.
// `tile`: the mined tile; `owner`: the mines' owner; `attacker`: the attacking realm; `attack`: the attack's id;
// `lost`: troops lost: 5% of the attack's troops.
struct MinesTripped {
  u32 tile = 0; u16 owner = 0; u16 attacker = 0; u32 attack = 0; f64 lost = 0;
  bool operator==(const MinesTripped&) const = default;
};
// 120. A `Scorched` Defense Post was captured and the fuse of its charge was lit; it burns down at tick `at`.
// `tile`: the post's tile; `old`: the realm that owned the post; `captor`: the realm that captured it; `at`: tick at
// which the fuse burns down.
struct FuseLit {
  u32 tile = 0; u16 old = 0; u16 captor = 0; u32 at = 0;
  bool operator==(const FuseLit&) const = default;
};
// 121. A lit fuse went out without a blast.
// `tile`: the post's tile; `old`: the realm that owned the post; `captor`: the realm that captured it.
struct FuseOut { u32 tile = 0; u16 old = 0; u16 captor = 0; bool operator==(const FuseOut&) const = default; };
// 122. The charge of a captured `Scorched` post blew, in the old owner's name, costing the captor troops and land.
// `tile`: the post's tile; `old`: the realm that owned the post; `captor`: the realm that captured it; `lost`: troops
// the captor lost, its running attacks included; never below 0; `cleared`: tiles the captor lost; never below 0.
struct ChargeBlown {
  u32 tile = 0; u16 old = 0; u16 captor = 0; f64 lost = 0; u32 cleared = 0;
  bool operator==(const ChargeBlown&) const = default;
};
// 123. A pick (building path) came into force on the structure at `tile`.
// `owner`: owner of the unit standing on the tile, 0 when none; `kind`: the pick.
struct PickFitted {
  u32 tile = 0; u16 owner = 0; PickKind kind{};
  bool operator==(const PickFitted&) const = default;
};
// 124. A cable was laid between the Defense Posts on tiles `a` and `b`.
// `a`: the lower tile index of the two ends; `b`: the higher one; `owner`: the cable's owner.
struct CableDug { u32 a = 0; u32 b = 0; u16 owner = 0; bool operator==(const CableDug&) const = default; };
// 125. A cable between tiles `a` and `b` was cut at one end.
// `a_owner`: recorded owner of end `a`; `b_owner`: recorded owner of end `b`; `owner`: the recorded owner of the
// broken end; `at`: tile of the broken end.
struct CableCut {
  u32 a = 0; u32 b = 0; u16 a_owner = 0; u16 b_owner = 0; u16 owner = 0; u32 at = 0;
  bool operator==(const CableCut&) const = default;
};
// 126. A trench was dug between the Defense Posts on tiles `a` and `b`.
// `owner`: owner of end `a`.
struct TrenchDug { u32 a = 0; u32 b = 0; u16 owner = 0; bool operator==(const TrenchDug&) const = default; };
// 127. A trench between tiles `a` and `b` was cut at one end.
// `owner`: the recorded owner of the broken end; `at`: tile of the broken end.
struct TrenchCut {
  u32 a = 0; u32 b = 0; u16 owner = 0; u32 at = 0;
  bool operator==(const TrenchCut&) const = default;
};
// 128. A structure was cracked by a blast.
// `kind`: its kind; `by`: the realm whose blast cracked it.
struct Cracked {
  u32 tile = 0; u16 owner = 0; UnitKind kind{}; u16 by = 0;
  bool operator==(const Cracked&) const = default;
};
// 129. The crack on the structure at `tile` was mended.
struct Mended { u32 tile = 0; bool operator==(const Mended&) const = default; };
// 130. An airlift was ordered.
// `victim`: the realm it flies against; `from`: the airport's tile; `to`: the target tile; `troops`: troops carried;
// `arrive`: tick of arrival.
struct AirliftLaunched {
  u16 owner = 0; u16 victim = 0; u32 from = 0; u32 to = 0; f64 troops = 0; u32 arrive = 0;
  bool operator==(const AirliftLaunched&) const = default;
};
// 131. A SAM Launcher cut into an airlift.
// `sam`: the launcher's tile; `sam_owner`: the launcher's owner; `lost`: troops lost; `left`: troops left after the
// cut.
struct AirliftCut {
  u16 owner = 0; u32 sam = 0; u16 sam_owner = 0; f64 lost = 0; f64 left = 0;
  bool operator==(const AirliftCut&) const = default;
};
// 132. An airlift landed.
// `victim`: owner of the landing tile; `tile`: the landing tile; `troops`: troops landed; `posted_lost`: troops
// carried minus troops landed.
struct AirliftLanded {
  u16 owner = 0; u16 victim = 0; u32 tile = 0; f64 troops = 0; f64 posted_lost = 0;
  bool operator==(const AirliftLanded&) const = default;
};
// 133. An airlift came home with its troops.
// `troops`: troops brought home.
struct AirliftHome { u16 owner = 0; f64 troops = 0; bool operator==(const AirliftHome&) const = default; };
// 134. Realm `owner` gained research time by salvaging a captured building.
// `ticks`: research ticks granted.
struct Salvaged { u16 owner = 0; u32 ticks = 0; u32 tile = 0; bool operator==(const Salvaged&) const = default; };
// 135. A Train brought a supply crate to a City of its owner.
// `crates`: crates held after the delivery; `tile`: the City's tile.
struct CrateDelivered {
  u16 owner = 0; u8 crates = 0; u32 tile = 0;
  bool operator==(const CrateDelivered&) const = default;
};
// 136. Realm `owner`'s armoury gained a charge from twelve delivered crates.
// `charges`: charges held after the gain.
struct ArmouryCharged { u16 owner = 0; u8 charges = 0; bool operator==(const ArmouryCharged&) const = default; };
// 137. A bomber took off.
// `victim`: the target realm; `from`: the airport's tile; `tile`: the target tile; `at`: tick of the strike.
struct BomberLaunched {
  u16 owner = 0; u16 victim = 0; u32 from = 0; u32 tile = 0; u32 at = 0;
  bool operator==(const BomberLaunched&) const = default;
};
// 138. A bomber was shot down.
// `victim`: the target realm; `from`: the airport's tile; `tile`: the target tile; `sam`: the covering launcher's
// tile; `lost`: planes lost, at most 5.
struct BomberDown {
  u16 owner = 0; u16 victim = 0; u32 from = 0; u32 tile = 0; u32 sam = 0; u32 lost = 0;
  bool operator==(const BomberDown&) const = default;
};
// 139. A bomber struck.
// `victim`: the target realm; `from`: the airport's tile; `tile`: the target tile; `troops`: troops killed;
// `levelled`: levels knocked off; `destroyed`: structures destroyed.
struct BomberHit {
  u16 owner = 0; u16 victim = 0; u32 from = 0; u32 tile = 0; f64 troops = 0; u32 levelled = 0; u32 destroyed = 0;
  bool operator==(const BomberHit&) const = default;
};
// 140. Realm `by` changed where its fighters focus.
// `on`: the realm focused on now, or none; `was`: the realm focused on before, or none.
struct AirFocused {
  u16 by = 0; std::optional<u16> on; std::optional<u16> was;
  bool operator==(const AirFocused&) const = default;
};
// 141. An airhead was raised behind enemy lines.
// `victim`: owner of the land around it; `tile`: the airhead's tile; `troops`: troops in it; `tiles`: tiles taken.
struct AirheadRaised {
  u16 owner = 0; u16 victim = 0; u32 tile = 0; f64 troops = 0; u32 tiles = 0;
  bool operator==(const AirheadRaised&) const = default;
};
// 142. An airhead was lost.
// `victim`: owner of the land around it; `tile`: the airhead's tile; `cause`: why it was lost.
struct AirheadLost {
  u16 owner = 0; u16 victim = 0; u32 tile = 0; AirheadLossCause cause{};
  bool operator==(const AirheadLost&) const = default;
};
// 143. An airhead joined up with its owner's land.
// `tile`: the airhead's tile.
struct AirheadLinked { u16 owner = 0; u32 tile = 0; bool operator==(const AirheadLinked&) const = default; };
// 144. An airhead was reinforced.
// `tile`: the airhead's tile; `troops`: troops added.
struct AirheadReinforced {
  u16 owner = 0; u32 tile = 0; f64 troops = 0;
  bool operator==(const AirheadReinforced&) const = default;
};
// 145. A Missile Silo gained ready warheads.
// `tile`: the silo's tile; `warheads`: ready warheads held.
struct ReadyRounds {
  u16 owner = 0; u32 tile = 0; u32 warheads = 0;
  bool operator==(const ReadyRounds&) const = default;
};
// 146. Realm `owner` got a quarter of a finished project's price back through its patent office.
// `gold`: gold refunded.
struct ThinkTankRefund {
  u16 owner = 0; TechId tech{}; f64 gold = 0;
  bool operator==(const ThinkTankRefund&) const = default;
};
// 147. A pick on the structure at `tile` was refunded to realm `owner`.
// `gold`: gold refunded.
struct PickRefunded {
  u16 owner = 0; u32 tile = 0; f64 gold = 0;
  bool operator==(const PickRefunded&) const = default;
};
// 148. An invader wave is coming.
// `at`: tick of arrival; `from`: the realms that send it; `to`: the realms it comes for.
struct WaveComing {
  u32 at = 0; std::vector<u16> from; std::vector<u16> to;
  bool operator==(const WaveComing&) const = default;
};
// 149. A start was dealt to realm `player`.
// `point`: the number of the start point.
struct StartDealt { u16 player = 0; u8 point = 0; bool operator==(const StartDealt&) const = default; };
// 150. A siege of the Pass began.
// `keep`: the keep's tile; `by`: the besieger with the greatest pressure, or 0; `odds`: besiegers' total pressure
// over the defence.
struct PassSiegeStarted {
  u32 keep = 0; u16 by = 0; f64 odds = 0;
  bool operator==(const PassSiegeStarted&) const = default;
};
// 151. The siege of the Pass was lifted.
// `keep`: the keep's tile.
struct PassSiegeBroken { u32 keep = 0; bool operator==(const PassSiegeBroken&) const = default; };
// 152. The Pass changed hands.
// `keep`: the keep's tile; `from`: the former holder; `to`: the new holder.
struct PassTaken { u32 keep = 0; u16 from = 0; u16 to = 0; bool operator==(const PassTaken&) const = default; };
// 153. Tiles were closed for good (the whiteout's storm closes them).
// `count`: number of tiles closed; `killed`: troops killed on them.
struct TilesClosed { u32 count = 0; f64 killed = 0; bool operator==(const TilesClosed&) const = default; };
// 154. A stage of a tour match was won.
// `stage`: the stage's number; `name`: the stage's name; `winner`: the winner, 0 on a tie.
struct StageWon { u8 stage = 0; std::string name; u16 winner = 0; bool operator==(const StageWon&) const = default; };
// 155. The outsiders announced their landing.
// `who`: the outsiders' realm; `at`: tick of arrival; `sites`: the landing tiles; `victims`: the realms they will
// land on.
struct OutsidersWarned {
  u16 who = 0; u32 at = 0; std::vector<u32> sites; std::vector<u16> victims;
  bool operator==(const OutsidersWarned&) const = default;
};
// 156. The outsiders arrived.
// `who`: the outsiders' realm.
struct OutsidersArrived {
  u16 who = 0; u32 tiles = 0; f64 troops = 0;
  bool operator==(const OutsidersArrived&) const = default;
};
// 157. The outsiders landed.
// `who`: the outsiders' realm; `site`: the landing tile; `tiles`: tiles taken; `from`: pairs of a realm and a count.
struct OutsidersLanded {
  u16 who = 0; u32 site = 0; std::vector<u32> tiles; std::vector<std::pair<u16, u32>> from; u32 units = 0;
  f64 killed = 0; f64 troops = 0;
  bool operator==(const OutsidersLanded&) const = default;
};
// 158. The outsiders were given their kit.
// `who`: the outsiders' realm.
struct OutsiderKit {
  u16 who = 0; u32 projects = 0; Kit kit; Kit wanted; f64 gold = 0;
  bool operator==(const OutsiderKit&) const = default;
};
// 159. A trojan horse landed its troops.
// `victim`: owner of the landing tile; `tile`: the landing tile; `troops`: troops landed.
struct HorseLanded {
  u16 player = 0; u16 victim = 0; u32 tile = 0; f64 troops = 0; bool posted = false;
  bool operator==(const HorseLanded&) const = default;
};
// 160. A trojan horse came to nothing.
// `tile`: its tile.
struct HorseFizzled { u16 player = 0; u32 tile = 0; bool operator==(const HorseFizzled&) const = default; };
// 161. A start airfield was raised during start placement.
// `tile`: its tile; `unit`: its unit id.
struct AirfieldRaised {
  u16 owner = 0; u32 tile = 0; u32 unit = 0;
  bool operator==(const AirfieldRaised&) const = default;
};
// 162. Realm `by` declined realm `from`'s proposal to renew their alliance.
struct RenewalDeclined { u16 by = 0; u16 from = 0; bool operator==(const RenewalDeclined&) const = default; };
// 163. A Warship stopped a merchant ship with a warning shot.
// `ship`: the Warship's id; `merchant`: the merchant ship's id.
struct WarningShot {
  u16 owner = 0; u32 ship = 0; u32 merchant = 0; u32 tile = 0;
  bool operator==(const WarningShot&) const = default;
};
// 164. A merchant ship of realm `owner` is held by realm `by` until tick `until`.
// `merchant`: the merchant ship's id.
struct MerchantHeld {
  u32 merchant = 0; u16 owner = 0; u16 by = 0; u32 tile = 0; u32 until = 0;
  bool operator==(const MerchantHeld&) const = default;
};
// 165. A peace began.
// `until`: tick at which it ends; `pairs`: number of realm pairs at peace.
struct PeaceBegan { u32 until = 0; u32 pairs = 0; bool operator==(const PeaceBegan&) const = default; };
// 166. The peace ended.
struct PeaceEnded { bool operator==(const PeaceEnded&) const = default; };
// 167. The start gate entered a new phase.
// `phase`: the phase entered.
struct StartGate { GatePhase phase{}; bool operator==(const StartGate&) const = default; };

}  // namespace events

// ---------------------------------------------------------------- the event record

// A list of types.
template <class... Ts>
struct KindList {};

// The kinds in kind-number order.
using EventKinds = KindList<
    events::SpawnPhaseEnded, events::AttackStarted, events::AttackEnded, events::AttackCollided,
    events::PlayerConquered, events::PlayerDied, events::Encircled, events::UnitBuilt, events::UnitUpgraded,
    events::TrainArrived, events::TroopsDelivered, events::UnitCaptured, events::LaunchStarted, events::LaserAimed,
    events::FortressAimed, events::LaserAimLapsed, events::LaserHuntLapsed, events::LaserFrontLapsed,
    events::AttackReinforced, events::AttackTick, events::SatelliteUp, events::SatelliteDown,
    events::SatelliteShotAt, events::StrikeWarned, events::SweepStarted, events::OrbitalStrike, events::Breached,
    events::BeamFlattened, events::BeamLevelLost, events::Beamed, events::BeamWarned, events::MartialLawDeclared,
    events::FortressCharging, events::FortressChargeDropped, events::FortressOrdered, events::FortressHalted,
    events::FortressFollowing, events::FortressBlocked, events::FortressArrived, events::FortressReady,
    events::FortressScrapped, events::FortressRefitted, events::FortressPressed, events::FortressWrecked,
    events::FortressDoomed, events::FortressDoused, events::FortressRetaken, events::FortressScuttling,
    events::FortressScuttled, events::FortressHit, events::FortressDestroyed, events::ResearchStarted,
    events::ResearchDone, events::WarshipOrdered, events::ShipHit, events::WarshipRetreating, events::WarshipDocked,
    events::WarshipRepaired, events::PortBlockaded, events::BlockadeLifted, events::WarheadBuilt,
    events::WarheadDelivered, events::WarheadLost, events::Meltdown, events::SamFired, events::FlightHit,
    events::UnitDestroyed, events::BoatLaunched, events::BoatLanded, events::CoastFired, events::TradeCompleted,
    events::NukeLaunched, events::NukeAborted, events::NukeExploded, events::Sheltered, events::MirvSplit,
    events::NukeIntercepted, events::AllianceRequested, events::RenewalProposed, events::AllianceFormed,
    events::AllianceBroken, events::AllianceExpired, events::AllianceRejected, events::Embargo, events::Donation,
    events::Emote, events::Refused, events::GameOver, events::PlayingOn, events::WholeWorld, events::Surrendered,
    events::LastStand, events::BellWarning, events::HegemonyHeld, events::HegemonyLost, events::ItemUsed,
    events::ItemEnded, events::StrongholdRaised, events::StrongholdHit, events::StrongholdFell,
    events::GotthardBesieged, events::StrongholdFired, events::CampRaised, events::CampEnded,
    events::DoomsdayFizzled, events::HorseSprung, events::HorseRecalled, events::HorseBombed, events::DeliveryStruck,
    events::DeliveryShotDown, events::LeaderRaised, events::LeaderWarned, events::LeaderSheltered,
    events::LeaderDied, events::LeaderEscaped, events::BunkerMoved, events::LineEnded, events::ScenarioBeat,
    events::PostFired, events::MinesTripped, events::FuseLit, events::FuseOut, events::ChargeBlown,
    events::PickFitted, events::CableDug, events::CableCut, events::TrenchDug, events::TrenchCut, events::Cracked,
    events::Mended, events::AirliftLaunched, events::AirliftCut, events::AirliftLanded, events::AirliftHome,
    events::Salvaged, events::CrateDelivered, events::ArmouryCharged, events::BomberLaunched, events::BomberDown,
    events::BomberHit, events::AirFocused, events::AirheadRaised, events::AirheadLost, events::AirheadLinked,
    events::AirheadReinforced, events::ReadyRounds, events::ThinkTankRefund, events::PickRefunded,
    events::WaveComing, events::StartDealt, events::PassSiegeStarted, events::PassSiegeBroken, events::PassTaken,
    events::TilesClosed, events::StageWon, events::OutsidersWarned, events::OutsidersArrived,
    events::OutsidersLanded, events::OutsiderKit, events::HorseLanded, events::HorseFizzled, events::AirfieldRaised,
    events::RenewalDeclined, events::WarningShot, events::MerchantHeld, events::PeaceBegan, events::PeaceEnded,
    events::StartGate>;

inline constexpr usize EVENT_KIND_COUNT = 168;

namespace detail {
template <class T, class L>
struct kind_position;
template <class T, class... Ts>
struct kind_position<T, KindList<Ts...>> {
  static constexpr usize value = [] {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    usize i = 0;
    while (i < sizeof...(Ts) && !same[i]) ++i;
    return i;
  }();
};
template <class L>
struct kind_room;
template <class... Ts>
struct kind_room<KindList<Ts...>> {
  static constexpr usize largest(std::initializer_list<usize> values) {
    usize m = 0;
    for (usize v : values) m = v > m ? v : m;
    return m;
  }
  static constexpr usize count = sizeof...(Ts);
  static constexpr usize size = largest({sizeof(Ts)...});
  static constexpr usize align = largest({alignof(Ts)...});
};
}  // namespace detail

// One of the kinds of `EventKinds`.
template <class T>
concept EventKind = detail::kind_position<std::remove_cvref_t<T>, EventKinds>::value < EVENT_KIND_COUNT;

// The kind number of a kind: EVENT_KIND<events::StartGate> == 167.
template <EventKind T>
inline constexpr u8 EVENT_KIND = static_cast<u8>(detail::kind_position<std::remove_cvref_t<T>, EventKinds>::value);

// One event: its kind number and the fields of that kind, held in place. (A tagged
// union rather than a std::variant: the standard variant's copy, move and
// comparison over this many alternatives cost every file that uses them tens of
// seconds and a gigabyte or more to compile.)
class Event {
 public:
  // A `SpawnPhaseEnded`.
  Event() noexcept { ::new (static_cast<void*>(room_)) events::SpawnPhaseEnded{}; }
  template <EventKind T>
  Event(T&& v) : kind_(EVENT_KIND<T>) {
    ::new (static_cast<void*>(room_)) std::remove_cvref_t<T>(std::forward<T>(v));
  }
  Event(const Event& other);
  Event(Event&& other) noexcept;
  Event& operator=(const Event& other);
  Event& operator=(Event&& other) noexcept;
  ~Event();

  // The kind number: the position of the kind in `EventKinds`.
  u8 kind() const { return kind_; }
  // The kind's name ("UnitBuilt").
  std::string_view name() const;

  template <EventKind T>
  bool is() const {
    return kind_ == EVENT_KIND<T>;
  }
  template <EventKind T>
  const T* get_if() const {
    return is<T>() ? std::launder(reinterpret_cast<const T*>(room_)) : nullptr;
  }
  template <EventKind T>
  T* get_if() {
    return is<T>() ? std::launder(reinterpret_cast<T*>(room_)) : nullptr;
  }

  // Calls `f` with the held kind (`const events::X&`).
  template <class F>
  void visit(F&& f) const {
    visit_in(f, EventKinds{});
  }

  // Equal when the kinds are equal and every field is (floats by value).
  bool operator==(const Event& other) const;

 private:
  friend void sim_event_format(const Event& e, std::string& out);
  using Room = detail::kind_room<EventKinds>;
  static_assert(Room::count == EVENT_KIND_COUNT);

  template <class F, class... Ts>
  void visit_in(F& f, KindList<Ts...>) const {
    u8 i = 0;
    (void)((kind_ == i++ ? (f(*std::launder(reinterpret_cast<const Ts*>(room_))), true) : false) || ...);
  }

  alignas(Room::align) std::byte room_[Room::size];
  u8 kind_ = 0;
};

// The kind names in kind-number order.
inline constexpr std::array<std::string_view, EVENT_KIND_COUNT> EVENT_NAMES{
    "SpawnPhaseEnded", "AttackStarted", "AttackEnded", "AttackCollided", "PlayerConquered", "PlayerDied",
    "Encircled", "UnitBuilt", "UnitUpgraded", "TrainArrived", "TroopsDelivered", "UnitCaptured", "LaunchStarted",
    "LaserAimed", "FortressAimed", "LaserAimLapsed", "LaserHuntLapsed", "LaserFrontLapsed", "AttackReinforced",
    "AttackTick", "SatelliteUp", "SatelliteDown", "SatelliteShotAt", "StrikeWarned", "SweepStarted", "OrbitalStrike",
    "Breached", "BeamFlattened", "BeamLevelLost", "Beamed", "BeamWarned", "MartialLawDeclared", "FortressCharging",
    "FortressChargeDropped", "FortressOrdered", "FortressHalted", "FortressFollowing", "FortressBlocked",
    "FortressArrived", "FortressReady", "FortressScrapped", "FortressRefitted", "FortressPressed", "FortressWrecked",
    "FortressDoomed", "FortressDoused", "FortressRetaken", "FortressScuttling", "FortressScuttled", "FortressHit",
    "FortressDestroyed", "ResearchStarted", "ResearchDone", "WarshipOrdered", "ShipHit", "WarshipRetreating",
    "WarshipDocked", "WarshipRepaired", "PortBlockaded", "BlockadeLifted", "WarheadBuilt", "WarheadDelivered",
    "WarheadLost", "Meltdown", "SamFired", "FlightHit", "UnitDestroyed", "BoatLaunched", "BoatLanded", "CoastFired",
    "TradeCompleted", "NukeLaunched", "NukeAborted", "NukeExploded", "Sheltered", "MirvSplit", "NukeIntercepted",
    "AllianceRequested", "RenewalProposed", "AllianceFormed", "AllianceBroken", "AllianceExpired",
    "AllianceRejected", "Embargo", "Donation", "Emote", "Refused", "GameOver", "PlayingOn", "WholeWorld",
    "Surrendered", "LastStand", "BellWarning", "HegemonyHeld", "HegemonyLost", "ItemUsed", "ItemEnded",
    "StrongholdRaised", "StrongholdHit", "StrongholdFell", "GotthardBesieged", "StrongholdFired", "CampRaised",
    "CampEnded", "DoomsdayFizzled", "HorseSprung", "HorseRecalled", "HorseBombed", "DeliveryStruck",
    "DeliveryShotDown", "LeaderRaised", "LeaderWarned", "LeaderSheltered", "LeaderDied", "LeaderEscaped",
    "BunkerMoved", "LineEnded", "ScenarioBeat", "PostFired", "MinesTripped", "FuseLit", "FuseOut", "ChargeBlown",
    "PickFitted", "CableDug", "CableCut", "TrenchDug", "TrenchCut", "Cracked", "Mended", "AirliftLaunched",
    "AirliftCut", "AirliftLanded", "AirliftHome", "Salvaged", "CrateDelivered", "ArmouryCharged", "BomberLaunched",
    "BomberDown", "BomberHit", "AirFocused", "AirheadRaised", "AirheadLost", "AirheadLinked", "AirheadReinforced",
    "ReadyRounds", "ThinkTankRefund", "PickRefunded", "WaveComing", "StartDealt", "PassSiegeStarted",
    "PassSiegeBroken", "PassTaken", "TilesClosed", "StageWon", "OutsidersWarned", "OutsidersArrived",
    "OutsidersLanded", "OutsiderKit", "HorseLanded", "HorseFizzled", "AirfieldRaised", "RenewalDeclined",
    "WarningShot", "MerchantHeld", "PeaceBegan", "PeaceEnded", "StartGate"
};

inline std::string_view Event::name() const { return EVENT_NAMES[kind_]; }

// ---------------------------------------------------------------- text form

// Appends the event's text form to `out`: AttackStarted { attacker: 3, target: 7,
// troops: 1250.0, spearhead: false }. Appending to a string cannot fail.
void sim_event_format(const Event& e, std::string& out);
// The debug form of an event, which is its text form.
std::string event_debug_text(const Event& e);
// The debug form of a list of events: "[" the events' texts joined by ", " "]".
std::string event_list_debug_text(std::span<const Event> list);

}  // namespace wq::sim

// ---------------------------------------------------------------- name tables

template <>
struct wq::json::EnumNames<wq::sim::GunKind> {
  static constexpr std::array<std::string_view, 2> names{"MachineGun", "Artillery"};
};
template <>
struct wq::json::EnumNames<wq::sim::PostShot> {
  static constexpr std::array<std::string_view, 2> names{"Mg", "Shell"};
};
template <>
struct wq::json::EnumNames<wq::sim::CoastTarget> {
  static constexpr std::array<std::string_view, 3> names{"Transport", "Warship", "Both"};
};
template <>
struct wq::json::EnumNames<wq::sim::AirheadLossCause> {
  static constexpr std::array<std::string_view, 5> names{"Taken", "Clock", "Closed", "Bombed", "Fell"};
};
template <>
struct wq::json::EnumNames<wq::sim::GatePhase> {
  static constexpr std::array<std::string_view, 4> names{"Gathering", "Culture", "Reveal", "Done"};
};
