#pragma once
// What the HUD keeps from one frame to the next about the pointer's prompt: the
// last refused click and where its chip stands, what the armed bomb's aim would
// do, the hovered building site, and the cable tool's preview. The window's
// pointer upkeep and map clicks write these; the click prompt reads them.

#include <array>
#include <optional>
#include <string>

#include "wq_base/types.h"

namespace wq::hud {

// The armed tool, one byte in the HUD, the window and the view's picking.
enum class AimMode : u8 {
  NoAim = 0,
  Build = 1,
  Bomb = 2,
  BuyWarship = 3,
  Jam = 4,
  Laser = 5,
  AimWanderburg = 6,
  Landing = 7,
  CultureItem = 8,
  Airlift = 9,
  Cable = 10,
  MoveBunker = 11,
};

// The last refused click or held command, the frame-clock time it was said at
// and whether it has been shown.
struct RefusalCaption {
  std::string text;
  f32 time = 0;
  bool shown = false;
  friend bool operator==(const RefusalCaption&, const RefusalCaption&) = default;
};

// The pointer position taken when a refusal first showed, and that refusal's time.
struct RefusalAnchor {
  f32 x = 0, y = 0;
  f32 time = 0;
  friend bool operator==(const RefusalAnchor&, const RefusalAnchor&) = default;
};

// The armed bomb's aim over the hovered tile.
struct BombAimState {
  enum class State : u8 { NoTile, Refused, Ready };
  State state = State::NoTile;
  std::string refusal;
  f64 figure = 0;          // what the blast takes
  f64 flight_tiles = 0;
  u32 warheads = 0;
  std::optional<std::string> ally;  // the ally whose alliance the shot breaks
  friend bool operator==(const BombAimState&, const BombAimState&) = default;
};

// The hovered site of the armed structure: the tile, an existing building this
// build would upgrade (its slot), whether it may be placed there, and the lower
// and upper price of placing it.
struct BuildSite {
  u32 tile = 0;
  std::optional<u32> upgrade_slot;
  bool placeable = false;
  f64 price_low = 0, price_high = 0;
  friend bool operator==(const BuildSite&, const BuildSite&) = default;
};

// The cable tool's last check: the refusal, the anchor and partner tiles and
// the state (0 a new link, 1 already trenched, 2 no partner hovered).
struct CablePreview {
  std::optional<std::string> refusal;
  u32 anchor = 0, partner = 0;
  u8 state = 2;
  friend bool operator==(const CablePreview&, const CablePreview&) = default;
};

// One prompt line beside the pointer and its colour (RGBA bytes).
struct PointerLine {
  std::string text;
  std::array<u8, 4> colour{255, 179, 71, 255};
  friend bool operator==(const PointerLine&, const PointerLine&) = default;
};

}  // namespace wq::hud
