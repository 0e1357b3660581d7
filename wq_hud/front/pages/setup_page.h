#pragma once
// The match set-up panel of the Singleplayer page: the tabs Match, Settings and
// Advanced (on a wide panel the Match page keeps the left column), the map
// grid, the opponents, the rules, the cultures, the name, the world seed, the
// map detail and the test options; and the start button under it. The panel
// edits the `Hud`'s match choices in place and never starts the match itself.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/front/lobby/lobbyrows.h"
#include "wq_hud/front/pages/setup_layout.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr std::string_view START_MATCH = "Start match";
inline constexpr std::string_view CHOOSE_CULTURE = "Choose culture";
inline constexpr std::string_view RECOMMENDED_SETUP = "Recommended setup";
inline constexpr std::string_view RECOMMENDED_CHOSEN = "Recommended setup chosen";
inline constexpr std::string_view NAME_HINT = "You";

// The bounds of the Nations and Tribes steppers, and the note the Classic and
// Outside Threat ranges carry (empty in the modes with a player cap).
struct OpponentRange {
  u32 nations_min = 0, nations_max = 0;
  u32 tribes_min = 0, tribes_max = 0;
  std::string note;
  friend bool operator==(const OpponentRange&, const OpponentRange&) = default;
};
// The player cap of a mode's match: 8, 6 in Capture the flag and Tour de
// Suisse; none in Classic and Outside Threat.
std::optional<u32> mode_player_cap(u8 mode);
OpponentRange opponent_range(u8 mode, u32 humans, u32 nation_cap, u32 nations, u32 tribes);
// Brings the opponents within the mode's player cap and the map's nation cap;
// the shortfall under two realms goes to the nations first.
void clamp_opponents(game::MatchChoices& choices, u32 humans, u32 nation_cap);
// The humans the panel counts: 1, and in a lobby that is there, its members
// (at least 1).
u32 setup_humans(const Hud& hud, bool lobby);

// A map's facts, read from its folder on first use and kept in the `Hud`.
const SetupMapFacts& setup_map_facts(Hud& hud, std::string_view map);
// The nations a match of the choices' mode can seat on its map at its detail.
u32 setup_nation_cap(Hud& hud, const game::MatchChoices& choices);

// "Nations leave you alone for 3:00; tribes may still be attacked." and the
// like; "Unavailable on Hard difficulty" where there is none.
std::string protection_note(u8 difficulty);
// "Auto (30 min)" on the world map with 72 nations or more, else "Auto (none)".
std::string auto_length_label(std::string_view map, u32 nations, u32 nation_cap);
// The player's team while none is picked: drawn from the seed.
u8 team_from_seed(u64 seed, u8 team_count);
// A new six-digit seed from the milliseconds since the epoch.
u64 new_world_seed(i64 millis);
// "Quarter · 1000 x 500 tiles".
std::string detail_label(u8 resolution, u32 width, u32 height);
// "Europe, 12 nations, Easy: a good first match".
std::string recommended_setup_text(Hud& hud);

// The recommended first match, and its toast.
void apply_recommended_setup(game::MatchChoices& choices, std::optional<PanelToast>& toast, f64 now);

// Opens a page by section name and the popover by name before a frame is
// drawn (after `sync_match_panel_page`); unknown names are logged and ignored.
void select_match_panel_page(Hud& hud, std::optional<std::string_view> section,
                             std::optional<std::string_view> popover);
// The panel's page state brought in line with the page the front end shows: a
// page other than the one it belongs to resets its tab, section and popover.
// Answers whether a lobby is present.
bool sync_match_panel_page(Hud& hud);
// A scripted row's line (a greyed option tapped) shown on the panel as its
// row's hint card: the SIDES row's, the AI PLAYERS row's or the EXTRA WIN
// row's, with the note's text as that row words it and the note's end time.
void stage_row_note(Hud& hud, const RowNote& note);
// The page the panel belongs to: the lobby while one is present, else the
// Multiplayer page while online, else the front end's page.
std::string match_panel_key(const Hud& hud);
// Resets the panel's state when the page it belongs to changes: the Match tab,
// the popover closed, the match section inside a lobby and the mode section
// outside; entering the singleplayer page remembers its counts for Classic.
void sync_panel_key(Hud& hud, std::string_view key);

// The installed maps that offer the mode: the built-in ones in their list order,
// then the others as they were found.
std::vector<std::string> map_choice_list(const Hud& hud, u8 mode);
LayoutOptions layout_options_of(const Hud& hud, const game::MatchChoices& choices);

// One tab of the panel's strip: its title and, while another page is open,
// that page's summary (wordings from the longest to the shortest) and hover text.
struct PanelTab {
  std::vector<std::string> summaries;
  std::string hover;
  std::string title;
};
// The tabs of the kinds listed (0 Match, 1 Settings, 2 Advanced), the one at
// `selected` without a summary.
std::vector<PanelTab> build_panel_tabs(std::span<const u8> kinds, const game::MatchChoices& choices,
                                       std::string_view map_name, u32 nation_cap, u32 humans, bool lobby,
                                       usize selected);
// The strip: one tab per entry, `width` wide each; the index clicked this frame goes to `clicked`.
void draw_panel_tabs(ui::Ui& ui, ui::Id strip, std::span<const PanelTab> tabs, ui::Rect rect, f32 width,
                     usize selected, std::optional<usize>& clicked);

// A "−" button, the value and a "+" button, after the caption when there is
// one; steps of one within the bounds (the value is clamped into them first).
// With `box_width` above 0 the value sits centred in a rounded box of that
// width (the create page's 44 points), the hover text on the box. With a
// `focus` name the two buttons form one keyboard focus group of that name.
void number_stepper(ui::Ui& ui, std::string_view caption, u32& value, u32 low, u32 high, std::string_view hover,
                    f32 box_width = 0, std::string_view focus = {});

// The panel's height in a region `width` wide.
f32 match_panel_height(const Hud& hud, f32 width, bool lobby);
// The panel in `region` for one frame.
void match_panel(ui::Ui& ui, ui::Rect region, Hud& hud, game::MatchChoices& choices, bool editable, bool lobby,
                 HudActions& actions);

// "Start match", or "Choose culture" with cultures on; a click starts the
// match from the set-up.
void setup_start_button(ui::Ui& ui, Hud& hud, HudActions& actions);
// The start from the set-up: the match starts with a copy of it; with cultures
// on the culture choice screen is dealt first, and its confirmed card starts it.
void start_match_choice(Hud& hud, HudActions& actions);

}  // namespace wq::hud
