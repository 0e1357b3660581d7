#pragma once
// The invaders' badges: a round icon per invader faction (Atlantis, the aliens,
// the Lunar Reich) drawn from vector shapes at any size, with no picture files.
// The painter draws into a rectangle its caller lays out; the widget adds the
// faction's description as the hover text.

#include <optional>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/id.h"
#include "wq_ui/gui/shapes.h"

namespace wq::sim {
struct Match;
}

namespace wq::ui {
class Context;
class Painter;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

enum class InvaderBadge : u8 { Atlantis, Aliens, LunarReich };
inline constexpr usize INVADER_BADGE_COUNT = 3;

std::string_view invader_badge_name(InvaderBadge kind);
std::string_view invader_badge_description(InvaderBadge kind);

// The badge of a realm: an outsider whose cast entry rises as an island
// (Atlantis), lands (the aliens) or drops pods (the Lunar Reich); none for any
// other realm, neighbours included.
std::optional<InvaderBadge> invader_badge_of(const sim::Match& match, u16 realm);
// One of the match's outsider realms is an invader (has a badge).
bool invaders_in_play(const sim::Match& match);

// The badge's shapes in painting order: nothing when the smaller side of the
// rectangle is under 2 points; else the disc, the ring, then the emblem, all
// scaled with the smaller side about the rectangle's centre.
std::vector<ui::Shape> badge_shapes(ui::Rect rect, InvaderBadge kind);
void paint_badge_icon(ui::Painter& painter, ui::Rect rect, InvaderBadge kind);
// The badge, hover-only under `id`, with the kind's description as its tooltip.
void badge_icon_widget(ui::Ui& ui, ui::Rect rect, InvaderBadge kind, ui::Id id);

// The review sheet of the three badges (the capture's emblem sheet): the screen
// filled (16, 20, 32), a column per kind with its name at the top, and in each
// column two panels, dark and blue, each with the badge at 16, 32 and 64 points.
void badge_sheet(ui::Context& ctx);

}  // namespace wq::hud
