#pragma once
// The main menu's report on the backdrop's mock battle: the REALM CONTROL box,
// the FRONT STATUS box, the captions, the culture badge and the MOCK BATTLE
// line, with the version footer on the desktop; and the menu's title mark with
// its amber halo. Everything is read from the backdrop record, never written.

#include <optional>
#include <string>

#include "wq_hud/front/home/backdrop_record.h"
#include "wq_hud/front/home/layout.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr std::string_view REALM_CONTROL = "REALM CONTROL";
inline constexpr std::string_view FRONT_STATUS = "FRONT STATUS";
inline constexpr std::string_view NO_FIGURE = "\u2014";

// "{}%" of the share clamped to 0..100 and rounded to a whole number, a tie
// going to the even number.
std::string share_text(f32 share);
// The bar's filled fraction: the progress held to 0..1.
f32 bar_fill(f32 progress);

// The front line's two alphas (0..255): the previous text's, when there is one,
// and the current text's, which never quite vanishes.
struct FrontLineAlphas {
  std::optional<u8> previous;
  u8 current = 255;
  friend bool operator==(const FrontLineAlphas&, const FrontLineAlphas&) = default;
};
FrontLineAlphas front_line_alphas(const MenuBackdrop::FrontLine& line);

// The culture badge at an age: its alpha, how far it has risen and its size
// factor; none while it is invisible.
struct BadgePhase {
  f32 alpha = 0;
  f32 rise = 0;
  f32 size = 0;
};
std::optional<BadgePhase> culture_badge_phase(f32 age);
// The badge's card for a base size W x H at (x, y), moved inside `clip` with a
// margin of 6.
ui::Rect culture_badge_rect(f32 x, f32 y, const BadgePhase& phase, f32 w, f32 h, ui::Rect clip);

// A text painted where it stands and registered as a label of the frame, so
// that the widget log lists it; the painted rectangle.
ui::Rect painted_label(ui::Ui& ui, ui::Pos2 pos, ui::Align2 anchor, std::string text, ui::FontId font,
                       ui::Color32 colour);

// The REALM CONTROL box in `rect` at the scale c; no leader shows dashes.
void realm_control_panel(ui::Ui& ui, ui::Rect rect, const MenuBackdrop::Leader* leader, f32 c, bool phone);
// The culture badge for a base size W x H.
void culture_badge_pop(ui::Ui& ui, const MenuBackdrop::CulturePop& pop, f32 w, f32 h);

// The desktop arrangement, placed by the menu layout; `no_battle_line` leaves
// the MOCK BATTLE line out.
void menu_status_panel(ui::Ui& ui, const MenuLayout& layout, const MenuBackdrop& backdrop, f64 now,
                       bool no_battle_line);
// The touch arrangement; nothing at all while the backdrop is hidden.
void phone_menu_status_panel(ui::Ui& ui, const PhoneMenuLayout& layout, const MenuBackdrop& backdrop, f64 now,
                             bool no_battle_line);

// The title "VELMORA" at `pos` at size c over its soft amber halo; the title's rectangle.
ui::Rect menu_title_mark(ui::Ui& ui, ui::Pos2 pos, f32 size);

}  // namespace wq::hud
