#pragma once
// Everything the HUD paints over the 2.5D map at points the view has already
// projected: the start markers while starts are chosen, the realms' labels, the
// fronts' troop labels with their odds bars, the countdown and caption groups,
// and the gains and losses that float up. One full-screen layer, painted once a
// frame; it only paints, and returns the label rectangles it placed.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_hud/input.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/layers.h"
#include "wq_ui/widgets/panels.h"

namespace wq::sim {
struct AttackState;
struct Match;
}  // namespace wq::sim
namespace wq::ui {
class Context;
class Painter;
}  // namespace wq::ui

namespace wq::hud {

struct AttackBadge;

// The placed box of each front label, by its index in the input list; none for
// a label that collided at its place and after both moves down.
std::vector<std::optional<ui::Rect>> place_front_labels(ui::Context& ctx, const HudInput& in,
                                                        std::span<const ui::NamedRect> panels);
// "12.4K ▶", or "◀" for a front that pulls back.
std::string front_label_text(const FrontLabel& label);
// The label's box at its own place, before any move out of the way.
ui::Rect front_tag_rect(ui::Context& ctx, const FrontLabel& label);

struct CountdownGroup {
  u32 count = 1;
  f32 seconds = 0;
  ui::Pos2 at;  // 16 points above its first mark
  std::string text;
  ui::Rect box;
};
// The countdowns gathered: marks within 28 points of a group's first mark, then
// groups whose boxes overlap merged, the sooner one's place kept.
std::vector<CountdownGroup> countdown_groups(ui::Context& ctx, std::span<const CountdownMark> marks);

// The odds bar's fill from -1 (all to the left) to 1: the balance clamped to
// [-lo, hi] and scaled by the side it falls on.
f32 odds_fill(f64 balance, f32 lo, f32 hi);
// "AIR +50%" for an air factor above 1.
std::optional<std::string> air_bonus_text(f64 factor);

// The chips stacked over a front's label box: the attack's culture badges
// ("DEAR LEADER", "CAVALRY +15%"), none when it earns neither.
std::vector<AttackBadge> front_tag_chips(ui::Context& ctx, const sim::Match& match, const sim::AttackState& attack,
                                         const ui::Rect& label);
// The attack's culture badges painted over its front label.
void attack_bonus_chips(ui::Painter& painter, ui::Context& ctx, const sim::Match& match, const sim::AttackState& attack,
                        const ui::Rect& label);

// The layer of the player's own label, troop chip and leader's tag: the HUD's
// pass raises it over the other layers of the map's marks once they are drawn
// (`raise_own_marks`), so that no icon or badge covers the player's own name.
inline const ui::LayerId OWN_MARKS_LAYER{ui::Order::Background, ui::Id::make("own_marks")};
// The own layer raised over the map's marks; the veils that dim the whole map
// (the held online pause, the start gate) stay over it.
void raise_own_marks(ui::Context& ctx);

// The labels, tags and chips the frame places over the map for what is
// selected and fought over; `realm_label_state` is what the realm labels take
// from the HUD, the realms the player marked as targets. The rectangles it
// used, for the neighbours' labels to keep clear of; the room of the player's
// own label, placed before everything else, into `own_label` when given.
std::vector<ui::Rect> world_overlay_pass(ui::Context& ctx, const HudInput& in, std::optional<ui::Pos2> cursor,
                                         bool weapon_aim_mode, std::span<const ui::NamedRect> panels,
                                         std::span<const u16> realm_label_state, std::optional<ui::Rect>* own_label = nullptr);

}  // namespace wq::hud
