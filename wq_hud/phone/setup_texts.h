#pragma once
// What the phone set-up panel says and how it measures itself, as plain values:
// the summaries of the rail entries (several wordings, longest first), the notes
// under its rows, the chips of the rows that may refuse a choice (with the same
// refusals the desktop panel and the lobby show), the outsiders' clock and
// strength texts, the rail's and the panes' sizes, the chip widths, the map
// grid's cells and the short list builders the panel runs every frame.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/setup/match_setup.h"
#include "wq_hud/front/lobby/lobbyrows.h"
#include "wq_hud/front/pages/mode_texts.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/widgets/grid_cells.h"

namespace wq::hud {

// ---- panes

// The panes of the set-up panel.
enum PhonePane : u8 {
  PANE_MODE = 0,
  PANE_MAP = 1,
  PANE_OPPONENTS = 2,
  PANE_RULES = 3,
  PANE_ADVANCED = 4,
  PANE_MATCH = 5,
  PANE_CAMPAIGN = 6
};
// The rail's panes: Match, Opponents, Rules, Advanced in a lobby; else Mode,
// Map, Opponents, Rules, Advanced.
std::vector<u8> phone_pane_list(bool lobby);
// The pane shown for the stored one: itself when the rail offers it, else Match
// in a lobby and Mode offline.
u8 open_phone_pane(u8 stored, bool lobby);

// ---- summaries: wordings from the longest to the shortest (the shared ones:
// wq_hud/front/pages/mode_texts.h)

// "Classic", ... "Outside Threat" by mode.
std::string_view phone_mode_name(u8 mode);

SetupSummary opponents_summary(const game::MatchChoices& c, u32 nation_limit, u32 humans, bool lobby);
SetupSummary rules_summary(const game::MatchChoices& c, u32 nation_limit);
// The lobby pages' one line: "{mode} · {map} · {opponents}", then " · cultures"
// with cultures on. The opponents are the first wording of the opponents
// summary for `opponents` nations at most and one human, on one line.
std::string match_summary_line(const game::MatchChoices& c, std::string_view map_name, u32 opponents, u8 lobby);
// "40 nations", in the capped modes followed by " · 2–8 players".
std::string nations_line(u8 mode, u32 count);

// ---- chips

// A chip of a row: a chip with a tip cannot be chosen; the tip says why.
template <class V>
struct ChipEntry {
  std::string label;
  std::optional<std::string> tip;
  bool symbol_tip = false;  // the tip is "Coming soon": marked by the symbol, not the warning mark
  bool lit = false;
  V value{};
};

// "Free for all", "Teams", "You vs everyone" (offline) or "Humans vs AI", with
// the mode's refusals: the lobby rows' options as chips.
std::vector<ChipEntry<SidesChoice>> sides_choices(const game::MatchChoices& c, bool lobby);
// "All cultures" and "3 random cultures"; none while cultures are off.
std::optional<std::vector<ChipEntry<bool>>> culture_choices(const game::MatchChoices& c);
// The EXTRA WIN chips with the mode's refusals, in phone wording.
std::vector<ChipEntry<u8>> extra_win_entries(std::span<const std::pair<std::string_view, u8>> choices,
                                             const game::MatchChoices& c);
// The PEACE ON ARRIVAL chips: while the two sides never ally, "On" carries the
// tip "The two sides never ally" and is never lit.
std::vector<ChipEntry<bool>> peace_entries(std::span<const std::pair<std::string_view, bool>> choices,
                                           const game::MatchChoices& c, bool never_ally);
// The chips of a list of (label, byte) choices, the current byte lit.
std::vector<ChipEntry<u8>> byte_chip_entries(std::span<const std::pair<std::string, u8>> choices, u8 current);
// The chips of (label, optional number) choices: lit when equal, or both absent.
std::vector<ChipEntry<std::optional<u32>>> number_chip_entries(
    std::span<const std::pair<std::string, std::optional<u32>>> choices, std::optional<u32> current);

// ---- the outsiders' texts

// (minutes_clock_text, mode_clock_summary and invader_strength_texts are the
// set-up page's too: wq_hud/front/pages/mode_texts.h.)
// The clock texts of the arrival choices `minutes[first, last)`.
std::vector<std::vector<std::string>> arrival_clock_texts(std::string_view map, std::span<const u8> minutes,
                                                          usize first, usize last);
// The one line of an Outside Threat match on the map: the players, then the
// minutes up to the bell ("1–8 · 25 min"; the world's invaders come in three
// steps, so 20 minutes after the arrival there, else 10).
std::string neighbours_summary(std::string_view map, u8 arrival);
// The facts line of the Outside Threat card on the phone pages: that line.
inline std::string mode_card_facts(std::string_view map, u8 arrival_minutes) {
  return neighbours_summary(map, arrival_minutes);
}

// The pieces of the YOUR TEAM line, one per team and then who plays on no team:
// "Red: you + 2 nations", "Blue: 3 nations", "tribes on no team". The player is
// on `team`; the nations are dealt as the match deals them, each to the team
// with the fewest members (the first of those on a tie); tribes play on no team.
// `automatic` says the seed chose the team: the match seats the player there
// all the same, so the pieces read alike.
std::vector<std::string> team_line(u8 team, bool automatic, u32 nations, u32 tribes, u8 team_count);

// The texts without every one that is exactly "cultures".
std::vector<std::string> summary_without_cultures(std::vector<std::string> texts);

// ---- sizes

// The rail: entry heights, the gap and whether it must scroll.
struct RailGeometry {
  f32 entry_height = 0;
  f32 gap = 0;
  bool overflows = false;
  std::vector<ui::Rect> entries;
};
RailGeometry rail_geometry(ui::Rect available, usize entries, f32 s);
inline constexpr f32 PHONE_RAIL_WIDTH = 196;

// The size class of the panes, in points before scaling.
struct PaneSizeClass {
  bool compact = false;
  f32 row_height = 48, row_gap = 5, note_height = 20, pane_inset = 12;
  friend bool operator==(const PaneSizeClass&, const PaneSizeClass&) = default;
};
PaneSizeClass pane_size_class(f32 height, f32 s, bool lobby);
// The label column of the row panes: round(min(116s, max(96s, 0.183 × width))).
f32 phone_label_column(f32 pane_width, f32 s);
// The drawn chip widths: natural, shared out to fill the row, or shrunk in
// proportion (never below 44s).
std::vector<f32> fit_chip_widths(std::span<const f32> natural, bool fill, f32 row_width, f32 gap, f32 s);
// One rectangle per cell of a grid from its origin, cell size and gap.
std::vector<ui::Rect> grid_rects(std::span<const ui::GridCell> cells, ui::Pos2 origin, f32 cell_width,
                                 f32 cell_height, f32 gap);
// n cells in three columns 7s apart, 80s tall.
std::vector<ui::Rect> three_column_grid(ui::Pos2 origin, f32 width, f32 s, usize n);
// The map pane's columns: 4 with more than 9 maps, else 3, and the info column's width.
struct MapPaneColumns {
  u32 columns = 3;
  f32 info_width = 0;
  f32 cell_width = 0, cell_height = 0;
  u32 rows = 3;
};
MapPaneColumns map_pane_columns(f32 pane_width, f32 pane_height, usize maps, f32 s);
// The map pane's n cells on those columns from the origin, 7s apart.
std::vector<ui::Rect> map_pane_cells(const MapPaneColumns& columns, ui::Pos2 origin, f32 s, usize n);
// A tip shown at the Map entry of the rail: a new line at every ":" (dropped),
// the words packed into lines of at most 24 characters.
std::string rewrap_rail_tip(std::string_view text);

// ---- the drawers' visible entries

// An entry of the phone HUD's build or arms drawer (kind 255: none).
struct PhoneDrawerEntry {
  u8 kind = 255;
  u32 wide = 0;
  u16 mid = 0;
  u8 small = 0;
  ui::Rect rect;
};
// Appends every entry with a kind whose rectangle lies wholly within the bounds
// (the drawer's clip grown by 1 point).
void visible_build_entries(std::vector<PhoneDrawerEntry> entries, ui::Rect bounds, std::vector<PhoneDrawerEntry>& out);
void visible_arms_entries(std::vector<PhoneDrawerEntry> entries, ui::Rect bounds, std::vector<PhoneDrawerEntry>& out);

}  // namespace wq::hud
