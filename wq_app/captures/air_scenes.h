#pragma once
// The staged scenes of a capture in the air: two hostile fighter flights
// meeting over the framed spot, a flight strafing the nearest front, and a
// structure of a kind selected so that its card shows. They run once in the
// staged scenes, on the capture's world, and print their fixed lines.

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}

namespace wq::app {

struct CaptureWorld;
struct Options;
struct StagedFlight;

// ---- the air scenes and the selected structure

// The dogfight's second realm: the first seated, alive realm that is neither
// realm 0 nor realm 1; realm 2 when there is none.
u16 dogfight_rival(const sim::Match& match);
// Two flights on a collision course over the camera target (8 planes of realm
// 1, 6 of the rival), both put on the staged-flight list.
void stage_dogfight(CaptureWorld& world);
// A flight of 10 planes of the attacker over the front nearest the camera
// target, covering that attack; the camera target moves to the front's centre.
// Nothing without a running attack.
void stage_strafe(CaptureWorld& world);
// Every staged flight still in the unit list made live again with the state it
// was staged with.
void restore_unit_states(sim::Match& match, std::span<const StagedFlight> flights);
// The slot of the live unit whose kind's display name is `name` (ASCII case
// aside) of a seated, alive owner with the fewest fighters homed at it, then
// the lowest level, then the lowest id; with `at_peace` passing over those
// whose reach holds the front of an attack on or by their owner.
std::optional<u32> pick_unit_by_kind_name(const sim::Match& match, std::string_view name, bool at_peace);
// `--select-kind` with `--airport-off` and `--airport-at-peace`: the highest
// structure of the kind (with `--airport-at-peace` the pick by name that passes
// over fronts) selected, its owner the HUD player's fallback, the camera on it.
void stage_select_kind(CaptureWorld& world, const Options& options);
// `--demo-dogfight`, `--demo-strafe`, one tick for the staged flights, then
// `--select-kind`.
void stage_air_and_selection(CaptureWorld& world, const Options& options);

}  // namespace wq::app
