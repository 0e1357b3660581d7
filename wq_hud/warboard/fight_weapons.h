#pragma once
// The Jam and Laser buttons of a fight on the war board: "Jam" sends the
// player's propaganda satellite at the other realm, "Laser" sends its laser
// satellite over this fight (and calls it off again). A click appends one order.

#include <span>
#include <vector>

#include "wq_hud/hud.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct FightWeapons {
  const sim::Match& match;
  u16 local = 0;
  u32 fight = 0;       // the attack's id, the laser's target
  u16 other = 0;       // the realm on the other side; 0 for none
  std::span<const JamTimer> jammed;  // the realms the player's propaganda already goes for
  f32 width = 0;       // each button's width
  f32 height = 24;
  std::vector<ui::Rect>* hits = nullptr;  // the buttons wholly inside the visible area
  HudActions& actions;
};

// "LASER 0:10" while the laser is on its way over the fight; else "Laser 1.2K"
// with the burn estimate when it would burn something; else "Laser".
std::string laser_button_label(const sim::Match& match, u16 local, u32 fight, bool refused);

void fight_weapon_buttons(ui::Ui& ui, const FightWeapons& in);

}  // namespace wq::hud
