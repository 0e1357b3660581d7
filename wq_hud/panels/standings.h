#pragma once
// The standings: the realms ranked by the land they hold. `standings_row`
// paints one realm's row (rank, colour dot, tag, name, crown, population and
// land share); `standings_panel` lays out the leader, the top five and the
// player's own row, and answers a click on a row with a highlight of that realm
// and a look at its land.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/input.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
struct Realm;
}  // namespace wq::sim
namespace wq::ui {
class Ui;
}

namespace wq::hud {

namespace standings_text {
inline constexpr std::string_view TITLE = "STANDINGS";
inline constexpr std::string_view TITLE_LEADER = "STANDINGS \u00b7 LEADER AND YOU";
inline constexpr std::string_view POP = "POP";
inline constexpr std::string_view LAND = "LAND";
inline constexpr std::string_view INVADER = "INVADER";
inline constexpr std::string_view INVADER_SHORT = "INV";
inline constexpr std::string_view INVADER_HOVER =
    "An invader: it goes for the players first, counts for nobody and never wins.";
inline constexpr std::string_view NEIGHBOUR = "NEIGHBOUR";
inline constexpr std::string_view NEIGHBOUR_SHORT = "NBR";
inline constexpr std::string_view NEIGHBOUR_HOVER =
    "A neighbour: it goes for the players first, counts for nobody and never wins.";
inline constexpr std::string_view HEGEMON_HOVER =
    "Hegemon: past a quarter of the goal, every nation weighs war on them.";
inline constexpr std::string_view POPULATION_HOVER = "Total population: workers plus the whole army.";
}  // namespace standings_text

inline constexpr ui::Color32 STANDINGS_SLATE = ui::Color32::from_rgb(132, 142, 166);
inline constexpr ui::Color32 STANDINGS_RED = ui::Color32::from_rgb(255, 92, 92);
inline constexpr ui::Color32 STANDINGS_HOVERED = ui::Color32::from_rgb(46, 56, 80);

// The tags of a row, longest first, in one colour, with the hover they share.
struct RowTags {
  std::vector<std::string> texts;
  ui::Color32 colour;
  std::string hover;
  friend bool operator==(const RowTags&, const RowTags&) = default;
};

// What `standings_row` laid out: the tag it painted (none when none fitted),
// the name as painted (cut with "…"), the rank column's text and the places
// the hovers go.
struct StandingsRowLayout {
  std::optional<std::string> tag;
  std::string name;
  std::string rank;
  std::string population;
  std::string share;
  ui::Rect tag_rect = ui::Rect::nothing();
  ui::Rect crown_rect = ui::Rect::nothing();
  ui::Rect population_rect = ui::Rect::nothing();
  f32 name_room = 0;
};

// The row's width for the layout: the rectangle's, at least 212.
f32 standings_row_width(ui::Rect row);
// "{}%" with one decimal.
std::string share_text(f64 share);

// Paints one row into `row` and reports its texts to the widget-info log.
StandingsRowLayout standings_row(ui::Ui& ui, ui::Rect row, std::optional<usize> rank, const sim::Realm& realm,
                                 bool own, bool crown, f64 population, f64 share, const std::optional<RowTags>& tags,
                                 bool highlight);

// One row of the panel: whether the realm stands in the ranking list, its index
// there and the realm.
struct StandingsEntry {
  bool ranked = false;
  usize place = 0;
  u16 realm = 0;
  friend bool operator==(const StandingsEntry&, const StandingsEntry&) = default;
};

// The panel's rows: the first five of the display list (one when compact), then
// the local realm's own when it is ranked and not among them.
std::vector<StandingsEntry> standings_entries(const sim::Match& match, std::optional<u16> local, bool compact);
// The title over the rows.
std::string_view standings_title(const sim::Match& match, bool compact, usize rows);
// The realm's population: workers, troops and the troops of its running attacks.
f64 standings_population(const sim::Match& match, u16 realm);
// The tag of a row: the realm's leader state, else an outsider's mark; none otherwise.
std::optional<RowTags> standings_tag(const sim::Match& match, u16 realm);
// The invader kind of an outsider's group (0 Atlantis, 1 the aliens, 2 the
// Lunar Reich), from its entry of the settings' outsider cast; none for a
// neighbour and any realm that is no outsider.
std::optional<u8> outsider_invader_kind(const sim::Match& match, u16 realm);
std::string_view invader_badge_hover(u8 kind);
// The team bar's colour left of a row; none without a bar.
std::optional<ui::Color32> team_bar_colour(const sim::Match& match, u16 realm);
// The point a click on the row looks at: the first border tile, else the
// centre tile, in tile units; none without either.
std::optional<hud_action::LookAt> standings_look_point(const sim::Match& match, u16 realm);

// The panel inside the caller's area: the title, the captions and the rows.
void standings_panel(ui::Ui& ui, const HudInput& input, HudActions& actions, bool compact, f32 width);

}  // namespace wq::hud
