#pragma once
// The start gate of an online match on screen: while every player loads, a
// veil over the world and a card "Waiting for players" with each human's load
// state; while the cultures are chosen, the whole screen for a human (the
// dealt cards, the clock and who has chosen) and a card of chips for anyone
// else; then "The cultures" with each human's culture. The gate itself and its
// clock are the match's; the feed lines of its phase changes are the feed's (feed/gate_lines.h).

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_hud/action.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}

namespace wq::ui {
class Context;
class Galley;
class Painter;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;
struct HudInput;

inline constexpr u8 GATE_READY = 7;
inline constexpr u8 GATE_LOADING = 8;

// One human of the gate's lists: its name, its colour and its state (7 ready,
// 8 loading, else a culture number, 0 none; or 1 chosen, 0 not yet).
struct GateRow {
  std::string name;
  ui::Color32 colour;
  u8 status = 0;
  friend bool operator==(const GateRow&, const GateRow&) = default;
};
std::vector<GateRow> gate_rows_ready(const sim::Match& match);
std::vector<GateRow> gate_rows_dealt(const sim::Match& match);
std::vector<GateRow> gate_rows_chosen(const sim::Match& match);

// "The others are choosing · 0:45" ("Choosing · 0:45" in the touch layouts).
std::string gate_choosing_header(bool touch, u32 remaining_ticks);
// The gather card's bar: the ticks left over the gather length (200 without rules).
f32 gate_gather_fraction(const sim::Match& match);
// The watching card's bar: the ticks left over 600.
f32 gate_choosing_fraction(u32 remaining_ticks);

// Where the gate's cards go: the phone flag, the size factor and the rectangle.
struct GatePlacement {
  bool phone = false;
  f32 scale = 1;
  ui::Rect rect;
};

// Where the gate's card goes: in the phone layout, once its frame is laid out,
// the phone's content 4 x its scale below the top at the phone's scale;
// otherwise the whole screen at scale 1.
GatePlacement start_gate_placement(const Hud& hud, const ui::Rect& screen);

// The gather and reveal card's columns and rows.
struct GateCardShape {
  usize columns = 1;
  usize rows_per_column = 1;
  usize rows_shown = 0;
  f32 column_width = 0;
  f32 content_width = 0;
  f32 header_height = 0;
  f32 row_height = 0;
  friend bool operator==(const GateCardShape&, const GateCardShape&) = default;
};
GateCardShape gate_card_shape(const GatePlacement& place, usize rows, f32 title_height, bool bar, f32 row_font);

struct GateChip {
  std::shared_ptr<const ui::Galley> name;
  ui::Rect rect;  // from the block's top-left corner
  std::shared_ptr<const ui::Galley> mark;
  bool chosen = false;
};
struct ChipLayout {
  std::vector<GateChip> chips;
  f32 width = 0;
  f32 height = 0;
  f32 gap = 0;
};
ChipLayout layout_chosen_chips(ui::Painter& painter, std::span<const GateRow> rows, f32 width, bool touch, f32 scale);
void paint_chosen_chips(ui::Painter& painter, const ChipLayout& layout, ui::Pos2 origin);

// The frame's first gate step: the picker over the whole screen while a human
// chooses; true while it is held (the frame then draws nothing else).
bool start_gate_picker(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);
// The veil and the card while the gate stands and the picker is not up.
void start_gate_panel(ui::Context& ctx, Hud& hud, const HudInput& input);
}  // namespace wq::hud
