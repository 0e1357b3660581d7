#pragma once
// The card of one selected building: a header with its name, level and state
// chips, the path section of its kind, the figure tiles of what it does at its
// level, a footnote, and at the bottom the level-up row (own building) or the
// owner line. It reads the match and only appends `HudAction`s.
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/action.h"
#include "wq_ui/widgets/card_header.h"

namespace wq::sim {
struct Match;
struct Unit;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// What the card shows, built from the match (the drawing reads only this).
struct BuildingCardModel {
  std::string title;
  std::string tag_line;
  u32 level = 0;
  std::vector<ui::HeaderChip> chips;
  std::vector<ui::StatRow> rows;
  std::optional<std::string> footnote;
  ui::Color32 footnote_colour = ui::Color32::from_rgb(196, 204, 222);
  std::optional<std::string> help_topic;
};

// The card's texts for the unit in `slot` as the match holds it now.
BuildingCardModel building_card_model(const sim::Match& match, u32 slot);
// The DEFENCE figure: "x{}" of the post's defence factor, halved above one for
// a Polish realm while cultures are on.
std::string defence_factor_text(const sim::Match& match, u32 slot);
// The help topic of a building kind's help control; none for kinds without one.
std::optional<std::string> building_help_topic(sim::UnitKind kind);

struct BuildingCardInputs {
  const sim::Match& match;
  u32 slot = 0;
  Hud& hud;
  const HudInput& input;
  HudActions& actions;
  bool own = false;
  u32 demolish_unit = 0;  // the slot the demolish control orders
};
void building_card(ui::Ui& ui, const BuildingCardInputs& in);

// The bottom row of an own building: "▲ {} · {}" (hotkey U), how long until
// the realm can pay, and the demolish control.
void level_up_row(ui::Ui& ui, const sim::Match& match, u32 slot, HudActions& actions, Hud& hud, u32 demolish_unit);
// The level the button adds: level + pending + 1 for a structure, else 2.
u32 next_level(const sim::Unit& unit);
// The button's hover when nothing refuses it.
std::string level_up_explanation(sim::UnitKind kind);
// The wait of a queued level in ticks: 300 for a Reactor or Launch Pad, 200 for a Laboratory, else 0.
u32 queued_level_wait(sim::UnitKind kind);


// The two-step demolish: "Demolish" arms it for the unit; then "Really
// demolish" orders it and clears the selection, and "Keep it" disarms.
void demolish_confirm(ui::Ui& ui, Hud& hud, u32 unit, HudActions& actions);

}  // namespace wq::hud
