#pragma once
// `--picks-demo STATE`: one reviewed moment of the building paths staged on the
// capture's match. The seat is chosen and its gold floored, the state is
// offered to the picked-moment scenes in their fixed order, and what no scene
// takes is staged here: the research and rival states, the building cards, the
// Airport's cards, and the Defense Post states that every other name falls to.

#include <optional>
#include <functional>
#include <set>
#include <span>
#include <vector>
#include <string_view>
#include <utility>

#include "wq_app/captures/pickshot/kit.h"
#include "wq_hud/hud.h"
#include "wq_render/camera.h"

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
// The Airlift states: the aim from the seat's Airport (its opening done), a
// rival's Airlift airport taken, a rival's drop incoming.
PickshotFrame aim_airlift(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat, Placement airport);
PickshotFrame captured_airlift(f32 px, f32 pz, Rig& rig, u16 seat);
PickshotFrame incoming_airlift(f32 px, f32 pz, Rig& rig, u16 seat);
// The first seated, alive realm after realm 0 that is neither the seat nor its friend.
std::optional<u16> first_unfriendly_realm(const sim::Match& match, u16 seat);
// The owners of the set in increasing order without 0, the seat and the excluded.
std::vector<u16> box_owner_list(const std::set<u16>& owners, u16 seat, std::span<const u16> excluded);
// The first realm of the list whose Airports may take the Airlift path and
// that reaches a target of the seat's (near flag clear, reach 60).
std::optional<StrikeAnswer> incoming_airlift_source(const sim::Match& match, std::span<const u16> realms, u16 seat,
                                                    f32 px, f32 py);
// The first tile of the list the realm's Airlift of 1,000,000 troops may go to.
std::optional<u32> first_accepted_drop(const sim::Match& match, std::span<const u32> tiles, u16 dropper);
PickshotFrame post_states(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat);
// "--picks-demo: no state {}; try card, card-hover, ..." with the unknown state.
std::string unknown_picks_state_line(std::string_view state);

// The shift-click preview of the path over the seat's buildings, made for the
// anchor's building; its total is the path's price for every one.
hud::Hud::ShiftPreview shift_all_preview(const sim::Match& match, u16 seat, sim::PickKind pick, Placement anchor, f32 px,
                                         f32 pz);
// The seat's free tile nearest the anchor where a post may stand.
std::optional<u32> ghost_post_tile(const sim::Match& match, u16 seat, u32 anchor);
// The project's research pace p/q: the largest of its pace factors.
std::pair<u32, u32> research_pace(sim::TechId project);
// The step between research waits: 4 × ⌈4p / 3q⌉ for the project's pace p/q.
u32 research_wait_step(sim::TechId project);
// Every project of the research table, in table order.
std::vector<sim::TechId> all_project_ids();

// The capture's step: stages `--picks-demo` on the world and frames the camera.
void stage_picks_demo_capture(CaptureWorld& world, const Options& options);
// The framing's turn once the camera stands over the staged point: the sea's
// states seen from the sea's level (a negative height raised to 0), the yaw of
// "bomber-down", "trireme-detail" and "bomber-sortie", the warning shot's yaw
// across its line of fire (the HUD player's Warship at its target), then
// "trireme-detail" at π/4 and 30 degrees down, and "trireme-at-sea" at π/2 with
// a "real boat" line for each of the HUD player's boats on the picture of `size`.
void turn_picks_demo_camera(render::Camera& camera, std::pair<u32, u32> size, std::string_view state,
                            const sim::Match& match, std::optional<u16> hud_player,
                            const std::function<void(std::string_view)>& say);

}  // namespace wq::app
