#pragma once
// The target tag of the touch layout: beside the reticle (the HUD's pointer) one
// card that says what a tap there would do (the counter card of an attack, a
// refusal, a send that failed or went, a note about the ground, the realm that
// holds it), placed on the side where it fits, with a leader line to it, a
// dashed ring while a second tap is pending, a slash over a refusal and a short
// ring after a send. Nothing here changes the match.

#include <optional>
#include <span>
#include <string>

#include "wq_hud/input.h"
#include "wq_hud/touchaim/cards.h"

namespace wq::hud {

// The second line of the "SENT" tag, the first that applies: "Hold ATTACK: 1%,
// ALL, by sea" after a send that no aim came before, "by sea", "open land",
// else "→ {}" with the target realm's name.
std::string sent_target_words(const view::AttackPreview& sent);

// Where a card of `size` goes around the reticle: on one of the four sides, or
// (a note only) in the fixed slot; none when it fits nowhere.
struct TagPlacementInputs {
  ui::Vec2 size;
  std::optional<ui::Pos2> reticle;  // none: only a note's fixed slot is tried
  ui::Rect view;
  std::span<const ui::Rect> keep_out;  // the panels, each grown by 8 s
  u8 last_side = CARD_NONE;
  bool note = false;
  std::optional<ui::Pos2> fixed_slot;
  f32 s = 1;
};
struct TagPlacement {
  ui::Rect rect;
  u8 side = CARD_NONE;
  bool fixed = false;
  friend bool operator==(const TagPlacement&, const TagPlacement&) = default;
};
std::optional<TagPlacement> place_tag_card(const TagPlacementInputs& in);
// Where the tag card may stand: in the phone layout its map area (the free
// middle) with the bottom raised by 8 s, else the screen shrunk by 12 s.
ui::Rect target_tag_view(const Hud& hud, ui::Rect screen, f32 s);
// The fixed slot a note falls back to when no side round the reticle takes it:
// in the phone layout the top-left corner of its map area (none before the
// frame has laid it out), else under the top band's top edge, at 384 beside the
// realm panel or at 12 without one.
std::optional<ui::Pos2> tag_note_slot(const ui::Context& ctx, const Hud& hud);

// The tag, its card and the reticle's marks for this frame, while the touch
// layout is on; `panels` are this frame's HUD panels, `now` the UI clock.
void draw_target_tag(ui::Context& ctx, Hud& hud, const HudInput& input, f64 now, std::span<const ui::Rect> panels);

}  // namespace wq::hud
