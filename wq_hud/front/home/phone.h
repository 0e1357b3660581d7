#pragma once
// The main menu on touch screens: the page frame that the Settings,
// Singleplayer and Multiplayer pages share (a heading band, the body, a footer
// band with Back), and the home page placed by the touch menu layout.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_hud/action.h"
#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/pages/multiplayer.h"
#include "wq_hud/hud.h"
#include "wq_platform/update/check.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"

namespace wq::hud {

inline constexpr std::string_view PHONE_SETTINGS_HEADING = "Settings";
inline constexpr std::string_view PHONE_SINGLE_HEADING = "Singleplayer";
inline constexpr std::string_view PHONE_MULTIPLAYER_HEADING = "Multiplayer";

// The phone page frame's rectangles for the area at the scale p: the centred
// column (at most 920 p wide, 8 p in from the top and the bottom), the title
// band over its top 44 p (32 p with `low`), the body down to 68 p above the
// bottom (never above the band's bottom) and the bar over the area's full
// width and its bottom 64 p.
struct PhonePageLayout {
  std::optional<ui::Rect> bar;
  ui::Rect page;
  ui::Rect header;
  ui::Rect body;
};
PhonePageLayout phone_page_layout(ui::Rect area, f32 p, bool low = false);

// The bar's left button: its label, its least width (in points at scale 1),
// whether it warns (red) and the flag a press sets; then the caller's
// controls laid out right to left in the rest of the row.
struct PhonePageBar {
  std::string_view label;
  f32 min_width = 96;
  bool danger = false;
  bool* pressed = nullptr;
  std::function<void(ui::Ui&)> right;
  // Drawn in place of the labelled button when set.
  std::function<void(ui::Ui&)> left;
};
// One phone page: the frame, the title (with `subtitle` lines at the band's
// right), the body scrolling under the id ("phone_page", title) and the bar.
PhonePageLayout show_phone_page(ui::Ui& ui, f32 p, std::string_view title, std::span<const std::string> subtitle,
                                const PhonePageBar& bar, const std::function<void(ui::Ui&, ui::Rect, f32)>& body);
// The bar alone, over `bar`, for a page laid out by its caller: the fill, its
// top rule and a row over the column's width that runs `controls`.
void show_phone_bar(ui::Ui& ui, f32 p, ui::Rect page, ui::Rect bar, const std::function<void(ui::Ui&)>& controls);
// The campaign page in the touch layouts: the phone page frame titled
// "Campaign" with the page's body scrolling and its footer (Back and
// "Continue") in the bar.
void campaign_phone_page(ui::Ui& ui, Hud& hud, f32 p, HudActions& actions);
// Its body: the campaign page body over the body's width less 12 p (at least
// 100), then 4 p.
void phone_campaign_page_body(ui::Ui& ui, ui::Rect body, f32 p, Hud& hud, HudActions& actions);
// The phone pages' card (a dark panel with a slate rim), then a gap of 8 p.
void phone_card(ui::Ui& ui, f32 p, const std::function<void(ui::Ui&)>& content);
// A further section of the campaign page, in the phone pages' card.
void campaign_page_section(ui::Ui& ui, f32 p, const std::function<void(ui::Ui&)>& content);
// The width rule of a page body: its cards stretch over the body less 12 p,
// at least 100.
f32 phone_body_width(f32 body_width, f32 p);

// The Singleplayer page's heading band is 32 p high on a UI lower than 400 p.
bool phone_single_low(f32 ui_height, f32 p);

// The Settings page: its title, the settings form on the scroll plate
// "settings_body" and "Back" in the bar.
void phone_settings_page(ui::Ui& ui, Hud& hud, f32 p);
// The settings form's scroll plate (named SETTINGS_PLATE) at phone scale `p`,
// and its inner body: the UI's own style back (`saved`), the content
// min(width, the plate's width) wide, then the page's body.
f32 scroll_plate(ui::Ui& ui, ui::Rect plate, f32 width, Hud& hud, f32 p);
void settings_plate_body(ui::Ui& ui, const ui::Style& saved, ui::Rect plate, f32 width, Hud& hud, f32 p);
// The settings page's body: the settings panel in a panel box over the
// available width, at phone scale `p`.
void phone_settings_body(ui::Ui& ui, Hud& hud, f32 p);
// The body that the settings page's scroll area runs: that body.
void phone_settings_page_body(ui::Ui& ui, Hud& hud, f32 p);

// The match set-up panel at the cursor, editing `choices` in place once they
// are brought within their mode's rules: the touch panel on layout classes 1
// and 2 (filling the UI's area), the desktop match panel otherwise (over the
// available width, as high as it needs). `lobby` is set for an online lobby's
// set-up.
void match_settings_panel(ui::Ui& ui, Hud& hud, game::MatchChoices& choices, bool editable, bool lobby,
                          HudActions& actions);
// How the lobby screens show the match set-up panel: the set-up brought back
// within its mode's rules, then the desktop match panel or, on the touch
// layouts, the compact set-up panel (through the match settings panel).
void setup_panel_host(ui::Ui& ui, Hud& hud, game::MatchChoices& setup, bool editable, bool lobby,
                      HudActions& actions);
void phone_single_page(ui::Ui& ui, Hud& hud, f32 p, HudActions& actions);
// The button a page prepared ("Recommended setup"), drawn at the page's size for it.
ui::Response page_button_body(ui::Ui& ui, const ui::ButtonSpec& spec, ui::Vec2 size);
// The settings page's "Back" (badge "Esc"): a tap goes home in the same frame.
void back_to_home_button(ui::Ui& row, Hud& hud, f32 p);
// The set-up page's bar: "Back" (home, applied before the rest is drawn), then
// the start bar below.
void back_with_lobby_bar(ui::Ui& row, Hud& hud, f32 p, HudActions& actions);
// The set-up page's bar after its Back: "Start match" (or "Choose culture")
// at `size`, 16 points, and the set-up's one-line summary cut with "…" to the
// row's right end (at least 40 points; `left` is the bar's left edge + 16).
void start_match_bar(ui::Ui& row, Hud& hud, ui::Vec2 size, f32 p, f32 left, HudActions& actions);
void multiplayer_title_page(ui::Ui& ui, Hud& hud, f32 p, MultiplayerFlags& flags);
void phone_home_page(ui::Ui& ui, Hud& hud, f32 p);
// The four mode cards at `rects` (a press opens the card's page; Cantons
// shows "Coming soon"), at the text scale f.
void mode_cards_row(ui::Ui& ui, const std::array<ui::Rect, 4>& rects, Hud& hud, f32 f, bool compact, f64 now);
// The title page in one scrolling column: the title mark, the update banner
// with its answer (when `banner`), the leaderboard entry, the Updates button,
// the mode cards, the vote card and the version line; p the page scale.
void phone_title_page_body(ui::Ui& body, const PhoneMenuLayout& layout, f32 p, Hud& hud,
                        const std::optional<platform::Release>& banner, f64 now);

}  // namespace wq::hud
