#pragma once
// The HUD's draw pass, the one road from the window into the HUD: what the
// window gives it each frame, turned into the frame's `HudInput`; the match HUD
// (or the menu frame without a match), then the marks of the orders still
// waiting for their tick.

#include <optional>
#include <span>

#include "wq_hud/input.h"
#include "wq_hud/frame/menu.h"
#include "wq_render/camera.h"

namespace wq::ui {
class Context;
}

namespace wq::view {
struct NeighbourMarks;
}

namespace wq::hud {

// What one pass is given by the window.
struct HudPassEnv {
  const sim::Match* match = nullptr;  // none: the menu frame
  render::Camera camera;
  std::optional<ui::Pos2> drag_from, drag_to;  // the pointer points of a drag box
  u32 surface_width = 1;
  u32 surface_height = 1;
  f32 seconds = 0;  // since the window opened
  HudActions* actions = nullptr;  // replaced by this pass's list
  Hud* hud = nullptr;
  std::optional<u16> local_realm;
  std::optional<u32> selected_unit;
  std::optional<u16> highlighted_realm;
  std::span<const u32> selected_ships;
  std::span<const PendingMark> pending_marks;
  std::span<const TourStageMarker> tour_markers;
  std::optional<MinimapPicture> minimap;  // the view's picture, when it has one
  bool replay_playing = false;
  bool replay_available = false;
  const view::StartView* start_view = nullptr;  // the spawn phase's start layout, while it shows
  std::span<const FrontPoint> front_points;
  std::span<const PaceWord> attack_pace_words;
  std::span<const RealmAnchor> realm_anchors;
  std::span<const FrontLabel> front_labels;
  std::span<const PickMarker> pick_markers;
  std::span<const PickFloater> pick_floaters;
  std::span<const UnitMark> unit_marks;
  std::span<const WanderburgMark> wanderburg_marks;
  std::span<const LeaderMark> leader_marks;
  std::span<const NukeTag> nuke_tags;
  std::span<const WorldTag> world_tags;
  const StartPins* start_pins = nullptr;  // the dealt starts' pins, while they show
  const view::NeighbourMarks* neighbour_marks = nullptr;  // the neighbours' labels and arrows on the screen
  std::span<const WorldFloater> gain_floaters;
  std::span<const CaptionMark> caption_marks;
  std::span<const ShipMark> ship_marks;
  bool online_match = false;
  std::span<const u8> picks_in_flight;
};

// The HudInput of a pass over a match.
HudInput hud_input_of(const HudPassEnv& env);

void hud_draw_pass(ui::Context& ctx, const HudPassEnv& env);

}  // namespace wq::hud
