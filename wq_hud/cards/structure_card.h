#pragma once
// The selected structure's card: whether one shows, where it goes, which card
// family draws it by the unit's kind, and the figures gathered from the match
// for the families whose bodies come with their own cards.
#include <optional>

#include "wq_hud/action.h"
#include "wq_sim/kinds.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;

enum class CardFamily : u8 {
  None,            // nothing shows: no live unit there, or its data does not fit its kind
  Leader,
  Stronghold,
  StrongholdShort,  // a Stronghold in its third state: the short card
  Wanderburg,
  Airport,
  TradeShip,
  OwnWarship,
  OtherWarship,
  OwnSatellite,  // no card: the orbit sheet opens
  Building,      // the building card in the generic host
};
CardFamily card_family(const sim::Match& match, std::optional<u32> slot, std::optional<u16> local);

// The card's height is stored only when it moved by more than 4.
bool store_card_height(f32& stored, f32 measured);

struct StrongholdFigures {
  u8 state = 0;
  f32 reach = 40;
  u32 charges_left = 0;
  u32 attacks_near = 0;  // running attacks on the owner with a front tile within reach
};
StrongholdFigures stronghold_figures(const sim::Match& match, u32 slot);

// The airport's level clamped to 1..10 (level 0 and other data forms count as 1) and ten times it.
struct AirportLevel {
  u32 level = 1;
  u32 ten_times = 10;
};
AirportLevel airport_level_figures(const sim::Match& match, u32 slot);

// The Wanderburg's health share and its colour: red while its hit flash
// lasts, green above 0.6, orange above 0.3, red otherwise.
f32 wanderburg_health_share(const sim::Match& match, u32 slot);
ui::Color32 wanderburg_health_colour(f32 share, bool hit_flash);



}  // namespace wq::hud
