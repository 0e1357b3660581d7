#pragma once
// The culture specials' states of `--picks-demo`: the seat's heritage building
// staged, its special fitted and in force, and its card shown ("pens-card",
// "parade-card"), the Pyramid city raised five levels ("pyramid-card"), a
// rival's Pyramid taken as a second one ("pyramid-second"), a Military Parade
// launched from the Parade Square ("parade-plate-3"); and a rival's special building taken at the border, live
// again for the captor ("armoury-captor") or still under its tarp
// ("seilbahn-captured-tarp"); the Bomber Wing's sortie and the reasons it
// stays on the ground ("bomber-card", "bomber-feed", "bomber-why" and its four kinds); a
// Seilbahn cable across water ("seilbahn-card") or beside a trench's land
// ("seilbahn-trenched"), the HUD's cable aim at its second click, the
// Seilbahn still fitted ("seilbahn-aim-ok") or aimed back at its own post
// ("seilbahn-aim-bad"); the boat tool aimed at a coast that a boat from the
// Trireme Pens reaches ("boat-preview-trireme").

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"
#include "wq_sim/game/relations.h"

namespace wq::sim {
struct TileMap;
}

namespace wq::app {

// The states; kind 2 for any other name, without touching the match.
PickshotFrame stage_specials(std::string_view state, f32 focus_x, f32 focus_y, Rig& rig, u16 me);

// The owner's building of the kind with the pick built on its border with the
// capturer and taken by the capturer's attack; with `live` the pick must come
// into force for the captor within 202 ticks, without it the pick must still
// be under its tarp. The building's tile; none after a failed fixture check.
std::optional<u32> stage_border_capture(Rig& rig, u16 capturer, u16 owner, sim::UnitKind kind, sim::PickKind pick,
                                        bool live);

// The realm's gold raised to the staging floor (kept when above it).
void ensure_gold_floor(sim::Match& match, u16 realm);
// The first realm, in realm order, that is not `me`, seated and alive, not a
// tribe, not a friend of `me`, and Egyptian.
std::optional<u16> egyptian_rival(const sim::Match& match, u16 me);
// The tiles where the realm may build a Defense Post, in tile order.
std::vector<u32> post_sites(const sim::Match& match, u16 realm);
// The shore tiles nobody owns 25 to under 90 tiles from the tile, in tile
// order: the coast a boat from the Trireme Pens there may be aimed at.
std::vector<u32> pens_coast_sites(const sim::Match& match, u32 tile);
// The first two sites, in list order, for a cable link: 25 to 40 tiles apart
// over land only for a trenched pair, else 55 to under 85 apart with water
// between them.
std::optional<std::pair<u32, u32>> post_pair(const sim::TileMap& map, std::span<const u32> sites, bool trenched);

// A running attack of a realm: its target, the middle of its front and its troops.
struct AttackFront {
  u16 target = 0;
  sim::FrontCentre centre;
  f64 troops = 0;
};
// The realm's running attacks in list order, up to the first without a front.
std::vector<AttackFront> live_attack_fronts(const sim::Match& match, u16 realm);

}  // namespace wq::app
