#pragma once
// The frame's marks over the map that come before any panel: the coming wave's
// routes between realms, the jam timers over the jammed realms, the laser
// satellites' aims and the pointers to realms off the screen.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_hud/input.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud {

// A route's line between two anchors, each end pulled in by min(0.22 d, 70);
// none when the anchors are closer than 40.
struct RouteLine {
  ui::Pos2 from, to;
};
std::optional<RouteLine> wave_route_line(ui::Pos2 a, ui::Pos2 b);
void draw_wave_route(ui::Painter& p, const RouteLine& line, ui::Color32 colour, f32 anim_time, f32 scale);

// A timer tag over the map: its label, its m:ss time and an optional fill.
struct TimerTag {
  ui::Pos2 at;
  f32 height = 28;
  std::optional<f32> fill;
  std::string time;
  std::string_view label;
  ui::Color32 colour;
};
// The jam tags: the local realm's jams, then everybody else's, each over its
// realm's first anchor, kept when within 40 of the visible area.
// The laser tags: "LASER" and the time until each aimed laser fires, 42 over
// its aim (26 + 16), red, filled by min(ticks / 120, 1), kept when within 40 of
// the visible area.
std::vector<TimerTag> laser_tags(std::span<const LaserAim> aims, ui::Rect visible);
std::vector<TimerTag> jam_tags(std::span<const JamTimer> own, std::span<const JamTimer> others,
                               std::span<const RealmAnchor> anchors, ui::Rect visible);
void draw_timer_tag(ui::Painter& p, const TimerTag& tag);

}  // namespace wq::hud
