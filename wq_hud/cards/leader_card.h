#pragma once
// The card of a selected Supreme Leader or Sister: the rules text, how long
// the leader is still safe, how near an enemy front is, the bunker's hits, the
// aura line, and the bunker buttons (own leader) or the owner's row.
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/action.h"
#include "wq_ui/widgets/card_header.h"

namespace wq::sim {
struct Match;
struct Unit;
}  // namespace wq::sim
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// What the card reads from the match for one leader unit.
struct LeaderCardFacts {
  bool sister = false;
  bool in_bunker = false;
  bool walking = false;
  bool own = false;
  std::optional<u32> bunker;  // the owner's bunker unit id, when its keep is in the bunker form
  u32 hits_left = 0;
  u32 safe_ticks = 0;
  std::optional<f64> enemy_front;  // tiles to the nearest front of an enemy attack within 40
};
LeaderCardFacts leader_card_facts(const sim::Match& match, std::optional<u16> viewer, u32 slot);

// The header's rules text, built once.
const std::string& leader_tag_line();
// SAFE FOR, ENEMY TILES and BUNKER, in that order.
std::vector<ui::StatRow> leader_stat_rows(const LeaderCardFacts& facts);
// The green line under the rows.
std::string leader_aura_line(const LeaderCardFacts& facts);

// The card body for the leader unit in the slot.
void leader_card(ui::Ui& ui, Hud& hud, const HudInput& input, u32 slot, HudActions& actions);

// Into or out of the bunker, and the bunker's own card when there is one;
// true when that card was asked for.
bool bunker_row(ui::Ui& ui, bool in_bunker, bool sister, std::optional<u32> bunker, HudActions& actions);

}  // namespace wq::hud
