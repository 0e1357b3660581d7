#pragma once
// Stagers that put the HUD player's realm into a state a match reaches only
// after minutes of play: a laboratory with research under way (`--demo-research`),
// a Last Stand being paid or just paid (`--demo-last-stand`), a propaganda
// beam of its own (`--demo-beam-sender`), a war with two satellites over its
// land and a laser on the incoming front (`--demo-orbit-front`), and a working
// nuke aim (`--demo-aim`). Each writes the match directly and prints its lines;
// a missing HUD player or a wrong word is one line, and the capture goes on.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {
struct Match;
}
namespace wq::hud {
struct Hud;
}

namespace wq::app {

using SayLine = std::function<void(std::string_view)>;
// Plays one tick of the capture with the orders.
using PlayTick = std::function<void(std::vector<sim::Intent>)>;

// The laboratory scene: a level-2 Laboratory on the realm's start tile (the
// tile's link left alone), Enrichment, Rocketry, Logistics and Engineering
// known, Satellites two fifths done, Fortification queued, the City's Garrison
// path fixed and at least 2,000,000 gold.
void stage_research_lab(sim::Match& match, std::optional<u16> hud_player, const SayLine& say);

// The first alive, seated foreign realm met on the realm's border tiles in
// ascending order, each tile's neighbours left, right, up, down (no friendship
// test): the rival, the realm's border tile and the rival's tile.
struct BorderRival {
  u16 realm = 0;
  u32 border_tile = 0;
  u32 rival_tile = 0;
  friend bool operator==(const BorderRival&, const BorderRival&) = default;
};
std::optional<BorderRival> first_border_rival(const sim::Match& match, u16 realm);

// `--demo-last-stand paying|paid`.
void stage_last_stand(sim::Match& match, std::optional<u16> hud_player, std::string_view word, const SayLine& say);

// `--demo-beam-sender aim|count|jam`: the beamed realm when staged.
std::optional<u16> stage_beam_sender(sim::Match& match, hud::Hud& hud, std::optional<u16> hud_player,
                                     std::optional<u32> hover_tile, std::string_view word, const SayLine& say);

// `--demo-orbit-front ready|sent`: plays its ticks through `tick`.
void stage_orbit_front(sim::Match& match, std::optional<u16> hud_player, std::string_view word, const PlayTick& tick,
                       const SayLine& say);

// `--demo-aim` with a bomb at the cursor's tile: a loaded silo west of it, the
// gold and the research, and a ready SAM of the target's by the flight.
void stage_nuke_aim(sim::Match& match, u16 hud_player, sim::NukeKind bomb, u32 target, const SayLine& say);

}  // namespace wq::app
