#pragma once
// The path choice overlay's driver, once a frame: it opens the overlay on the
// HUD's request, keeps its clock, waits until the match shows the path fixed
// (or reports a choice that never arrived online), slides it away, runs the
// body in its own layer and turns the body's events into interface sounds.

#include <optional>

#include "wq_base/types.h"
#include "wq_hud/action.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
}

namespace wq::hud {
struct ChoiceOverlay;
struct Hud;
struct HudInput;
}

namespace wq::hud::paths {

inline constexpr f64 CLOSE_AFTER_CHOICE = 0.4;
inline constexpr f64 CLOSE_SECONDS = 0.12;
inline constexpr f64 LOST_CHOICE_SECONDS = 0.1;

// A new overlay record for the kind, its queue holding the opening event.
ChoiceOverlay new_choice_overlay(const sim::Match& match, u16 realm, u8 kind);
// One frame; the record becomes absent once the overlay has closed.
void run_choice_overlay(ui::Context& ctx, std::optional<ChoiceOverlay>& overlay, const sim::Match& match, u16 realm, bool phone,
                        f32 phone_scale, HudActions& actions);
// The HUD's step: opens the overlay from the path chooser request and runs it.
void path_choice_step(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);
// The step at the layout's text size: the touch layouts (1 and 2) run it with
// the interface's text scale at the touch scale (a fifth larger on the wide
// touch layout, at least 0.01) and put the scale back after; the others run it
// as it is.
void path_choice_stage(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

}  // namespace wq::hud::paths
