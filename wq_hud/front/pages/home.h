#pragma once
// The front end's home page in its narrow column: the title, the tagline and
// the doors Singleplayer, Multiplayer, the announced Cantons, Settings and
// Quit. The doors write the `Hud` (the page byte, the Cantons bubble, the
// farewell); during the farewell every door is inert.

#include <string_view>

#include "wq_hud/hud.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr std::string_view HOME_TITLE = "VELMORA";
inline constexpr std::string_view HOME_TAGLINE = "a world in 2.5D";
inline constexpr std::string_view DOOR_SINGLE = "Singleplayer";
inline constexpr std::string_view DOOR_MULTI = "Multiplayer";
inline constexpr std::string_view DOOR_CANTONS = "Cantons";
inline constexpr std::string_view DOOR_SETTINGS = "Settings";
inline constexpr std::string_view DOOR_QUIT = "Quit";
inline constexpr std::string_view CANTONS_SOON = "Coming soon";
inline constexpr f64 CANTONS_TOAST_SECONDS = 4.0;

// The farewell as the page sees it: none, or leaving with its elapsed seconds.
struct FarewellView {
  u32 tag = 0;  // 0 none, 1 leaving
  f32 elapsed = 0;
};
FarewellView farewell_view_of(const Hud& hud, f32 now);

// The page's opacity during the farewell: 1 - clamp(elapsed / 0.3 s).
f32 home_fade(const FarewellView& farewell);

// The doors' height for the height left under the title (the style's item
// spacing and the update banner's room given): 44 to 76.
f32 home_door_height(f32 available_height, f32 item_spacing, f32 banner_room);
// The space above the title for the room l: q(min(0.16 l, max(l - 680, 8))).
f32 home_top_space(f32 room);

// A door drawn at `rect` (no touch, no danger); whether it was clicked.
bool title_door_clicked(ui::Ui& ui, ui::Rect rect, std::string_view title, std::string_view subtitle,
                        ui::IconKind icon, bool enabled);
// The Quit door: a click while no farewell runs starts it at `now`.
void quit_card(ui::Ui& ui, ui::Rect rect, Hud& hud, f32 now);
// The home page's Quit door: that card.
inline void quit_door(ui::Ui& ui, ui::Rect rect, Hud& hud, f32 now) { quit_card(ui, rect, hud, now); }

// The page, for one frame; `now` is the window's clock of the farewell.
void home_page(ui::Ui& ui, f32 opacity, Hud& hud, const FarewellView& farewell, bool poll_shown, f32 now);

}  // namespace wq::hud
