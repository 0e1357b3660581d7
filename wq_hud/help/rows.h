#pragma once
// The help's row widgets (the labelled row itself is the panels' `help_row`,
// which the cards share): a caption row, a coloured
// text row, the card of one mode on the Modes page, and the outline that marks
// the entry a "?" opened the help at.
#include <functional>
#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/panels/help_row.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

ui::Response caption_row(ui::Ui& ui, std::string_view label, std::string_view text, bool phone, f32 scale);
// A text in its own colour: on touch wrapped in the touch wording, on the
// desktop in the row's text column.
ui::Response colour_text_row(ui::Ui& ui, std::string_view text, ui::Color32 colour);

// A clickable card of the index and the culture grid: lit while hovered or
// pressed, a mark left of its texts (`mark` paints it and gives where the
// texts start), the title over its line, both centred; whether it was clicked.
bool help_card(ui::Ui& ui, ui::Vec2 size, std::string_view title, std::string_view line, f32 s, bool phone,
               const std::function<f32(ui::Painter&, ui::Rect)>& mark);

// The card's content: the mode's title and one-liner, its WIN and SPECIAL
// RULE rows while it is playable, and the note; the row a target names is
// outlined.
void mode_card_content(ui::Ui& ui, u8 mode, bool greyed, ui::Color32 title, ui::Color32 body,
                       std::optional<std::string_view> target, std::string_view note);
// The game's mode of a help card (0..6, Natural disasters at 5 has none).
std::optional<u8> help_mode_game_mode(u8 mode);
void mode_help_card(ui::Ui& ui, u8 mode, std::string_view note, std::optional<std::string_view> target, bool greyed);

// The rectangle grown by 3 and clamped to the clip, outlined, and scrolled into
// view: centred when shorter than the visible height, else to its top.
void outline_help_target(ui::Ui& ui, ui::Rect rect);
// Where the scroll brings a target: centred when it fits the visible height, else its top.
ui::Align help_scroll_align(f32 rect_height, f32 visible_height);

}  // namespace wq::hud
