#pragma once
// The card of a selected Airport: its rest, its fighters, the wings up and its
// cargo planes, the fronts it flies over or reaches, how far its fighters
// reach, and the level-up button (own airport) or the owner's relation.
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/action.h"
#include "wq_ui/widgets/card_header.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// What the card reads from the match for one airport.
struct AirportCardFacts {
  bool resting = false;
  u32 rest_ticks = 0;  // left of the rest
  u32 shot_down = 0;   // planes the SAMs took from 300 ticks before the rest began on
  bool whole_map = false;
  u32 level = 1;       // the structure's own level, for the header
  u32 ready = 0;       // in the hangar
  u32 up = 0;          // in its wings in the air
  u32 holds = 0;
  u32 to_fly = 0;
  u32 reserve = 0;
  u32 more = 1;
  u32 cargo = 0;       // the owner's cargo planes, all of them
  bool own = false;
  std::vector<u16> over;      // realms whose fronts its wings are over
  std::vector<u16> in_reach;  // realms of the fronts in its reach
};
AirportCardFacts airport_card_facts(const sim::Match& match, std::optional<u16> viewer, u32 slot);

// The wings' rules, as the UP figure explains them.
std::string air_wings_note();
// "Fighters reach the whole map" with Aviation, else the 150-tile form.
std::string fighter_reach_line(bool whole_map);
// The red "RESTING {m:ss}" chip while the airport rests; none otherwise.
std::vector<ui::HeaderChip> airport_rest_chips(const AirportCardFacts& facts);
// FIGHTERS, UP and CARGO, in that order.
std::vector<ui::StatRow> airport_stat_rows(const AirportCardFacts& facts);
// Which fronts its wings are over or reach.
std::string airport_fronts_line(const AirportCardFacts& facts);

// The own airport's "▲ {} · +10 fighters · {}" button with its time line and the demolish prompt.
void airport_level_button(ui::Ui& ui, const sim::Match& match, u32 slot, HudActions& actions, Hud& hud, u32 unit);

// The card body for the airport in the slot.
void airport_card(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, HudActions& actions);

}  // namespace wq::hud
