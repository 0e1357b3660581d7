#pragma once
// What a lesson step points at: a named control of the HUD, a dock tile or
// arms button, one of the fixed controls, a touch element of the phone HUD, a
// building kind, or a place of the map; and the name under which the HUD
// registers the control's rectangle.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "wq_base/types.h"

namespace wq::game {

namespace guide {
struct Named {
  std::string name;
  friend bool operator==(const Named&, const Named&) = default;
};
struct DockTile {
  u8 kind = 0;  // a unit kind
  friend bool operator==(const DockTile&, const DockTile&) = default;
};
struct DockArms {
  u8 kind = 0;  // 0 landing, 1 warship, 2 atom, 3 hydrogen, 4 mirv, 5 laser, 6 jam
  friend bool operator==(const DockArms&, const DockArms&) = default;
};
// The fixed controls, in their order.
enum class Fixed : u8 {
  DockTroops,
  DockAttack,
  DockKeep,
  ClockMinimap,
  ClockPause,
  ClockSpeed,
  ClockRealms,
  ClockResearch,
  RealmLastStand,
  RealmAskAllies,
  WarboardRetreat,
  WarboardRetaliate,
  WarboardFocusAir,
  Requests,
  Hand,
};
struct Control {
  Fixed which = Fixed::DockTroops;
  friend bool operator==(const Control&, const Control&) = default;
};
// A touch element of the phone HUD: its code, index byte and two values.
struct ElementKey {
  u8 code = 0, index = 0;
  u16 value16 = 0;
  u32 value32 = 0;
  friend bool operator==(const ElementKey&, const ElementKey&) = default;
};
struct Element {
  ElementKey key;
  friend bool operator==(const Element&, const Element&) = default;
};
struct BuildKind {
  u8 kind = 0;
  friend bool operator==(const BuildKind&, const BuildKind&) = default;
};
// Places of the map: a tile's centre, a tile with a radius in tiles, a unit.
struct TileSpot {
  i32 x = 0, y = 0;
  friend bool operator==(const TileSpot&, const TileSpot&) = default;
};
struct TileArea {
  i32 x = 0, y = 0, radius = 1;
  friend bool operator==(const TileArea&, const TileArea&) = default;
};
struct UnitSpot {
  u32 unit = 0;
  friend bool operator==(const UnitSpot&, const UnitSpot&) = default;
};
}  // namespace guide

using GuideTarget = std::variant<guide::Named, guide::DockTile, guide::DockArms, guide::Control, guide::Element,
                                 guide::BuildKind, guide::TileSpot, guide::TileArea, guide::UnitSpot>;

// The name of a fixed control ("clock.pause" and the like).
std::string_view fixed_control_name(guide::Fixed which);
// The tag of a fixed control in the mission files ("ClockPause"); none for an unknown tag.
std::optional<guide::Fixed> fixed_control_of(std::string_view tag);
// The name the HUD registers the target's rectangle under; none for touch
// elements, building kinds and places of the map.
std::optional<std::string> guide_target_name(const GuideTarget& target);
bool is_map_target(const GuideTarget& target);

// A line of text that a lesson step shows beside its target.
struct LessonHint {
  std::string text;
  std::optional<std::string> touch_text;
  bool shown = true;
  u8 layout = 2;  // 0 desktop, 1 touch, 2 both
  friend bool operator==(const LessonHint&, const LessonHint&) = default;
};

}  // namespace wq::game
