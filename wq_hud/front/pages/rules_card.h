#pragma once
// "How this mode works": the card that explains one mode on one map in a few
// numbered rules (and, for Outside Threat, titled sections), ending with
// "Back". The hero card's popover and the match's card over the pause menu
// show the same card.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr std::string_view RULES_BACK = "Back";
// The card's width in the popover and over the match.
inline constexpr f32 RULES_CARD_WIDTH = 440;

struct RulesCardOptions {
  f32 scale = 1;
  bool compact = false;  // no heading, a full-width "Back"
  std::optional<std::string> marked;  // a section title to mark and scroll to
};
// Draws the card of `mode` (0 to 5) on `map` into the ui, top down; true when
// "Back" was pressed this frame.
bool mode_rules_card(ui::Ui& ui, u8 mode, std::string_view map, const RulesCardOptions& options);

// The hero card's "How this mode works": a plain themed button `width` wide
// that fills the surface's height (the rectangle the card gives it).
ui::Response how_mode_works_button(f32 width, ui::Ui& surface);
// The card's rules under its head: the numbered rules of the mode's banner
// (`banner_of_mode`), then its titled sections (Outside Threat), the title
// that `options.marked` names outlined and scrolled into view.
void mode_rules_body(ui::Ui& ui, u8 banner, const RulesCardOptions& options);
// The card's body in two parts: the first in a child area, then the second in
// a child area as wide as the room the first left.
void rules_card_body(ui::Ui& ui, const std::function<void(ui::Ui&)>& first, const std::function<void(ui::Ui&)>& second);
// The card as a phone sheet's body, in its compact form: `width` − 12 × `scale` wide at that scale; sets
// `close` when its Back was pressed, and never clears it.
void mode_rules_sheet_body(ui::Ui& ui, f32 width, f32 scale, u8 mode, std::string_view map, bool& close);
// One numbered rule as a row: its number in a column 16 x `scale` wide (body
// font 16 x scale when `scaled`, else 15), then the rule (15 x scale, else 13),
// wrapped in the room left.
void numbered_rule_row(ui::Ui& ui, usize number, std::string_view text, bool scaled, f32 scale);

// One entry of the help's list of modes: the banner's title (display font 16,
// times the scale when scaled), then its one-line description in touch wording
// (body 13, or 15 times the scale); Classic shows its title alone.
void mode_list_entry(ui::Ui& ui, u8 banner, ui::Color32 title_colour, ui::Color32 text_colour, bool scaled, f32 scale);

// The body of the mode rules popup: the card at exactly the card's width, at
// scale 1 without options; `close` is set when its "Back" was pressed.
void mode_rules_popup_body(ui::Ui& ui, u8 mode, std::string_view map, bool& close);

// The height the popover's card may take on the screen before it scrolls: from
// 6 points under the anchor (or 12 under the screen's top, the card standing in
// the middle) to 12 over the screen's bottom, less the frame's margins; at
// least 120.
inline constexpr f32 RULES_POPOVER_EDGE = 12;
inline constexpr f32 RULES_POPOVER_MARGIN_Y = 8;
inline constexpr f32 RULES_POPOVER_LEAST = 120;
f32 rules_popover_room(ui::Rect screen, std::optional<ui::Rect> anchor);

// While the popover's card is open and no text field has the keyboard, keys
// move it: PageDown and PageUp by its view less a line, ArrowDown and ArrowUp
// by a line, Home and End to its ends. They do nothing else meanwhile: the
// card holds the arrows from the keyboard focus, and the match's keys leave
// them to it (`match_rules_card_holds`).
inline constexpr f32 RULES_SCROLL_LINE = 20;
// The offset the frame's presses of those keys give a card at `offset`,
// `content` long in a view `view` high, kept within its ends.
f32 rules_key_scroll(const ui::InputState& input, f32 offset, f32 content, f32 view);
// Those keys applied, before it is drawn, to the scroll area `scroll_id` that
// shows at most `room` of the card: while no text field has the keyboard they
// move its kept offset and no focus behind it.
void rules_keys_scroll_area(ui::Context& ctx, ui::Id scroll_id, f32 room);

// The card in a floating panel under `anchor` (the hero card's button), or in
// the middle of the screen without one; true when "Back" was pressed. A card
// taller than its room scrolls within it, by the wheel, a finger and the keys
// above.
bool mode_rules_popover(ui::Context& ctx, std::string_view id, std::optional<ui::Rect> anchor, u8 mode,
                        std::string_view map,
                        ui::Rect* drawn = nullptr);

}  // namespace wq::hud
