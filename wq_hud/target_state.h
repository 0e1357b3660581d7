#pragma once
// The touch layout's aim as the HUD record keeps it: the touch targets the HUD
// registers this frame (so that the window tells a tap on the HUD from a tap on
// the map), what the pointer's tile means for an attack, and the target tag's
// and share chip's state between frames. The window's pointer upkeep writes the
// pointer, the tile and the verdict each frame; the target tag and the share
// chip (touchaim/) write the rest.

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_view/picking/target.h"

namespace wq::hud {

// One touch target of this frame: a kind, its payload and its rectangle.
enum class HudTargetKind : u8 {
  Shot,  // payload: the `ShotKind`
  ByLand,
  BySea,
  Commit,
  ShareChip,
  Preset,  // payload: the share
  Slider,
  Less,
  More,
  Tag,
  AirFocus,
  Release,
  ShareOpen,
};
struct HudTarget {
  HudTargetKind kind = HudTargetKind::Tag;
  std::optional<view::ShotKind> shot;
  std::optional<f32> share;
  ui::Rect rect;
  friend bool operator==(const HudTarget&, const HudTarget&) = default;
};

// A note about the ground for this frame (style 1: not shown at the reticle).
struct HoverNote {
  std::string text;
  std::string_view title;
  u32 colour = 0;  // packed, red in the lowest byte
  u8 style = 0;
  friend bool operator==(const HoverNote&, const HoverNote&) = default;
};

// The side the tag card stood on: above, left, right, below, or none.
inline constexpr u8 CARD_ABOVE = 0, CARD_LEFT = 1, CARD_RIGHT = 2, CARD_BELOW = 3, CARD_NONE = 255;

struct TargetState {
  std::optional<f64> row_opened_at;  // UI clock seconds the attack row opened
  std::vector<HudTarget> targets;
  std::optional<HoverNote> hover_note;
  std::optional<view::AttackPreview> last_send;  // the last attack sent at the reticle
  std::optional<u32> hovered_tile;
  bool send_attempted = false;
  f32 send_attempt_time = 0;
  std::optional<ui::Pos2> pointer;  // points
  std::optional<ui::Rect> card_rect;
  std::optional<u16> air_tag_realm;
  std::optional<u16> tag_realm;
  // The verdict for the pointer's tile (`confirm` false without a pointer).
  bool confirm = false, foreign = false, land_reach = false, open_land = false, rival = false;
  bool by_sea = false;  // the player's route for the next attack
  bool share_panel_open = false;
  bool attack_row_open = false;  // cleared by the window whenever `foreign` is false
  bool odds_card_shown = false;
  bool tag_takes_taps = false;
  u8 card_side = CARD_NONE;  // tried first by the placement
};

// Removes every target of the kinds listed.
inline void remove_targets(TargetState& state, std::initializer_list<HudTargetKind> kinds) {
  std::erase_if(state.targets, [&](const HudTarget& t) { return std::ranges::find(kinds, t.kind) != kinds.end(); });
}

}  // namespace wq::hud
