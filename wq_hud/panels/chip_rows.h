#pragma once
// Two row bodies that panels run inside a horizontal layout: one row of a grid
// of choice chips, and a player's team row in the lobby (a caption and the
// team chips).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "wq_base/types.h"
#include "wq_ui/widgets/chips.h"

namespace wq::ui {
class Ui;
struct HintCard;
}  // namespace wq::ui

namespace wq::hud {

// One chip of a grid.
struct GridChip {
  std::string text;
  bool lit = false;
  std::optional<ui::ChipLock> lock;
};

// Row `row` of a grid with `per_row` chips in a full row: each chip sized by
// `scale`, at least `width` and 48 × scale wide. A clicked chip writes its flat
// index (row × per_row + its place) into `chosen`; a later click of the same
// frame wins.
void chip_grid_row(ui::Ui& ui, f32 spacing, std::span<const GridChip> items, f32 scale, f32 width,
                   std::optional<usize>& chosen, usize per_row, usize row);

// A team choice: tag 0 random, 1 the team at `team`, 2 nothing chosen.
struct TeamRowPick {
  u8 tag = 2;
  u8 team = 0;
  friend bool operator==(const TeamRowPick&, const TeamRowPick&) = default;
};

// The caption (dimmed when a note says why the player cannot move; nothing
// when empty), then "Random" and one chip per team. Returns this frame's
// choice, tag 2 for none; a chip with a note opens the hint card instead.
TeamRowPick team_row_body(ui::Ui& ui, std::string_view caption, std::optional<std::string_view> note, u8 team_count,
                          TeamRowPick current, std::optional<ui::HintCard>& card);

}  // namespace wq::hud
