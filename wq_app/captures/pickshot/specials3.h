#pragma once
// The culture specials' states of `--picks-demo`: the seat's heritage building
// staged, its special fitted and in force, and its card shown ("pens-card",
// "parade-card"), the Pyramid city raised five levels ("pyramid-card"), a
// rival's Pyramid taken as a second one ("pyramid-second"), a Military Parade
// launched from the Parade Square ("parade-plate-3"); and a rival's special building taken at the border, live
// again for the captor ("armoury-captor") or still under its tarp
// ("seilbahn-captured-tarp").

#include <optional>
#include <string_view>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

// The states; kind 2 for any other name, without touching the match.
PickshotFrame stage_specials(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me);

// The owner's building of the kind with the pick built on its border with the
// capturer and taken by the capturer's attack; with `live` the pick must come
// into force for the captor within 202 ticks, without it the pick must still
// be under its tarp. The building's tile; none after a failed fixture check.
std::optional<u32> stage_border_capture(Rig& rig, u16 capturer, u16 owner, sim::UnitKind kind, sim::PickKind pick,
                                        bool live);

}  // namespace wq::app
