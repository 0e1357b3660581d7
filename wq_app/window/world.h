#pragma once
// The world side of a full frame with a match: the sound's pace, the camera
// moved by the held keys, kept on the map and on the ground, its zoom eased,
// the view fed with what it draws with and brought up to date, the world's
// labels projected for the HUD, and the shake of recent blasts.

#include <optional>
#include <utility>
#include <vector>

#include "wq_app/window/app.h"

namespace wq::sim {
struct Match;
}

namespace wq::app {

// The sun the world is lit by.
inline constexpr render::Vec3 WORLD_SUN{-0.5f, 0.8f, -0.35f};

// The match does not advance this frame: none is loaded, the menus are over
// it, it is paused, the story card in front holds it, or the campaign run is
// at its end (won, lost, or leaving after the finale).
bool match_held(const WindowState& w);
// The online lobby's page is up over a loaded match (the match is over and the
// session went back to its lobby).
bool lobby_over_match(const WindowState& w);
// The match is played on: not held and no lobby over it. The sound's pace and
// the view's interpolation between ticks follow it.
bool match_advancing(const WindowState& w);

// Every step of the frame's world side, in order, once a frame before the HUD.
void world_upkeep(WindowState& w, f32 dt);

void update_sound_pace(WindowState& w, f32 dt);
// W/S or the up and down arrows move the target forward and back, A/D or the
// left and right arrows sideways, by min(dt, 0.1) × distance × 0.9; Q and E turn.
void keyboard_camera(WindowState& w, f32 dt);
// The camera inside the map (distance and pitch within their limits) with its
// target on the ground.
void keep_camera_on_map(WindowState& w);
// The distance eases towards the zoom target, keeping the ground under the
// anchor (or the pointer) where it is.
void ease_zoom(WindowState& w, f32 dt);
// Stroke widths, the compact look, the map's pins, interpolation, the hovered
// unit, pings and the fronts and instances of the frame; then the flag map and
// the Atlantis rise.
void feed_view(WindowState& w);
// Whether the armed tool places a Defense Post or a SAM Launcher: then every
// defence shows its reach (the view's `show_all_reach`).
bool places_defence(const ArmedTool& tool);
// The map's pins: the places the interface's live pings name (a strike, the
// "Go" of a message at a launch site), each while its ping runs on the minimap.
std::vector<std::pair<f32, f32>> ping_pins(const hud::Hud& hud, f32 now);
// The world's labels for the HUD (the session's screen lists).
void world_labels(WindowState& w);
// The session's screen lists for a picture of `width` by `height` pixels drawn
// with the camera, the interface at `pixels_per_point`, in this order: the
// realms' label points, the start view (with the start check of
// `pointer_tile`), the rising floaters and the interception captions aged to
// the view time, the paths' anchors, the nukes near the camera, the world's
// tags and the outsiders' marks, the warships' marks, the structure tags, the
// plates, the bunker marks and the lasers' craft off the screen, the front
// labels and the floaters. The window runs it every frame with its clock, the
// captures before each interface pass: a still picture without a view time
// (the steps that age take 0, the rising floaters a fixed share), an
// animation frame with its own.
void layout_realm_labels(MatchSession& session, const render::Camera& camera, u32 width, u32 height,
                         f32 pixels_per_point, std::optional<f32> view_time,
                         std::optional<u32> pointer_tile = std::nullopt);
// The height the blasts of the last moments shake the camera by, -2..2.
f32 camera_shake(const WindowState& w);

// The surface's size in interface points (`ui_size_points`): over the GUI's
// pixels per point, or over the window's own scale while the HUD is scaled;
// each side at least 1.
std::pair<u32, u32> logical_window_size(const WindowState& w);

// Brings the camera to a ground point and eases its distance towards
// `distance`, the zoom anchored at the screen's centre: wherever the pointer
// rests, the point ends up in the middle of the screen.
void focus_camera_on(WindowState& w, f32 x, f32 z, f32 distance);

}  // namespace wq::app
