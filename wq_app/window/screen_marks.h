#pragma once
// Pixel places of three kinds of world marks that the interface draws over the
// world: the nukes in flight, the Wanderburg plates and the leader bunker marks.
// Each list is emptied and refilled for the camera of the frame; a mark is
// projected from its point at the ground height there plus a lift in model
// scales, and a mark behind the camera is left out. Plates and bunker marks are
// not shown at a camera distance of 900 or more.

#include <optional>
#include <span>
#include <vector>

#include "wq_app/frame_helpers/frame_helpers.h"
#include "wq_base/types.h"
#include "wq_render/camera.h"
#include "wq_view/air/sorties.h"
#include "wq_view/view.h"

namespace wq::sim {
struct Match;
}

namespace wq::app {

// A nuke in flight: where it is, how long until it strikes and its kind
// (`NukeKind`'s number: 0 atom, 1 hydrogen, 2 MIRV, 3 warhead).
struct NukeMark {
  f32 x = 0, z = 0;
  f32 seconds = 0;
  u8 kind = 0;
  friend bool operator==(const NukeMark&, const NukeMark&) = default;
};
// The live nukes in unit order. With a player, only those aimed at the player's
// realm or a friend's (by the realm that held the target at launch), unless
// `near` is set. Seconds to impact: the straight way to the target tile's
// centre at 10 tiles a tick (20 for a warhead) plus the ticks still on hold,
// over 10.
std::vector<NukeMark> nuke_marks(const sim::Match& match, std::optional<u16> player, bool near);

struct NearMark {
  NukeMark nuke;
  render::ScreenPoint at;
};
struct HullPlate {
  view::FortressTag plate;
  render::ScreenPoint at;
};
struct BunkerMark {
  view::LeaderTag mark;
  render::ScreenPoint at;
};

// The camera and picture a layout projects for, the ground under a point and
// the size of the drawn models (lifts are given in it).
struct MarkProjection {
  render::Camera camera;
  u32 width = 0, height = 0;
  view::GroundHeight ground;
  f32 model_scale = 1;
};

// The nukes in flight for the player, not lifted; the list ends with its first MIRV.
void layout_near_marks(std::vector<NearMark>& out, const sim::Match& match, std::optional<u16> player,
                       const MarkProjection& p, bool near);
// The Wanderburg plates, lifted 7.14 model scales.
void layout_hull_plates(std::vector<HullPlate>& out, std::span<const view::FortressTag> plates,
                        const MarkProjection& p);
// The leader marks, lifted 2.72 model scales over a mark within 4 tiles of its
// realm's leader bunker or flagged as inside one, else 1.725.
void layout_bunker_marks(std::vector<BunkerMark>& out, const sim::Match& match, std::span<const view::LeaderTag> marks,
                         const MarkProjection& p);

// An arrow at the screen's edge toward the craft of a running orbital laser
// run out of view: the arrow (with the craft's id) and the realm owning the craft.
struct LaserCraftMarker {
  SatelliteEdgeMarker arrow;
  u16 realm = 0;
  friend bool operator==(const LaserCraftMarker&, const LaserCraftMarker&) = default;
};
// For every orbital run of the match's sweeps that has a path and whose craft
// is a live satellite, in the sweeps' order: the craft's marker when it lies
// outside the inset box. None on a picture too small to hold the two insets.
std::vector<LaserCraftMarker> laser_craft_marks(const sim::Match& match, const view::OrbitState& orbit,
                                                const view::GroundHeight& ground, const render::Camera& camera,
                                                u32 width, u32 height, f32 time);

struct MatchSession;
// Every satellite off the picture of `width` by `height` pixels at the view
// time: the arrows the interface draws, and the set of satellites marked.
void place_satellite_marks(MatchSession& session, const render::Camera& camera, u32 width, u32 height, f32 time);
// The lasers' craft off the picture: their markers replace the screen's list
// of craft markers, and the realms they name are the ones whose beams the
// orbit layer highlights.
void place_laser_craft_marks(MatchSession& session, const render::Camera& camera, u32 width, u32 height, f32 time);
// The nukes in flight for the session's screen lists: those near the camera
// (nearer than 520) or aimed at the local realm's side.
void layout_nuke_screen_marks(MatchSession& session, const render::Camera& camera, u32 width, u32 height);
// The Wanderburg plates, the leader bunker marks, then the lasers' craft off
// the picture (`place_laser_craft_marks`) and the strikes to come.
void layout_hull_screen_marks(MatchSession& session, const render::Camera& camera, u32 width, u32 height);

}  // namespace wq::app
