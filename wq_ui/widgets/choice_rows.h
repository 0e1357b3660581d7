#pragma once
// Rows of choice chips, one chip per choice and the current one lit. A choice
// can carry a note that says why it cannot be taken: clicking it opens the
// page's hint card with the note, anchored under that chip for four seconds,
// instead of taking it. The four row functions differ in the value a choice
// stands for and in what "no choice this frame" reads as.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "wq_ui/gui/geometry.h"

namespace wq::ui {

class Ui;
class Response;

// The short line a set-up page shows over the control it is about. Shown while
// present and before `until` (interface seconds); `anchor` is where it sits
// (none: not placed yet); `kind` tags the row or strip that opened it.
struct ChipTip {
  std::string text;
  f64 until = 0;
  std::optional<ui::Rect> anchor;
  bool warning = false;
  u8 kind = 0;
};

inline constexpr f64 HINT_CARD_SECONDS = 4.0;

// One chip of a row.
struct Choice {
  std::string label;
  std::optional<std::string> note;  // why the choice cannot be taken
  bool note_is_info = false;        // the note informs rather than warns
  std::pair<u8, u8> value{0, 0};    // the second byte only in the pair rows
  bool lit = false;
  std::optional<std::string> hover;  // the chip's hover text, when the row gives one
};

// "Teammates never fight and may gift freely; a team wins at 75% of the land."
std::string teams_hover_text();
inline constexpr std::string_view CARDS_HOVER_TEXT = "Three random cards to choose from, not all six.";

// A chip whose width never shrinks (the widest seen is kept per widget); it
// registers for keyboard focus. A note greys it and adds its lock.
ui::Response steady_chip(ui::Ui& ui, std::string_view label, bool lit, std::optional<std::string_view> note);

// The chosen value, or the row's no-choice value: (255, _) for the pair row,
// 255 for the byte row, 2 for the flag and cards rows.
std::pair<u8, u8> choice_row_pair(ui::Ui& ui, std::span<const Choice> choices, u8 owner, std::optional<ChipTip>& card);
u8 choice_row_byte(ui::Ui& ui, std::span<const Choice> choices, u8 owner, std::optional<ChipTip>& card);
// The desktop match panel's sides row: the pair row of steady chips.
std::pair<u8, u8> steady_chip_row(ui::Ui& ui, std::span<const Choice> choices, u8 owner, std::optional<ChipTip>& card);
u8 choice_row_flag(ui::Ui& ui, std::span<const Choice> choices, u8 owner, std::optional<ChipTip>& card);
u8 choice_row_cards(ui::Ui& ui, std::span<const Choice> choices, u8 owner, std::optional<ChipTip>& card);

}  // namespace wq::ui
