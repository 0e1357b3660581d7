#pragma once
// What the HUD offers a realm for the heritage path of one building: the
// culture's own path, whether the building carries it already, still needs the
// Heritage research, may take it now or is refused, and at what price. The
// offer is worked out from the match every frame and kept nowhere.

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

enum class HeritagePathStatus : u8 { Chosen, NeedsHeritage, Open, Refused };

struct HeritagePathOffer {
  HeritagePathStatus status = HeritagePathStatus::Open;
  bool tarp = false;          // Chosen: the path is still under its tarp
  bool foreign = false;       // Chosen: the path's culture is not the owner's
  bool not_counting = false;  // Chosen, limited path: in force but not among those that count
  u32 ticks_until_in_force = 0;
  std::string refusal;  // Refused: the simulation's sentence
  std::string effect;   // what the path does, for the owner
  f64 price = 0;
  u8 culture = 0;  // 1 to 6
  sim::PickKind path = sim::PickKind::Pyramid;
  friend bool operator==(const HeritagePathOffer&, const HeritagePathOffer&) = default;
};

inline constexpr u8 HERITAGE_PROJECT = 14;

bool is_heritage_path(sim::PickKind pick);
// The culture (1 to 6) whose heritage the path is; 0 for an ordinary path.
u8 heritage_culture_of(sim::PickKind pick);
// How many of a realm's buildings the path counts on: 1 for the Pyramid and the
// Winged Armoury, 3 for the Seilbahn, none for the others.
std::optional<u32> heritage_limit_of(sim::PickKind pick);
// The list price that the card's hover text names.
f64 heritage_list_price(sim::PickKind pick);

// The offer for the building in the unit slot; none when there is nothing to offer.
std::optional<HeritagePathOffer> path_choices(const sim::Match& match, u32 slot);

// "Pharaoh's Works" ... "Juche Rocketry"; "Heritage" for no culture.
std::string_view heritage_project_name(u8 culture);
// "an Egyptian Heritage building: you may change it to one of the three" ...
std::string foreign_heritage_text(u8 culture);
// The card's status line: "CHOSEN", "TARP {} s", "FITTING {} s", "needs {project}",
// the price, the refusal, or the limit phrase in place of the bare limit refusal.
std::string heritage_card_status(const HeritagePathOffer& offer);

}  // namespace wq::hud
