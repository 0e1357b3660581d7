#pragma once
// The phone HUD's records that the HUD keeps from frame to frame: its layout,
// the overlay on top, its sheets and drawers, and its touch elements.

#include <optional>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::hud {

// The phone HUD's rectangles of one frame, in points.
struct PhoneHudLayout {
  bool power_on = false;  // the culture power button is shown
  ui::Rect power;
  f32 scale = 1;
  ui::Rect screen;  // the content rectangle
  ui::Rect inner;   // the screen inset by 24 s left and right, 8 s top and bottom
  ui::Rect top_bar;
  ui::Rect strip;  // under the top bar: the standings chip and the feed card
  ui::Rect minimap;
  ui::Rect bottom_bar;
  ui::Rect drawer_area;
  ui::Rect middle;  // free between the strip and the bottom pieces
  friend bool operator==(const PhoneHudLayout&, const PhoneHudLayout&) = default;
};
// The same record under the name the card hand and the minimap read it by.
using PhoneLayout = PhoneHudLayout;

// The top band as the frame lays it out where the HUD's own pieces fix it (the
// phone layout's play area): its left, top and right edges, and the right
// limit at which a sheet standing on the right cuts it.
struct TopLayout {
  f32 left = 0, top = 0, right = 0;
  std::optional<f32> right_limit;
  friend bool operator==(const TopLayout&, const TopLayout&) = default;
};

// One thing that may cover the phone screen.
enum class OverlayTag : u8 { Menu = 0, Settings = 1, Explain = 2, Realms = 3, UnitCard = 4, RealmCard = 5, Sheet = 6 };
struct PhoneOverlay {
  OverlayTag tag = OverlayTag::Menu;
  u32 payload = 0;  // the unit's slot, the realm, the sheet
  friend bool operator==(const PhoneOverlay&, const PhoneOverlay&) = default;
};

// The HUD's sheets.
inline constexpr u8 SHEET_REALM = 0;
inline constexpr u8 SHEET_WAR_BOARD = 1;
inline constexpr u8 SHEET_GOALS = 2;
inline constexpr u8 SHEET_NONE = 255;
// The bottom bar's drawer: 0 build, 1 arms, 2 closed.
inline constexpr u8 DRAWER_BUILD = 0;
inline constexpr u8 DRAWER_ARMS = 1;
inline constexpr u8 DRAWER_CLOSED = 2;

// A guide anchor: one control of the touch layouts (the phone HUD's and the war
// board's) by which the lesson guidance finds it: a code, an index, two values
// and the control's rectangle.
struct GuideAnchor {
  u8 code = 0;
  u8 index = 0;
  u16 value16 = 0;
  u32 value32 = 0;
  ui::Rect rect;
  friend bool operator==(const GuideAnchor&, const GuideAnchor&) = default;
};

}  // namespace wq::hud
