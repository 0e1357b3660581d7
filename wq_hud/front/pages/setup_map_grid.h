#pragma once
// The map half of the set-up panel's Match page: the grid of map tiles with
// their pictures, the chosen map's info line, its realistic-look switch and the
// warning that a map is heavy for a phone.

#include <string>
#include <string_view>
#include <vector>

#include "wq_game/setup/match_setup.h"
#include "wq_hud/action.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct PanelLayout;

// The grid's tiles: width floor((column − 24) / 5), at most 140 (a wider column
// centres the grid), 62 points tall in the narrow class and 76 in the wide one,
// 6 apart, five to a row.
struct MapGridCells {
  f32 tile_width = 0;
  f32 tile_height = 0;
  f32 shift = 0;  // the grid's left edge moves right by this much
  std::vector<ui::Rect> tiles;
};
MapGridCells map_grid_cells(ui::Rect grid, bool wide, usize maps);

// "Satellite colours on this map; Settings holds the default."
inline constexpr std::string_view REALISTIC_LOOK = "Realistic look";
inline constexpr std::string_view REALISTIC_LOOK_HOVER = "Satellite colours on this map; Settings holds the default.";

// The realistic look that applies to a map: its own choice when recorded, else
// the graphics settings' default.
bool realistic_look_of(const Hud& hud, std::string_view map);

// The heavy-map warning of the set-up's map at its detail, for the device's tier.
// The map's facts under the grid: "{} nations", and " · 2–{} players" in the
// modes that cap the players.
std::string map_fact_text(u8 mode, u32 nation_cap);
std::optional<std::string> setup_heavy_map_warning(Hud& hud, const game::MatchChoices& choices, bool lobby);

// Draws the grid, the info line (for a map in the bundle), the look switch (for
// a map with a colour picture) and the warning; a tile's click takes its map.
void setup_map_section(ui::Ui& ui, const PanelLayout& layout, Hud& hud, game::MatchChoices& choices, bool editable,
                       bool lobby, u32 nation_cap, HudActions& actions);

}  // namespace wq::hud
