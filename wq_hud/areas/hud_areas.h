#pragma once
// The frame's steps that float a panel in an area of its own: the pause menu,
// the net banner, the replay bar and the end card, and the orbit layer. Each
// decides whether its panel shows, prepares its area and hands the contents to
// the panel's own drawing routine inside the area's box.

#include <functional>
#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/screens/pause_menu.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;
struct HudInput;

// The floating panel "pause" that hosts the pause menu outside the phone
// layout, with `body` as its contents: in the middle of the screen, or with
// touch sizing hanging from the screen's top with its body's height limited
// (and on the desktop the mode's rules card, which may be taller than the
// screen, scrolls within it).
// True when a back request asked to close the menu.
bool pause_floating_panel(ui::Context& ctx, const Hud& hud, const std::function<void(ui::Ui&)>& body);

// The online session's banner in the "net_banner" area; nothing without a
// session view or a status the banner shows.
void draw_net_banner(ui::Context& ctx, Hud& hud, bool spawn_phase, HudActions& actions);

// The replay bar while a replay plays, then the end card while the match is
// over for the local realm and the card is not dismissed.
void replay_bar_and_end_card(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

// The start-choice strip while the realms choose where they begin (the phone
// layout has a strip of its own).
void spawn_strip_desktop(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);
// The spawn strip's place: its top centre, and the narrower text column it
// takes there. It stays in the top band, at `top`: at the screen's top centre
// when the strip of that size clears the realm panel and the clock panel
// beside it; else moved sideways into the room between them; else narrowed to
// that room while the room is at least `narrowest` wide (the strip whose title
// still holds its line); else, with no room even for that, at the top centre
// whole, over the panels (drawn above them) and never down over the map.
struct SpawnStripPlace {
  ui::Pos2 at;
  std::optional<f32> width;
  bool over_panels = false;
  friend bool operator==(const SpawnStripPlace&, const SpawnStripPlace&) = default;
};
inline constexpr f32 SPAWN_STRIP_FRAME = 64;        // the strip's width beyond its text column (its column's 40 and its frame's 24)
inline constexpr f32 SPAWN_STRIP_FULL_WIDTH = 444;  // the strip at its own text column of 380
SpawnStripPlace spawn_strip_place(ui::Rect screen, ui::Vec2 strip, f32 narrowest, std::optional<ui::Rect> realm,
                                  std::optional<ui::Rect> clock, f32 top);

// The orbit layer (sheet 3): nothing without a local realm; else the panel, its
// rectangle kept as the anchor "orbit".
void orbit_layer(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);
// The orbit layer's body: the orbit card's block per satellite with its
// buttons, or the pad's capacity without one.
void orbit_panel_body(ui::Ui& ui, Hud& hud, const std::vector<u32>& satellites, const sim::Match& match, u16 realm,
                      HudActions& actions);

}  // namespace wq::hud
