#pragma once
// `--picks-demo STATE`: one reviewed moment of the building paths staged on the
// capture's match. The seat is chosen and its gold floored, the state is
// offered to the picked-moment scenes in their fixed order, and what no scene
// takes is staged here: the research and rival states, the building cards, the
// Airport's cards, and the Defense Post states that every other name falls to.

#include <optional>
#include <string_view>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

struct CaptureWorld;
struct Options;

// The dispatcher: the seat (the local realm when set) becomes the local realm.
PickshotFrame stage_picks_demo(std::string_view state, f32 px, f32 pz, Rig& rig, std::optional<u16>& local_realm);
// The camera distance of a framed state, closer on a phone for some.
f32 picks_demo_distance(std::string_view state, f32 distance, bool phone);
std::optional<f32> sam_scene_distance(std::string_view state, f32 distance, bool phone);

// The state groups the dispatcher ends in.
PickshotFrame research_states(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat);
PickshotFrame building_card_states(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat);
PickshotFrame airport_states(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat);
PickshotFrame post_states(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat);

// The seat's free tile nearest the anchor where a post may stand.
std::optional<u32> ghost_post_tile(const sim::Match& match, u16 seat, u32 anchor);
// The step between research waits: 4 × ⌈4p / 3q⌉ for the project's pace p/q.
u32 research_wait_step(sim::TechId project);

// The capture's step: stages `--picks-demo` on the world and frames the camera.
void stage_picks_demo_capture(CaptureWorld& world, const Options& options);

}  // namespace wq::app
