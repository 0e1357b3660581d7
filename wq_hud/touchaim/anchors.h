#pragma once
// The HUD's anchor list: where its touch targets lay this frame, as kinds with
// a sub byte (a shot's kind) or an object identity (a share preset), and the
// lookup that finds the first entry of a key. The HUD frame asks it for the
// share chip that caps the left column; the touch demo aims its fingers by it.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::hud {

struct TargetState;

// Screen anchors: a kind byte and either a sub byte (kind 0) or an object identity
// (kind 5); other kinds stand alone.
struct AnchorKey {
  u8 kind = 0;
  u8 sub = 0;
  u64 object = 0;
};
struct AnchorEntry {
  AnchorKey key;
  ui::Rect rect;
};
// The first entry of the key: kind 0 by its sub byte, kind 5 by its object
// identity, any other kind by the kind alone; none when nothing matches.
std::optional<ui::Rect> find_ui_anchor(const std::vector<AnchorEntry>& anchors, const AnchorKey& key);

// The HUD's anchor list of its touch targets, in their order: each target's
// kind, a shot's kind as the sub byte, the presets numbered from 0 as their
// object identities.
std::vector<AnchorEntry> hud_anchor_list(const TargetState& targets);

// The anchor kind of the share chip, whose top caps the left column in the
// touch layout.
inline constexpr u8 SHARE_CHIP_ANCHOR = 4;

}  // namespace wq::hud
