#pragma once
// The toasts of the match's clocks under the top edge (the next wave, the
// outsiders' arrival, the peace) and the slots of the HUD's bottom layer that
// follow them in their fixed order.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// The ticks in whole seconds, rounded up.
u32 toast_seconds(u32 ticks);

// The neighbours' banner, with "They go for the players first." for a human.
std::vector<std::string> arrival_lines_default(u32 seconds, std::span<const std::string> names, usize shown,
                                               bool local_is_human);
std::vector<std::string> peace_lines(bool ended, bool phone);

struct Toast {
  std::vector<std::string> lines;
  ui::Color32 fill, outline, text;
  f32 progress = 0;
  std::optional<InvaderBadge> badge;  // the invader whose badge sits left of the line
  bool wrap_first = false;  // the first line is wrapped at the slot's width less 32 s
};

// Measures a line in the toast's font: its width in points.
using MeasureLine = std::function<f32(std::string_view)>;

// Toasts show while the online session gives the net banner nothing to say
// (outside the start wait), with the touch layout on or the pause menu
// closed, in a slot wider than 32 x scale.
bool toasts_allowed(const Hud& hud, f32 slot_width, f32 scale);

// The coming wave's toast, from the arrival card's data (its names, seconds,
// colour and share of the last 30 s still to run).
std::optional<Toast> wave_toast(const sim::Match& match, std::optional<u16> local, f32 slot_width, f32 scale, bool phone,
                                const MeasureLine& measure);
std::optional<Toast> arrival_toast(const sim::Match& match, std::optional<u16> local, f32 slot_width, f32 scale,
                                   const MeasureLine& measure);
std::optional<Toast> peace_toast(const sim::Match& match, bool phone);

// Where the toasts stack this frame: the top centre, between the realm panel's
// and the clock's columns.
struct ToastSlot {
  f32 top = 0;
  f32 centre_x = 0;
  f32 width = 0;
};
ToastSlot toast_slot(ui::Rect screen);

// Step 19 of the frame: the three toasts stacked down the slot.
void draw_toasts(ui::Context& ctx, Hud& hud, const HudInput& input);

// The local realm's alliance request box.
void requests_window(ui::Context& ctx, Hud& hud, const HudInput& input, f32 top, f32 left, f32 right, HudActions& actions);
void culture_hand(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

}  // namespace wq::hud
