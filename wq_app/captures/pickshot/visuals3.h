#pragma once
// The Factory and Laboratory path states of `--picks-demo`: the six paths on
// real buildings of the seat's (and its nearest rival's) near their start
// tiles: rows of tiered buildings ("lab-tiers", "factory-tiers"), all six from
// afar ("far-factory-lab", "far-factory-lab-sparse"), one up close
// ("visual-close-…"), the band of a Foundry or an Observatory, an Arms Works
// train arriving at a station ("troop-chip") and a Salvage capture
// ("salvage-chip"). A staging that cannot reach its situation ends the run
// through a fixture check.

#include <array>
#include <string_view>
#include <vector>

#include "wq_app/captures/pickshot/kit.h"
#include "wq_sim/kinds.h"

namespace wq::app {

// The states; kind 2 for any other name, without touching the match.
PickshotFrame stage_visuals3(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me);

// The picks of "far-factory-lab": the Factory paths, then the Laboratory paths.
inline constexpr std::array<sim::PickKind, 6> path_list{sim::PickKind::FreightHub,  sim::PickKind::ArmsWorks,
                                                         sim::PickKind::Foundry,     sim::PickKind::Observatory,
                                                         sim::PickKind::PatentOffice, sim::PickKind::SalvageYard};

// The live trains of the match (the ones still under way).
u32 trains_in_motion(const sim::Match& match);

}  // namespace wq::app
