#pragma once
// The realms window's standings table: a header of nine columns (drawn above
// the list's scroll, so that it stays), then every
// realm that still stands (and the outsiders that hold land) in the order of
// the standings, grouped under band rows by side or team, each row with its
// rank, name, land, population, planes, gold, what it is to the player, its
// allies and the "Go" and "Jam" buttons. The table is drawn into the grid that
// the realms window opens; its cells push `HudAction`s and close the sheet.

#include <array>
#include <optional>
#include <span>
#include <string>

#include "wq_hud/action.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/id.h"
#include "wq_ui/gui/text.h"

namespace wq::sim {
struct Match;
struct Realm;
}  // namespace wq::sim
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;
struct RealmRelation;

// The columns' header cells: their texts and widths; every header cell is 18 high.
inline constexpr std::array<std::string_view, 9> STANDINGS_HEADERS{"#",      "REALM",  "LAND",   "POP", "PLANES",
                                                                   "GOLD",   "TO YOU", "ALLIES", ""};
inline constexpr std::array<f32, 9> STANDINGS_COLUMNS{30, 190, 70, 80, 60, 80, 170, 70, 120};
inline constexpr f32 STANDINGS_GRID_HEADER_HEIGHT = 18;
inline constexpr f32 STANDINGS_GRID_ROW_HEIGHT = 28;  // at least; taller when its buttons claim more
inline constexpr f32 STANDINGS_GRID_BAND_HEIGHT = 22;
// The columns that stay put while the table slides sideways: the rank and the name.
inline constexpr usize STANDINGS_FROZEN_COLUMNS = 2;
// The table's width: its columns and the gaps between them.
f32 standings_grid_width();

// A grid of nine fixed columns, 12 apart, its rows laid out one under the other
// 6 apart from the cursor of `ui`, every second row striped. Slid sideways by
// `shift`, the columns after the frozen ones move left under them.
class StandingsGridRows {
 public:
  StandingsGridRows(ui::Ui& ui, const std::array<f32, 9>& widths, f32 shift = 0);
  // The next row's nine cells, `height` high.
  std::array<ui::Rect, 9> row(f32 height);
  // A horizontal group at one of a row's cells, centred vertically; a sliding
  // column is cut where the frozen ones end.
  ui::Ui cell(const std::array<ui::Rect, 9>& cells, usize column);
  // A row scrolled out of sight keeps its place and draws nothing.
  bool visible(const std::array<ui::Rect, 9>& cells) const;
  ui::Ui& ui() { return ui_; }
  // Claims the grid's outer rectangle under `id` and returns it.
  ui::Rect finish(ui::Id id);

 private:
  f32 frozen_right() const;

  ui::Ui& ui_;
  std::array<f32, 9> widths_;
  ui::Pos2 origin_;
  f32 top_ = 0;
  usize rows_ = 0;
  f32 shift_ = 0;
};

// The figure columns' text: body font 13 in `colour`.
ui::LayoutJob figure_text(std::string text, ui::Color32 colour);

// The band row's cell: a swatch in the side's or team's colour and its header
// text ("Red · 42% together").
void team_band_cell(ui::Ui& ui, const sim::Match& match, u8 team);

// The REALM cell: the swatch, the name (a click highlights the realm and closes
// the sheet) and the Wanderburg's plating.
void standings_name_cell(ui::Ui& ui, const sim::Realm& realm, u16 id, const sim::Match& match, HudActions& actions,
                         Hud& hud);
// The TO YOU cell: the leader's state, the outsider's mark, the team, then the
// relation's tags (or "TRAITOR" on a row without one).
void standings_tags_cell(ui::Ui& ui, const sim::Match& match, u16 id, const sim::Realm& realm,
                         const std::optional<RealmRelation>& relation, std::span<const u16> marked);
// The ALLIES cell: up to five swatches, then "+{n}".
void standings_allies_cell(ui::Ui& ui, const sim::Match& match, u16 id, const sim::Realm& realm,
                           const HudInput& input);
// The last cell: "Go", and "Jam" for a player with a propaganda satellite.
void standings_action_cell(ui::Ui& ui, const sim::Realm& realm, const sim::Match& match, HudActions& actions, u16 id,
                           Hud& hud, const HudInput& input);

// The table's header row into `grid`: the nine column headings.
void standings_grid_header(StandingsGridRows& grid);
// The table's rows into `grid`, over the standings order.
void standings_grid(StandingsGridRows& grid, const sim::Match& match, std::span<const u16> standings,
                    const HudInput& input, Hud& hud, HudActions& actions);

// The realms table's rows: the grid "realms_grid" with the standings rows in
// it, over the standings order `standings`, slid sideways by `shift`. Its
// outer rectangle.
ui::Rect realms_grid_body(ui::Ui& ui, const sim::Match& match, std::span<const u16> standings, const HudInput& input,
                          Hud& hud, HudActions& actions, f32 shift = 0);
// The table's headings, "realms_grid_header", where the list's scroll does not
// take them; slid as the rows are. Its outer rectangle.
ui::Rect realms_grid_header(ui::Ui& ui, f32 shift = 0);

}  // namespace wq::hud
