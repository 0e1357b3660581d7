#pragma once
// The chosen map as a picture: its thumbnail fitted into a rectangle with the
// places the chosen mode puts on it (start zones, numbered cities, named fixed
// starts), a dark shade at the bottom with the map's name and a caption about
// the places; and the names of the places under the pointer.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_game/setup/match_setup.h"
#include "wq_sim/setup/settings.h"
#include "wq_ui/gui/painter.h"

namespace wq::hud {

// A map's thumbnail: its texture and its size in pixels.
struct MapThumb {
  ui::TextureId texture;
  ui::Vec2 size;
};

// The places as fractions of the map (0 to 1 across and down).
struct ModePlaces {
  struct Label {
    std::string name;
    ui::Pos2 at;
  };
  struct Zone {
    ui::Pos2 at;
    f32 radius = 0;  // a fraction of the map's width
    ui::Color32 colour;
  };
  struct Point {
    std::string name;  // "1 Bern"
    ui::Pos2 at;
    f32 radius = 0;
  };
  std::vector<Label> labels;
  std::vector<Zone> zones;
  std::vector<Point> points;
};
ModePlaces mode_places(const sim::Starts& record, u32 w, u32 h);

// The places record of the set-up's mode on its map for `players` human seats
// and the nations the map seats; none when the mode has no places there.
std::optional<sim::Starts> mode_places_data(const game::MatchChoices& setup, u32 players);
// The line under a mode's name on the phone's Match page: its player range
// and clock, such as "2–8 players · 10 min". Codes 0–5 are the modes; 6 is
// the Neighbours range with one clock.
std::string mode_players_summary(u8 mode, std::string_view map);
// "{n} cities, lit in this order; no start inside 1.5 times a city's circle"
// and the short form; or "{s} fixed starts, dealt when the match begins" and
// "{s} fixed starts".
std::vector<std::string> places_caption_variants(const sim::Starts& record);

// The image rectangle: the thumbnail (or the map's own proportions) fitted
// into the area, centred.
ui::Rect fit_picture(ui::Rect area, std::optional<ui::Vec2> thumb_size, u32 map_w, u32 map_h);

ui::Rect mode_map_preview(ui::Painter& painter, ui::Rect area, const std::optional<MapThumb>& thumb, u32 map_w,
                          u32 map_h, const sim::Starts& record, f32 s, bool touch);
ui::Rect mode_picture_panel(ui::Painter& painter, ui::Rect area, const std::optional<MapThumb>& thumb, u32 map_w,
                            u32 map_h, const std::optional<sim::Starts>& record, std::span<const std::string> names,
                            bool caption, bool touch, f32 s);
// The names of the places under the pointer: points first, then labels.
std::vector<std::string> places_under_pointer(ui::Rect area, std::optional<ui::Vec2> thumb_size, u32 map_w, u32 map_h,
                                              const sim::Starts& record, ui::Pos2 pointer, f32 s);

}  // namespace wq::hud
