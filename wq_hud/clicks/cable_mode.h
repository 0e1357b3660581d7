#pragma once
// The cable tool: a Defense Post with the Seilbahn path is linked by a cable to
// a partner post in two choices. "Aim cable" on the post's card arms the tool
// with that post as the anchor; the next map click on the partner sends the
// order. While armed, the world shows the cable's reach round the anchor and a
// line to the hovered partner, and the prompt says whether the link would hold.

#include <optional>
#include <string>
#include <variant>

#include "wq_base/types.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Ui;
}
namespace wq::view {
struct WorldMarks;
}

namespace wq::hud {

struct Hud;

inline constexpr f32 CABLE_REACH = 90.0f;
inline constexpr std::string_view CHOOSE_ANCHOR_FIRST = "choose your Seilbahn post first";

// The "Aim cable" button of the selected unit's card: drawn only for a Defense
// Post with the Seilbahn path, disabled while the path is under its tarp.
void cable_button(ui::Ui& ui, Hud& hud, const sim::Match& match, std::optional<u32> selected_unit);

// Arms the tool on the tile, or lets it go when it is armed there already;
// whether the tile lacks the Seilbahn path.
bool toggle_cable_anchor(Hud& hud, const sim::Match& match, u32 tile);
// Letting the tool go is `leave_cable_mode` (hud.h): the feed's refusal pass
// lets it go too.

// The per-frame upkeep while armed: checks the anchor, fills the preview and
// shows the reach ring and the line to the hovered partner (or hides them).
void cable_mode_upkeep(view::WorldMarks& marks, Hud& hud, const sim::Match& match, std::optional<u16> local,
                       std::optional<u32> pointer_tile);

// The check of a link from the anchor to the partner: the refusal, if any,
// and whether a trench already joins them (state 1, else 0).
CablePreview cable_verdict(const sim::Match& match, u16 local, u32 anchor, u32 partner);
// The reach ring round the preview's anchor and, with a partner (state 0 or
// 1), the line to it; red when the partner is refused.
void show_cable_aim(view::WorldMarks& marks, const sim::Match& match, const CablePreview& preview);

// The second click on tile p: the `AimCable` order (the tool is let go), or the
// refusal (the tool stays armed unless its anchor changed).
using CableClick = std::variant<sim::Action, std::string>;
CableClick cable_partner_order(Hud& hud, const sim::Match& match, u16 local, u32 tile);

// The prompt of the armed tool; `touch` chooses the touch wording.
PointerLine cable_prompt_line(const Hud& hud, bool touch);

}  // namespace wq::hud
