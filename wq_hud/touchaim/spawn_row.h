#pragma once
// The phone's spawn strip while the realms choose where to begin: one row of
// the text column (the title, the hint line, the bar of the choosing time and
// the seconds left) and "Start now", in a framed strip at the top of the phone
// layout's strip band.

#include <optional>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_ui/gui/shapes.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct HudInput;
struct TouchZone;

// The phone strip's text column: the title with the seconds left ("{} · {} s"),
// the line under it in its colour, and the bar emptying over the choosing time
// (ticks), as wide as the column.
struct SpawnColumn {
  std::string title = "CHOOSE WHERE TO BEGIN";
  std::string line;
  ui::Color32 line_colour;
  f32 remaining = 0, total = 0;
};
void phone_start_choice_panel(ui::Ui& ui, const SpawnColumn& column, f32 width, f32 s);

// The column's width in a row `available` wide: what "Start now" (2.6 x 48 x
// `s`) and the gap of 12 x `s` leave, at least 120 x `s`.
f32 spawn_row_column_width(f32 available, bool offer_start, f32 s);

// The row: the column, then "Start now" when offered (its region tagged 18);
// `start_now` says whether it was tapped.
struct SpawnRow {
  f32 s = 1;
  bool offer_start = false;
  bool start_enabled = true;
  SpawnColumn column;
  std::vector<TouchZone>& regions;
  bool start_now = false;  // written
};
void spawn_strip_row_body(ui::Ui& ui, SpawnRow& row);

// The line under the title, the first that applies: a start refusal that the
// strip repeats (one of four, red while under 2.6 s old, by the refusal
// caption's clock), the start error while fresh (red), the dealt starts'
// notice, the start error (white), then the help line before and after the
// start is placed (white).
struct SpawnLine {
  std::string text;
  ui::Color32 colour;
  friend bool operator==(const SpawnLine&, const SpawnLine&) = default;
};
SpawnLine phone_spawn_line(const sim::Match& match, std::optional<u16> local, bool placed,
                           const std::optional<RefusalCaption>& refusal, f32 now,
                           const std::optional<Hud::StartError>& error);
// The start refusal that the strip repeats as its hint: the caption when it is
// one of the four and 0 to 2.6 s old.
bool repeated_start_refusal(const std::optional<RefusalCaption>& refusal, f32 now);
// Keeps the start error: taken from the refusal caption while that says the
// start is not chosen yet (fresh while under 2.6 s old), no longer fresh once
// another refusal replaces it, gone when the start is placed or the phase is over.
void start_error_upkeep(Hud& hud, const sim::Match& match, std::optional<u16> local, f32 now);

// The strip in the phone layout during the spawn phase: min(480 x scale, the
// band's width) wide, centred on the band; "Start now" pushes `StartNow` once a
// tick and records the tick.
void spawn_strip_phone(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

}  // namespace wq::hud
