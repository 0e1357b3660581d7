#pragma once
// What a click or tap on the tile under the pointer would mean for the local
// realm: whether it needs a second, confirming tap, what kind of ground it is
// (another realm's, reachable over land, unowned, a rival's), and the troops an
// attack there would carry. Read-only over the match; the window stores the
// answers in the HUD each frame.

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::view {

// The HUD's aim mode. `Normal` is the plain attack aim; `Boat` sends a landing
// boat.
enum class AimKind : u8 {
  Normal,
  Build,  // payload: the structure kind
  Nuke,   // payload: the warhead kind
  Warship,
  AimBeam,
  AimLaser,
  AimFortress,
  Boat,
  Item,
  Airlift,
  Cable,
  MoveBunker,
};
struct AimMode {
  AimKind kind = AimKind::Normal;
  u8 payload = 0;
  friend bool operator==(const AimMode&, const AimMode&) = default;
};

// How much a shot sends: 1 % of the realm's troops, the attack share, or all.
enum class ShotKind : u8 { Probe, Share, All };

struct AimVerdict {
  bool confirm = false;     // a tap needs a second tap
  bool foreign = false;     // land of another realm (or unowned) that an attack may take
  bool land_reach = false;  // ... and the local realm reaches it over land
  bool open_land = false;   // unowned land
  bool rival = false;       // held by a realm that is not a tribe
  friend bool operator==(const AimVerdict&, const AimVerdict&) = default;
};

struct AttackPreview {
  std::optional<std::string> target;  // the name of the realm holding the tile
  f64 troops = 0;
  f32 time = 0;  // seconds of the UI clock
  bool by_sea = false;
  // Sent at once by a tap, with no aim first (open land, a tribe, Quick
  // attack): holding ATTACK there gives the attack row's choices.
  bool hold = false;
  friend bool operator==(const AttackPreview&, const AttackPreview&) = default;
};

// The match has not begun: it still waits at its start gate.
bool match_waiting(const sim::Match& match);

// The verdict for a tile (none: the pointer is off the map) in an aim mode.
// `over_foreign_unit`: the pointer rests on a unit or structure of another
// realm; `quick_attack`: the player's setting that sends every tap at once.
AimVerdict aim_verdict(const sim::Match& match, std::optional<u16> local, AimMode mode, std::optional<u32> tile,
                       bool over_foreign_unit, bool quick_attack);

// The troops an attack of the local realm at the tile would carry (its troops ×
// share), and the name of the realm holding the tile when it is neither Nobody
// nor the local realm.
AttackPreview attack_preview(const sim::Match& match, u16 local, std::optional<u32> tile, f64 share, bool by_sea,
                             f32 time);

// The hovered tile's owner is a realm other than the local one that is not a
// tribe.
bool hostile_owner(std::optional<u16> owner, std::optional<u16> local, const sim::Match& match);

// ---- the build tool's target under the pointer

// What a build click on a tile stands for: a new building (at the tile or at
// the nearest tile where it may stand), an upgrade of one of the realm's own
// buildings of the kind close by, or nothing.
enum class BuildTargetKind : u8 { Build, Upgrade, None };
struct BuildTarget {
  BuildTargetKind kind = BuildTargetKind::None;
  u32 unit = 0;  // an upgrade's unit id
  u32 tile = 0;
  bool affordable = false;  // no gold refusal, or gold without end in this match
  friend bool operator==(const BuildTarget&, const BuildTarget&) = default;
};

// The target of a build click with the kind armed on the hovered tile. The HUD's
// preview and the click ask it alike, so that the two agree.
BuildTarget build_refusal_hint(const sim::Match& match, u16 realm, sim::UnitKind kind, u32 tile);

struct BuildSpot {
  u32 tile = 0;
  bool affordable = false;
  friend bool operator==(const BuildSpot&, const BuildSpot&) = default;
};
// The tile within `radius` of the centre (Euclidean, rim included) nearest to it
// where the realm may build the kind, or may once it has the gold; of equal
// distances the lower tile index.
std::optional<BuildSpot> nearest_buildable_tile(const sim::Match& match, u16 realm, sim::UnitKind kind, u32 centre,
                                                u32 radius);

// A build click's order: the tile to build on, or the sentence refusing it. A
// Wanderburg is built exactly where clicked or not at all.
struct BuildClick {
  std::optional<u32> tile;
  std::string refusal;
  friend bool operator==(const BuildClick&, const BuildClick&) = default;
};
BuildClick build_click(const sim::Match& match, u16 realm, sim::UnitKind kind, u32 tile);

// The spawn phase's chip for a start on a land tile: why the realm may not start
// there, or the nations and tribes already placed within 40 tiles (nations only
// from the seats' spacing on), "open ground" with none; " · coast" beside water.
std::string start_chip(const sim::Match& match, u16 realm, u32 tile);

}  // namespace wq::view
