#pragma once
// The air and boat looks of `--picks-demo`: the USA's Bomber Wing parked, on
// a sortie and shot down ("bomber-…"), the Greek Trireme Pens at three tiers
// and up close ("pens-…"), a plain boat and a trireme at sea ("trireme-…"),
// three air-focus views from afar ("sweep-circling", "focused-raid-far",
// "contested-dot") and two retired states that only say so ("decoy-…"). A
// staging whose expectation does not hold ends the run through a fixture check
// that names it.

#include <optional>
#include <string_view>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

// The states the dispatcher hands it; kind 0 or 1.
PickshotFrame airvisuals_scene(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat);

// Which of the three Pens Ports a "pens-detail-" state frames; none frames their mean.
std::optional<u32> pens_detail_index(std::string_view state);

}  // namespace wq::app
