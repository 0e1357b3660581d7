#pragma once
// The main menu's four home cards, what each opens, the Cantons toast, and the
// title block's fixed texts.

#include <array>
#include <string_view>

#include "wq_hud/hud.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/icons.h"

namespace wq::hud {

inline constexpr std::string_view MENU_KICKER = "TERRITORIAL STRATEGY";

struct HomeCard {
  std::string_view title;
  std::string_view subtitle;
  u8 opens;  // the page it opens; 0 for none (Cantons)
  ui::IconKind icon;
};
extern const std::array<HomeCard, 4> HOME_CARDS;

// A card's click: opens its page (Multiplayer also resets its page's state),
// or starts the Cantons toast for 4 s.
void open_home_card(Hud& hud, const HomeCard& card, f64 now);
// "Coming soon" over the Cantons card while its time runs, and the redraw that ends it.
void cantons_toast(ui::Ui& ui, Hud& hud, ui::Rect cantons, bool touch, f32 scale);

}  // namespace wq::hud
