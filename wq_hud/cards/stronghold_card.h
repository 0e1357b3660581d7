#pragma once
// The card of a selected Gotthard or Bunker: the Gotthard's hit points, gun
// reach, firing line and siege with its owner's row; the Bunker's hit points,
// its one move, who is inside and the owner's buttons.
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/action.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/widgets/card_header.h"

namespace wq::sim {
struct Match;
struct StrongholdView;
struct Unit;
}  // namespace wq::sim
namespace wq::ui {
class Painter;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;
struct HudInput;
struct StrongholdFigures;

// The header's rules text per form (0 the Gotthard, 1 the Bunker), built once.
const std::string& stronghold_tag_line(u8 form);
// The card's title by the keep: "The Gotthard", "The Bunker" or "The Pass".
std::string_view stronghold_title(u8 keep);
// Whether the card shows the siege: it has progress, or troops besiege the keep.
bool stronghold_siege_shown(const sim::StrongholdView& view);
// HIT POINTS and GUNS REACH of the Gotthard.
std::vector<ui::StatRow> gotthard_stat_rows(const StrongholdFigures& figures);
// How many attacks its guns fire on, and its colour.
std::pair<std::string, ui::Color32> gotthard_firing_line(u32 attacks);

// The siege's state in a line, and its colour.
std::pair<std::string, ui::Color32> stronghold_siege_line(const sim::StrongholdView& view);
// The stronghold card's siege line: that line.
inline std::pair<std::string, ui::Color32> siege_status_line(const sim::StrongholdView& view) {
  return stronghold_siege_line(view);
}
// The siege's progress toward the fall as a bar in the rectangle.
void siege_bar(ui::Painter& painter, ui::Rect rect, const sim::StrongholdView& view);

// The Bunker's HIT POINTS and MOVES LEFT.
std::vector<ui::StatRow> bunker_stat_rows(u32 hits_left, u32 hits_most, bool moved);
// Who is in the bunker.
std::string bunker_occupant_line(const sim::Match& match, u16 realm);
// The rest of the Bunker's card under its header.
void bunker_card_body(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, u32 hits_left, u32 hits_most,
                      HudActions& actions);
// On the own Bunker's card: the leader in or out, and the bunker's one move.
void leader_buttons(ui::Ui& ui, std::optional<u32> leader, bool inside, bool moved, HudActions& actions, u8& aim_mode);

// The card body for the Gotthard or the Bunker in the slot.
void stronghold_card(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, const StrongholdFigures& figures,
                     HudActions& actions);

}  // namespace wq::hud
