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

namespace wq::app {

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
// The share of troops a shot of that kind sends (the attack share for `Share`).
f64 shot_share(ShotKind kind, f64 attack_share);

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

}  // namespace wq::app
