#pragma once
// The Factory's and the Laboratory's paths in `--picks-demo`, played out by
// the match's own orders and ticks: the cards ("factory-card", "lab-card",
// "lab-locked"), Arms Works on a raised Factory with and without its train
// deliveries filling the troop pool ("arms-cap", "arms-full"), Freight Hub
// ("factory-hub"), Foundry with its cap of two and its discount on an Airport's
// ghost ("foundry-cap", "foundry-ghost"), a bulk Freight Hub order over three
// Factories ("shift-all-factory"), Patent Office ("think-tank-card"), an
// Observatory watching a rival's project ("observatory-watching") and a Salvage
// Yard earning from a captured Factory ("salvage-card", "salvage-idle"). A
// situation that does not come about ends the run through a fixture check.

#include <string_view>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

// The states; kind 2 for any other name, without touching the match. Bot
// paths stay off from the first own state on.
PickshotFrame part3_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me);

// The realm's buildings a bulk order of the path from the one on the tile
// reaches, that one first, then nearest the point; cut to as many as the
// realm's gold pays for unless gold is infinite (the path helpers'
// `bulk_pick_tiles`).
std::vector<u32> bulk_pick_targets(const sim::Match& match, u16 realm, sim::PickKind pick, u32 tile, f32 px, f32 py);

}  // namespace wq::app
