#pragma once
// Small drawing helpers that the HUD's cards, the menus and the phone pages
// share, so that their gauges, toasts, headlines, steppers and notes look the
// same everywhere. Each draws for the current frame and keeps nothing, but the
// stepper's hold record (kept by `held_repeat`). The title row of a sheet is
// the panel windows' (`sheet_title_bar`).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/gauges/info_card.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud {

// A tree of text as a page or a lesson step holds it: a text leaf, a break
// between lines, a group of nodes in reading order, or any other node (a
// picture, a control), which carries no text.
struct TextNode {
  enum class Kind : u8 { Text, Break, Group, Other };
  Kind kind = Kind::Other;
  std::string text;                // a text leaf's text
  std::vector<TextNode> children;  // a group's nodes
  friend bool operator==(const TextNode&, const TextNode&) = default;
};
// One entry of a flattened tree: a text of its own, or a break.
struct TextPiece {
  bool is_break = false;
  std::string text;
  friend bool operator==(const TextPiece&, const TextPiece&) = default;
};
// Appends the tree's texts and breaks to `out` in reading order: a leaf as a
// copy of its text, a break as a break, a group by its children in order;
// other nodes add nothing.
void flatten_text_tree(const TextNode& tree, std::vector<TextPiece>& out);


// A toast bubble over `anchor` on its own tooltip layer, kept inside the screen
// (moved right, left or down, never up), or inside `keep_in` when one is given;
// its rectangle. `light` false: warning red.
ui::Rect status_label(ui::Context& ctx, ui::Id layer, ui::Rect anchor, std::string_view text, bool light, bool touch,
                      f32 scale, std::optional<ui::Rect> keep_in = std::nullopt);
// The bubble's place for its size over the anchor, kept inside `screen`.
ui::Rect status_label_rect(ui::Rect anchor, ui::Vec2 size, ui::Rect screen, f32 scale);

// An amber screen headline: the display font at 34, or 24 x `scale` in the
// touch layout.
ui::Response headline_label(ui::Ui& ui, std::string_view text, bool touch, f32 scale);

// A plus or minus stepper of `width` x `height`: true on the frames on which it
// fires (at the press, then every 0.08 s from 0.4 s on while held); a disabled
// one never fires, shows the dim glyph on the darkest fill and no hover light.
// It reports itself as the button "+" or "-".
bool stepper_button(ui::Ui& ui, f32 width, f32 height, bool minus, bool enabled);
// The stepper's face: its fill by state, the border (light while hovered) and
// the glyph, whose arm is 0.2 of the height to either side of the centre.
void paint_stepper_face(ui::Painter& painter, ui::Rect rect, bool minus, bool enabled, bool hovered);

// A note row led by a gold mark.
ui::Response icon_note_row(ui::Ui& ui, std::string_view text);

// A card's order button: greyed (Muted) and unclickable when not enabled, its
// hover then saying why; true when clicked while enabled. Its size by the rule
// given (its label's natural size unless told).
bool card_order_button(ui::Ui& ui, std::string label, ui::ButtonKind kind, std::string hover, bool enabled = true,
                       std::string hotkey = {}, ui::ButtonSize size = ui::button_size::Natural{});

// A short note in the rest of the current row, at most two rows cut with "…";
// nothing with under 24 points of room. The cursor does not move.
void right_note(ui::Ui& ui, std::string_view text, bool touch, f32 scale);

}  // namespace wq::hud
