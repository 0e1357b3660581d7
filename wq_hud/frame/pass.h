#pragma once
// The HUD's draw pass, the one road from the window into the HUD: what the
// window gives it each frame, turned into the frame's `HudInput`; the match HUD
// (or the menu frame without a match), then the marks of the orders still
// waiting for their tick.

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_hud/input.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_hud/frame/menu.h"
#include "wq_render/camera.h"

namespace wq::ui {
class Context;
}

namespace wq::ui {
struct GameKeyboard;
}

namespace wq::view {
struct NeighbourMarks;
struct AttackRate;
struct View;
}

namespace wq::hud {

// What one pass is given by the window.
struct HudPassEnv {
  const sim::Match* match = nullptr;  // none: the menu frame
  const view::View* view = nullptr;   // the match's world view, whose ground the marks stand on
  render::Camera camera;
  std::optional<ui::Pos2> drag_from, drag_to;  // the pointer points of a drag box
  u32 surface_width = 1;
  u32 surface_height = 1;
  f32 seconds = 0;  // since the window opened
  HudActions* actions = nullptr;  // replaced by this pass's list
  Hud* hud = nullptr;
  std::optional<u16> local_realm;
  std::optional<JamVeil> jam_veil;  // the local realm's (`jam_veil_state`), while it is jammed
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
  std::span<const BuildingBlink> building_blinks;
  std::span<const WanderburgMark> wanderburg_marks;
  std::span<const LeaderMark> leader_marks;
  std::span<const NukeTag> nuke_tags;
  std::span<const WorldTag> world_tags;
  const StartPins* start_pins = nullptr;  // the dealt starts' pins, while they show
  const view::NeighbourMarks* neighbour_marks = nullptr;  // the neighbours' labels and arrows on the screen
  std::span<const WorldFloater> gain_floaters;
  std::span<const CaptionMark> caption_marks;
  std::span<const CountdownMark> countdown_marks;
  std::span<const LossBox> loss_boxes;
  std::span<const WorldFloater> loss_floaters;
  std::span<const u32> marked_tiles;
  std::span<const LaserAim> laser_aims;
  std::span<const ShipMark> ship_marks;
  bool online_match = false;
  std::span<const u8> picks_in_flight;
  std::optional<LessonWorldSpot> lesson_world_spot;  // the lesson step's place of the map on the screen
  // The culture marks the frame laid out; none: the pass lays them out itself.
  std::optional<std::span<const CultureMark>> culture_marks;
};

// The culture marks of the world in interface points for a picture of `width`
// by `height` pixels drawn with the camera at `pixels_per_point`: on the view's
// ground (the map's flat plane without a view), with the arrivals of the HUD's
// culture digest and the local realm's item aim while the culture tool is armed.
std::vector<CultureMark> frame_culture_marks(const sim::Match& match, const view::View* view,
                                             const render::Camera& camera, u32 width, u32 height,
                                             f32 pixels_per_point, const Hud& hud, std::optional<u16> local_realm);

// The HudInput of a pass over a match.
HudInput hud_input_of(const HudPassEnv& env);

// The pointer to the local realm's label when the camera has left it off the
// screen: on the line from the screen's centre to the label, `inset` inside the
// screen's edge, turned toward the label. None without a living local realm,
// in the spawn phase, or while its label stands on the screen.
std::vector<RealmPointer> realm_pointers_of(const sim::Match& match, std::optional<u16> local,
                                            std::span<const RealmAnchor> anchors, ui::Rect screen, f32 inset = 28);

// The window's pass: the menu frame without a match; over one, the match HUD
// (timed as the frame's HUD stage), the waiting orders' marks and the layers
// lifted above the finger. The window's action list is replaced by this pass's.
void hud_draw_pass(ui::Context& ctx, const HudPassEnv& env);

// In the touch layout, while the pointer hovers (a finger on the screen): what
// each floating layer has painted so far this frame below a line 28 points
// (times the touch scale) above the pointer moves up to end on that line, kept
// 4 points inside the screen's top; a layer that would still reach under the
// finger stays. Only the picture moves: the widgets take input where they were.
void lift_layers_above_finger(ui::Context& ctx, const Hud& hud);

// A capture frame's pass: the window's, but a capture never applies the HUD's
// actions, so the action list is left empty.
void capture_hud_draw_pass(ui::Context& ctx, const HudPassEnv& env);

// What a menu-only pass is given: the action list it replaces and, while the
// on-screen keyboard is up, the keyboard and the screen it stands in.
struct MenuPassEnv {
  HudActions* actions = nullptr;
  Hud* hud = nullptr;
  f32 seconds = 0;
  ui::GameKeyboard* keyboard = nullptr;
  ui::Rect keyboard_screen;
};

// The front end's pass: the menu frame, then the keyboard when it is up.
void menu_draw_pass(ui::Context& ctx, const MenuPassEnv& env);

// Where the screen's bottom-left, bottom-right, top-right and top-left corners
// meet the ground (tiles), in that order; a ray that misses the ground within
// `radius` of `centre` is taken where it meets that circle.
std::array<std::pair<f32, f32>, 4> screen_corner_ground_points(const render::Camera& camera, u32 width, u32 height,
                                                               render::GroundPoint centre, f32 radius);

// An attack's pace word: its 20 gains over 20 times its front size, "STALLED"
// below 0.04, "STEADY" below 0.15, else "FAST" (so also a front of no tiles).
std::string_view pace_word(const view::AttackRate& rate);
// Each attack's pace word, by the attacks' ids in order.
std::vector<PaceWord> collect_pace_words(const std::map<u32, view::AttackRate>& rates);

}  // namespace wq::hud
