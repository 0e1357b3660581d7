#pragma once
// The standings: the realms ranked by the land they hold. `standings_panel`
// lays out the leader, the top five and the player's own row (each painted by
// `standings_row`, wq_hud/standings/row.h), and answers a click on a row with a
// highlight of that realm and a look at its land.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/input.h"
#include "wq_hud/standings/row.h"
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
