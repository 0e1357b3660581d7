#pragma once
// The culture powers that run on the map, shown for every realm: the
// countdown tag of a running Réduit beside its own land and of a running
// Winged Hussars above the front label of the attack they ride with. Drawn in
// one background layer under the panels, it takes no input and pushes no
// action; everything is read from the match and the frame's screen lists.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
}

namespace wq::hud {

struct CultureMark;
struct FrontLabel;

// "{power} {m:ss}" of the power's name and the seconds left, rounded up.
std::string power_countdown_text(std::string_view power, u32 ticks_left);
// Where a realm's Réduit tag stands: above the one of its Réduit marks that lies
// nearest the screen's centre (the first of equals); none without such a mark.
std::optional<ui::Pos2> reduit_tag_point(std::span<const CultureMark> marks, u16 realm, ui::Pos2 centre);

// A power's tag and where it stands, for this frame.
struct PowerTag {
  std::string text;
  ui::Pos2 at;
  u16 realm = 0;
  bool ring = false;  // a ring round the front label it stands over
  ui::Pos2 ring_at;
};
// The tags of the realms' running Réduits and Winged Hussars, in realm order;
// none while the match plays without cultures.
std::vector<PowerTag> culture_power_tags(const sim::Match& match, std::span<const CultureMark> marks,
                                         std::span<const FrontLabel> fronts, ui::Rect screen);

// Paints the tags into the layer "culture_effects".
void culture_effects_layer(ui::Context& ctx, const sim::Match& match, std::span<const CultureMark> marks,
                           std::span<const FrontLabel> fronts, f32 seconds);

}  // namespace wq::hud
